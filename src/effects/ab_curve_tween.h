#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/bezier.h"
#include "engine/tween/tween.h"

#include <functional>
#include <vector>

namespace Engine {
class Xoshiro256;
}

namespace Effects {

// Throws pooled sprites along cubic curves from one screen element to another (a coin flight), or
// draws a trail of pooled sprites behind a leading object. Sprites are never created or destroyed:
// they move between the idle pool and the flying parent.
class ABCurveTween : public Engine::Component
{
public:
    Engine::Handle<Engine::GameObject> startPoint;
    Engine::Handle<Engine::GameObject> endPoint;
    Engine::Handle<Engine::GameObject> clientPool;
    std::vector<Engine::Handle<Engine::GameObject>> specials;
    float animTime = 1;
    Engine::Vec3 startPointCtrl;
    Engine::Vec3 endPointCtrl;
    Engine::Vec3 startOffset;
    Engine::Vec3 endOffset;
    Engine::Handle<Engine::GameObject> pool;
    // A timer, not a count of sprites in the air: 4 × animTime from the start of a coin flight.
    bool isRunning = false;
    // Where the flight's draws come from; none: the process-wide source. A flight in play draws from
    // its own, so that seeded play keeps its reel stops whatever the coins do.
    Engine::Xoshiro256* generator = nullptr;

    // Called once for every coin as it lands, with its launch number (0 for the first), while the coin
    // still sits on the end point; it goes back to the pool right after.
    std::function<void(int)> onCoinArrived;

    // The coin flight for an amount of coins; 5 to 50 coins leave one after the other.
    Engine::RoutineHandle PlayCurveTweenAnim(int i_coinsGiven);
    // specials[0] flies the curve, and i_nrOfRemnants pooled sprites appear on its path and shrink away.
    Engine::RoutineHandle PlayTrailingCurveAnim(int i_nrOfRemnants);
    // One sprite, left under the pool, along the curve between two given positions.
    void PlayCurveTweenAnim(Engine::Vec3 i_start, Engine::Vec3 i_end);
    // One sprite under clientPool in a straight line between two given positions.
    void PlayStraightTweenAnim(Engine::Vec3 i_start, Engine::Vec3 i_end);

    // The pool's first idle (inactive) sprite, activated and moved under i_client; none when the pool is
    // empty.
    Engine::GameObject* FakeInstantiateFromPool(Engine::GameObject* i_client);
    // Back under the pool at local position 0, deactivated.
    void FakeDestroyToPool(Engine::GameObject* i_sprite);

    // S, CS, CE and E of the configured curve, read from the anchors now.
    Engine::CubicBezier<Engine::Vec3> CurrentCurve() const;
    bool hasAnchors() const { return startPoint.exists() && endPoint.exists(); }

    // The number of coins a flight of that many coins launches, drawn as the flight draws it.
    static int CoinCount(int i_coinsGiven, Engine::Xoshiro256* i_generator = nullptr);

private:
    Engine::Routine CoinFlight(int i_coinsGiven);
    Engine::Routine TrailFlight(int i_nrOfRemnants);
    void FlyCoin(Engine::GameObject* i_coin, Engine::CubicBezier<Engine::Vec3> i_curve, float i_seconds,
                 int i_index);
    void ShowRemnant(Engine::Handle<Engine::GameObject> i_remnant, Engine::Vec3 i_at, Engine::Vec3 i_scale);

    Engine::TweenHandle runningTimer;
};

} // namespace Effects
