/*
 * Drives the wallet, reward and offerwall endpoints over loopback HTTP, then checks both the
 * answers and the balances the server reports afterwards. The fixture gives each test its own
 * database and a newly installed player, so tests share no coins and can run in any order. Rewards
 * and partner reports credit the vault, and a transfer moves coins on to the wallet. Time stands
 * still unless a test moves server.now, which is what makes daily caps and retry delays testable
 * without waiting. Most tests end with a check of the ledger's invariants, because correct
 * balances alone do not prove that the entries behind them agree.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

class WalletServiceTest : public ::testing::Test
{
protected:
    // The order of these four members matters: each one is built from the one before it. They are
    // destroyed in reverse, so the server has stopped before the folder holding its database goes.
    TempFolder folder;
    InProcessServer server{folder};
    httplib::Client client = server.Client();
    Player player = Install(client);

    httplib::Result Get(const char* i_path) { return client.Get(i_path, PlayerHeaders(player)); }
    // Each call is a new action of the player: a new request key.
    httplib::Result Post(const char* i_path, const std::string& i_body = "{}")
    {
        return client.Post(i_path, KeyedHeaders(player), i_body, "application/json");
    }
    // Returns the raw result rather than asserting success, so the same helper serves accepted and
    // refused amounts.
    httplib::Result Transfer(int64_t i_amount, const std::string& i_reason = "transfer")
    {
        return Post(
            "/wallet/v1/vault/transfer",
            nlohmann::json{{"reason", i_reason}, {"value", {{"amount", i_amount}, {"currency", "coins"}}}}
                .dump());
    }
    // A rewarded ad the network reports, then the game's impression of it.
    httplib::Result WatchAd()
    {
        // A fresh report id makes every call a separate ad. The report has to come first: an
        // impression with no unused report behind it is answered 409, as the daily cap test shows.
        EXPECT_EQ(Json(PostAdReport(client, "ad-" + NewRequestKey(), player.userId))["status"], "recorded");
        return Post("/reward/v1/impression");
    }
    // Compares whole JSON objects, so a wrong currency or an additional key fails as well as a
    // wrong amount.
    void ExpectBalances(int64_t i_vault, int64_t i_wallet)
    {
        EXPECT_EQ(Json(Get("/wallet/v1/vault/balance")),
                  nlohmann::json({{"amount", i_vault}, {"currency", "coins"}}));
        EXPECT_EQ(Json(Get("/wallet/v1/wallet/balance")),
                  nlohmann::json({{"amount", i_wallet}, {"currency", "coins"}}));
    }
    void ExpectLedgerSound()
    {
        auto report = server.Store().CheckInvariants();
        // An ASSERT in a helper leaves only the helper, so the calling test goes on after this
        // failure. It still guards the dereference on the next line.
        ASSERT_TRUE(report);
        EXPECT_TRUE(report->Ok()) << (report->problems.empty() ? "" : report->problems.front());
    }
};

} // namespace

// One ad pays 250 into the vault; moving 100 of it leaves 150 there and 100 in the wallet.
TEST_F(WalletServiceTest, ImpressionCreditsTheVaultAndTransferMovesItToTheWallet)
{
    ExpectBalances(0, 0);
    auto impression = WatchAd();
    ASSERT_TRUE(impression);
    EXPECT_EQ(impression->status, 200);
    EXPECT_EQ(Json(impression), nlohmann::json({{"amount", 250}, {"currency", "coins"}}));

    auto transfer = Transfer(100);
    ASSERT_EQ(transfer->status, 200);
    EXPECT_EQ(Json(transfer), nlohmann::json({{"vaultBalance", {{"amount", 150}, {"currency", "coins"}}},
                                              {"walletBalance", {{"amount", 100}, {"currency", "coins"}}}}));
    ExpectBalances(150, 100);

    auto log = Json(Get("/wallet/v1/wallet/entries"));
    ASSERT_TRUE(log.is_array());
    // Only the transfer is listed: the ad's credit went to the vault and is no entry of the
    // wallet.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["type"], "transfer");
    EXPECT_EQ(log[0]["value"], nlohmann::json({{"amount", 100}, {"currency", "coins"}}));
    // This is the fixture's starting clock, 1700000000, written as UTC. It matches because nothing
    // has moved server.now, so the entry is stamped by the test's clock and not the machine's.
    EXPECT_EQ(log[0]["created_at"], "2023-11-14T22:13:20Z");
    EXPECT_TRUE(log[0]["extra"].contains("categoryId"));
    ExpectLedgerSound();
}

TEST_F(WalletServiceTest, TransferRefusesMoreThanTheVaultAndMalformedRequests)
{
    ASSERT_EQ(WatchAd()->status, 200);
    // One coin more than the 250 the ad paid, the smallest amount that must be refused.
    auto tooMuch = Transfer(251);
    EXPECT_EQ(tooMuch->status, 409);
    EXPECT_EQ(Json(tooMuch)["code"], 110);

    struct Case
    {
        std::string body;
        int code;
    };
    // Broken JSON, a wrong shape, a bad amount and a bad currency each have their own code.
    // Fractions and numeric strings are refused, not converted. 4294967297 is 2^32 + 1, which
    // would pass as 1 if it were cut to 32 bits.
    const Case cases[] = {
        {"{", 100},
        {"[]", 101},
        {R"({"reason":"transfer"})", 101},
        {R"({"reason":"transfer","value":{"amount":0,"currency":"coins"}})", 103},
        {R"({"reason":"transfer","value":{"amount":-5,"currency":"coins"}})", 103},
        {R"({"reason":"transfer","value":{"amount":1.5,"currency":"coins"}})", 103},
        {R"({"reason":"transfer","value":{"amount":"10","currency":"coins"}})", 103},
        {R"({"reason":"transfer","value":{"amount":4294967297,"currency":"coins"}})", 103},
        {R"({"reason":"transfer","value":{"amount":10,"currency":"usd"}})", 104},
        {R"({"reason":"transfer","value":{"amount":10}})", 104},
        {R"({"reason":7,"value":{"amount":10,"currency":"coins"}})", 101},
    };
    for (const auto& refused : cases) {
        auto result = Post("/wallet/v1/vault/transfer", refused.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << refused.body;
        EXPECT_EQ(Json(result).value("code", 0), refused.code) << refused.body;
    }
    // The vault still holds the full 250, so no refused request moved part of its amount.
    ExpectBalances(250, 0);
    ExpectLedgerSound();
}

TEST_F(WalletServiceTest, WelcomeBonusOnceThenCode120)
{
    auto first = Post("/reward/v1/welcome-bonus");
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "{}");
    ExpectBalances(50000, 0);
    // A new action of the player (a new key), however soon: refused.
    server.now += 1;
    auto again = Post("/reward/v1/welcome-bonus");
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(Json(again), nlohmann::json({{"err", "welcome bonus already claimed"}, {"code", 120}}));
    ExpectBalances(50000, 0);
}

TEST_F(WalletServiceTest, RetriesWithTheSameKeyGetTheFirstAnswerAndEachNewKeyApplies)
{
    // Funds the vault directly through the store, since the transfers below need cover. The two
    // legs, -1000 and +1000, sum to zero: the coins come out of the issuance account and not from
    // nowhere.
    MoveRequest fill;
    fill.userId = player.userId;
    fill.reason = "admin-credit";
    fill.legs = {{{"", AccountKind::Issuance}, -1000}, {{player.userId, AccountKind::Vault}, 1000}};
    fill.now = server.now;
    ASSERT_EQ(server.Store().Move(fill)->status, MoveStatus::Applied);
    struct Case
    {
        const char* path;
        std::string body;
        bool adShown; // the network reports an ad before each new action
        int64_t vaultChange;
        int64_t walletChange;
    };
    const Case cases[] = {
        {"/wallet/v1/vault/transfer", R"({"reason":"piggy","value":{"amount":100,"currency":"coins"}})",
         false, -100, 100},
        {"/reward/v1/impression", "{}", true, 250, 0},
    };
    for (const auto& move : cases) {
        SCOPED_TRACE(move.path);
        // Taken again for each case, because the second starts from what the first left: 800 in
        // the vault and 200 in the wallet after two transfers of 100.
        auto before = *server.Store().GetBalances(player.userId);
        // Checks that the move took effect exactly i_times since the case began, which tells a
        // replayed answer from a repeated move.
        auto expect = [&](int64_t i_times) {
            auto now = *server.Store().GetBalances(player.userId);
            EXPECT_EQ(now.vault, before.vault + i_times * move.vaultChange);
            EXPECT_EQ(now.wallet, before.wallet + i_times * move.walletChange);
        };
        auto send = [&](const std::string& i_key) {
            // Retries below bypass this lambda, so they bring no new ad report and can succeed
            // only through their key.
            if (move.adShown) PostAdReport(client, "ad-" + NewRequestKey(), player.userId);
            return client.Post(move.path, KeyedHeaders(player, i_key), move.body, "application/json");
        };
        const std::string key = NewRequestKey();
        auto first = send(key);
        ASSERT_EQ(first->status, 200) << first->body;
        expect(1);
        // The game's ladder: 5, 25, 125 and 625 s later, the same key and body.
        for (int64_t wait : {5, 25, 125, 625}) {
            // The waits add up, so the last retry comes 780 s after the first request.
            server.now += wait;
            auto retry = client.Post(move.path, KeyedHeaders(player, key), move.body, "application/json");
            ASSERT_EQ(retry->status, 200);
            EXPECT_EQ(retry->body, first->body) << "after " << wait << " s";
        }
        expect(1);
        // The same action again a second later, as two piggy breaks or two ads: a new key, a new move.
        server.now += 1;
        auto second = send(NewRequestKey());
        ASSERT_EQ(second->status, 200) << second->body;
        // The answer carries the balances after the move, for the transfer a vault of 900 and then
        // 800. An equal body would mean the new key had been given the old answer.
        EXPECT_NE(second->body, first->body);
        expect(2);
    }
    ExpectLedgerSound();
}

TEST_F(WalletServiceTest, ImpressionsStopAtTheDailyCap)
{
    int64_t cap = server.Config().rewards.impressionDailyCap;
    // Rounds 1700000000 down to 1699920000. The default clock stands 6400 s before midnight, so at
    // one ad a minute a cap of 107 or more would run into the next day and never be reached.
    server.now = (server.now / 86400) * 86400; // a UTC midnight
    for (int64_t i = 0; i < cap; ++i) {
        ASSERT_EQ(WatchAd()->status, 200);
        server.now += 60;
    }
    auto capped = WatchAd();
    EXPECT_EQ(capped->status, 429);
    EXPECT_EQ(Json(capped)["code"], 111);
    ExpectBalances(cap * 250, 0);
    // The capped ad's report stays for the next day's first impression.
    server.now = (server.now / 86400 + 1) * 86400;
    EXPECT_EQ(Post("/reward/v1/impression")->status, 200);
    // Answered 409 and not 429: the day's cap has room again, but the one report left over has
    // just been used.
    EXPECT_EQ(Post("/reward/v1/impression")->status, 409);
    ExpectBalances((cap + 1) * 250, 0);
    ExpectLedgerSound();
}

// Follows the pending amount apart from the balance: credits reach the vault at once, while
// acknowledging only changes what the next read shows as new.
TEST_F(WalletServiceTest, OfferwallAggregateAndAcknowledgement)
{
    const char* pending = "/wallet/v1/aggregate/last-seen/adjoePlaytime?originalValue=true&acknowledge=true";
    const char* acknowledge = "/wallet/v1/aggregate/last-seen/acknowledge/adjoePlaytime";
    auto empty = Json(Get(pending));
    EXPECT_EQ(empty["type"], "adjoePlaytime");
    // The JSON library compares integers and floating-point numbers by value, so 0.0 also matches
    // a plain 0.
    EXPECT_EQ(empty["value"]["amount"], 0.0);
    EXPECT_TRUE(empty["timeRange"]["start"].is_string());
    EXPECT_TRUE(empty["timeRange"]["end"].is_string());

    ASSERT_EQ(Json(PostReport(client, "r-1", player.userId, 300))["status"], "credited");
    ASSERT_EQ(Json(PostReport(client, "r-2", player.userId, 200))["status"], "credited");
    // The same report id again is answered as a duplicate and credits nothing, so the vault holds
    // 300 + 200 = 500 and not 800.
    EXPECT_EQ(Json(PostReport(client, "r-1", player.userId, 300))["status"], "duplicate");
    ExpectBalances(500, 0);
    EXPECT_EQ(Json(Get(pending))["value"]["amount"], 500.0);

    // Play time reported between the read and its acknowledgement stays for the next read.
    ASSERT_EQ(Json(PostReport(client, "r-3", player.userId, 70))["status"], "credited");
    EXPECT_EQ(Get(acknowledge)->body, "{}");
    EXPECT_EQ(Json(Get(pending))["value"]["amount"], 70.0);
    EXPECT_EQ(Get(acknowledge)->status, 200);
    EXPECT_EQ(Json(Get(pending))["value"]["amount"], 0.0);
    EXPECT_EQ(Get(acknowledge)->status, 200); // repeating it is harmless
    // All three reports are in the vault, 500 + 70, whatever was acknowledged.
    ExpectBalances(570, 0);
    ExpectLedgerSound();
}

TEST_F(WalletServiceTest, PartnerReportsNeedTheirSignatureAndAValidBody)
{
    // A valid report for a real player, so in the cases that use it only the signature can be the
    // cause of refusal.
    auto body = nlohmann::json{{"reportId", "r-9"}, {"userId", player.userId}, {"vouchers", 10}}.dump();
    struct Case
    {
        std::string signature;
        std::string body;
        int status;
        int code;
    };
    // Signs the bad body correctly, so that it passes the signature check and is refused for its
    // content. Code 0 means the answer's code is not compared.
    auto bad = [&](const std::string& i_body) { return Case{SignedReport(i_body), i_body, 400, 0}; };
    std::vector<Case> cases = {
        {"", body, 401, 130},
        {SignedReport(body + " "), body, 401, 130},
        {SignedReport("{}"), body, 401, 130},
        bad(R"({"reportId":"r-9","userId":"a b","vouchers":10})"),
        bad(R"({"reportId":"r-9","vouchers":10})"),
        bad(R"({"reportId":"r-9","userId":"x","vouchers":0})"),
        bad(R"({"reportId":"r-9","userId":"x","vouchers":1000001})"),
        bad("{\"reportId\""),
        {SignedReport(R"({"reportId":"r-9","userId":"nobody","vouchers":5})"),
         R"({"reportId":"r-9","userId":"nobody","vouchers":5})", 404, 131},
    };
    for (const auto& refused : cases) {
        auto result = client.Post("/partner/v1/offerwall/playtime", {{"X-Signature", refused.signature}},
                                  refused.body, "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, refused.status) << refused.body;
        if (refused.code) {
            EXPECT_EQ(Json(result)["code"], refused.code) << refused.body;
        }
    }
    // None of the refused reports credited the player.
    ExpectBalances(0, 0);
}
