// A proxy between client and server that lets a request commit, drops its answer and says 502, as a
// failing gateway would; the game then sends the same request again.
#include "server_fixture.h"

#include <gtest/gtest.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// Puts a proxy in front of the server that can lose one answer after the server has handled the
// request, then checks that a repeat with the same key moves money once. A test sets dropNext,
// posts, gets a 502 and posts again with the same headers; the second answer passes through.
// Balances, journal and payouts are then read directly from the store. The proxy listens on its
// own thread, so the fields shared with the test are atomic.
class DroppingProxy
{
public:
    explicit DroppingProxy(int i_upstream) : upstream("127.0.0.1", i_upstream)
    {
        auto forward = [this](const httplib::Request& i_request, httplib::Response& o_response) {
            httplib::Headers headers;
            // Passes on just the X- headers and the idempotency key. Without that key the server
            // couldn't recognize the repeat; headers such as Host and Content-Length belong to
            // each connection and are set anew by the upstream client.
            for (const auto& [name, value] : i_request.headers)
                if (name.rfind("X-", 0) == 0 || name == "Idempotency-Key") headers.emplace(name, value);
            auto path = i_request.target;
            auto answer = i_request.method == "GET"
                              ? upstream.Get(path, headers)
                              : upstream.Post(path, headers, i_request.body, "application/json");
            // Tested after the upstream call, so the server has already done the work when the
            // answer is lost. exchange clears the flag in the same step, so one setting loses one
            // answer and the repeat gets through.
            if (dropNext.exchange(false) || !answer) {
                // Counts lost answers that the server did give; a 502 because the server didn't
                // answer isn't counted.
                committed += answer ? 1 : 0;
                o_response.status = 502;
                return;
            }
            o_response.status = answer->status;
            o_response.set_content(answer->body, "application/json");
        };
        server.Get(".*", forward);
        server.Post(".*", forward);
        // Binding before the thread starts makes the port known to the test and lets the system
        // pick a free one.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Returns only once the server is listening, so the first request can't come too early and
        // stop() in the destructor finds a running server to end.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~DroppingProxy()
    {
        server.stop();
        // stop() makes the listen call return, which lets the join finish; destroying a thread
        // that is still joinable would end the program.
        thread.join();
    }

    std::atomic<bool> dropNext = false;
    std::atomic<int> committed = 0;
    int port = 0;

private:
    httplib::Client upstream;
    httplib::Server server;
    std::thread thread;
};

} // namespace

TEST(LostAnswer, RepeatAfterA502IsAppliedOnce)
{
    TempFolder folder;
    InProcessServer server(folder);
    DroppingProxy proxy(server.Port());
    httplib::Client client("127.0.0.1", proxy.port);
    Player player = Install(client);
    ASSERT_EQ(Json(PostAdReport(client, "ad-1", player.userId))["status"], "recorded");

    struct Case
    {
        const char* path;
        std::string body;
        int64_t vault;
        int64_t wallet;
    };
    // The balances add up from row to row: the bonus gives 50000, the impression 250 more, and the
    // transfer takes 1000 from 50250, leaving 49250 in the vault and 1000 in the wallet. Applied
    // twice, the transfer would leave 48250 and 2000.
    const Case cases[] = {
        {"/reward/v1/welcome-bonus", "{}", 50000, 0},
        {"/reward/v1/impression", "{}", 50250, 0},
        {"/wallet/v1/vault/transfer", R"({"reason":"transfer","value":{"amount":1000,"currency":"coins"}})",
         49250, 1000},
    };
    for (const auto& move : cases) {
        // One action of the game: its retry carries the same key.
        auto headers = KeyedHeaders(player);
        proxy.dropNext = true;
        auto lost = client.Post(move.path, headers, move.body, "application/json");
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->status, 502);
        server.now += 5; // the game's first back-off
        auto repeat = client.Post(move.path, headers, move.body, "application/json");
        ASSERT_TRUE(repeat);
        EXPECT_EQ(repeat->status, 200) << move.path << " " << repeat->body;
        auto balances = server.Store().GetBalances(player.userId);
        EXPECT_EQ(balances->vault, move.vault) << move.path;
        EXPECT_EQ(balances->wallet, move.wallet) << move.path;
        if (std::string(move.path) == "/wallet/v1/vault/transfer") {
            EXPECT_EQ(Json(repeat)["vaultBalance"]["amount"], move.vault)
                << "the answer the lost one carried";
        }
    }
    // All three lost requests had reached the server, so each repeat really was a second delivery.
    EXPECT_EQ(proxy.committed, 3);
    // Six posts leave three journal entries. The limit of 100 is well above that, so a duplicate
    // would show up.
    EXPECT_EQ(server.Store().Journal(player.userId, std::nullopt, 100)->size(), 3u);
    EXPECT_TRUE(server.Store().CheckInvariants()->Ok());
}

TEST(LostAnswer, PayoutRepeatedAfterA502IsPaidOnceEvenWhenSettledMeanwhile)
{
    TempFolder folder;
    InProcessServer server(folder);
    DroppingProxy proxy(server.Port());
    // Set-up goes straight to the server; the proxy carries just the payouts under test.
    httplib::Client direct = server.Client();
    httplib::Client client("127.0.0.1", proxy.port);
    Player player = Install(direct);
    LogInToPaypal(direct, player);
    MoveRequest credit;
    credit.userId = player.userId;
    credit.reason = "admin-credit";
    // The legs sum to zero: what the wallet gains, the issuance account loses.
    credit.legs = {{{"", AccountKind::Issuance}, -1'500'000},
                   {{player.userId, AccountKind::Wallet}, 1'500'000}};
    credit.now = server.now;
    ASSERT_EQ(server.Store().Move(credit)->status, MoveStatus::Applied);

    const std::string body = R"({"option":{"type":"paypalDynamic","id":1},"amount":600000})";
    // Built once and used for both the lost post and its repeat, so the two carry the same key.
    const auto headers = KeyedHeaders(player);
    proxy.dropNext = true;
    EXPECT_EQ(client.Post("/payout/v1/request/dynamic", headers, body, "application/json")->status, 502);
    auto payouts = server.Store().ListPayouts(player.userId, 10);
    // Although the client saw a 502, the payout exists. The assertion also guards the front() call
    // below.
    ASSERT_EQ(payouts->size(), 1u);
    ASSERT_EQ(server.Store().SettlePayout(payouts->front().id, PayoutState::Completed, server.now)->status,
              SettleStatus::Settled);
    server.now += 25 + 125; // two back-offs later the payout is no longer open, the answer is still kept
    auto repeat = client.Post("/payout/v1/request/dynamic", headers, body, "application/json");
    EXPECT_EQ(repeat->status, 200) << repeat->body;
    EXPECT_EQ(server.Store().ListPayouts(player.userId, 10)->size(), 1u);
    // 1,500,000 less one payout of 600,000; a second debit would leave 300,000.
    EXPECT_EQ(server.Store().GetBalances(player.userId)->wallet, 900'000);
    // The player's next payout of the same amount is a new action: it applies.
    auto next = client.Post("/payout/v1/request/dynamic", KeyedHeaders(player), body, "application/json");
    EXPECT_EQ(next->status, 200) << next->body;
    EXPECT_EQ(server.Store().GetBalances(player.userId)->wallet, 300'000);
    EXPECT_TRUE(server.Store().CheckInvariants()->Ok());
}
