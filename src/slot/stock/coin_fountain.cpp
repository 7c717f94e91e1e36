/*
 * Throws a burst of coin images up from the object and moves them by hand each frame. Play makes
 * the pool if needed and gives every coin a new velocity and a negative age as its delay; Update
 * ages, moves and fades them until none is waiting or flying.
 */
#include "slot/stock/coin_fountain.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <numbers>

namespace Vantor {

void CoinFountain::MakeCoins()
{
    // The pool only grows and is reused by later bursts. Coins already made keep their size and
    // sprite when those fields change.
    while (coins.size() < static_cast<size_t>(count)) {
        Coin coin;
        coin.rect = Engine::Layout::Element("Coin", gameObject(), {0.5f, 0.5f}, {0, 0}, {coinSize, coinSize});
        coin.image = Engine::Layout::AddImage(coin.rect->gameObject(), sprite);
        coin.image->raycastTarget = false;
        coin.rect->gameObject()->SetActive(false);
        coins.push_back(coin);
    }
}

void CoinFountain::Play()
{
    MakeCoins();
    for (Coin& coin : coins) {
        // A random angle within spread degrees either side of vertical; y points down, so the
        // minus on the cosine sends the coin up. At 1300 units a second straight up, gravity 2600
        // stops it after 0.5 s, about 325 units high.
        const double angle = (generator.NextDouble() * 2 - 1) * spread * std::numbers::pi / 180.0;
        const double speed = speedMin + generator.NextDouble() * (speedMax - speedMin);
        coin.velocity = {static_cast<float>(std::sin(angle) * speed),
                         static_cast<float>(-std::cos(angle) * speed)};
        // Not all at once: the later ones leave a little after the first.
        coin.age = -static_cast<float>(generator.NextDouble() * 0.3);
        coin.rect->anchoredPosition = {0, 0};
        coin.image->color.a = 1;
        coin.rect->gameObject()->SetActive(false);
    }
    playing = true;
}

// Coins still waiting out their delay are inactive and are not counted, so this can be 0 while
// isPlaying() is true.
int CoinFountain::flyingCount() const
{
    int flying = 0;
    for (const Coin& coin : coins)
        if (coin.rect->gameObject()->activeSelf()) ++flying;
    return flying;
}

void CoinFountain::Update()
{
    if (!playing) return;
    const float dt = Engine::Time::deltaTime();
    bool anyLeft = false;
    for (Coin& coin : coins) {
        coin.age += dt;
        if (coin.age < 0) {
            // A waiting coin must keep the burst alive, or Update would stop before it leaves.
            anyLeft = true;
            continue;
        }
        Engine::GameObject* object = coin.rect->gameObject();
        if (coin.age >= lifetime) {
            object->SetActive(false);
            continue;
        }
        anyLeft = true;
        object->SetActive(true);
        coin.velocity.y += gravity * dt;
        coin.rect->anchoredPosition += coin.velocity * dt;
        coin.image->color.a = 1 - coin.age / lifetime;
    }
    playing = anyLeft;
}

} // namespace Vantor
