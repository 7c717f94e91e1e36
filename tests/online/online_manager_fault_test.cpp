// The online and tracking managers against the fault server: network loss and the no-internet cover,
// refused attributions, failures as values.
#include "fault_server.h"
#include "online/no_internet_listener.h"
#include "online_manager_fixture.h"
#include "platform/sdk/desktop_attribution_sdk.h"
#include "startup_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

constexpr const char* UserId = Testing::StartupUserId;
constexpr const char* DeviceSecret = Testing::StartupDeviceSecret;

// A back end that answers the whole start-up.
void AnswerStartup(FaultServer& i_server)
{
    // The option's rate and currency and the profile's country are values the first test looks for
    // later: 250000, the pound sign and "FR".
    Testing::AnswerStartupButProfile(
        i_server, R"([{"id":1,"name":"PayPal","options":[{"id":{"type":"paypalDynamic","id":1},)"
                  R"("units":500000,"exchange":{"rate":250000,"currency":"GBP"}}]}])");
    i_server.Answer("/user/v1/profile", FaultAnswer::Json(200, R"({"countryIso":"FR"})"));
}

} // namespace

class OnlineManagerFaultTest : public OnlineManagerTest
{
protected:
    // Builds the cover right after adding the component, as the tests read blockingPopupRef from
    // the returned listener.
    NoInternetListener* AddListener()
    {
        auto* listener = Engine::GameObject::Create("NoInternetListener")->AddComponent<NoInternetListener>();
        listener->BuildBlockingCover();
        return listener;
    }
    // Gives null if the tracking manager holds another kind of SDK; the caller uses the result
    // unchecked.
    Platform::DesktopAttributionSdk* Attribution()
    {
        return dynamic_cast<Platform::DesktopAttributionSdk*>(tracking->attributionSdk());
    }
};

// Goes through one session in three stages: starting up, connected, and cut off with the balances
// already loaded.
TEST_F(OnlineManagerFaultTest, TheCoverStaysWhileOfflineAndComesBackWhenTheNetworkGoes)
{
    // Held by pointer so the test can destroy the server halfway through and so lose the network.
    auto server = std::make_unique<FaultServer>();
    AnswerStartup(*server);
    StartManagers(Settings(server->BaseUrl()));
    NoInternetListener* listener = AddListener();
    loop->RunFrames(2);
    EXPECT_FALSE(listener->blockingPopupRef->activeSelf()) << "hidden for the first seconds";

    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilWall([&] { return listener->isConnected(); }));
    EXPECT_FALSE(listener->blockingPopupRef->activeSelf());
    EXPECT_EQ(online->VaultAmount(), 700);
    EXPECT_EQ(online->WalletAmount(), 300);
    EXPECT_EQ(saves->saveObject()->countryIso, "FR");
    // The dynamic option's exchange sets the payout currency.
    EXPECT_FLOAT_EQ(online->VouchersToCurrency, 250000);
    EXPECT_EQ(online->CurrencySymbol(), "\u00A3");
    // Every service request carried the install's secret.
    for (const char* path : {"/user/v1/time", "/user/v1/profile", "/wallet/v1/vault/balance"}) {
        const auto seen = server->ReceivedAt(path);
        // Guards the use of seen[0] below; the first request at each path is the one examined.
        ASSERT_FALSE(seen.empty()) << path;
        const auto secret =
            std::find_if(seen[0].headers.begin(), seen[0].headers.end(),
                         [](const auto& i_header) { return i_header.first == "X-Device-Secret"; });
        ASSERT_NE(secret, seen[0].headers.end()) << path;
        EXPECT_EQ(secret->second, DeviceSecret) << path;
    }

    // Destroying the server leaves nothing to answer at its address. The managers are not told;
    // they have to find out from their own requests.
    server.reset();
    ASSERT_TRUE(RunUntilWall([&] { return !online->HasInternet(); }, 10));
    // Gives the listener a frame to react to the lost connection before its state is read.
    loop->RunFrames(1);
    EXPECT_FALSE(listener->isConnected());
    EXPECT_TRUE(listener->blockingPopupRef->activeSelf());

    // Without the service the operations fail as values and keep what was known.
    const Engine::RoutineHandle refresh = online->RefreshVault();
    ASSERT_TRUE(RunUntilWall([&] { return !refresh.IsRunning(); }));
    EXPECT_EQ(online->VaultAmount(), 700);
    // Starts empty, so a callback that never ran can be told apart from one that reported false.
    // The payout result below works the same way.
    std::optional<bool> transferred;
    const Engine::RoutineHandle transfer =
        online->TransferToWallet(100, [&](bool i_ok) { transferred = i_ok; });
    ASSERT_TRUE(RunUntilWall([&] { return !transfer.IsRunning(); }));
    EXPECT_EQ(transferred, false);
    // The failed transfer is tracked without a source: nothing reached the wallet.
    const std::string cached = CachedEvents();
    // The last occurrence belongs to the most recently cached event that has this field. Searching
    // again from that position and expecting the same position back checks that the text there
    // begins exactly this way, with the wallet still at 300 and a source of 0.
    const std::size_t wallet = cached.rfind("\"wallet_amount\":");
    ASSERT_NE(wallet, std::string::npos) << cached;
    EXPECT_EQ(cached.find("\"wallet_amount\":300,\"sink\":0,\"source\":0", wallet), wallet) << cached;
    std::optional<RequestPayoutResult> payout;
    const Engine::RoutineHandle request =
        online->RequestDynamicPayout(100, [&](RequestPayoutResult i_result) { payout = i_result; });
    ASSERT_TRUE(RunUntilWall([&] { return !request.IsRunning(); }));
    EXPECT_EQ(payout, RequestPayoutResult::RequestPayoutFailed);
}

TEST_F(OnlineManagerFaultTest, OfflineAtLaunchNothingIsAskedUntilTheServiceIsReachable)
{
    std::string url;
    int port = 0;
    {
        // Lives just long enough to obtain a free port. Once the scope ends nothing listens there,
        // yet the address remains usable in the settings.
        FaultServer gone;
        url = gone.BaseUrl();
        port = gone.Port();
    }
    StartManagers(Settings(url));
    NoInternetListener* listener = AddListener();
    tracking->TrackEvent("level.start");
    // The condition is never true, so this simply lets the managers run for the whole period; the
    // result is ignored on purpose.
    RunUntilWall([] { return false; }, 1.5);

    EXPECT_FALSE(online->HasInternet());
    EXPECT_FALSE(tracking->userId);
    EXPECT_FALSE(online->IsLoggedIn());
    // With no user id yet, the event is held back rather than lost.
    EXPECT_EQ(tracking->missedStringEvents, std::vector<std::string>{"level.start"});
    EXPECT_TRUE(listener->blockingPopupRef->activeSelf());
    EXPECT_FALSE(listener->isConnected());

    // Takes the same port again because the managers keep the address they were started with.
    FaultServer back({}, {}, port);
    ASSERT_TRUE(back.running()) << "port " << port << " could not be taken again";
    AnswerStartup(back);
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilWall([&] { return listener->isConnected(); }));
    EXPECT_FALSE(listener->blockingPopupRef->activeSelf());
    // One install request arrives in spite of the failed start, so coming back online does not
    // register the player twice.
    EXPECT_EQ(back.ReceivedAt("/attribution/v1/install").size(), 1u);
    EXPECT_TRUE(tracking->missedStringEvents.empty());
}

// Tracks one event of each kind before the user is known, since each kind is held in a list of its
// own, and a last one afterwards.
TEST_F(OnlineManagerFaultTest, HeldBackAttributionEventsArePublishedFirstOnceTheUserIsKnown)
{
    FaultServer server;
    AnswerStartup(server);
    StartManagers(Settings(server.BaseUrl()));
    tracking->TrackEvent("first");
    tracking->TrackEvent("spin", "game", "button", "tap");
    Platform::AttributionUserEvent adShown;
    adShown.kind = Platform::AttributionUserEvent::Kind::AdRewardedShowEvent;
    adShown.placement = "wheel";
    tracking->TrackEvent(adShown);
    // The wait must come after the three events above: they are meant to be tracked while the id
    // is still missing.
    ASSERT_TRUE(RunUntilWall([&] { return tracking->isInitialized(); }));
    tracking->TrackEvent("later");

    // The parts of an event are joined with slashes, so the four arguments of the second call
    // appear as "spin/game/button/tap". The event tracked after initialization comes last.
    EXPECT_EQ(
        Attribution()->publishedEvents(),
        (std::vector<std::string>{"first", "spin/game/button/tap", "AdRewardedShowEvent/wheel", "later"}));
    EXPECT_TRUE(tracking->missedStringEvents.empty());
    EXPECT_TRUE(tracking->missedDetailsEvents.empty());
    EXPECT_TRUE(tracking->missedUserEvents.empty());
    // These two steps may finish later than the initialization itself, so they get a wait of their
    // own.
    ASSERT_TRUE(
        RunUntilWall([&] { return tracking->ironsourceInitialized && tracking->advertisingIdRetrieved; }));
}

// A refused or unreadable attribution leaves the player without an id for the run: nothing retries, the
// online manager never logs in, and the identity file is not written.
TEST_F(OnlineManagerFaultTest, ARefusedOrUnreadableAttributionLeavesTheIdentityAbsent)
{
    // Each answer fails at a different point: an error status, a body that does not parse, an id
    // that is too short beside a good secret, a good id without a secret, and a failing server.
    const std::vector<std::pair<std::string, FaultAnswer>> cases = {
        {"refused", FaultAnswer::Json(401, R"({"err":"unknown app","code":401})")},
        {"malformed", FaultAnswer::MalformedJson()},
        {"short id",
         FaultAnswer::Json(200, std::string(R"({"userId":"abc","deviceSecret":")") + DeviceSecret + "\"}")},
        {"no secret", FaultAnswer::Json(200, std::string(R"({"userId":")") + UserId + "\"}")},
        {"server error", FaultAnswer::ServerError(503)},
    };
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        // A new server for each case starts with an empty request list, so the counts below belong
        // to this case alone.
        FaultServer server;
        AnswerStartup(server);
        // Replaces just the install answer. The rest of the back end stays healthy, so what goes
        // wrong can be put down to the attribution.
        server.Answer("/attribution/v1/install", answer);
        StartManagers(Settings(server.BaseUrl()));
        tracking->TrackEvent("held");
        ASSERT_TRUE(RunUntilWall([&] { return server.ReceivedAt("/attribution/v1/install").size() == 1; }));
        // Leaves time for a second attempt after the first request was seen; the count below must
        // still be 1.
        RunUntilWall([] { return false; }, 0.5);

        EXPECT_FALSE(tracking->isInitialized());
        EXPECT_FALSE(tracking->ironsourceInitialized);
        EXPECT_EQ(server.ReceivedAt("/attribution/v1/install").size(), 1u);
        // No request for the time means the online manager did not begin its own start-up without
        // an identity.
        EXPECT_TRUE(server.ReceivedAt("/user/v1/time").empty());
        EXPECT_FALSE(online->IsLoggedIn());
        EXPECT_EQ(tracking->missedStringEvents, std::vector<std::string>{"held"});
        EXPECT_FALSE(std::filesystem::exists(root / "data" / "install.dat"));
        // Stops the managers while their server still exists and lets the next case start new
        // ones.
        StopManagers();
    }
}

TEST(CurrencySymbol, NamesTheKnownCurrenciesAndKeepsOthers)
{
    // Known codes match in lower case too, as "gbp" shows. Unknown ones come back exactly as
    // given, so "chf" is not raised to "CHF", and an empty code gives no value rather than an
    // empty symbol.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"EUR", "\u20AC"}, {"gbp", "\u00A3"}, {"USD", "$"},       {"Dollar", "$"},
        {"CHF", "CHF"},    {"chf", "chf"},    {"", std::nullopt},
    };
    for (const auto& [code, symbol] : cases)
        EXPECT_EQ(OnlineManager::CurrencySymbolOf(code), symbol) << code;
}
