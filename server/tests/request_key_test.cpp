// Idempotency by key: every money POST names its action with an Idempotency-Key; the key, not the body,
// tells a retry from a new action.
#include "server_fixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// The player is installed while the fields are being built, in the order they are declared below,
// so SetUp already finds a running server and a known id.
class RequestKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MoveRequest fill;
        fill.userId = player.userId;
        fill.reason = "admin-credit";
        // The legs of a move balance out: 3,000,000 leave issuance, 2,000,000 reach the wallet and
        // 1,000,000 the vault. Going straight to the store fills both in one entry, without a
        // request that would use up a key.
        fill.legs = {{{"", AccountKind::Issuance}, -3'000'000},
                     {{player.userId, AccountKind::Wallet}, 2'000'000},
                     {{player.userId, AccountKind::Vault}, 1'000'000}};
        fill.now = server.now;
        ASSERT_EQ(server.Store().Move(fill)->status, MoveStatus::Applied);
        // Payout requests need a login; with it in place the tests can expect 200 for a payout.
        LogInToPaypal(client, player);
    }

    // Takes the headers from the caller, since which key is sent, or none, is what these tests
    // vary.
    httplib::Result Post(const std::string& i_path, const httplib::Headers& i_headers,
                         const std::string& i_body)
    {
        return client.Post(i_path, i_headers, i_body, "application/json");
    }
    // Counts the player's journal up to the limit of 1000. The tests compare counts from before
    // and after, which works as long as the player stays below that limit.
    int64_t Entries()
    {
        return static_cast<int64_t>(server.Store().Journal(player.userId, std::nullopt, 1000)->size());
    }

    TempFolder folder;
    InProcessServer server{folder};
    httplib::Client client = server.Client();
    Player player = Install(client);
};

// The reason is part of the body, so two transfers of the same amount can still differ.
std::string TransferBody(int64_t i_amount, const std::string& i_reason = "transfer")
{
    return nlohmann::json{{"reason", i_reason}, {"value", {{"amount", i_amount}, {"currency", "coins"}}}}
        .dump();
}

std::string PayoutBody(int64_t i_amount)
{
    return nlohmann::json{{"option", {{"type", "paypalDynamic"}, {"id", 1}}}, {"amount", i_amount}}.dump();
}

} // namespace

// Sends a first body, then another under the same key, then the first again. The three must end in
// an answer, a refusal and the repeated answer, with one journal entry among them.
TEST_F(RequestKeyTest, AKeyReusedWithAnotherBodyIsRefusedAndMovesNothing)
{
    struct Case
    {
        const char* what;
        const char* path;
        std::string first;
        std::string second;
    };
    const Case cases[] = {
        {"another amount", "/wallet/v1/vault/transfer", TransferBody(50), TransferBody(60)},
        {"another reason", "/wallet/v1/vault/transfer", TransferBody(50, "a"), TransferBody(50, "b")},
        {"another payout", "/payout/v1/request/dynamic", PayoutBody(500000), PayoutBody(600000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new key for each case: two of them share a path, and a key left over from the first
        // would already be taken in the second.
        const auto key = NewRequestKey();
        ASSERT_EQ(Post(c.path, KeyedHeaders(player, key), c.first)->status, 200);
        // Taken after the first request, whose effect is meant to stay. From here on nothing may
        // change.
        const auto balances = *server.Store().GetBalances(player.userId);
        const auto entries = Entries();
        auto reused = Post(c.path, KeyedHeaders(player, key), c.second);
        ASSERT_TRUE(reused);
        // The second body would be fine by itself. In the payout case about 1,500,000 remain in
        // the wallet, enough for the 600000 asked, so the refusal comes from the key and not from
        // the balance.
        EXPECT_EQ(reused->status, 422);
        EXPECT_EQ(Json(reused)["code"], 160) << reused->body;
        EXPECT_EQ(server.Store().GetBalances(player.userId)->vault, balances.vault);
        EXPECT_EQ(server.Store().GetBalances(player.userId)->wallet, balances.wallet);
        EXPECT_EQ(Entries(), entries);
        // The first body under the key still gets its first answer.
        EXPECT_EQ(Post(c.path, KeyedHeaders(player, key), c.first)->status, 200);
        // The repeated answer must come without a second entry: 200 alone would not tell a replay
        // from a new transfer.
        EXPECT_EQ(Entries(), entries);
    }
    // A key names an action of one endpoint: the same key on another endpoint is another action.
    const auto key = NewRequestKey();
    // An impression pays out against a recorded ad report, so one has to be there for the request
    // below to succeed.
    ASSERT_EQ(Json(PostAdReport(client, "ad-1", player.userId))["status"], "recorded");
    ASSERT_EQ(Post("/wallet/v1/vault/transfer", KeyedHeaders(player, key), TransferBody(5))->status, 200);
    EXPECT_EQ(Post("/reward/v1/impression", KeyedHeaders(player, key), "{}")->status, 200);
    ExpectLedgerSound(server.Store());
}

// Tries each endpoint with each bad key, 25 requests in all, and expects the same refusal from
// them and an unchanged journal.
TEST_F(RequestKeyTest, MoneyPostsWithoutAWellFormedKeyAreRefusedAndMoveNothing)
{
    ASSERT_EQ(Json(PostAdReport(client, "ad-1", player.userId))["status"], "recorded");
    struct Endpoint
    {
        const char* path;
        std::string body;
    };
    const Endpoint endpoints[] = {
        {"/wallet/v1/vault/transfer", TransferBody(10)},
        {"/reward/v1/impression", "{}"},
        {"/reward/v1/welcome-bonus", "{}"},
        {"/payout/v1/request/dynamic", PayoutBody(500000)},
        {"/payout/v1/request", R"({"option":{"type":"paypal","id":2}})"},
    };
    // A missing header and an empty one are separate cases, which is why the key is optional. The
    // short key has 15 characters and the long one 129; the last has 33, a length between those
    // two, so its space is the reason it is refused.
    const std::pair<const char*, std::optional<std::string>> keys[] = {
        {"no key", std::nullopt},
        {"an empty key", ""},
        {"too short", "0123456789abcde"},
        {"too long", std::string(129, 'a')},
        {"a space inside", "0123456789abcdef 0123456789abcdef"},
    };
    const auto entries = Entries();
    for (const auto& endpoint : endpoints)
        for (const auto& [what, key] : keys) {
            SCOPED_TRACE(std::string(endpoint.path) + " with " + what);
            auto result =
                Post(endpoint.path, key ? KeyedHeaders(player, *key) : PlayerHeaders(player), endpoint.body);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 400);
            // Code 161 is for a key that is missing or malformed, as against 160 for a good key
            // used with another body.
            EXPECT_EQ(Json(result)["code"], 161) << result->body;
        }
    // Counted once over all the requests: if one had been applied, the number would differ here.
    EXPECT_EQ(Entries(), entries);
    // The profile is stored whole each time, so its upload needs no key.
    auto profile = Post("/user/v1/profile/edit?view=none", PlayerHeaders(player), R"({"wb":true})");
    EXPECT_EQ(profile->status, 200) << profile->body;
    // The report the refused impressions did not use is still there for a keyed one.
    EXPECT_EQ(Post("/reward/v1/impression", KeyedHeaders(player), "{}")->status, 200);
    ExpectLedgerSound(server.Store());
}

TEST_F(RequestKeyTest, ConcurrentRepeatsOfOneActionApplyOnce)
{
    // The repeat races its first: on SQLite they meet in the writer's queue, on PostgreSQL one of the
    // serializable transactions loses and runs again.
    ASSERT_EQ(Json(PostAdReport(client, "ad-1", player.userId))["status"], "recorded");
    // Two reports, though one impression is meant to count. With a single report a second
    // impression would fail for want of one, and a key that was not honoured would go unnoticed.
    ASSERT_EQ(Json(PostAdReport(client, "ad-2", player.userId))["status"], "recorded");
    struct Case
    {
        const char* path;
        std::string body;
    };
    const Case cases[] = {
        {"/wallet/v1/vault/transfer", TransferBody(700)},
        {"/reward/v1/impression", "{}"},
        {"/payout/v1/request/dynamic", PayoutBody(500000)},
    };
    // Fewer than the 48 threads the test configuration gives the server, so the repeats can be
    // handled at the same time.
    constexpr int Senders = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto key = NewRequestKey();
        const auto entries = Entries();
        std::vector<std::thread> senders;
        // Sized before the threads start. Each sender writes to its own slot and the vector never
        // grows, so no lock is needed.
        std::vector<std::pair<int, std::string>> answers(Senders);
        for (int i = 0; i < Senders; ++i)
            senders.emplace_back([&, i] {
                // A client for each sender, so the requests travel on separate connections and can
                // overlap.
                auto own = server.Client();
                auto result = own.Post(c.path, KeyedHeaders(player, key), c.body, "application/json");
                // A request without an answer leaves its slot at status 0 and an empty body, which
                // counts as a different answer below.
                if (result) answers[static_cast<std::size_t>(i)] = {result->status, result->body};
            });
        for (auto& sender : senders)
            sender.join();
        EXPECT_EQ(Entries(), entries + 1) << "applied once";
        std::set<std::pair<int, std::string>> distinct(answers.begin(), answers.end());
        // The set folds equal answers into one, comparing body as well as status. If every request
        // had failed alike there would also be one answer, which the check for 200 then catches.
        ASSERT_EQ(distinct.size(), 1u) << "every sender got the first answer";
        EXPECT_EQ(distinct.begin()->first, 200) << distinct.begin()->second;
    }
    auto balances = server.Store().GetBalances(player.userId);
    // One transfer of 700 out and one impression of 250 in: 999,550. A repeat applied twice would
    // be off by its own amount.
    EXPECT_EQ(balances->vault, 1'000'000 - 700 + 250);
    // The transfer arrives once and the payout is taken once: 2,000,000 + 700 - 500,000 =
    // 1,500,700.
    EXPECT_EQ(balances->wallet, 2'000'000 + 700 - 500000);
    // One of the two reports was consumed.
    EXPECT_EQ(Post("/reward/v1/impression", KeyedHeaders(player), "{}")->status, 200);
    // A new action with no report left gets 409, which proves that the race used up exactly one of
    // the two.
    EXPECT_EQ(Post("/reward/v1/impression", KeyedHeaders(player), "{}")->status, 409);
    ExpectLedgerSound(server.Store());
}
