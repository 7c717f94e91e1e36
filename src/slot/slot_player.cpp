/*
 * Keeps the player's coins, dollars, level and level progress, together with the amounts of the
 * current win. Awake claims the single instance and Load fills the saved fields; later changes go
 * through the Set methods, which clamp the value, stop if nothing changed, and then store it and
 * tell the listeners. The Add methods only form a sum and hand it to a setter. The tween counters
 * trail the coin and win fields for display, so the fields hold the true amounts while a count is
 * still running.
 */
#include "slot/slot_player.h"

#include "analytics/tracking_manager.h"

#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/label.h"
#include "slot/controls/slot_labels.h"
#include "slot/tween/tween_int_value.h"
#include "ui/localization_manager.h"
#include "ui/money_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Vantor {

namespace {

// A payment past the int range would wrap the balance negative; it stops at the largest purse instead.
int ClampedInt(long long i_value)
{
    // Below zero it stops at 0, so taking more than the balance leaves an empty purse.
    return static_cast<int>(std::clamp<long long>(i_value, 0, INT_MAX));
}

// The win label and the purse count with the same pace, so that one win moves both alike.
constexpr float kCountMinSeconds = 1.0f;
constexpr float kCountMaxSeconds = 3.0f;
constexpr float kCoinsPerSecond = 100;

} // namespace

// Defaulted here, where TweenIntValue is a complete type, as destroying the unique_ptr counters
// requires.
SlotPlayer::SlotPlayer() = default;
SlotPlayer::~SlotPlayer() = default;

void SlotPlayer::Awake()
{
    // A second player removes its whole game object and returns before Load, so it raises no load
    // events.
    if (instance && instance.get() != this) {
        Engine::Destroy(gameObject());
        return;
    }
    instance = this;
    Load();
}

int SlotPlayer::ShownCoins() const
{
    if (!coinsCounter) return coins;
    // A float does not hold every int: once the count reaches the balance's float, it is the balance.
    const double counted = std::floor(static_cast<double>(coinsCounter->value));
    // 16,777,217 coins become 16,777,216 as a float; a count that gets there returns the exact
    // balance. A falling balance also shows at once, as the count is still above it.
    if (counted >= static_cast<double>(static_cast<float>(coins))) return coins;
    return static_cast<int>(std::clamp(counted, 0.0, static_cast<double>(coins)));
}

int64_t SlotPlayer::ShownWinCoins() const
{
    if (!winCoinsCounter) return winCoins;
    const double counted = std::floor(static_cast<double>(winCoinsCounter->value));
    if (counted >= static_cast<double>(static_cast<float>(winCoins))) return winCoins;
    return static_cast<int64_t>(std::clamp(counted, 0.0, static_cast<double>(winCoins)));
}

void SlotPlayer::OnDestroy()
{
    // A duplicate destroyed by Awake must not clear the handle of the player that stays.
    if (instance.get() == this) instance = nullptr;
}

void SlotPlayer::Load()
{
    defCoinsCount = std::max(0, defCoinsCount);
    defFBCoinsCount = std::max(0, defFBCoinsCount);
    levelUpReward = std::max(0, levelUpReward);
    using Engine::PlayerPrefs;
    // The fields are set directly, not through the setters, so loading saves nothing and raises no
    // change events. Each load event fires before the next field is read: a listener to
    // LoadCoinsEvent can't rely on the dollars or level yet.
    coins = std::max(0, saveData ? PlayerPrefs::GetInt(coinsKey, defCoinsCount) : defCoinsCount);
    // A loaded balance is shown as it is, not counted up to.
    coinsCounter = std::make_unique<TweenIntValue>(gameObject(), static_cast<float>(coins), kCountMinSeconds,
                                                   kCountMaxSeconds, true, nullptr);
    LoadCoinsEvent.Invoke(coins);
    dollars = std::max(0.0f, saveData ? PlayerPrefs::GetFloat(dollarsKey, defDollarsCount) : defDollarsCount);
    LoadDollerEvent.Invoke(dollars);
    level = std::max(0, saveData ? PlayerPrefs::GetInt(levelKey, 0) : 0);
    LoadLevelEvent.Invoke(level);
    levelProgress = std::max(0.0f, saveData ? PlayerPrefs::GetFloat(levelProgressKey, 0.0f) : 0.0f);
    LoadLevelProgressEvent.Invoke(levelProgress);
}

void SlotPlayer::SetCoinsCount(long long i_count, bool i_raiseEvent)
{
    const int value = ClampedInt(i_count);
    if (value == coins) return;
    // The new balance is stored and saved before the event, so listeners read the same amount they
    // are passed. Without i_raiseEvent it is still saved and counted.
    coins = value;
    if (coinsCounter) coinsCounter->Tween(static_cast<float>(coins), kCoinsPerSecond);
    if (saveData) Engine::PlayerPrefs::SetInt(coinsKey, coins);
    if (i_raiseEvent) ChangeCoinsEvent.Invoke(coins);
}

void SlotPlayer::AddCoins(long long i_coins)
{
    // Widened before adding, so the sum can pass the int range and be clamped: 2,147,483,000 +
    // 1,000 ends at 2,147,483,647.
    SetCoinsCount(static_cast<long long>(coins) + i_coins);
}

void SlotPlayer::SetDollarCount(float i_count, bool i_raiseEvent)
{
    const float value = std::isnan(i_count) ? 0.0f : std::max(0.0f, i_count);
    if (value == dollars) return;
    dollars = value;
    if (saveData) Engine::PlayerPrefs::SetFloat(dollarsKey, dollars);
    if (i_raiseEvent) ChangeDolarEvent.Invoke(dollars);
}

void SlotPlayer::AddDollars(float i_dollars)
{
    SetDollarCount(dollars + i_dollars);
}

void SlotPlayer::SetLevel(int i_count, bool i_raiseEvent)
{
    const int value = std::max(0, i_count);
    if (value == level) return;
    const long long gained = static_cast<long long>(value) - level;
    level = value;
    if (saveData) Engine::PlayerPrefs::SetInt(levelKey, level);
    // The reward is only announced here, not added to the purse. Going from level 3 to 5 with a
    // reward of 200 reports 400; a drop in level reports 0.
    if (i_raiseEvent) ChangeLevelEvent.Invoke(level, ClampedInt(gained * levelUpReward), useLevelUpReward);
}

void SlotPlayer::AddLevel(int i_count)
{
    SetLevel(ClampedInt(static_cast<long long>(level) + i_count), true);
}

void SlotPlayer::SetLevelProgress(float i_count, bool i_raiseEvent)
{
    float value = std::isnan(i_count) ? 0.0f : std::max(0.0f, i_count);
    // A full bar turns into levels: 250 gives 2 levels and progress 0, the remaining 50 not being
    // carried over. SetLevel raises its event before levelProgress is reset, so its listeners
    // still see the old progress.
    if (value >= 100.0f) {
        const double levels = std::floor(static_cast<double>(value)) / 100.0;
        SetLevel(ClampedInt(static_cast<long long>(level) + static_cast<long long>(levels)), i_raiseEvent);
        value = 0;
    }
    // From 0 straight to 100 the progress ends at 0 again, so the level changes without a progress
    // event.
    if (value == levelProgress) return;
    levelProgress = value;
    if (saveData) Engine::PlayerPrefs::SetFloat(levelProgressKey, levelProgress);
    if (i_raiseEvent) ChangeLevelProgressEvent.Invoke(levelProgress);
}

void SlotPlayer::AddLevelProgress(float i_progress)
{
    SetLevelProgress(levelProgress + i_progress, true);
}

// Win amounts are not saved, and unlike the purse setters this one has no way to silence its
// event.
void SlotPlayer::SetWinCoinsCount(long long i_count)
{
    const int value = ClampedInt(i_count);
    if (value == winCoins) return;
    winCoins = value;
    if (winCoinsCounter) winCoinsCounter->Tween(static_cast<float>(winCoins), kCoinsPerSecond);
    ChangeWinCoinsEvent.Invoke(winCoins);
}

void SlotPlayer::SetWinDollarsCount(float i_count)
{
    const float value = std::isnan(i_count) ? 0.0f : std::max(0.0f, i_count);
    if (value == winDollars) return;
    winDollars = value;
    if (winDollarsCounter) winDollarsCounter->Tween(winDollars, 0.05f);
    ChangeWinDollarsEvent.Invoke(winDollars);
}

// Can be called again at no cost: a counter is made once, when its label first exists. It starts
// at the current win, so an amount set before the label came is shown without counting.
void SlotPlayer::UpdateTextLinks()
{
    // A new win counts up from the last one; a smaller one (the 0 of a new spin) shows at once.
    if (WinAmountText.exists() && !winCoinsCounter) {
        winCoinsCounter = std::make_unique<TweenIntValue>(
            gameObject(), static_cast<float>(winCoins), kCountMinSeconds, kCountMaxSeconds, true,
            [this](float i_value) { ShowWinCoinsText(i_value); });
        ShowWinCoinsText(static_cast<float>(winCoins));
    }
    if (DollarWinAmountText.exists() && !winDollarsCounter) {
        winDollarsCounter =
            std::make_unique<TweenIntValue>(gameObject(), winDollars, 0.5f, 2.0f, true,
                                            [this](float i_value) { ShowWinDollarsText(i_value); });
        ShowWinDollarsText(winDollars);
    }
}

void SlotPlayer::ShowWinCoinsText(float i_value)
{
    // Fetched on each call because the counter's callback can outlive the label.
    Engine::Label* label = WinAmountText.get();
    if (!label) return;
    const auto whole = static_cast<int64_t>(std::floor(i_value));
    label->text = whole > 0 ? LocalizationManager::Text("machine.win", "WIN") + " " + SlotLabels::Grouped(whole) : "";
}

void SlotPlayer::ShowWinDollarsText(float i_value)
{
    Engine::Label* label = DollarWinAmountText.get();
    if (!label) return;
    // Written as a negation so that NaN clears the label too.
    if (!(i_value > 0)) {
        label->text = "";
        return;
    }
    // Gems, not money: no currency sign (0.5 reads "+0.5").
    label->text = "+" + MoneyText::Gems(i_value);
}

void SlotPlayer::AddWinCoins(long long i_coins)
{
    // Adds to the win amount only; the purse gets it when TakeWin runs. Tracking receives the
    // coins as passed, before any clamping.
    SetWinCoinsCount(static_cast<long long>(winCoins) + i_coins);
    if (!TrackingManager::exists()) return;
    TrackingManager::instance()->TrackCoins(static_cast<double>(i_coins));
    TrackingManager::instance()->TrackFtueWinNumber();
}

void SlotPlayer::AddWinDollars(float i_dollars)
{
    SetWinDollarsCount(winDollars + i_dollars);
    if (TrackingManager::exists()) TrackingManager::instance()->TrackDollars(i_dollars);
}

void SlotPlayer::TakeWin()
{
    // The purse is credited before the win amounts are cleared, as they are what is paid; a second
    // call then adds 0. SlotController::PayWin without spawners sets the win amounts and pays the
    // purse itself, so calling this after it would pay that win twice.
    AddCoins(winCoins);
    AddDollars(winDollars);
    SetWinCoinsCount(0);
    SetWinDollarsCount(0);
}

void SlotPlayer::AddFbCoins()
{
    if (Engine::PlayerPrefs::GetInt(fbCoinsKey, 0) == 1) return;
    // The flag is set before the coins are added, so a listener to the coin change that calls back
    // here gets no second grant.
    Engine::PlayerPrefs::SetInt(fbCoinsKey, 1);
    AddCoins(defFBCoinsCount);
}

void SlotPlayer::SetDefaultData()
{
    // Resetting through the setters keeps prefs, counters and listeners in step. Clearing the flag
    // lets AddFbCoins pay again; the dollars stay as they are.
    SetCoinsCount(defCoinsCount);
    Engine::PlayerPrefs::SetInt(fbCoinsKey, 0);
    SetLevel(0, true);
    SetLevelProgress(0, true);
}

} // namespace Vantor
