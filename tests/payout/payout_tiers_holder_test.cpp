// The payout tiers' holder against a service that answers its options badly, then well, then badly again.
#include "../online/fault_server.h"
#include "../online/online_manager_fixture.h"
#include "../online/startup_answers.h"

#include "payout/payout_tiers_holder.h"

#include <gtest/gtest.h>

using Testing::FaultAnswer;
using Testing::FaultServer;

// Runs the tiers' holder against a scripted server whose options answer is replaced step by step,
// and checks when the holder has tiers and when it asks again. The startup answers must be in
// place before the managers start. From then on each step swaps the answer, waits for a request
// that meets it and looks at the holder's cache and its reload routine.
class PayoutTiersHolderTest : public OnlineManagerTest
{
protected:
    // Derived destructors run first, so the loop still exists here and can run a frame after the
    // destroy. Without a started holder the instance is null and is skipped.
    ~PayoutTiersHolderTest() override
    {
        if (PayoutTiersHolder* holder = PayoutTiersHolder::instance()) Engine::Destroy(holder->gameObject());
        loop->RunFrames(1);
    }

    void StartHolder()
    {
        holder = Engine::GameObject::Create("PayoutTiersHolder")->AddComponent<PayoutTiersHolder>();
        // A short retry delay lets each new question arrive well within the 30 second waits.
        holder->retrySeconds = 2;
    }
    size_t OptionsAsked() const { return server.ReceivedAt("/payout/v1/options").size(); }
    // One more question for the options than now, and its answer taken in.
    bool AskedOnceMore()
    {
        // Counting from now leaves earlier requests out. The server sees a request before the
        // client has its answer, hence the second condition on pending calls.
        const size_t asked = OptionsAsked();
        return RunUntilWall([&] { return OptionsAsked() > asked && !http->pendingCount(); }, 30);
    }

    // The raw strings join into one array: a single provider with two options, 5 USD and 10 USD.
    static constexpr const char* kGood =
        R"([{"id":1,"name":"PayPal","options":[)"
        R"({"id":{"type":"paypalDynamic","id":1},"payout":{"amount":5,"currency":"USD"},"units":500000},)"
        R"({"id":{"type":"paypalFixed","id":2},"payout":{"amount":10,"currency":"USD"},"units":1000000}]}])";

    FaultServer server;
    PayoutTiersHolder* holder = nullptr;
};

TEST_F(PayoutTiersHolderTest, AnswersThatCannotBeReadLeaveNoTiersAndAreAskedAgainUntilOneCan)
{
    ASSERT_TRUE(server.running());
    Testing::AnswerStartupButProfile(server);
    server.Answer("/user/v1/profile", FaultAnswer::Json(200, R"({"countryIso":"FR"})"));
    StartHolder();
    StartManagers(Settings(server.BaseUrl()));
    ASSERT_TRUE(RunUntilInitialized());

    // The third answer is valid JSON of the wrong shape, so parsing alone is not enough to accept
    // it.
    for (const auto& [what, answer] : std::vector<std::pair<const char*, FaultAnswer>>{
             {"malformed", FaultAnswer::MalformedJson()},
             {"a server error", FaultAnswer::ServerError(503)},
             {"an object for the list", FaultAnswer::Json(200, R"({"id":1,"options":[]})")},
             {"a cut connection", FaultAnswer::DropConnection()}}) {
        server.Answer("/payout/v1/options", answer);
        ASSERT_TRUE(AskedOnceMore()) << what;
        loop->RunFrames(2);
        EXPECT_FALSE(holder->HasCachedTiers()) << what;
        EXPECT_TRUE(holder->reloadRoutine().IsRunning()) << what << ": asked again later";
    }

    server.Answer("/payout/v1/options", FaultAnswer::BareArray(kGood));
    ASSERT_TRUE(RunUntilWall([&] { return holder->HasCachedTiers(); }, 30));
    ASSERT_EQ(holder->FirstProviderOptions()->size(), 2u);
    EXPECT_DOUBLE_EQ(holder->FirstProviderOptions()->at(1).payout.amount, 10);
    EXPECT_FALSE(holder->reloadRoutine().IsRunning());

    // Back from the background the options are asked again; an unreadable answer keeps the ones held.
    server.Answer("/payout/v1/options", FaultAnswer::MalformedJson());
    // Counted before the pause, so the request made on resuming cannot be missed.
    const size_t asked = OptionsAsked();
    runtime().SetApplicationPaused(true);
    loop->RunFrames(1);
    runtime().SetApplicationPaused(false);
    ASSERT_TRUE(RunUntilWall([&] { return OptionsAsked() > asked && !http->pendingCount(); }, 30));
    loop->RunFrames(2);
    ASSERT_TRUE(holder->HasCachedTiers());
    EXPECT_EQ(holder->FirstProviderOptions()->size(), 2u);
}
