// The offerwall manager on the boot scene's services against the real reelvault-server on loopback: its
// initialisation (after the online machinery, again after a pause, retried after a failure), the growing
// poll, and the collection of the vendor's credits into the piggy bank's offerwall points.
#include "../online/backend_process.h"
#include "../online/online_manager_fixture.h"
#include "ads/adjoe_manager.h"
#include "engine/ui/button.h"
#include "platform/sdk/desktop_attribution_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using Platform::DesktopOfferwallSdk;
using Testing::BackendProcess;

namespace {

// The desktop SDK with a script for its initialisations: the first ones fail, or their answers are held
// until the test lets them go. Everything else is the desktop SDK's own.
class ScriptedInitSdk final : public Platform::OfferwallSdk
{
public:
    // The wrapper owns the desktop SDK, and the calls it does not script pass straight through to
    // it.
    explicit ScriptedInitSdk(std::unique_ptr<DesktopOfferwallSdk> i_inner) : inner(std::move(i_inner)) {}

    // Takes the first path that applies: a scripted failure, then a held call, then the real
    // initialisation. A failed or held call does not reach the inner SDK, so that one stays
    // uninitialised meanwhile.
    void Init(const std::string& i_appHash, const Platform::OfferwallInitOptions& i_options,
              std::function<void()> i_onSuccess,
              std::function<void(const Platform::OfferwallSdkError&)> i_onError) override
    {
        // Recorded before the outcome is chosen, so failed and held calls count too. The tests
        // read the number of initialisations from the size and the retry spacing from these game
        // times.
        calledAt.push_back(Engine::Time::timeAsDouble());
        if (failures > 0) {
            --failures;
            // The error goes through the SDK's main-thread dispatch instead of being called from
            // inside Init.
            RunOnMainThread([i_onError] { i_onError({"Init failed", "the vendor is unreachable"}); });
            return;
        }
        if (holdAnswers) {
            // Keeps copies of the arguments and callbacks, since the caller's are gone by the time
            // of the release. There is room for one call: a second one held before ReleaseHeld
            // would replace the first.
            held = [this, i_appHash, i_options, i_onSuccess, i_onError] {
                inner->Init(i_appHash, i_options, i_onSuccess, i_onError);
            };
            return;
        }
        inner->Init(i_appHash, i_options, std::move(i_onSuccess), std::move(i_onError));
    }
    bool IsInitialized() const override { return inner->IsInitialized(); }
    bool CanShowOfferwall() const override { return inner->CanShowOfferwall(); }
    void ShowOfferwall() override { inner->ShowOfferwall(); }
    void SetOfferwallListener(Platform::OfferwallListener i_listener) override
    {
        inner->SetOfferwallListener(std::move(i_listener));
    }
    void SendUserEvent(int i_eventId) override { inner->SendUserEvent(i_eventId); }
    void FaceVerificationStatus(Platform::FaceVerificationStatusCallbacks i_callbacks) override
    {
        inner->FaceVerificationStatus(std::move(i_callbacks));
    }
    void FaceVerification(Platform::FaceVerificationCallbacks i_callbacks) override
    {
        inner->FaceVerification(std::move(i_callbacks));
    }
    void RunOnMainThread(std::function<void()> i_work) override { inner->RunOnMainThread(std::move(i_work)); }

    void ReleaseHeld()
    {
        // The slot is emptied before the call runs, so an Init made from within the answer could
        // be held again without being wiped afterwards. With nothing held this does nothing.
        auto answer = std::move(held);
        held = nullptr;
        if (answer) answer();
    }

    // Open to the tests, which press the overlay's buttons and read the offers and reports on the
    // inner SDK itself.
    std::unique_ptr<DesktopOfferwallSdk> inner;
    // Initialisations still to fail, counted down by each call: with 2, the first two calls fail
    // and the third goes through. It takes precedence over holdAnswers.
    int failures = 0;
    bool holdAnswers = false;
    std::function<void()> held;
    std::vector<double> calledAt;
};

} // namespace

class OfferwallManagerTest : public OnlineManagerTest
{
protected:
    // One server process serves the whole suite, so what a test stores there is still present for
    // the tests after it.
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    void SetUp() override { ASSERT_TRUE(backend->running()) << backend->output(); }
    ~OfferwallManagerTest() override
    {
        // Looked up through the singleton because a test that stops before Start() leaves the
        // adjoe pointer null. The frame afterwards runs while the base fixture's services still
        // exist, as this destructor comes before theirs.
        if (AdjoeManager* manager = AdjoeManager::instance()) Engine::Destroy(manager->gameObject());
        loop->RunFrames(1);
    }

    // The boot scene's services and the offerwall manager on a scripted desktop SDK.
    ScriptedInitSdk* Start()
    {
        Config::AppSettings settings = Settings(backend->RootUrl());
        // The game and the simulated vendor need the same secret and the same server, or the
        // credits reported by one could not be collected by the other.
        settings.offerwallPartnerSecret = BackendProcess::PartnerSecret;
        StartManagers(settings);
        Platform::DesktopOfferwallSettings vendor;
        vendor.serviceRootUrl = backend->RootUrl();
        vendor.partnerSecret = BackendProcess::PartnerSecret;
        auto scripted =
            std::make_unique<ScriptedInitSdk>(std::make_unique<DesktopOfferwallSdk>(vendor, http));
        // Taken before ownership moves to the manager. The pointer is only good while the manager
        // keeps this SDK.
        ScriptedInitSdk* sdk = scripted.get();
        adjoe = Engine::GameObject::Create("AdjoeManager")->AddComponent<AdjoeManager>();
        // Handed over before another frame runs, so that the manager's first initialisation
        // already goes to the scripted SDK.
        adjoe->UseOfferwallSdk(std::move(scripted));
        adjoe->OnAdjoePayoutClaimedDelegate.Register(CallbackGenerics::Callback<int>::Anonymous(
            [this](int i_points) { claimed.push_back(i_points); }));
        return sdk;
    }

    bool RunUntilOfferwallReady(double i_wallSeconds = 20)
    {
        // The limit is in wall time because the answers come from a real server process, while the
        // intervals in the tests are measured in game time.
        return RunUntilWall([this] { return adjoe->initState == InitState::Initialized; }, i_wallSeconds);
    }

    // Runs until the collection now running (or the next one) has ended; when it began, in game time.
    std::optional<double> RunThroughCollection(double i_wallSeconds = 20)
    {
        // Stays empty until a running collection has been seen. A Finished state left over from
        // the previous collection therefore does not end the wait.
        std::optional<double> began;
        RunUntilWall(
            [&] {
                // For a collection already running on entry this is the time of the first look,
                // not of its true start.
                if (!began && adjoe->refreshRewardsState == RefreshRewardsState::InProgress) began = Now();
                return began && adjoe->refreshRewardsState == RefreshRewardsState::Finished;
            },
            i_wallSeconds);
        // Empty on a timeout in both cases: when the collection is still running, and when none
        // began and the state is an old Finished.
        return adjoe->refreshRewardsState == RefreshRewardsState::Finished ? began : std::nullopt;
    }

    // Reads the profile in memory; what the server has stored must be downloaded separately.
    int32_t OfferwallPoints() { return saves->saveObject()->PiggyBankSave().AdjoeXP(); }

    static inline std::unique_ptr<BackendProcess> backend;
    AdjoeManager* adjoe = nullptr;
    // The payouts in the order the delegate announced them, one element for each call.
    std::vector<int> claimed;
};

TEST_F(OfferwallManagerTest, InitializesAfterTheServicesAndCollectsAPlayedOfferIntoThePiggyBank)
{
    ScriptedInitSdk* sdk = Start();
    // Not before the user id, the profile and the online manager: nothing to show, nothing reported.
    loop->RunFrames(3);
    EXPECT_TRUE(sdk->calledAt.empty());
    EXPECT_FALSE(adjoe->CanShowOfferwall());
    EXPECT_FALSE(adjoe->RequestOfferwall());
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilOfferwallReady());
    ASSERT_EQ(sdk->calledAt.size(), 1u);
    EXPECT_TRUE(sdk->inner->IsInitialized());
    // The concrete desktop type is needed to look at the events that were published.
    const auto* attribution = dynamic_cast<Platform::DesktopAttributionSdk*>(tracking->attributionSdk());
    ASSERT_NE(attribution, nullptr);
    EXPECT_TRUE(std::none_of(
        attribution->publishedEvents().begin(), attribution->publishedEvents().end(),
        [](const std::string& i_event) { return i_event.find("Offerwall") != std::string::npos; }))
        << "nothing tracked for an offerwall that did not open";

    ASSERT_TRUE(adjoe->RequestOfferwall());
    EXPECT_FALSE(adjoe->RequestOfferwall()) << "it is open already";
    // Opening the offerwall leaves its event in the analytics cache, in contrast to the refused
    // requests before the initialisation.
    EXPECT_NE(CachedEvents().find("\"event_name\":\"adjoe.offerwall.user\""), std::string::npos);
    Platform::DesktopOfferwallSdkOverlay* overlay = sdk->inner->overlay();
    ASSERT_NE(overlay, nullptr);
    loop->RunFrames(1);
    // The terms are accepted first, then the second offer is played. The index must match the
    // offer read below, whose vouchers are the expected points.
    overlay->acceptButton->onClick.Invoke();
    overlay->playButtons[1]->onClick.Invoke();
    const Platform::DesktopOffer offer = sdk->inner->settings().offers[1];
    // Waits for the exact amount: a credit collected twice at once would overshoot it and end in a
    // timeout.
    ASSERT_TRUE(RunUntilWall([&] { return OfferwallPoints() == offer.vouchers; }, 30));
    EXPECT_EQ(claimed, std::vector<int>{offer.vouchers});
    // The save it requested reaches the stored profile within the save manager's cooldown.
    loop->RunFor(saves->saveCooldownSeconds + 5);
    Engine::Task<std::optional<SaveObject>> stored = online->onlineSdk->DownloadUserProfile(0);
    ASSERT_TRUE(Await(stored));
    ASSERT_TRUE(stored.Result());
    EXPECT_EQ(const_cast<SaveObject&>(*stored.Result()).PiggyBankSave().AdjoeXP(), offer.vouchers);

    // Later polls find nothing more to collect.
    RunThroughCollection(30);
    EXPECT_EQ(OfferwallPoints(), offer.vouchers);
    EXPECT_EQ(claimed.size(), 1u);

    adjoe->SendTeaserEvent();
    EXPECT_EQ(sdk->inner->sentUserEvents(), std::vector<int>{AdjoeManager::teaserUserEventId});
    // Goes through the log captured during the whole flow, with the initialisation, the report and
    // the collection in it, to show that the partner secret was not written to it.
    for (const Engine::LogLine& line : Engine::Debug::CapturedLines())
        EXPECT_EQ(line.text.find(BackendProcess::PartnerSecret), std::string::npos) << line.text;
}

TEST_F(OfferwallManagerTest, PollsAfterTwoSecondsThenEverDoublingAndStartsOverAfterAPause)
{
    Start();
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilOfferwallReady());
    // The first interval counts from here; the later ones count from the start of one collection
    // to the start of the next.
    const double ready = Now();
    std::vector<double> began;
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> at = RunThroughCollection(30);
        ASSERT_TRUE(at) << "collection " << i;
        began.push_back(*at);
    }
    // The first value is the delay after the initialisation, the others are gaps between starts.
    // The collections thus begin about 2, 12, 32 and 72 s after the offerwall is ready.
    const double expected[] = {2, 10, 20, 40};
    EXPECT_NEAR(began[0] - ready, expected[0], 0.2);
    for (std::size_t i = 1; i < began.size(); ++i)
        EXPECT_NEAR(began[i] - began[i - 1], expected[i], 0.2) << "interval " << i;

    // A pause drops a finished initialisation and stops the poll, so the resume has to go through
    // both again.
    runtime().SetApplicationPaused(true);
    loop->RunFrames(2);
    EXPECT_EQ(adjoe->initState, InitState::NotInitialized);
    EXPECT_EQ(adjoe->refreshRewardsState, RefreshRewardsState::NotRefreshed);
    EXPECT_FALSE(adjoe->refreshRewardsRoutine.IsRunning());
    EXPECT_FALSE(adjoe->CanShowOfferwall());
    // Longer than the 80 s gap that would follow the 40 s one if the doubling went on, so a poll
    // that had survived the pause would show.
    loop->RunFor(100);
    EXPECT_EQ(adjoe->refreshRewardsState, RefreshRewardsState::NotRefreshed) << "no poll while paused";

    runtime().SetApplicationPaused(false);
    ASSERT_TRUE(RunUntilOfferwallReady());
    const double again = Now();
    const std::optional<double> first = RunThroughCollection(30);
    const std::optional<double> second = RunThroughCollection(30);
    ASSERT_TRUE(first && second);
    // Without the reset the first gap after the resume would continue from the long intervals
    // reached before the pause.
    EXPECT_NEAR(*first - again, 2, 0.2);
    EXPECT_NEAR(*second - *first, 10, 0.2) << "the interval starts over";
}

TEST_F(OfferwallManagerTest, PlayedVouchersShowAsOnTheirWayUntilThePollOnClosingTheOfferwallCollectsThem)
{
    ScriptedInitSdk* sdk = Start();
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilOfferwallReady());
    // Three polls in, the next one is 40 s away.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RunThroughCollection(30)) << "collection " << i;

    ASSERT_TRUE(adjoe->RequestOfferwall());
    Platform::DesktopOfferwallSdkOverlay* overlay = sdk->inner->overlay();
    ASSERT_NE(overlay, nullptr);
    loop->RunFrames(1);
    overlay->acceptButton->onClick.Invoke();
    overlay->playButtons[0]->onClick.Invoke();
    // Offer 0 belongs to play button 0, pressed just above.
    const int32_t vouchers = sdk->inner->settings().offers[0].vouchers;
    // Waits for the server to credit the report, which is a separate step from the manager
    // collecting it. The long gap before the next poll keeps the two apart.
    ASSERT_TRUE(RunUntilWall([&] { return sdk->inner->reportsCredited() == 1; }, 30));
    loop->RunFrames(2);
    EXPECT_EQ(adjoe->vouchersOnTheirWay(), vouchers) << "credited on the back end, not collected yet";
    EXPECT_EQ(OfferwallPoints(), 0);

    // Taken right before the press, so the measured delay is that of the restarted poll. Without a
    // restart the collection would only come after what is left of the 40 s.
    const double closed = Now();
    overlay->closeButton->onClick.Invoke();
    const std::optional<double> collected = RunThroughCollection(30);
    ASSERT_TRUE(collected);
    EXPECT_NEAR(*collected - closed, AdjoeManager::firstRefreshDelaySeconds, 0.3)
        << "closing the offerwall starts the poll over";
    EXPECT_EQ(OfferwallPoints(), vouchers);
    EXPECT_EQ(claimed, std::vector<int>{vouchers});
    // Collected vouchers leave the amount on its way, otherwise they would be shown twice.
    EXPECT_EQ(adjoe->vouchersOnTheirWay(), 0);
    const std::optional<double> next = RunThroughCollection(30);
    ASSERT_TRUE(next);
    EXPECT_NEAR(*next - *collected, 10, 0.3) << "then the usual cadence from its start";
}

TEST_F(OfferwallManagerTest, AFailedInitializationIsRetriedEveryThirtySeconds)
{
    ScriptedInitSdk* sdk = Start();
    // Set in time, because the manager does not call Init before the online services are up. Calls
    // one and two fail and the third succeeds, at about 0, 30 and 60 s.
    sdk->failures = 2;
    ASSERT_TRUE(RunUntilInitialized());
    ASSERT_TRUE(RunUntilWall([&] { return adjoe->initState == InitState::FailedInit; }));
    // The poll belongs to a successful initialisation; after a failure only the retry is waiting.
    EXPECT_FALSE(adjoe->refreshRewardsRoutine.IsRunning());
    ASSERT_TRUE(RunUntilWall([&] { return adjoe->initState == InitState::Initialized; }, 30));
    ASSERT_EQ(sdk->calledAt.size(), 3u);
    EXPECT_NEAR(sdk->calledAt[1] - sdk->calledAt[0], 30, 0.2);
    EXPECT_NEAR(sdk->calledAt[2] - sdk->calledAt[1], 30, 0.2);
    EXPECT_TRUE(adjoe->refreshRewardsRoutine.IsRunning());
    EXPECT_TRUE(Engine::Debug::HasLine("[Offerwall] init failed: Init failed (the vendor is unreachable)"));

    // A resume while a retry waits takes its place: one initialisation, not two.
    sdk->failures = 1;
    // Three calls have been made so far. The first resume makes the fourth, which fails and leaves
    // a retry waiting; the second resume makes the fifth, which succeeds.
    runtime().SetApplicationPaused(true);
    loop->RunFrames(2);
    runtime().SetApplicationPaused(false);
    ASSERT_TRUE(RunUntilWall([&] { return adjoe->initState == InitState::FailedInit; }));
    runtime().SetApplicationPaused(true);
    loop->RunFrames(2);
    runtime().SetApplicationPaused(false);
    ASSERT_TRUE(RunUntilOfferwallReady());
    // Outlasts the 30 s retry delay: a retry left over from the fourth call would appear as a
    // sixth entry.
    loop->RunFor(40);
    EXPECT_EQ(sdk->calledAt.size(), 5u);
    EXPECT_EQ(adjoe->initState, InitState::Initialized);
}

TEST_F(OfferwallManagerTest, APauseDuringInitializationLeavesItToFinish)
{
    ScriptedInitSdk* sdk = Start();
    sdk->holdAnswers = true;
    ASSERT_TRUE(RunUntilInitialized());
    // The call is recorded although its answer is held, so the manager is now known to be waiting
    // for it.
    ASSERT_TRUE(RunUntilWall([&] { return !sdk->calledAt.empty(); }));
    EXPECT_EQ(adjoe->initState, InitState::InitInProgress);

    runtime().SetApplicationPaused(true);
    loop->RunFrames(2);
    // Unlike a finished initialisation, which a pause resets to NotInitialized, one in progress
    // keeps its state. That is what stops the resume from starting another.
    EXPECT_EQ(adjoe->initState, InitState::InitInProgress);
    runtime().SetApplicationPaused(false);
    loop->RunFrames(5);
    EXPECT_EQ(sdk->calledAt.size(), 1u) << "no second initialisation while one runs";

    // Cleared for the initialisation after the next pause, which would otherwise be held with
    // nothing to release it. The call already held goes to the inner SDK either way.
    sdk->holdAnswers = false;
    sdk->ReleaseHeld();
    ASSERT_TRUE(RunUntilOfferwallReady());
    // The next pause and resume initialise anew.
    runtime().SetApplicationPaused(true);
    loop->RunFrames(2);
    runtime().SetApplicationPaused(false);
    ASSERT_TRUE(RunUntilOfferwallReady());
    EXPECT_EQ(sdk->calledAt.size(), 2u);
}

TEST_F(OfferwallManagerTest, CreditsArrivingBetweenTheReadAndTheAcknowledgementStayPending)
{
    Start();
    ASSERT_TRUE(RunUntilInitialized());
    const std::string user = *tracking->userId;
    // Credited directly on the server, without the SDK or its overlay, and before the first poll,
    // which then finds it.
    ASSERT_TRUE(backend->ReportPlaytime(user, "first-report", 300));
    ASSERT_TRUE(RunUntilOfferwallReady());
    ASSERT_TRUE(RunThroughCollection());
    EXPECT_EQ(OfferwallPoints(), 300);
    // The test drives the collections from here on.
    adjoe->StopCoroutine(adjoe->refreshRewardsRoutine);

    ASSERT_TRUE(backend->ReportPlaytime(user, "second-report", 500));
    adjoe->RefreshRewards();
    // The read is on its way; the acknowledgement waits for a valid time, which the test withholds.
    ASSERT_TRUE(RunUntilWall([&] { return http->pendingCount() > 0; }));
    online->RemoveState(OnlineState::ValidServerTime);
    // No request is pending any more, so the read has been answered with the 500. The collection
    // must still be in progress, as its acknowledgement has not gone out.
    ASSERT_TRUE(RunUntilWall([&] { return http->pendingCount() == 0; }));
    loop->RunFrames(3);
    EXPECT_EQ(adjoe->refreshRewardsState, RefreshRewardsState::InProgress);
    // Arrives after the read and before the acknowledgement, which may therefore only consume the
    // 500.
    ASSERT_TRUE(backend->ReportPlaytime(user, "third-report", 700));
    adjoe->RefreshRewards(); // refused: one collection at a time
    online->SetState(OnlineState::ValidServerTime);
    ASSERT_TRUE(RunUntilWall([&] { return adjoe->refreshRewardsState == RefreshRewardsState::Finished; }));
    // 300 + 500: the 700 is on the server by now but was not part of this read. An acknowledgement
    // that cleared everything pending would lose it, and the next total would stay at 800.
    EXPECT_EQ(OfferwallPoints(), 800);

    adjoe->RefreshRewards();
    ASSERT_TRUE(RunThroughCollection());
    EXPECT_EQ(OfferwallPoints(), 1500);
    adjoe->RefreshRewards();
    ASSERT_TRUE(RunThroughCollection());
    EXPECT_EQ(OfferwallPoints(), 1500) << "consumed once";
    // Three payouts for four collections: the last one found nothing and announced nothing, not
    // even a zero.
    EXPECT_EQ(claimed, (std::vector<int>{300, 500, 700}));
}

TEST(OfferwallPoints, AreThePendingAmountTruncatedTowardZero)
{
    // 2147483647 is the largest int32_t and a double holds it exactly. One more no longer fits and
    // gives 0, as do NaN and infinity, since converting such values to an integer is undefined in
    // C++.
    struct Case
    {
        // Empty stands for a missing entry, which is not the same as an entry with an amount of 0.
        std::optional<double> amount;
        int32_t points;
    } cases[] = {
        {std::nullopt, 0},
        {0.9, 0},
        {1.0, 1},
        {2.7, 2},
        {-3.5, -3}, // below 1: nothing is collected
        {2147483647.0, 2147483647},
        {2147483648.0, 0},
        {1e300, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) {
        std::optional<Online::PendingRewards::Entry> entry;
        if (c.amount) {
            entry.emplace();
            entry->type = "adjoePlaytime";
            entry->value.amount = *c.amount;
        }
        // The -1 only marks the missing entry in the failure message.
        EXPECT_EQ(AdjoeManager::PointsOf(entry), c.points) << (c.amount ? *c.amount : -1);
    }
}
