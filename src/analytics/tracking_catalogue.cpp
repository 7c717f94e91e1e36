// The tracking manager's catalogue: what the game's features report, to the analytics client, to the
// attribution, or both.
#include "analytics/economy_events.h"
#include "analytics/ftue_events.h"
#include "analytics/payout_events.h"
#include "analytics/rewarded_ad_events.h"
#include "analytics/tracking_manager.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"

#include <algorithm>
#include <array>

namespace {

using Kind = Platform::AttributionUserEvent::Kind;

// The save's milestones, or none while no profile is loaded.
TrackingSave* LoadedTrackingSave()
{
    // Both checks are needed, since the manager can exist before it holds a save object. The
    // pointer leads into that object, so callers fetch it for each report and do not keep it.
    if (!SaveManager::exists() || !SaveManager::instance()->saveObject()) return nullptr;
    return &SaveManager::instance()->saveObject()->trackingSave();
}

void RequestSave()
{
    if (SaveManager::exists()) SaveManager::instance()->RequestSave();
}

// Takes the number already counted, not the ordinal itself: 0 gives "1st", 3 gives "4th" and 9
// gives "10th". The count must not be negative, as it indexes the table; TrackFtueCount clamps it
// first and stops at the tenth.
std::string OrdinalLabel(int32_t i_count)
{
    static constexpr std::array<const char*, 4> firstFour = {"1st", "2nd", "3rd", "4th"};
    if (i_count < 4) return firstFour[static_cast<size_t>(i_count)];
    return std::to_string(i_count + 1) + "th";
}

// Sets what the four ad reports share on the attribution side. It returns by value so that the
// cancel report can add its duration before publishing.
Platform::AttributionUserEvent AdEvent(Kind i_kind, const std::string& i_placement)
{
    Platform::AttributionUserEvent event;
    event.kind = i_kind;
    event.sdkName = "IronSourceSDK";
    event.placement = i_placement;
    return event;
}

// Returns the concrete record type, so the timed kinds can still take their duration. The network
// stays empty and the SDK name keeps the record's default.
template <class Record> Record RewardedAd(const std::string& i_placement)
{
    Record record;
    record.ad_placement = i_placement;
    return record;
}

} // namespace

// Splits the change by sign, and the sink keeps its minus: a change of -30 gives sink -30 and
// source 0, while +30 gives sink 0 and source 30. A change of 0 leaves both at 0 and is still
// sent.
void TrackingManager::TrackUserCurrencyEvent(const std::string& i_currencyType, int32_t i_currencyValue,
                                             int32_t i_changeValue)
{
    EnsureSetUp();
    GameCurrencyEvent event;
    event.currency_type = i_currencyType;
    event.currency_value = i_currencyValue;
    event.sink = i_changeValue < 0 ? i_changeValue : 0;
    event.source = i_changeValue > 0 ? i_changeValue : 0;
    api->AddEvent("resource.refresh.system", Ledra::EventType::monetization, event);
}

// Reports one opening four times over: an offerwall show, a level start and a plain named event to
// the attribution, then a record to the analytics client.
void TrackingManager::TrackAdjoeOpened()
{
    EnsureSetUp();
    Platform::AttributionUserEvent show;
    show.kind = Kind::AdOfferwallShowEvent;
    show.sdkName = "AdjoeSDK";
    show.network = "Adjoe";
    show.placement = "AdjoeOpen";
    sdk->PublishEvent(show);
    Platform::AttributionUserEvent start;
    start.kind = Kind::ProgressionLevelStartEvent;
    start.itemName = "AdjoeOpenStart";
    start.placement = "AdjoeOpen";
    sdk->PublishEvent(start);
    sdk->PublishEvent(std::string("AdOfferwallShowEvent"));
    api->AddEvent("adjoe.offerwall.user", Ledra::EventType::monetization, OpenAdjoeEvent{});
}

void TrackingManager::TrackAdRewardedShowEvent(const std::string& i_gamePlacement)
{
    EnsureSetUp();
    // The leading :: is required: inside this method the plain name finds the method itself, which
    // hides the record type of the same name.
    api->AddEvent("ad.show.system", Ledra::EventType::monetization,
                  RewardedAd<::TrackAdRewardedShowEvent>(i_gamePlacement));
    sdk->PublishEvent(AdEvent(Kind::AdRewardedShowEvent, i_gamePlacement));
}

void TrackingManager::TrackAdRewardedClickEvent(const std::string& i_gamePlacement)
{
    EnsureSetUp();
    api->AddEvent("ad.click.user", Ledra::EventType::monetization,
                  RewardedAd<::TrackAdRewardedClickEvent>(i_gamePlacement));
    sdk->PublishEvent(AdEvent(Kind::AdRewardedClickEvent, i_gamePlacement));
}

// The duration goes to both receivers here, so it is set on the analytics record and again on the
// attribution's stop event.
void TrackingManager::TrackAdRewardedCancelEvent(const std::string& i_gamePlacement, int64_t i_durationMs)
{
    EnsureSetUp();
    auto record = RewardedAd<::TrackAdRewardedCancelEvent>(i_gamePlacement);
    record.duration = i_durationMs;
    api->AddEvent("ad.cancel.system", Ledra::EventType::monetization, record);
    Platform::AttributionUserEvent stop = AdEvent(Kind::AdRewardedStopEvent, i_gamePlacement);
    stop.durationMs = i_durationMs;
    sdk->PublishEvent(stop);
}

// Unlike a cancel, only the analytics record carries the duration; the attribution gets a close
// event with the placement alone.
void TrackingManager::TrackAdRewardedFinishedEvent(const std::string& i_gamePlacement, int64_t i_durationMs)
{
    EnsureSetUp();
    auto record = RewardedAd<::TrackAdRewardedFinishedEvent>(i_gamePlacement);
    record.duration = i_durationMs;
    api->AddEvent("ad.finish.user", Ledra::EventType::monetization, record);
    sdk->PublishEvent(AdEvent(Kind::AdRewardedCloseEvent, i_gamePlacement));
}

// Builds one snapshot from the whole wallet log, in its order. The entries are given the fixed
// item id "dynamic", and an empty log still sends a snapshot with an empty list.
void TrackingManager::TrackPayoutStatus(const std::vector<Online::WalletLog::Entry>& i_entries)
{
    EnsureSetUp();
    PayoutSnapshopEvent event;
    for (const Online::WalletLog::Entry& entry : i_entries) {
        PayoutSnapshopEvent::PayoutStatus status;
        status.status = entry.extra.status;
        status.value = entry.value.amount;
        status.item_id = "dynamic";
        event.payout_status_list.push_back(std::move(status));
    }
    api->AddEvent("payout.snapshot.user", Ledra::EventType::monetization, std::move(event));
}

// Same event as the wallet log version, but from payout statuses: here the item id is the payout's
// own and the value stays at its default 0.
void TrackingManager::TrackPayoutStatus(const std::vector<Online::PayoutStatus>& i_statuses)
{
    EnsureSetUp();
    PayoutSnapshopEvent event;
    for (const Online::PayoutStatus& payout : i_statuses) {
        PayoutSnapshopEvent::PayoutStatus status;
        status.status = payout.status;
        status.item_id = payout.id;
        event.payout_status_list.push_back(std::move(status));
    }
    api->AddEvent("payout.snapshot.user", Ledra::EventType::monetization, std::move(event));
}

// Shared by the spin and win counters, chosen by member pointer. The save holds how many were
// already sent, and a negative number counts as 0. With 0 stored it sends "ftue.1st" plus the
// suffix and stores 1; with 9 it sends "ftue.10th" and stores 10; from then on it returns early,
// so the counter rests at 10.
void TrackingManager::TrackFtueCount(int32_t TrackingSave::*i_counter, const char* i_suffix)
{
    EnsureSetUp();
    TrackingSave* save = LoadedTrackingSave();
    if (!save) return;
    const int32_t count = std::max(0, save->*i_counter);
    if (count + 1 > 10) return;
    api->AddEvent("ftue." + OrdinalLabel(count) + i_suffix, Ledra::EventType::FTUE, TrackFTUEEvent{});
    save->*i_counter = count + 1;
    RequestSave();
}

void TrackingManager::TrackFtueUserSpin()
{
    TrackFtueCount(&TrackingSave::ftueSpinNumber, "_spin.user");
}

void TrackingManager::TrackFtueWinNumber()
{
    TrackFtueCount(&TrackingSave::ftueWinNumber, "_win.user");
}

// Sends the event once per save: the flag is set right after the event is enqueued, and a save is
// requested so that it outlasts the session. Returns true only for the call that sent it; a flag
// already set or no loaded save gives false.
bool TrackingManager::TrackFirstTime(bool TrackingSave::*i_flag, const char* i_name, Ledra::EventType i_type)
{
    EnsureSetUp();
    TrackingSave* save = LoadedTrackingSave();
    if (!save || save->*i_flag) return false;
    api->AddEvent(i_name, i_type, TrackFTUEEvent{});
    save->*i_flag = true;
    RequestSave();
    return true;
}

void TrackingManager::TrackFirstPiggyCoinFill()
{
    TrackFirstTime(&TrackingSave::firstCoinFill, "ftue.1st_coins_fill_piggybank.user",
                   Ledra::EventType::FTUE);
}

void TrackingManager::TrackFirstAdjoePress()
{
    TrackFirstTime(&TrackingSave::firstAdjoePress, "ftue.press_adjoe_button_1st_time.user",
                   Ledra::EventType::FTUE);
}

void TrackingManager::TrackFirstPiggyVouchersFill()
{
    TrackFirstTime(&TrackingSave::firstVouchersFill, "ftue.1st_vouchers_fill_piggybank.user",
                   Ledra::EventType::progression);
}

void TrackingManager::TrackFirstPiggyBreak()
{
    TrackFirstTime(&TrackingSave::firstPiggyBreak, "ftue.1st_piggybank_break.user",
                   Ledra::EventType::progression);
    // Runs on every call, not just the first, so a caller of this method must not also call
    // TrackOnPiggyBreak or the break counts twice.
    TrackOnPiggyBreak();
}

// Raises the saved total before building the record, so item_id is the running number of this
// break: the first one sends 1.
void TrackingManager::TrackOnPiggyBreak()
{
    EnsureSetUp();
    TrackingSave* save = LoadedTrackingSave();
    if (!save) return;
    save->piggyBreakAmounts += 1;
    RequestSave();
    TrackPiggyBreakEvent event;
    event.item_id = save->piggyBreakAmounts;
    api->AddEvent("piggybank.break.user", Ledra::EventType::game_progression, event);
}

// Sends the general redeem event each time, even with no save loaded, then passes the same amounts
// on for the milestone, which does depend on the save.
void TrackingManager::OnPayoutRedeem(float i_costIs, float i_valueIs)
{
    EnsureSetUp();
    TrackPayoutRedeemEvent event;
    event.cost = i_costIs;
    event.value = i_valueIs;
    api->AddEvent("payout.redeem.user", Ledra::EventType::monetization, event);
    TrackPayoutRedeems(i_costIs, i_valueIs);
}

void TrackingManager::TrackPayoutRedeems(float i_costIs, float i_valueIs)
{
    static constexpr std::array<const char*, 5> ordinals = {"1st", "2nd", "3rd", "4th", "5th"};
    EnsureSetUp();
    TrackingSave* save = LoadedTrackingSave();
    if (!save) return;
    const int32_t count = std::max(0, save->payoutRedeems);
    // Keeps the index inside the five ordinals: a count of 4 sends "5th" and stores 5, and after
    // that this method sends nothing more.
    if (count > 4) return;
    TrackPayoutRedeemEvent event;
    event.cost = i_costIs;
    event.value = i_valueIs;
    api->AddEvent(std::string(ordinals[static_cast<size_t>(count)]) + "_payout_redemeed.user",
                  Ledra::EventType::game_progression, event);
    save->payoutRedeems = count + 1;
    RequestSave();
}

// The attribution gets the minutes only as part of the event's name, for example
// "user_screentime_30", while the analytics record holds them as a number.
void TrackingManager::TrackUserScreenTimeInMinutes(int32_t i_minutes)
{
    EnsureSetUp();
    TrackScreenTime event;
    event.minutes = i_minutes;
    api->AddEvent("screen_time", Ledra::EventType::game_specific, event);
    sdk->PublishEvent("user_screentime_" + std::to_string(i_minutes));
}

void TrackingManager::TrackTutorialFTUE(const std::string& i_step)
{
    EnsureSetUp();
    sdk->PublishEvent(i_step);
}

// Common path of the currency and card reports. The direction comes from i_isSource and not from
// the amount, which is passed on with its sign.
void TrackingManager::TrackResource(const std::string& i_type, const std::string& i_name,
                                    double i_valueChange, bool i_isSource)
{
    EnsureSetUp();
    Platform::AttributionUserEvent event;
    event.kind = i_isSource ? Kind::ProgressionResourceSourceEvent : Kind::ProgressionResourceSinkEvent;
    event.resource = i_type;
    event.itemName = i_name;
    event.amount = i_valueChange;
    sdk->PublishEvent(event);
}

// Sends the coin value as text in the item id and leaves the event's amount unset, so it does not
// go through TrackResource.
void TrackingManager::TrackCoinsFromAdjoe(int32_t i_coinValue)
{
    EnsureSetUp();
    Platform::AttributionUserEvent event;
    event.kind = Kind::ProgressionResourceSourceEvent;
    event.resource = "CoinsFromAdjoe";
    event.itemName = "Coins";
    event.itemId = std::to_string(i_coinValue);
    sdk->PublishEvent(event);
}

// A won piece has no amount, so 0 is sent and the source direction is stated outright; deriving it
// from the sign would make it a sink.
void TrackingManager::TrackPuzzlePieceWon()
{
    TrackResource("puzzle_piece_won", "puzzle_piece_won", 0, true);
}

// Only a positive change is a source: 5 is a source of 5, -5 is a sink of -5, and 0 also goes out
// as a sink. Dollars, scissors and cards follow the same rule.
void TrackingManager::TrackCoins(double i_valueChange)
{
    TrackResource("currency", "coins", i_valueChange, i_valueChange > 0);
}

void TrackingManager::TrackDollars(double i_valueChange)
{
    TrackResource("currency", "dollars", i_valueChange, i_valueChange > 0);
}

void TrackingManager::TrackScissors(double i_valueChange)
{
    TrackResource("currency", "scissors", i_valueChange, i_valueChange > 0);
}

void TrackingManager::TrackCards(int32_t i_valueChange)
{
    TrackResource("cards", "basic", i_valueChange, i_valueChange > 0);
}

// Puts the minutes in the resource and item names and in the amount, while the item id stays the
// same for all reports: 15 gives "user_screentime_15", item id "user_screentime" and amount 15.
void TrackingManager::TrackMinutes(int32_t i_minute)
{
    EnsureSetUp();
    Platform::AttributionUserEvent event;
    event.kind = Kind::ProgressionResourceSourceEvent;
    event.resource = "user_screentime_" + std::to_string(i_minute);
    event.itemName = event.resource;
    event.itemId = "user_screentime";
    event.amount = i_minute;
    sdk->PublishEvent(event);
}
