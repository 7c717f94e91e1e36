// The catalogue of the features' events: payloads, the milestone counters in the save, the attribution's
// events, and the play-time ticks.
#include "../engine/engine_test_fixture.h"
#include "../platform/private_device_folders.h"
#include "analytics/tracking_manager.h"
#include "analytics/tracking_master.h"
#include "config/app_settings.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using Kind = Platform::AttributionUserEvent::Kind;

// The attribution SDK is outside the game: this one keeps what it is given and answers nothing.
class KeptAttribution : public Platform::AttributionSdk
{
public:
    // Both PublishEvent overloads that carry a name append here, so one list shows the order of
    // plain and detailed events together.
    std::vector<std::string> names;
    // Whole copies in the order of publishing, so a test can check the fields by index after the
    // calls are over.
    std::vector<Platform::AttributionUserEvent> userEvents;

    // Neither callback is called, so the manager under test runs with its attribution request left
    // open.
    void GetAttribution(std::function<void(const Platform::AttributionResponse&)>,
                        std::function<void(const std::string&)>) override
    {
    }
    void GetAdvertiserIdInfo(std::function<void(const std::string&)>,
                             std::function<void(const std::string&)>) override
    {
    }
    void OnAdSdkInitialized(std::function<void()>) override {}
    void PublishEvent(const std::string& i_name) override { names.push_back(i_name); }
    // Only the name is kept from the details, so a test cannot check their other fields through
    // this class.
    void PublishEvent(const Platform::AttributionEventDetails& i_details) override
    {
        names.push_back(i_details.name);
    }
    void PublishEvent(const Platform::AttributionUserEvent& i_event) override
    {
        userEvents.push_back(i_event);
    }
    void ForwardAdImpression(const Platform::AdImpression&) override {}
    const std::string& DeviceSecret() const override { return secret; }

private:
    // DeviceSecret returns a reference, so the string has to be a member that lives as long as the
    // SDK object. It stays empty.
    std::string secret;
};

// One cached event cut down to what a test compares. The payload is held as dumped text, so a
// comparison also covers the order of the fields and how the numbers are written.
struct SentEvent
{
    std::string name;
    std::string type;
    std::string data; // event_data without the client's user_id and session_id
};

// Each test gets a tracking manager with default settings and the recording SDK above. No profile
// is loaded here: a test that needs the milestone counters calls LoadProfile itself.
class TrackingCatalogueTest : public EngineTest
{
protected:
    TrackingCatalogueTest()
    {
        tracking = Engine::GameObject::Create("TrackingManager")->AddComponent<TrackingManager>();
        tracking->UseSettings(Config::AppSettings{});
        auto kept = std::make_unique<KeptAttribution>();
        // The plain pointer is taken before the move, because the unique_ptr is empty after it.
        // The ownership goes to the manager, so this pointer must not be used once the manager has
        // let go of the SDK.
        attribution = kept.get();
        tracking->UseAttributionSdk(std::move(kept));
        // The settings and the SDK are handed over before this first frame, so no frame runs
        // without them.
        loop->RunFrames(1);
    }
    // The loop is ended here and not left to the base class: this body runs before the members are
    // destroyed, so the private folders still exist while the loop shuts down.
    ~TrackingCatalogueTest() override { loop.reset(); }

    // Its own folders: another test's paused client leaves its events' backup in the shared cache folder,
    // and this client would send them on.
    Testing::PrivateDeviceFolders folders{"tracking-catalogue"};

    // Puts a save manager in the scene and gives it a profile as if the server had sent it. The
    // default is an empty object, a profile without any counted milestone. The returned pointer is
    // not owned by the caller.
    SaveManager* LoadProfile(const std::string& i_json = "{}")
    {
        auto* manager = Engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        loop->RunFrames(1);
        // The result of FromJson is dereferenced without a check, so i_json has to be text that it
        // accepts.
        manager->LoadSaveFromServer(std::make_unique<SaveObject>(*SaveObject::FromJson(i_json)));
        return manager;
    }

    // Reads the whole event cache again on each call and takes nothing out of it. The result
    // therefore grows during a test, and an event keeps its index.
    std::vector<SentEvent> Sent()
    {
        std::vector<SentEvent> sent;
        for (const std::string& text : tracking->analyticsApi().EventCache()) {
            // The ordered type keeps the fields as they were written. The plain json type would
            // sort the keys, and a change in the field order would go unseen.
            nlohmann::ordered_json event = nlohmann::ordered_json::parse(text);
            nlohmann::ordered_json data = event["event_data"];
            // The two ids must come first and in this order. They are then removed, so that the
            // expected text holds only the event's own fields: an event without fields is left as
            // {}.
            EXPECT_EQ(data.begin().key(), "user_id") << text;
            EXPECT_EQ(std::next(data.begin()).key(), "session_id") << text;
            data.erase("user_id");
            data.erase("session_id");
            sent.push_back({event["event_name"], event["event_type"], data.dump()});
        }
        return sent;
    }

    // For tests that care about which events went out and in what order, but not about their
    // payloads.
    std::vector<std::string> SentNames()
    {
        std::vector<std::string> names;
        for (const SentEvent& event : Sent())
            names.push_back(event.name);
        return names;
    }

    TrackingManager* tracking = nullptr;
    KeptAttribution* attribution = nullptr;
};

// Runs a table of reports against one manager and compares the name, type and payload of the event
// that each one adds.
TEST_F(TrackingCatalogueTest, EachReportSendsItsNameTypeAndFieldsInOrder)
{
    // The table has milestone reports in it, such as TrackFtueUserSpin, and these send nothing
    // until a profile is loaded.
    LoadProfile();
    // Cost and item id are left alone on purpose of the row below: such an entry is expected to go
    // out with cost 0 and the item id "dynamic".
    Online::WalletLog::Entry entry;
    entry.value.amount = 250000;
    entry.extra.status = "pending";
    // This type carries its own id, which is expected as item_id, while value and cost are
    // expected as 0.
    Online::PayoutStatus payout;
    payout.id = "p-7";
    payout.status = "paid";
    struct Case
    {
        std::function<void(TrackingManager&)> report;
        SentEvent expected;
    };
    // The rows share one manager and one save, so their order matters: the spin is the "1st" and
    // the piggy break has item_id 1 because no earlier row counted one. The duration 5000000000
    // does not fit in 32 bits, so it shows that the value is not cut on its way. The amounts 5.5
    // and 2.25 are exact in binary, so a float prints them without extra digits.
    const std::vector<Case> cases = {
        {[](TrackingManager& t) { t.TrackUserCurrencyEvent("coins", 900, -100); },
         {"resource.refresh.system", "monetization",
          R"({"currency_type":"coins","currency_value":900,"sink":-100,"source":0})"}},
        {[](TrackingManager& t) { t.TrackAdjoeOpened(); }, {"adjoe.offerwall.user", "monetization", "{}"}},
        {[](TrackingManager& t) { t.TrackAdRewardedShowEvent("Timed Bonus"); },
         {"ad.show.system", "monetization",
          R"({"ad_sdk_name":"IS","ad_network":"","ad_placement":"Timed Bonus"})"}},
        {[](TrackingManager& t) { t.TrackAdRewardedClickEvent("Puzzle Unlock Button"); },
         {"ad.click.user", "monetization",
          R"({"ad_sdk_name":"IS","ad_network":"","ad_placement":"Puzzle Unlock Button"})"}},
        {[](TrackingManager& t) { t.TrackAdRewardedCancelEvent("Special Wheel", 5000000000LL); },
         {"ad.cancel.system", "monetization",
          R"({"ad_sdk_name":"IS","ad_network":"","ad_placement":"Special Wheel","duration":5000000000})"}},
        {[](TrackingManager& t) { t.TrackAdRewardedFinishedEvent("Piggy Bank", 30500); },
         {"ad.finish.user", "monetization",
          R"({"ad_sdk_name":"IS","ad_network":"","ad_placement":"Piggy Bank","duration":30500})"}},
        {[&entry](TrackingManager& t) {
             // The vector's element type is deduced from the entries and picks the overload for
             // wallet log entries. Two equal entries must give two list items, as duplicates are
             // not merged.
             t.TrackPayoutStatus(std::vector{entry, entry});
         },
         {"payout.snapshot.user", "monetization",
          R"({"payout_status_list":[{"value":250000,"cost":0,"status":"pending","item_id":"dynamic"},)"
          R"({"value":250000,"cost":0,"status":"pending","item_id":"dynamic"}]})"}},
        {[&payout](TrackingManager& t) { t.TrackPayoutStatus(std::vector{payout}); },
         {"payout.snapshot.user", "monetization",
          R"({"payout_status_list":[{"value":0,"cost":0,"status":"paid","item_id":"p-7"}]})"}},
        {[](TrackingManager& t) { t.TrackPayoutStatus(std::vector<Online::PayoutStatus>{}); },
         {"payout.snapshot.user", "monetization", R"({"payout_status_list":[]})"}},
        {[](TrackingManager& t) { t.TrackFtueUserSpin(); }, {"ftue.1st_spin.user", "FTUE", "{}"}},
        {[](TrackingManager& t) { t.TrackFtueWinNumber(); }, {"ftue.1st_win.user", "FTUE", "{}"}},
        {[](TrackingManager& t) { t.TrackFirstPiggyCoinFill(); },
         {"ftue.1st_coins_fill_piggybank.user", "FTUE", "{}"}},
        {[](TrackingManager& t) { t.TrackFirstAdjoePress(); },
         {"ftue.press_adjoe_button_1st_time.user", "FTUE", "{}"}},
        {[](TrackingManager& t) { t.TrackFirstPiggyVouchersFill(); },
         {"ftue.1st_vouchers_fill_piggybank.user", "progression", "{}"}},
        {[](TrackingManager& t) { t.TrackOnPiggyBreak(); },
         {"piggybank.break.user", "game_progression", R"({"item_id":1})"}},
        {[](TrackingManager& t) { t.TrackPayoutRedeems(5.5f, 2.25f); },
         {"1st_payout_redemeed.user", "game_progression", R"({"cost":5.5,"value":2.25,"playtime":0.0})"}},
        {[](TrackingManager& t) { t.TrackUserScreenTimeInMinutes(45); },
         {"screen_time", "game_specific", R"({"minutes":45})"}},
    };
    for (const Case& c : cases) {
        // The cache still holds the events of the earlier rows, so the check is on growth by
        // exactly one.
        const size_t before = Sent().size();
        c.report(*tracking);
        const std::vector<SentEvent> sent = Sent();
        // This has to stop the test: if nothing was sent, back() would be the event of an earlier
        // row, or would read an empty vector.
        ASSERT_EQ(sent.size(), before + 1) << c.expected.name;
        EXPECT_EQ(sent.back().name, c.expected.name);
        EXPECT_EQ(sent.back().type, c.expected.type) << c.expected.name;
        EXPECT_EQ(sent.back().data, c.expected.data) << c.expected.name;
    }
}

TEST_F(TrackingCatalogueTest, CountedSpinsAndWinsStopAfterTheTenthAndAreKeptInTheSave)
{
    SaveManager* save = LoadProfile();
    // Loading the profile may already have moved the counter, so only the difference from here on
    // is compared.
    const int32_t requestsBefore = save->saveCounter;
    // One call more than the ten that are counted, to reach the limit and go past it.
    for (int i = 0; i < 11; ++i)
        tracking->TrackFtueUserSpin();
    // The spin count is already full here, so the win going out as the 1st shows that the two
    // counters are separate.
    tracking->TrackFtueWinNumber();
    EXPECT_EQ(SentNames(),
              (std::vector<std::string>{"ftue.1st_spin.user", "ftue.2nd_spin.user", "ftue.3rd_spin.user",
                                        "ftue.4th_spin.user", "ftue.5th_spin.user", "ftue.6th_spin.user",
                                        "ftue.7th_spin.user", "ftue.8th_spin.user", "ftue.9th_spin.user",
                                        "ftue.10th_spin.user", "ftue.1st_win.user"}));
    const TrackingSave& record = save->saveObject()->trackingSave();
    EXPECT_EQ(record.ftueSpinNumber, 10) << "the 11th spin counts no further";
    EXPECT_EQ(record.ftueWinNumber, 1);
    // Ten counted spins and one win make the 11 requests.
    EXPECT_EQ(save->saveCounter - requestsBefore, 11) << "every counted event asks for a save, the 11th none";
}

TEST_F(TrackingCatalogueTest, MilestonesGoOnceAndEveryBreakIsCounted)
{
    // The counters start one step below their marks: the next win is the 10th and last counted
    // one, and the next payout is the 5th.
    SaveManager* save = LoadProfile(R"({"eventsSave":{"ftueWinNumber":9,"payoutRedeems":4}})");
    tracking->TrackFirstPiggyCoinFill();
    tracking->TrackFirstPiggyCoinFill();
    // The first call sends two events, the milestone and then the plain break. The second call
    // sends only the plain break.
    tracking->TrackFirstPiggyBreak();
    tracking->TrackFirstPiggyBreak();
    tracking->TrackFtueWinNumber();
    tracking->TrackFtueWinNumber();
    // The first call raises the count from 4 to 5 and sends the redeem event followed by the
    // 5th-payout milestone. The second sends the redeem event alone and leaves the count at 5.
    tracking->OnPayoutRedeem(1, 2);
    tracking->OnPayoutRedeem(1, 2);
    const std::vector<SentEvent> sent = Sent();
    std::vector<std::string> names;
    for (const SentEvent& event : sent)
        names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "ftue.1st_coins_fill_piggybank.user", "ftue.1st_piggybank_break.user",
                         "piggybank.break.user", "piggybank.break.user", "ftue.10th_win.user",
                         "payout.redeem.user", "5th_payout_redemeed.user", "payout.redeem.user"}));
    // Index 3 is the second "piggybank.break.user" in the list above. Its item_id is the running
    // number of the break, so it matches piggyBreakAmounts in the save.
    EXPECT_EQ(sent[3].data, R"({"item_id":2})") << "the second break";
    const TrackingSave& record = save->saveObject()->trackingSave();
    EXPECT_TRUE(record.firstCoinFill);
    EXPECT_TRUE(record.firstPiggyBreak);
    EXPECT_EQ(record.piggyBreakAmounts, 2);
    EXPECT_EQ(record.ftueWinNumber, 10);
    EXPECT_EQ(record.payoutRedeems, 5);
}

TEST_F(TrackingCatalogueTest, WithoutALoadedProfileMilestonesSendNothing)
{
    // LoadProfile is not called in this test, so these three reports have no save to count in and
    // stay silent.
    tracking->TrackFtueUserSpin();
    tracking->TrackFirstPiggyBreak();
    tracking->TrackPayoutRedeems(1, 1);
    EXPECT_TRUE(SentNames().empty());
    // This call sends its plain event without a profile, but the numbered payout milestone that
    // may follow it is left out.
    tracking->OnPayoutRedeem(1, 1);
    EXPECT_EQ(SentNames(), std::vector<std::string>{"payout.redeem.user"}) << "an uncounted event still goes";
}

TEST_F(TrackingCatalogueTest, AttributionGetsTheResourceAndAdEventsWithTheirArguments)
{
    // Nine calls give ten user events, because TrackAdjoeOpened at the end publishes two. The
    // checks below go by index, so a call added or moved here shifts them.
    tracking->TrackCoins(0);
    tracking->TrackCoins(120);
    tracking->TrackDollars(-0.5);
    tracking->TrackCards(0);
    tracking->TrackMinutes(30);
    tracking->TrackCoinsFromAdjoe(75);
    tracking->TrackAdRewardedCancelEvent("Refresh Spins", 1200);
    tracking->TrackAdRewardedFinishedEvent("Refresh Spins", 1200);
    tracking->TrackAdjoeOpened();
    const auto& e = attribution->userEvents;
    // Stops the test on a wrong count, since the checks below read up to index 9.
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].kind, Kind::ProgressionResourceSinkEvent) << "no change is a sink";
    EXPECT_EQ(e[0].amount, 0);
    EXPECT_EQ(e[1].kind, Kind::ProgressionResourceSourceEvent);
    EXPECT_EQ(std::tie(e[1].resource, e[1].itemName, e[1].amount),
              std::make_tuple(std::string("currency"), std::string("coins"), 120.0));
    // Any amount below zero is a sink, also a fraction. Only the kind and the item name are
    // compared here.
    EXPECT_EQ(std::tie(e[2].kind, e[2].itemName),
              std::make_tuple(Kind::ProgressionResourceSinkEvent, std::string("dollars")));
    EXPECT_EQ(
        std::tie(e[3].kind, e[3].resource, e[3].itemName),
        std::make_tuple(Kind::ProgressionResourceSinkEvent, std::string("cards"), std::string("basic")));
    // The minutes are part of the resource and item names, so 30 gives "user_screentime_30", while
    // the item id stays the same for every total.
    EXPECT_EQ(std::tie(e[4].resource, e[4].itemName, e[4].itemId, e[4].amount),
              std::make_tuple(std::string("user_screentime_30"), std::string("user_screentime_30"),
                              std::string("user_screentime"), 30.0));
    // The number of coins travels as text in the item id: 75 becomes "75".
    EXPECT_EQ(std::tie(e[5].resource, e[5].itemName, e[5].itemId),
              std::make_tuple(std::string("CoinsFromAdjoe"), std::string("Coins"), std::string("75")));
    // A cancelled ad is reported as a stop and a finished one, checked next, as a close. The
    // network is expected to be empty.
    EXPECT_EQ(std::tie(e[6].kind, e[6].sdkName, e[6].network, e[6].placement, e[6].durationMs),
              std::make_tuple(Kind::AdRewardedStopEvent, std::string("IronSourceSDK"), std::string(),
                              std::string("Refresh Spins"), int64_t{1200}));
    EXPECT_EQ(e[7].kind, Kind::AdRewardedCloseEvent);
    // Opening the offerwall gives this show event first and then the level start event at index 9.
    EXPECT_EQ(std::tie(e[8].kind, e[8].sdkName, e[8].network, e[8].placement),
              std::make_tuple(Kind::AdOfferwallShowEvent, std::string("AdjoeSDK"), std::string("Adjoe"),
                              std::string("AdjoeOpen")));
    EXPECT_EQ(std::tie(e[9].kind, e[9].itemName, e[9].placement),
              std::make_tuple(Kind::ProgressionLevelStartEvent, std::string("AdjoeOpenStart"),
                              std::string("AdjoeOpen")));
    // Of all the calls above only the opened offerwall also publishes an event by name. The others
    // go out as user events alone.
    EXPECT_EQ(attribution->names, std::vector<std::string>{"AdOfferwallShowEvent"});
}

TEST_F(TrackingCatalogueTest, PlayTimeIsReportedEveryFifteenMinutesOfGameTime)
{
    Engine::GameObject::Create("TrackingMaster")->AddComponent<TrackingMaster>();
    // 15 minutes are 900 seconds, so one second before that nothing may have been reported.
    loop->RunFor(899.0);
    EXPECT_TRUE(attribution->userEvents.empty());
    // The total is now 899 + 1802 = 2701 seconds, just past the third tick at 2700. The spare
    // second keeps the result from hanging on the exact frame of the tick.
    loop->RunFor(1802.0);
    ASSERT_EQ(attribution->userEvents.size(), 3u);
    EXPECT_EQ(attribution->userEvents[0].amount, 15);
    // The amount is the total played so far, not the time since the last tick: the third report
    // says 45 and not 15.
    EXPECT_EQ(attribution->userEvents[2].amount, 45);
}

TEST_F(TrackingCatalogueTest, ASecondPlayTimeCounterReportsNothingTwice)
{
    Engine::GameObject::Create("TrackingMaster")->AddComponent<TrackingMaster>();
    Engine::GameObject::Create("TrackingMaster")->AddComponent<TrackingMaster>();
    // 1801 seconds pass the ticks at 900 and 1800. If both counters reported, there would be four
    // events and not two.
    loop->RunFor(1801.0);
    ASSERT_EQ(attribution->userEvents.size(), 2u);
    EXPECT_EQ(attribution->userEvents[0].amount, 15);
    EXPECT_EQ(attribution->userEvents[1].amount, 30);
}

} // namespace
