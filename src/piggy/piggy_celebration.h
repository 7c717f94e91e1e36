#pragma once

#include "engine/component.h"
#include "engine/routine.h"

#include <cstdint>
#include <string>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

namespace Effects {
class ABCurveTween;
class RotatingGlow;
} // namespace Effects

// What the slot screen shows around the piggy bank: offerwall vouchers on their way, their landing (a
// notice and vouchers flying into the piggy), and the break, the game's key reward moment (the broken
// piggy in a glow, a sound, and what it paid flying into the wallet and the purse). It only shows:
// the amounts were moved before it is told. Scene-set; any part may be missing.
class PiggyCelebration : public Engine::Component
{
public:
    // Holds a voucher icon and pendingLabel; shown while vouchers are on their way.
    Engine::GameObject* pendingBadge = nullptr;
    Engine::Label* pendingLabel = nullptr;
    Engine::GameObject* landingNotice = nullptr; // holds landingLabel
    Engine::Label* landingLabel = nullptr;
    Effects::ABCurveTween* voucherFlight = nullptr; // from the notice into the piggy
    Engine::GameObject* brokenPiggy = nullptr;      // the broken piggy and breakLabel
    Engine::Label* breakLabel = nullptr;
    Effects::RotatingGlow* breakGlow = nullptr;
    Effects::ABCurveTween* walletFlight = nullptr; // vouchers from the broken piggy to the wallet
    Effects::ABCurveTween* coinFlight = nullptr;   // coins from the broken piggy to the purse
    float landingSeconds = 2.5f;
    float breakSeconds = 3.5f;

    // Vouchers the offerwall paid have reached the piggy.
    void VouchersLanded(int32_t i_vouchers);
    // The piggy was broken: i_vouchers moved to the wallet (0: none), i_coins paid into the purse.
    void PiggyBroken(int32_t i_vouchers, int i_coins);

    bool landing() const { return landingShow.IsRunning(); }
    bool breaking() const { return breakShow.IsRunning(); }

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnVouchersClaimed(int i_vouchers);
    Engine::Routine ShowLanding(int32_t i_vouchers);
    Engine::Routine ShowBreak(int32_t i_vouchers, int i_coins);

    Engine::RoutineHandle landingShow;
    Engine::RoutineHandle breakShow;
    bool adjoeRegistered = false;
};
