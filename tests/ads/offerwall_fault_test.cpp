// The offerwall manager's collection against the fault server: answers the real back end never gives
// (fractions, malformed bodies, refusals) collect nothing, and every path frees the lock and the state.
#include "../online/fault_server.h"
#include "../online/online_manager_fixture.h"
#include "ads/adjoe_manager.h"
#include "platform/sdk/desktop_offerwall_sdk.h"

#include <gtest/gtest.h>

#include <ctime>

using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

// A collection takes two requests: a read, which leaves the rewards where they are, and an
// acknowledgement, which consumes them.
constexpr const char* kPendingPath = "/wallet/v1/aggregate/last-seen/adjoePlaytime";
constexpr const char* kAcknowledgePath = "/wallet/v1/aggregate/last-seen/acknowledge/adjoePlaytime";

// Gives the present time in UTC, for example 2026-01-01T00:00:00Z. That is 20 characters and a
// terminator, which fits the 32 of the buffer.
std::string UtcNowText()
{
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return text;
}

// The amount goes into the body as unquoted text, so a test can send any number as written, such
// as 0.9 or 1e300.
std::string Pending(const std::string& i_amount, const std::string& i_type = "adjoePlaytime")
{
    return R"({"type":")" + i_type +
           R"(","timeRange":{"start":"2026-01-01T00:00:00Z","end":"2026-01-01T00:01:00Z"},"value":{"amount":)" +
           i_amount + R"(,"currency":"coins"}})";
}

} // namespace

// The managers run against a local server whose answers are set path by path. SetUp gives them
// what they need to initialise; each test then replaces the wallet's answers and runs collections
// one at a time through Collect.
class OfferwallFaultTest : public OnlineManagerTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running());
        // The answers are in place before the managers start, because their first requests go out
        // during initialisation.
        server.Answer(
            "/attribution/v1/install",
            FaultAnswer::Json(200, R"({"userId":"0123456789abcdef0123456789abcdef","deviceSecret":")" +
                                       std::string(64, 'e') + R"("})"));
        server.Answer("/user/v1/time", FaultAnswer::Json(200, R"({"time":")" + UtcNowText() + R"("})"));
        server.Answer("/user/v1/profile", FaultAnswer::Json(200, R"({"countryIso":"FR"})"));
        server.Answer("/wallet/v1/vault/balance",
                      FaultAnswer::Json(200, R"({"amount":0,"currency":"coins"})"));
        server.Answer("/wallet/v1/wallet/balance",
                      FaultAnswer::Json(200, R"({"amount":0,"currency":"coins"})"));
        server.Answer("/payout/v1/options", FaultAnswer::BareArray("[]"));
        // Nothing is pending at first, so a poll that runs before the test takes over adds no
        // points.
        server.Answer(kPendingPath, FaultAnswer::Json(200, Pending("0")));
        StartManagers(Settings(server.BaseUrl()));
        Platform::DesktopOfferwallSettings vendor;
        vendor.serviceRootUrl = server.BaseUrl();
        vendor.partnerSecret = "s";
        adjoe = Engine::GameObject::Create("AdjoeManager")->AddComponent<AdjoeManager>();
        adjoe->UseOfferwallSdk(std::make_unique<Platform::DesktopOfferwallSdk>(vendor, http));
        ASSERT_TRUE(RunUntilInitialized());
        // The wait is in wall time, since the answers come over a real connection.
        ASSERT_TRUE(RunUntilWall([&] { return adjoe->initState == InitState::Initialized; }));
        // The test drives the collections.
        adjoe->StopCoroutine(adjoe->refreshRewardsRoutine);
    }
    ~OfferwallFaultTest() override
    {
        // The pointer is still null when an ASSERT ended SetUp early.
        if (adjoe) Engine::Destroy(adjoe->gameObject());
        loop->RunFrames(1);
    }

    // One collection to its end; whether the lock and the state were given back.
    bool Collect()
    {
        // SetUp has stopped the polling routine, so this is the only collection running and the
        // tests can count its requests.
        adjoe->RefreshRewards();
        // Both conditions are needed: a collection that reports its end but keeps the lock would
        // block the next one.
        const bool ended = RunUntilWall([&] {
            return adjoe->refreshRewardsState == RefreshRewardsState::Finished &&
                   !adjoe->payoutSemaphore.IsLocked();
        });
        // Without this reset the next call could take the old Finished for its own end.
        adjoe->refreshRewardsState = RefreshRewardsState::NotRefreshed;
        return ended;
    }

    // Read from the save object, where the points end up, and not from the manager.
    int32_t Points() { return saves->saveObject()->PiggyBankSave().AdjoeXP(); }

    FaultServer server;
    AdjoeManager* adjoe = nullptr;
};

TEST_F(OfferwallFaultTest, UnusableAnswersCollectNothingAndReleaseTheCollection)
{
    const struct
    {
        const char* what;
        FaultAnswer pending;
    } cases[] = {
        {"below one point", FaultAnswer::Json(200, Pending("0.9"))},
        {"a negative amount", FaultAnswer::Json(200, Pending("-4"))},
        {"an amount past 32 bits", FaultAnswer::Json(200, Pending("1e300"))},
        {"another kind of reward", FaultAnswer::Json(200, Pending("50", "bonusPlaytime"))},
        {"a malformed body", FaultAnswer::MalformedJson()},
        {"an error answer", FaultAnswer::Json(404, R"({"err":"no such aggregate","code":404})")},
        {"no content", FaultAnswer::NoContent()},
        {"a dropped connection", FaultAnswer::DropConnection()},
    };
    // The cases share one manager and run in turn, so a lock or state left behind by one makes
    // Collect fail in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.Answer(kPendingPath, c.pending);
        ASSERT_TRUE(Collect());
        EXPECT_EQ(Points(), 0);
        // The server's record covers the earlier cases too, so no case so far may have sent an
        // acknowledgement.
        EXPECT_TRUE(server.ReceivedAt(kAcknowledgePath).empty()) << "nothing consumed";
    }
}

TEST_F(OfferwallFaultTest, ARefusedAcknowledgementAddsNothingAndTheRewardsStayForTheNextPoll)
{
    server.Answer(kPendingPath, FaultAnswer::Json(200, Pending("2.7")));
    // The read keeps offering 2.7, while the acknowledgement is refused once and then accepted.
    server.AnswerInTurn(kAcknowledgePath,
                        {FaultAnswer::Json(409, R"({"err":"busy","code":1})"), FaultAnswer::Json(200, "{}")});
    std::vector<int> claimed;
    adjoe->OnAdjoePayoutClaimedDelegate.Register(
        CallbackGenerics::Callback<int>::Anonymous([&](int i_points) { claimed.push_back(i_points); }));

    // Collect tells only that the collection ended, so it is true for a refused one as well.
    ASSERT_TRUE(Collect());
    EXPECT_EQ(server.ReceivedAt(kAcknowledgePath).size(), 1u);
    EXPECT_EQ(Points(), 0);
    EXPECT_TRUE(claimed.empty());

    ASSERT_TRUE(Collect());
    // Both attempts are counted: the refused one and this one.
    EXPECT_EQ(server.ReceivedAt(kAcknowledgePath).size(), 2u);
    EXPECT_EQ(Points(), 2) << "2.7 is worth 2 points";
    // A single entry shows that the refused collection announced nothing.
    EXPECT_EQ(claimed, std::vector<int>{2});
}
