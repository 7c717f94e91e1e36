#pragma once

#include "engine/component.h"

#include <string>

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Vantor {

class SlotController;

// The bonus reel's spin button. The bonus reel costs nothing to spin, so a spin must be earned: each free-spin
// series of the main machine that runs out earns one (up to maxSpins). Earned spins are kept across scenes
// and restarts.
class BonusSpinOffer : public Engine::Component
{
public:
    static constexpr const char* spinsKey = "vt_slot_bonus_spins";

    // Scene-set.
    SlotController* mainSlot = nullptr;
    SlotController* bonusSlot = nullptr;
    Engine::Button* button = nullptr;
    Engine::Label* caption = nullptr;
    int maxSpins = 3;

    int EarnedSpins() const { return earned; }
    // Adds earned spins (capped at maxSpins) and stores them.
    void Earn(int i_spins);
    // Spins the bonus reel when a spin is earned and both machines stand still; false otherwise.
    bool SpinBonusSlot();
    bool CanSpin() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetEarned(int i_spins);

    int earned = 0;
    int seriesListener = 0;
    int bonusEndListener = 0;
};

} // namespace Vantor
