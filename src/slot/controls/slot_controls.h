#pragma once

#include "config/csv_data.h"
#include "engine/ui/ui_event.h"
#include "slot/math/machine_definition.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantor {

class SlotController;

// What the player sets or accumulates at one machine: the bet step, the selected lines, pending free
// spins, automatic spinning and the three jackpot amounts. The coins the bet is paid with are the purse's
// (SlotPlayer).
class SlotControls
{
public:
    static constexpr int maxFreeSpins = 10;

    // Scene-set.
    bool isBonusControls = false;
    int miniStart = 10;
    int maxiStart = 20;
    int megaStart = 1000;
    bool saveData = false;
    int minLineBet = 100;
    int maxLineBet = 10000;
    std::vector<int> betIncrements;
    bool autoPlayFreeSpins = true;
    int defAutoSpins = 1;
    int maxAutoSpins = INT_MAX;
    bool isMainSlotController = true;
    std::string coinsFormat = "# ### ### ### ###";
    SlotController* slot = nullptr;
    // Releases the automatic-spin button's pressed look when automatic mode ends.
    std::function<void()> releaseAutoSpinButton;

    // Whether the main machine is the one on the screen; none: it always is.
    static inline std::function<bool()> isMainControllerActive;

    bool lastAutoValue = false;
    int currentBetLineLocation = 0;
    std::vector<uint16_t> selectedLines; // the first SelectedLinesCount lines of the machine

    Engine::UiEvent<int> ChangeMiniJackPotEvent, ChangeMaxiJackPotEvent, ChangeMegaJackPotEvent;
    Engine::UiEvent<int> LoadMiniJackPotEvent, LoadMaxiJackPotEvent, LoadMegaJackPotEvent;
    Engine::UiEvent<int> ChangeTotalBetEvent;
    Engine::UiEvent<int> ChangeLineBetEvent;
    Engine::UiEvent<int, bool> ChangeSelectedLinesEvent; // count, burn
    Engine::UiEvent<int> ChangeFreeSpinsEvent;
    Engine::UiEvent<int> ChangeAutoSpinsEvent;
    Engine::UiEvent<int, int> ChangeAutoSpinsCounterEvent; // counter, count
    Engine::UiEvent<bool> ChangeAutoStateEvent;

    // Loads jackpots, bet steps, free spins and the automatic-spin count for a machine of i_linesCount
    // lines; false when a "BetSteps" cell is no whole number from 1 to maxBetStep (no bet steps then).
    bool Load(const std::vector<CSVData>* i_general, int i_linesCount);

    // Bets.
    bool SetupBetValues(const std::vector<CSVData>& i_general);
    // The largest bet step a "BetSteps" cell may hold; a step is at least 1 (a bet of 0 would be free).
    static constexpr int maxBetStep = 1'000'000'000;
    void SetLineBet(int i_index);
    void LineBetPlus_Click() { AddLineBet(1); }
    void LineBetMinus_Click() { AddLineBet(-1); }
    void AddLineBet(int i_steps) { SetLineBet(currentBetLineLocation + i_steps); }
    void LoadLineBet();
    void SetMaxLineBet() { SetLineBet(static_cast<int>(betIncrements.size()) - 1); }
    void MaxBet_Click();
    int TotalBet() const;
    int ReturnCurrentBetAmount() const { return TotalBet(); }
    // Takes TotalBet from the purse; false, keeping the coins, when it cannot pay it.
    bool ApplyBet();

    // Lines.
    void SetSelectedLinesCount(int i_count, bool i_burn);
    void AddSelectedLinesCount(int i_count, bool i_burn)
    {
        SetSelectedLinesCount(SelectedLinesCount() + i_count, i_burn);
    }
    void LinesPlus_Click() { AddSelectedLinesCount(1, false); }
    void LinesMinus_Click() { AddSelectedLinesCount(-1, false); }
    int SelectedLinesCount() const { return static_cast<int>(selectedLines.size()); }
    bool AnyLineSelected() const { return SelectedLinesCount() > 0; }
    int LinesCount() const { return linesCount; }

    // Free spins.
    void AddFreeSpins(int i_count) { SetFreeSpinsCount(freeSpins + i_count); }
    void SetFreeSpinsCount(int i_count);
    void LoadFreeSpins() { SetFreeSpinsCount(0); }
    int FreeSpins() const { return freeSpins; }
    bool HasFreeSpin() const { return freeSpins > 0; }
    bool ApllyFreeSpin();

    // Automatic spinning.
    bool Auto() const { return autoSpin; }
    void AutoSpin_Click();
    void ResetAutoSpinsMode();
    void TrySetAutoSpin();
    void IncAutoSpinsCounter() { SetAutoSpinsCounter(autoSpinsCounter + 1); }
    void SetAutoSpinsCounter(int i_count);
    int AutoSpinsCounter() const { return autoSpinsCounter; }
    void SetAutoSpinsCount(int i_count);
    void AutoSpinPlus_Click() { SetAutoSpinsCount(autoSpinCount + 1); }
    void AutoSpinMinus_Click() { SetAutoSpinsCount(autoSpinCount - 1); }
    void LoadAutoSpins() { SetAutoSpinsCount(defAutoSpins); }
    int AutoSpinCount() const { return autoSpinCount; }

    // The spin button: a tap spins, or ends automatic mode when it is on.
    void Spin_Click();
    // The machine these controls belong to is the one on the screen.
    bool IsActiveMachine() const;

    // Jackpots.
    void SetMiniJackPotCount(int i_count);
    void SetMaxiJackPotCount(int i_count);
    void SetMegaJackPotCount(int i_count);
    void AddMiniJackPot(int i_count) { SetMiniJackPotCount(AddClamped(miniJackPot, i_count)); }
    void AddMaxiJackPot(int i_count) { SetMaxiJackPotCount(AddClamped(maxiJackPot, i_count)); }
    void AddMegaJackPot(int i_count) { SetMegaJackPotCount(AddClamped(megaJackPot, i_count)); }
    void LoadMiniJackPot();
    void LoadMaxiJackPot();
    void LoadMegaJackPot();
    void SetJackPotCount(int i_count, JackPotType i_type);
    int GetJackPotCoins(JackPotType i_type) const;
    int MiniJackPot() const { return miniJackPot; }
    int MaxiJackPot() const { return maxiJackPot; }
    int MegaJackPot() const { return megaJackPot; }

    // Preference keys, prefixed with the active scene's name.
    static std::string SceneKey(const char* i_suffix);

private:
    static int AddClamped(int i_a, int i_b);
    void SetJackPot(int& io_amount, int i_start, int i_count, const char* i_suffix,
                    const Engine::UiEvent<int>& i_event);
    void LoadJackPot(int& io_amount, int i_start, const char* i_suffix, const Engine::UiEvent<int>& i_load,
                     const Engine::UiEvent<int>& i_change);

    int linesCount = 0;
    int freeSpins = 0;
    bool autoSpin = false;
    int autoSpinsCounter = 0;
    int autoSpinCount = 0;
    int miniJackPot = 0;
    int maxiJackPot = 0;
    int megaJackPot = 0;
};

} // namespace Vantor
