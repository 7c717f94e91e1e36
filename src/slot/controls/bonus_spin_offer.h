#pragma once

#include "engine/component.h"

#include <cstdint>
#include <string>

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Vantor {

class SlotController;

// The bonus reel's spin button. The bonus reel costs nothing to spin, so a spin must be earned: each
// free-spin series of the main machine that runs out earns one (up to maxSpins). Earned spins are kept across
// scenes and restarts.
class BonusSpinOffer : public Engine::Component
{
public:
    static constexpr const char* spinsKey = "vt_slot_bonus_spins";

    // Scene-set.
    SlotController* mainSlot = nullptr;
    SlotController* bonusSlot = nullptr;
    Engine::Button* button = nullptr;
    Engine::Label* caption = nullptr;
    // Over the bonus reel: what its last spin won, until either machine spins again.
    Engine::Label* winAmount = nullptr;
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
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetEarned(int i_spins);
    void ShowWinAmount(int64_t i_coins);

    int earned = 0;
    int64_t shownWin = 0;
    int seriesListener = 0;
    int bonusEndListener = 0;
    int bonusWinListener = 0;
    int bonusStartListener = 0;
    int mainStartListener = 0;
};

} // namespace Vantor
