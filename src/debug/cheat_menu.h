#pragma once

#include "engine/component.h"
#include "engine/routine.h"

#include <cstdint>
#include <string>

namespace Engine {
class InputField;
class Label;
class Toggle;
} // namespace Engine

// The developers' panel: the voucher balances, the attribution user id, and a full reset of the
// stored preferences. It hides itself when it starts; something of the developers' (the debug
// panel's CHEATS button, only in developer runs) activates it.
class CheatMenu : public Engine::Component
{
public:
    static constexpr const char* kNoId = "Id is NULL";

    Engine::InputField* hours = nullptr;
    Engine::InputField* minutes = nullptr;
    Engine::Label* displayId = nullptr;
    Engine::Toggle* skipTimeToggle = nullptr;
    Engine::Label* vouchersDisplay = nullptr;
    Engine::Label* walletDisplay = nullptr;
    Engine::Label* adjoeXPDisplay = nullptr;

    void CopyUserID();
    // Deletes every key-value preference of the app: the purse, the settings, the features' keys.
    void ResetProgress();
    void UpdateVariablesDisplay();

    // Bound by layouts that show them; they change nothing.
    void AddCoins() {}
    void UnlockPuzzle() {}
    void NextPlantStage() {}
    void AddJoeXP() {}
    void AddPiggyPoints() {}
    void AdvanceTime() {}
    void OnSkipServerTime() {}

    // "unknown" for a balance not loaded yet (-1).
    static std::string AmountText(int32_t i_amount);

protected:
    void OnEnable() override;
    void Start() override;

private:
    Engine::Routine ShowVariables();

    Engine::RoutineHandle displayRoutine;
};
