#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/random.h"

#include <vector>

namespace Engine {
class Image;
class RectTransform;
} // namespace Engine

namespace Vantor {

// Coins that jump up from the object's place on the canvas and fall back, fading, in front of a popup
// (world particles would draw behind the popup canvas). Canvas units, y down, game time.
class CoinFountain : public Engine::Component
{
public:
    const char* sprite = "art/icons/coin";
    int count = 18;
    float coinSize = 64;
    float speedMin = 900, speedMax = 1500; // canvas units per second
    float spread = 35;                     // degrees either side of straight up
    float gravity = 2600;
    float lifetime = 1.3f;

    void Play();
    bool isPlaying() const { return playing; }
    // The coins in flight, for tests and captures.
    int flyingCount() const;

protected:
    void Update() override;

private:
    struct Coin
    {
        Engine::RectTransform* rect = nullptr;
        Engine::Image* image = nullptr;
        Engine::Vec2 velocity;
        float age = 0;
    };
    void MakeCoins();

    std::vector<Coin> coins;
    bool playing = false;
    // Its own generator: effects never draw from the source the reel stops come from.
    Engine::Xoshiro256 generator{0xC0FFEEull};
};

} // namespace Vantor
