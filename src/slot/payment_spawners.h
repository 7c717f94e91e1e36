#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace Engine {
class GameObject;
class ParticleBurst;
} // namespace Engine

namespace Vantor {

// Pays coins into the purse with a fountain of coins over the win label, which stays visible for
// disableTimer seconds after each payment.
class CoinSpawner : public Engine::Component
{
public:
    // Scene-set; a missing effect or burst is skipped.
    Engine::ParticleBurst* _coinPS = nullptr;
    Engine::GameObject* coinEffect = nullptr;
    float disableTimer = 2.0f;

    static CoinSpawner* instance() { return current.get(); }

    void SpawnCoins(int i_value);
    bool effectShowing() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine DisableAfterTimer();

    Engine::RoutineHandle disableRoutine;
    static inline Engine::Handle<CoinSpawner> current;
};

// The same for dollars; it leaves the big-win amount alone.
class CashSpawner : public Engine::Component
{
public:
    Engine::ParticleBurst* dollarPs = nullptr;
    Engine::GameObject* cashEffect = nullptr;
    float disableTimer = 2.0f;

    static CashSpawner* instance() { return current.get(); }

    void SpawnCoins(float i_value);
    bool effectShowing() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine DisableAfterTimer();

    Engine::RoutineHandle disableRoutine;
    static inline Engine::Handle<CashSpawner> current;
};

} // namespace Vantor
