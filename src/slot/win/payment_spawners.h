#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <functional>

namespace Engine {
class GameObject;
class ParticleBurst;
} // namespace Engine

namespace Vantor {

// What both payment effects share: the effect and its burst stay up for disableTimer seconds after
// each payment.
class PaymentEffect : public Engine::Component
{
public:
    float disableTimer = 2.0f;

protected:
    void ShowForTimer(Engine::GameObject* i_effect, Engine::ParticleBurst* i_burst);

private:
    Engine::Routine HideAfterTimer(Engine::GameObject* i_effect, Engine::ParticleBurst* i_burst);

    Engine::RoutineHandle disableRoutine;
};

// Pays coins into the purse with a fountain of coins over the win label.
class CoinSpawner : public PaymentEffect
{
public:
    // Scene-set; a missing effect or burst is skipped.
    Engine::ParticleBurst* _coinPS = nullptr;
    Engine::GameObject* coinEffect = nullptr;
    // What the screen shows of each payment besides the burst (the coins' flight to the purse).
    std::function<void(int)> showPayment;

    static CoinSpawner* instance() { return current.get(); }

    void SpawnCoins(int i_value);
    bool effectShowing() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<CoinSpawner> current;
};

// The same for dollars; it leaves the big-win amount alone.
class CashSpawner : public PaymentEffect
{
public:
    Engine::ParticleBurst* dollarPs = nullptr;
    Engine::GameObject* cashEffect = nullptr;
    std::function<void(float)> showPayment;

    static CashSpawner* instance() { return current.get(); }

    void SpawnCoins(float i_value);
    bool effectShowing() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Handle<CashSpawner> current;
};

} // namespace Vantor
