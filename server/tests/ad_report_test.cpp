// Rewarded ads credit once per ad the network reports: the game's impression consumes one report.
#include "server_fixture.h"

#include "common/crypto.h"

#include <gtest/gtest.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// Proves over HTTP that a rewarded ad pays only when two calls meet: a signed report from the ad
// network is stored for one player, and that player's impression then uses it up. Each test gets
// its own folder, in-process server, client and newly installed player, so no credit carries over
// from another test. The balance is read straight from the storage, which checks the money apart
// from what the HTTP answer claims. Tests that credit a vault end by checking the whole ledger.
class AdReportTest : public ::testing::Test
{
protected:
    httplib::Result Impression()
    {
        // The headers are built anew on each call. Two calls in a row must earn two credits, so
        // they have to count as separate actions and not as a repeat of one request key.
        return client.Post("/reward/v1/impression", KeyedHeaders(player), "{}", "application/json");
    }
    int64_t Vault() { return server.Store().GetBalances(player.userId)->vault; }
    void ExpectNoAdReport(const httplib::Result& i_result)
    {
        // A failed ASSERT leaves only this helper: it guards the dereferences below, while the
        // calling test runs on.
        ASSERT_TRUE(i_result);
        EXPECT_EQ(i_result->status, 409);
        // The code is checked beside the status, so another kind of conflict cannot pass for a
        // missing report.
        EXPECT_EQ(Json(i_result)["code"], 113) << i_result->body;
    }

    // Declaration order matters: the server needs the folder, the client needs the server, and the
    // install needs the client. Destruction runs the other way, so the server is gone before its
    // folder.
    TempFolder folder;
    InProcessServer server{folder};
    httplib::Client client = server.Client();
    Player player = Install(client);
};

} // namespace

TEST_F(AdReportTest, EachReportedAdCreditsOnceAndAnImpressionWithoutOneCreditsNothing)
{
    ExpectNoAdReport(Impression());
    ASSERT_EQ(Json(PostAdReport(client, "ad-1", player.userId))["status"], "recorded");
    // Both reports wait at the same time, which shows that a second one does not replace the
    // first.
    ASSERT_EQ(Json(PostAdReport(client, "ad-2", player.userId))["status"], "recorded");
    // Two ads within a second of each other: two credits, however alike their impressions are.
    EXPECT_EQ(Json(Impression()), nlohmann::json({{"amount", 250}, {"currency", "coins"}}));
    // The amount answered is the vault's balance after the move, not the credit itself: 250 + 250
    // = 500.
    EXPECT_EQ(Json(Impression()), nlohmann::json({{"amount", 500}, {"currency", "coins"}}));
    ExpectNoAdReport(Impression());
    EXPECT_EQ(Vault(), 500);
    // Another player's report is no report of this one.
    Player other = Install(client);
    ASSERT_EQ(Json(PostAdReport(client, "ad-3", other.userId))["status"], "recorded");
    ExpectNoAdReport(Impression());
    EXPECT_EQ(Vault(), 500);
    ExpectLedgerSound(server.Store());
}

TEST_F(AdReportTest, AReportSentAgainIsADuplicateAndCreditsOnce)
{
    ASSERT_EQ(Json(PostAdReport(client, "ad-1", player.userId))["status"], "recorded");
    // The network's resend after a lost answer, even naming another player.
    EXPECT_EQ(Json(PostAdReport(client, "ad-1", player.userId))["status"], "duplicate");
    // The report id alone decides: a new user id under a known report id does not make it a new
    // report.
    EXPECT_EQ(Json(PostAdReport(client, "ad-1", Install(client).userId))["status"], "duplicate");
    EXPECT_EQ(Impression()->status, 200);
    ExpectNoAdReport(Impression());
    EXPECT_EQ(Vault(), 250);
    ExpectLedgerSound(server.Store());
}

TEST_F(AdReportTest, ReportsNeedTheNetworksSignatureAndAValidBody)
{
    // Placement and timestamp are taken as JSON values so that a case can pass the wrong type,
    // such as the text "now" for a time.
    auto body = [](const std::string& i_reportId, const std::string& i_userId, nlohmann::json i_placement,
                   nlohmann::json i_timestamp) {
        return nlohmann::json{{"reportId", i_reportId},
                              {"userId", i_userId},
                              {"placement", i_placement},
                              {"timestamp", i_timestamp}}
            .dump();
    };
    const std::string good = body("ad-9", player.userId, "DefaultRewardedVideo", 1700000000);
    auto sign = [](const std::string& i_body) { return HmacSha256Hex(AdNetworkSecret, i_body); };
    struct Case
    {
        const char* what;
        std::string body;
        // An empty string differs from none: it is sent as an empty signature, while none makes
        // the loop sign the body.
        std::optional<std::string> signature; // none: signed rightly
        int status;
        int code;
    };
    // The signature cases share one valid body, so only the signature can be at fault. The other
    // cases are signed rightly, so they get past that check and fail on their content or player.
    const Case cases[] = {
        {"no signature", good, "", 401, 130},
        {"a signature of another body", good, sign(good + " "), 401, 130},
        {"signed with the offerwall's secret", good, HmacSha256Hex(PartnerSecret, good), 401, 130},
        {"not JSON", "{\"reportId\"", std::nullopt, 400, 100},
        {"a user id with a space", body("ad-9", "a b", "p", 1), std::nullopt, 400, 101},
        {"no report id", body("", player.userId, "p", 1), std::nullopt, 400, 101},
        {"an empty placement", body("ad-9", player.userId, "", 1), std::nullopt, 400, 101},
        {"a placement of 65 bytes", body("ad-9", player.userId, std::string(65, 'p'), 1), std::nullopt, 400,
         101},
        {"a time as text", body("ad-9", player.userId, "p", "now"), std::nullopt, 400, 101},
        {"a player nobody installed", body("ad-9", "nobody", "p", 1), std::nullopt, 404, 131},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.what);
        auto signature = refused.signature.value_or(sign(refused.body));
        auto result = client.Post("/partner/v1/ads/rewarded", {{"X-Signature", signature}}, refused.body,
                                  "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, refused.status) << result->body;
        // A body without a code reads as 0, which matches no row and so fails the check.
        EXPECT_EQ(Json(result).value("code", 0), refused.code) << result->body;
    }
    ExpectNoAdReport(Impression());
    EXPECT_EQ(Vault(), 0);
    // The same report signed rightly is taken: none of the refusals kept its id.
    EXPECT_EQ(Json(client.Post("/partner/v1/ads/rewarded", {{"X-Signature", sign(good)}}, good,
                               "application/json"))["status"],
              "recorded");
}

TEST_F(AdReportTest, ConcurrentImpressionsConsumeEachReportOnce)
{
    // With 3 reports and 10 impressions, 3 calls must be credited and 7 refused, leaving 750 in
    // the vault.
    constexpr int Reports = 3, Impressions = 10;
    for (int i = 0; i < Reports; ++i)
        ASSERT_EQ(Json(PostAdReport(client, "ad-" + std::to_string(i), player.userId))["status"], "recorded");
    std::atomic<int> credited = 0, refused = 0;
    std::vector<std::thread> senders;
    for (int i = 0; i < Impressions; ++i)
        senders.emplace_back([&] {
            // Each thread has its own client, so the requests can overlap at the server.
            auto own = server.Client();
            auto result = own.Post("/reward/v1/impression", KeyedHeaders(player), "{}", "application/json");
            if (result && result->status == 200) ++credited;
            // Only the expected refusal is counted. A lost request or any other error leaves the
            // two counters short of ten and fails the test.
            if (result && result->status == 409 && Json(result)["code"] == 113) ++refused;
        });
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(credited.load(), Reports);
    EXPECT_EQ(refused.load(), Impressions - Reports);
    EXPECT_EQ(Vault(), Reports * 250);
    ExpectLedgerSound(server.Store());
}
