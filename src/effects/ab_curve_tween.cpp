/*
 * Flies pooled sprites between two points with tweens owned by this component. Every flight takes
 * sprites with FakeInstantiateFromPool and gives each back with FakeDestroyToPool when its last
 * tween completes; a sprite's active flag is what marks it as taken. The coin and trail flights
 * are coroutines that read the curve from the anchors once at their start, while the two flights
 * between given positions run on tweens alone. An empty pool costs a warning and a missing sprite,
 * not the whole coin or trail flight.
 */
#include "effects/ab_curve_tween.h"

#include "effects/effect_placement.h"
#include "engine/debug.h"
#include "engine/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"

#include <algorithm>
#include <string>

namespace Effects {

namespace {

constexpr int kMinCoins = 5;
constexpr int kMaxCoins = 50;
constexpr float kCoinScale = 1.35f;
// A trail sprite stays at full size for the hold and then shrinks, so it is seen for 0.5 seconds
// in all.
constexpr float kRemnantHold = 0.25f;
constexpr float kRemnantShrink = 0.25f;

// Draws a whole number with the upper bound left out, from the given generator or, without one,
// from the process-wide source.
int Draw(Engine::Xoshiro256* i_generator, int i_minInclusive, int i_maxExclusive)
{
    if (!i_generator) return Engine::Random::Range(i_minInclusive, i_maxExclusive);
    // Small amounts give empty ranges, such as 0 to 0 for 1500 / 2000, and there is nothing to
    // draw below a span of 0.
    if (i_maxExclusive <= i_minInclusive) return i_minInclusive;
    // Widened to 64 bits before subtracting, because the distance between two ints can overflow an
    // int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(i_maxExclusive) - i_minInclusive);
    return static_cast<int>(i_minInclusive + static_cast<int64_t>(i_generator->Below(span)));
}

float Draw(Engine::Xoshiro256* i_generator, float i_minInclusive, float i_maxInclusive)
{
    if (!i_generator) return Engine::Random::Range(i_minInclusive, i_maxInclusive);
    // The top 53 bits are as many as a double holds exactly. Dividing by 2^53 - 1 rather than 2^53
    // lets t reach 1, so the upper bound is included, unlike in the whole-number draw.
    const double t = static_cast<double>(i_generator->Next() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(i_minInclusive + (i_maxInclusive - i_minInclusive) * t);
}

} // namespace

Engine::GameObject* ABCurveTween::FakeInstantiateFromPool(Engine::GameObject* i_client)
{
    if (!pool) return nullptr;
    // The first idle child: a single curve flight flies under the pool itself and must not be taken twice.
    Engine::GameObject* idle = nullptr;
    for (size_t i = 0; i < pool->childCount() && !idle; ++i)
        if (!pool->GetChild(i)->activeSelf()) idle = pool->GetChild(i);
    if (!idle) return nullptr;
    idle->SetActive(true);
    // Without a client the sprite stays under the pool, and only its active flag keeps it from
    // being taken again.
    idle->SetParent(i_client ? i_client : pool.get());
    return idle;
}

void ABCurveTween::FakeDestroyToPool(Engine::GameObject* i_sprite)
{
    // Tween callbacks pass what their handle yields, so the sprite may be gone by now.
    if (!i_sprite || !i_sprite->IsAlive()) return;
    // Without its pool the sprite can only be put away where it is.
    if (pool) i_sprite->SetParent(pool.get());
    // Reset after the change of parent, since a local position is relative to the parent it has at
    // that moment.
    SetLocalPosition(i_sprite, {});
    i_sprite->SetActive(false);
}

Engine::CubicBezier<Engine::Vec3> ABCurveTween::CurrentCurve() const
{
    // Control points are offsets from their own end of the curve, so moving an anchor carries its
    // control along. They are in thousandths of the screen: on a canvas of 1080 by 1920, an offset
    // of (100, -200) becomes (108, -384). The start and end offsets are added unscaled.
    const Engine::Vec3 start = WorldPosition(startPoint.get()) + startOffset;
    const Engine::Vec3 end = WorldPosition(endPoint.get()) + endOffset;
    return {start, start + NormalizeToScreenResolution(startPointCtrl),
            end + NormalizeToScreenResolution(endPointCtrl), end};
}

int ABCurveTween::CoinCount(int i_coinsGiven, Engine::Xoshiro256* i_generator)
{
    // Integer division, then a draw without the upper bound: 500 coins draw from 20 to 24. For 100
    // the draw can only be 4, which is raised to 5, and from 1250 upwards the result is always 50.
    return std::clamp(Draw(i_generator, i_coinsGiven / 25, i_coinsGiven / 20), kMinCoins, kMaxCoins);
}

Engine::RoutineHandle ABCurveTween::PlayCurveTweenAnim(int i_coinsGiven)
{
    if (!hasAnchors()) {
        Engine::Debug::LogWarning("Coin flight skipped: its start or end element is missing");
        return {};
    }
    return StartCoroutine(CoinFlight(i_coinsGiven));
}

Engine::Routine ABCurveTween::CoinFlight(int i_coinsGiven)
{
    isRunning = true;
    // A flight started over a running one keeps the flag up for its own full time.
    runningTimer.Cancel();
    runningTimer = Engine::DelayedCall(*this, 4 * animTime, [this] { isRunning = false; });

    // Read once, so all coins of this flight share one curve even if an anchor moves while they
    // are leaving.
    const Engine::CubicBezier<Engine::Vec3> curve = CurrentCurve();
    const int coins = CoinCount(i_coinsGiven, generator);
    for (int index = 0; index < coins; ++index) {
        if (Engine::GameObject* coin = FakeInstantiateFromPool(clientPool.get())) {
            Engine::CubicBezier<Engine::Vec3> path = curve;
            // Spreads the coins by moving only the first control point, by -200 to 99 in y, so
            // they still leave from and land on the same points. This shift is in plain position
            // units, not thousandths of the screen.
            path.startControl =
                curve.startControl - Engine::Vec3{0, static_cast<float>(Draw(generator, -200, 100)), 0};
            const int quicker = Draw(generator, 0, i_coinsGiven / 2000);
            // The draw is a whole number, so the clamp leaves either 0 or 0.5 seconds. Below 4000
            // coins it is always 0; at 6000 it draws 0, 1 or 2, and both 1 and 2 make the coin
            // half a second quicker.
            const float seconds = animTime - std::clamp(static_cast<float>(quicker), 0.0f, 0.5f);
            FlyCoin(coin, path, seconds, index);
        } else {
            // A skipped coin still uses up its index and its gap, and onCoinArrived is not called
            // for it, so a listener cannot count on one call per launch number.
            Engine::Debug::LogWarning("Coin flight: the pool is empty, coin " + std::to_string(index) +
                                      " skipped");
        }
        // Bigger flights leave more slowly: 20 coins draw a gap of 0.1 to 0.2 seconds, 5 coins end
        // up at 0.05 and 50 at 0.25.
        const float gap = std::clamp(
            Draw(generator, static_cast<float>(coins) / 200, static_cast<float>(coins) / 100), 0.05f, 0.25f);
        co_await Engine::WaitForSeconds(gap);
    }
}

void ABCurveTween::FlyCoin(Engine::GameObject* i_coin, Engine::CubicBezier<Engine::Vec3> i_curve,
                           float i_seconds, int i_index)
{
    // The callbacks outlive this call, so they keep a handle instead of the raw pointer, in case
    // the coin is destroyed in flight.
    const Engine::Handle<Engine::GameObject> coin(i_coin);
    SetWorldPosition(i_coin, i_curve.start);
    Engine::MoveAlongPath(
        *this, [coin](Engine::Vec3 at) { SetWorldPosition(coin.get(), at); }, i_curve, i_seconds)
        .SetEase(Engine::Ease::InOutCirc)
        .OnComplete([this, coin, i_index] {
            if (onCoinArrived) onCoinArrived(i_index);
            FakeDestroyToPool(coin.get());
        });
    // Runs beside the movement and ends at three quarters of it, so the coin has its full size
    // before it lands.
    Engine::ScaleTo(
        *this,
        {[coin] { return LocalScale(coin.get()); }, [coin](Engine::Vec3 s) { SetLocalScale(coin.get(), s); }},
        {kCoinScale, kCoinScale, 1}, 0.75f * i_seconds);
}

Engine::RoutineHandle ABCurveTween::PlayTrailingCurveAnim(int i_nrOfRemnants)
{
    if (!hasAnchors()) {
        Engine::Debug::LogWarning("Trail flight skipped: its start or end element is missing");
        return {};
    }
    return StartCoroutine(TrailFlight(i_nrOfRemnants));
}

Engine::Routine ABCurveTween::TrailFlight(int i_nrOfRemnants)
{
    const Engine::CubicBezier<Engine::Vec3> curve = CurrentCurve();
    // The leader is optional: without one the trail sprites still appear along the curve.
    const Engine::Handle<Engine::GameObject> leader =
        specials.empty() ? Engine::Handle<Engine::GameObject>() : specials[0];
    Engine::Vec3 leaderHome;
    if (leader) {
        leader->SetActive(true);
        // Saved before the leader is moved to the start of the curve, so that it can be put back
        // once the flight is over.
        leaderHome = LocalPosition(leader.get());
        SetWorldPosition(leader.get(), curve.start);
        // The linear ease keeps the leader in step with the trail, whose sprites are timed by the
        // same fraction that places them on the curve. Another ease would make them appear ahead
        // of it or behind it.
        Engine::MoveAlongPath(
            *this, [leader](Engine::Vec3 at) { SetWorldPosition(leader.get(), at); }, curve, animTime)
            .SetEase(Engine::Ease::Linear);
    } else {
        Engine::Debug::LogWarning("Trail flight without a leader: specials is empty");
    }

    // One step more than there are sprites keeps them off both ends: 3 sprites appear at 0.25, 0.5
    // and 0.75 of the curve and of animTime.
    const float steps = static_cast<float>(i_nrOfRemnants + 1);
    for (int i = 1; i <= i_nrOfRemnants; ++i) {
        // All trail sprites are taken now, though each is placed only when its delayed call runs,
        // so the pool needs that many idle at once.
        Engine::GameObject* taken = FakeInstantiateFromPool(clientPool.get());
        if (!taken) {
            Engine::Debug::LogWarning("Trail flight: the pool is empty, trail sprite " + std::to_string(i) +
                                      " skipped");
            continue;
        }
        const Engine::Handle<Engine::GameObject> remnant(taken);
        // Kept from before the shrinking, which takes the sprite's scale to 0.
        const Engine::Vec3 scale = LocalScale(taken);
        const Engine::Vec3 at = curve.Evaluate(static_cast<float>(i) / steps);
        Engine::DelayedCall(*this, animTime * static_cast<float>(i) / steps,
                            [this, remnant, at, scale] { ShowRemnant(remnant, at, scale); });
    }

    // Waits for the leader only. The last trail sprites can outlast this routine: with 3 sprites
    // and an animTime of 1, the third appears at 0.75 and is gone at 1.25.
    co_await Engine::WaitForSeconds(animTime);
    if (leader) {
        SetLocalPosition(leader.get(), leaderHome);
        leader->SetActive(false);
    }
}

void ABCurveTween::ShowRemnant(Engine::Handle<Engine::GameObject> i_remnant, Engine::Vec3 i_at,
                               Engine::Vec3 i_scale)
{
    // The sprite may have been destroyed between being taken and this delayed call.
    if (!i_remnant) return;
    SetWorldPosition(i_remnant.get(), i_at);
    Engine::ScaleTo(*this,
                    {[i_remnant] { return LocalScale(i_remnant.get()); },
                     [i_remnant](Engine::Vec3 s) { SetLocalScale(i_remnant.get(), s); }},
                    {0, 0, 0}, kRemnantShrink)
        .SetDelay(kRemnantHold)
        .OnComplete([this, i_remnant, i_scale] {
            // Without this the sprite would go back to the pool at scale 0 and be invisible on its
            // next flight.
            SetLocalScale(i_remnant.get(), i_scale);
            FakeDestroyToPool(i_remnant.get());
        });
}

// Uses the given positions as they are, without the anchors or their offsets; only the control
// offsets still shape the curve. It leaves isRunning alone and does not call onCoinArrived.
void ABCurveTween::PlayCurveTweenAnim(Engine::Vec3 i_start, Engine::Vec3 i_end)
{
    Engine::GameObject* taken = FakeInstantiateFromPool(pool.get());
    if (!taken) {
        Engine::Debug::LogWarning("Curve flight skipped: the pool is empty");
        return;
    }
    const Engine::Handle<Engine::GameObject> sprite(taken);
    const Engine::CubicBezier<Engine::Vec3> path{i_start,
                                                 i_start + NormalizeToScreenResolution(startPointCtrl),
                                                 i_end + NormalizeToScreenResolution(endPointCtrl), i_end};
    SetWorldPosition(taken, i_start);
    Engine::MoveAlongPath(
        *this, [sprite](Engine::Vec3 at) { SetWorldPosition(sprite.get(), at); }, path, animTime)
        .SetEase(Engine::Ease::InOutCirc)
        .OnComplete([this, sprite] { FakeDestroyToPool(sprite.get()); });
}

// Needs neither anchors nor control points, and like the single curve flight it leaves isRunning
// and onCoinArrived alone.
void ABCurveTween::PlayStraightTweenAnim(Engine::Vec3 i_start, Engine::Vec3 i_end)
{
    Engine::GameObject* taken = FakeInstantiateFromPool(clientPool.get());
    if (!taken) {
        Engine::Debug::LogWarning("Straight flight skipped: the pool is empty");
        return;
    }
    const Engine::Handle<Engine::GameObject> sprite(taken);
    SetWorldPosition(taken, i_start);
    Engine::TweenValue(*this, i_start, i_end, animTime,
                       [sprite](Engine::Vec3 at) { SetWorldPosition(sprite.get(), at); })
        .SetEase(Engine::Ease::InOutCubic)
        .OnComplete([this, sprite] { FakeDestroyToPool(sprite.get()); });
}

} // namespace Effects
