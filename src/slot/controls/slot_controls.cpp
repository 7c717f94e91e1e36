/*
 * Holds one machine's betting state: bet step, selected lines, free spins, automatic mode and
 * three jackpots. Setters bring a value into range, return if it is unchanged, and otherwise store
 * it before raising the change event, so a listener reads the new state. Load has to come first,
 * since without bet steps TotalBet is 0 and ApplyBet refuses. Spin and auto-spin clicks end in the
 * slot's SpinPress, while jackpots and the auto-spin count are kept in PlayerPrefs when saveData
 * is on.
 */
#include "slot/controls/slot_controls.h"

#include "analytics/tracking_manager.h"
#include "config/csv_numbers.h"

#include "engine/debug.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "slot/math/win_evaluator.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <algorithm>

namespace Vantor {

namespace {

// Suffixes of saved keys: changing one leaves players' stored values behind under the old key.
constexpr const char* miniKey = "_vt_slot_minijackpot";
constexpr const char* maxiKey = "_vt_slot_maxijackpot";
constexpr const char* megaKey = "_vt_slot_megajackpot";
constexpr const char* autoSpinsKey = "_vt_slot_autospins";

} // namespace

// The active scene's name comes first, so each scene keeps its own amounts. The name is read at
// the call, so saving and loading must happen with the same scene active.
std::string SlotControls::SceneKey(const char* i_suffix)
{
    return Engine::SceneManager::GetActiveSceneName() + i_suffix;
}

// Adds in long long because int overflow is undefined: INT_MAX + 1 is formed as 2147483648 and
// then cut back to INT_MAX.
int SlotControls::AddClamped(int i_a, int i_b)
{
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(i_a) + i_b, INT_MIN, INT_MAX));
}

bool SlotControls::Load(const std::vector<CSVData>* i_general, int i_linesCount)
{
    linesCount = std::max(0, i_linesCount);
    SetFreeSpinsCount(0);
    LoadMiniJackPot();
    LoadMaxiJackPot();
    LoadMegaJackPot();
    // On failure the line count and jackpots are already loaded, but the bet step and the
    // auto-spin state are left untouched.
    if (!i_general || !SetupBetValues(*i_general)) return false;
    currentBetLineLocation = -1; // so that the first step is applied and announced
    SetLineBet(0);
    SetAutoSpinsCounter(0);
    LoadFreeSpins();
    LoadAutoSpins();
    return true;
}

bool SlotControls::SetupBetValues(const std::vector<CSVData>& i_general)
{
    // Collected apart and moved in at the end, so a bad sheet leaves the earlier steps in place.
    std::vector<int> steps;
    for (std::size_t r = 0; r < i_general.size(); ++r) {
        const CSVData& row = i_general[r];
        const std::optional<std::string> cell = row.GetData("BetSteps");
        // The first empty cell ends the list: 1, 5, 10, empty, 20 gives three steps.
        if (!cell || cell->empty()) break;
        int value = 0;
        std::string error;
        if (!SheetNumbers::ReadInt(row, "General row " + std::to_string(r), "BetSteps", 1, maxBetStep, value,
                                   &error)) {
            Engine::Debug::LogError("SlotControls: " + error);
            return false;
        }
        steps.push_back(value);
    }
    if (steps.empty()) return false;
    betIncrements = std::move(steps);
    // Taken from the ends without sorting, so the sheet's rows must rise for these to be the least
    // and greatest bets.
    minLineBet = betIncrements.front();
    maxLineBet = betIncrements.back();
    return true;
}

// Takes a step's index, not an amount: with three steps, 7 becomes 2.
void SlotControls::SetLineBet(int i_index)
{
    if (betIncrements.empty()) return;
    const int index = std::clamp(i_index, 0, static_cast<int>(betIncrements.size()) - 1);
    if (index == currentBetLineLocation) return;
    currentBetLineLocation = index;
    // A step's value is the whole stake, not multiplied by the lines, so both events carry the
    // same number.
    ChangeLineBetEvent.Invoke(TotalBet());
    ChangeTotalBetEvent.Invoke(TotalBet());
}

void SlotControls::LoadLineBet()
{
    const int index = currentBetLineLocation;
    // No clamped index equals -1, so SetLineBet applies the same step again and announces it.
    currentBetLineLocation = -1;
    SetLineBet(index);
}

void SlotControls::MaxBet_Click()
{
    SetSelectedLinesCount(linesCount, false);
    SetMaxLineBet();
}

int SlotControls::TotalBet() const
{
    if (betIncrements.empty()) return 0;
    // The clamp also covers -1, the value before a step is applied, which reads as the first step.
    return betIncrements[static_cast<size_t>(
        std::clamp(currentBetLineLocation, 0, static_cast<int>(betIncrements.size()) - 1))];
}

bool SlotControls::ApplyBet()
{
    // Bonus controls spin without a charge, and so need neither a player nor bet steps.
    if (isBonusControls) return true;
    SlotPlayer* player = SlotPlayer::Instance();
    const int bet = TotalBet();
    // Without bet steps a spin would be free.
    if (!player || bet <= 0 || !player->HasMoneyForBet(bet)) return false;
    player->AddCoins(-static_cast<long long>(bet));
    return true;
}

void SlotControls::SetSelectedLinesCount(int i_count, bool i_burn)
{
    // Zero lines are allowed here; the stop at one belongs to the minus button.
    const int count = std::clamp(i_count, 0, linesCount);
    if (count == SelectedLinesCount()) return;
    selectedLines = FirstLines(count);
    ChangeSelectedLinesEvent.Invoke(count, i_burn);
}

void SlotControls::SetFreeSpinsCount(int i_count)
{
    const int count = std::clamp(i_count, 0, maxFreeSpins);
    if (count == freeSpins) return;
    freeSpins = count;
    ChangeFreeSpinsEvent.Invoke(freeSpins);
}

// True means one free spin has been used up and the change announced; false means there was none
// and nothing changed.
bool SlotControls::ApllyFreeSpin()
{
    if (freeSpins <= 0) return false;
    SetFreeSpinsCount(freeSpins - 1);
    return true;
}

bool SlotControls::IsActiveMachine() const
{
    // The main controls are active while the callback says so, the others while it says no. With
    // no callback the main ones count as active.
    const bool mainActive = !isMainControllerActive || isMainControllerActive();
    return isMainSlotController == mainActive;
}

void SlotControls::AutoSpin_Click()
{
    // Tested before IsActiveMachine, so automatic mode can be switched off even on a machine that
    // is not active.
    if (autoSpin) {
        ResetAutoSpinsMode();
        return;
    }
    if (!IsActiveMachine()) return;
    SetAutoSpinsCounter(0);
    autoSpin = true;
    // Announced before the spin, which may end automatic mode again (a refused bet).
    ChangeAutoStateEvent.Invoke(true);
    if (slot) slot->SpinPress();
}

void SlotControls::ResetAutoSpinsMode()
{
    // Remembers whether this call ended a running mode, for TrySetAutoSpin to resume. A second
    // reset in a row stores false, and nothing is resumed then.
    lastAutoValue = autoSpin;
    autoSpin = false;
    if (releaseAutoSpinButton) releaseAutoSpinButton();
    ChangeAutoStateEvent.Invoke(false);
}

void SlotControls::TrySetAutoSpin()
{
    // Resuming is a full click: the counter restarts at 0 and a spin is requested at once.
    if (lastAutoValue && !autoSpin) AutoSpin_Click();
}

void SlotControls::SetAutoSpinsCounter(int i_count)
{
    const int count = std::max(0, i_count);
    if (count == autoSpinsCounter) return;
    autoSpinsCounter = count;
    ChangeAutoSpinsCounterEvent.Invoke(autoSpinsCounter, autoSpinCount);
}

void SlotControls::SetAutoSpinsCount(int i_count)
{
    // With a maximum of 50, a request for 80 gives 50 and one for 0 gives 1. A maximum below 1
    // counts as 1, so the result is at least one spin.
    const int count = std::min(std::max(1, i_count), std::max(1, maxAutoSpins));
    if (count == autoSpinCount) return;
    autoSpinCount = count;
    if (saveData) Engine::PlayerPrefs::SetInt(SceneKey(autoSpinsKey), autoSpinCount);
    ChangeAutoSpinsEvent.Invoke(autoSpinCount);
}

void SlotControls::Spin_Click()
{
    if (!IsActiveMachine()) return;
    // Tracking counts the first spins the player asks for; a scene without it (tests, bots) tracks nothing.
    if (TrackingManager::exists()) TrackingManager::instance()->TrackFtueUserSpin();
    // During automatic mode the press only stops it; the next press spins.
    if (autoSpin) {
        ResetAutoSpinsMode();
        return;
    }
    if (slot) slot->SpinPress();
}

void SlotControls::SetJackPot(int& io_amount, int i_start, int i_count, const char* i_suffix,
                              const Engine::UiEvent<int>& i_event)
{
    // The start amount is a floor: with a start of 500, a count of 20 gives 500 and 800 stays 800.
    // Resetting a jackpot therefore needs just a count at or below its start.
    const int amount = std::max(i_start, i_count);
    if (amount == io_amount) return;
    io_amount = amount;
    if (saveData) Engine::PlayerPrefs::SetInt(SceneKey(i_suffix), amount);
    i_event.Invoke(amount);
}

void SlotControls::LoadJackPot(int& io_amount, int i_start, const char* i_suffix,
                               const Engine::UiEvent<int>& i_load, const Engine::UiEvent<int>& i_change)
{
    const std::string key = SceneKey(i_suffix);
    const int saved =
        saveData && Engine::PlayerPrefs::HasKey(key) ? Engine::PlayerPrefs::GetInt(key) : i_start;
    io_amount = INT_MIN; // the loaded amount is always announced
    // Passing through SetJackPot raises a saved amount below the start and writes the result back.
    // Listeners get the change event before the load event.
    SetJackPot(io_amount, i_start, saved, i_suffix, i_change);
    i_load.Invoke(io_amount);
}

// The mini, maxi and mega versions differ in their field, start, key and events; these must stay
// matched with the loaders below, or an amount would be saved under one key and read from another.
void SlotControls::SetMiniJackPotCount(int i_count)
{
    SetJackPot(miniJackPot, miniStart, i_count, miniKey, ChangeMiniJackPotEvent);
}

void SlotControls::SetMaxiJackPotCount(int i_count)
{
    SetJackPot(maxiJackPot, maxiStart, i_count, maxiKey, ChangeMaxiJackPotEvent);
}

void SlotControls::SetMegaJackPotCount(int i_count)
{
    SetJackPot(megaJackPot, megaStart, i_count, megaKey, ChangeMegaJackPotEvent);
}

void SlotControls::LoadMiniJackPot()
{
    LoadJackPot(miniJackPot, miniStart, miniKey, LoadMiniJackPotEvent, ChangeMiniJackPotEvent);
}

void SlotControls::LoadMaxiJackPot()
{
    LoadJackPot(maxiJackPot, maxiStart, maxiKey, LoadMaxiJackPotEvent, ChangeMaxiJackPotEvent);
}

void SlotControls::LoadMegaJackPot()
{
    LoadJackPot(megaJackPot, megaStart, megaKey, LoadMegaJackPotEvent, ChangeMegaJackPotEvent);
}

void SlotControls::SetJackPotCount(int i_count, JackPotType i_type)
{
    switch (i_type) {
    case JackPotType::Mini:
        SetMiniJackPotCount(i_count);
        break;
    case JackPotType::Maxi:
        SetMaxiJackPotCount(i_count);
        break;
    case JackPotType::Mega:
        SetMegaJackPotCount(i_count);
        break;
    // No jackpot won changes nothing. Having no default case lets compiler switch warnings point
    // out a newly added type.
    case JackPotType::None:
        break;
    }
}

int SlotControls::GetJackPotCoins(JackPotType i_type) const
{
    switch (i_type) {
    case JackPotType::Mini:
        return miniJackPot;
    case JackPotType::Maxi:
        return maxiJackPot;
    case JackPotType::Mega:
        return megaJackPot;
    case JackPotType::None:
        break;
    }
    // None is worth 0 coins, so a caller can add the result without testing the type.
    return 0;
}

} // namespace Vantor
