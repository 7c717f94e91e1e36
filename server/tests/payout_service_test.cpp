/*
 * Drives payouts from end to end over HTTP against a server running in the test process: options,
 * PayPal login, requests, the payout list and the wallet log. Vouchers reach the wallet by an
 * admin credit to the vault followed by a transfer, and a payout needs a completed PayPal login
 * first. Settling has no call in the game's API here, so tests run the admin commands on the
 * server's own storage and read the effect back through the API. The server's clock belongs to the
 * test, which makes timestamps and expiry exact.
 */
#include "server_fixture.h"

#include "admin/admin_commands.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

class PayoutServiceTest : public ::testing::Test
{
protected:
    // The folder comes first so that it outlives the server using it; the player can be installed
    // only once the server and client exist.
    TempFolder folder;
    InProcessServer server{folder};
    httplib::Client client = server.Client();
    Player player = Install(client);

    httplib::Result Get(const std::string& i_path)
    {
        return client.Get(i_path.c_str(), PlayerHeaders(player));
    }
    // A new action of the player unless given the key of an earlier one.
    httplib::Result Post(const std::string& i_path, const nlohmann::json& i_body,
                         const std::string& i_key = NewRequestKey())
    {
        return client.Post(i_path.c_str(), KeyedHeaders(player, i_key), i_body.dump(), "application/json");
    }
    // A default argument is evaluated anew for each call, so leaving out the key makes a separate
    // action. The amount is JSON, so a test can send 1200000.0 as a float as well as an integer.
    httplib::Result Dynamic(const nlohmann::json& i_amount, const std::string& i_key = NewRequestKey())
    {
        return Post("/payout/v1/request/dynamic",
                    {{"option", {{"type", "paypalDynamic"}, {"id", 1}}}, {"amount", i_amount}}, i_key);
    }
    // Credits the vault and then moves the whole amount to the wallet with a real request. That
    // transfer is the oldest entry in the wallet log that later checks see.
    void FillWallet(int64_t i_vouchers)
    {
        std::ostringstream out;
        ASSERT_EQ(AdminCommands(server.Store(), out).CreditVault(player.userId, i_vouchers, "test"), 0);
        auto moved = Post("/wallet/v1/vault/transfer",
                          {{"reason", "fill"}, {"value", {{"amount", i_vouchers}, {"currency", "coins"}}}});
        ASSERT_EQ(moved->status, 200) << moved->body;
    }
    int64_t Wallet() { return Json(Get("/wallet/v1/wallet/balance"))["amount"].get<int64_t>(); }
    void ExpectError(const httplib::Result& i_result, int i_status, int i_code)
    {
        // Stops before the status of a missing response is read, but leaves only this helper.
        ASSERT_TRUE(i_result);
        EXPECT_EQ(i_result->status, i_status) << i_result->body;
        EXPECT_EQ(Json(i_result)["code"], i_code) << i_result->body;
    }
};

} // namespace

TEST_F(PayoutServiceTest, OptionsOfferThePaypalDynamicOptionThenTheTiers)
{
    auto providers = Json(Get("/payout/v1/options"));
    ASSERT_TRUE(providers.is_array()) << providers;
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_NE(providers[0]["name"].get<std::string>().find("PayPal"), std::string::npos);
    // A reference into `providers`, which has to stay alive and unchanged while it is used.
    const auto& options = providers[0]["options"];
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0]["id"], nlohmann::json({{"type", "paypalDynamic"}, {"id", 1}}));
    // The units are the price in vouchers: 500,000 at 100,000 to the dollar is the 5.0 found
    // below, and the last tier's 2,000,000 is 20.0.
    EXPECT_EQ(options[0]["units"], 500000);
    EXPECT_EQ(options[0]["exchange"], nlohmann::json({{"rate", 100000}, {"currency", "USD"}}));
    // The game's progress tiers: 0 and each option's money amount, in list order.
    std::vector<double> tiers;
    for (const auto& option : options) {
        tiers.push_back(option["payout"]["amount"].get<double>());
        EXPECT_EQ(option["payout"]["currency"], "USD");
        for (const char* key : {"name", "imagePath"})
            EXPECT_TRUE(option[key].is_string());
    }
    EXPECT_EQ(tiers, (std::vector<double>{5.0, 10.0, 20.0}));
    EXPECT_EQ(options[2]["id"], nlohmann::json({{"type", "paypal"}, {"id", 3}}));
    EXPECT_EQ(options[2]["units"], 2000000);
}

TEST_F(PayoutServiceTest, RefusesWithoutLoginBelowUnitsAboveTheWalletOrForFractions)
{
    // Enough for the dynamic option's minimum of 500,000 but short of fixed option 2, which pays
    // 10 dollars and so costs 1,000,000.
    FillWallet(800000);
    // The wallet would cover this amount, so the missing login is the only reason to refuse it.
    ExpectError(Dynamic(600000), 403, 140);
    ExpectError(Post("/payout/v1/request", {{"option", {{"type", "paypal"}, {"id", 2}}}}), 403, 140);
    // From here on the login is in place, and each refusal comes from the request itself.
    LogInToPaypal(client, player);
    struct Case
    {
        const char* what;
        std::string path;
        nlohmann::json body;
        int status;
        int code;
    };
    const nlohmann::json dynamicOption = {{"type", "paypalDynamic"}, {"id", 1}};
    // The amounts sit right at the edges: 499,999 is one below the minimum and 800,001 one above
    // the wallet. A malformed amount gives 103, a missing option 101, and an option unknown to
    // that path 142, even when the other path offers it.
    const Case cases[] = {
        {"below units",
         "/payout/v1/request/dynamic",
         {{"option", dynamicOption}, {"amount", 499999}},
         409,
         141},
        {"above the wallet",
         "/payout/v1/request/dynamic",
         {{"option", dynamicOption}, {"amount", 800001}},
         409,
         144},
        {"fraction",
         "/payout/v1/request/dynamic",
         {{"option", dynamicOption}, {"amount", 600000.5}},
         400,
         103},
        {"amount as text",
         "/payout/v1/request/dynamic",
         {{"option", dynamicOption}, {"amount", "600000"}},
         400,
         103},
        {"fixed option on dynamic",
         "/payout/v1/request/dynamic",
         {{"option", {{"type", "paypal"}, {"id", 2}}}, {"amount", 600000}},
         404,
         142},
        {"no option", "/payout/v1/request/dynamic", {{"amount", 600000}}, 400, 101},
        {"fixed tier above the wallet",
         "/payout/v1/request",
         {{"option", {{"type", "paypal"}, {"id", 2}}}},
         409,
         144},
        {"unknown fixed option",
         "/payout/v1/request",
         {{"option", {{"type", "paypal"}, {"id", 9}}}},
         404,
         142},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectError(Post(c.path, c.body), c.status, c.code);
    }
    // No refused request debited anything, not even for a moment that would show in the list or
    // the invariants below.
    EXPECT_EQ(Wallet(), 800000);
    EXPECT_TRUE(Json(Get("/payout/v1/payouts")).empty());
    auto report = server.Store().CheckInvariants();
    EXPECT_TRUE(report && report->Ok());
}

TEST_F(PayoutServiceTest, PayoutDebitsAtOnceIsListedLoggedAndRejectionRefunds)
{
    FillWallet(3000000);
    LogInToPaypal(client, player);
    // Kept so that the same request can be sent again as a retry.
    const auto key = NewRequestKey();
    ASSERT_EQ(Dynamic(1200000.0, key)->status, 200); // the game's float field with no fraction
    // 3,000,000 - 1,200,000: the debit comes with the request, not with the settlement.
    EXPECT_EQ(Wallet(), 1800000);
    // One open payout: its retry (the same key) answers as the first; another payout is refused, also one
    // of the same amount, which the player asked for anew.
    EXPECT_EQ(Dynamic(1200000.0, key)->status, 200);
    EXPECT_EQ(Wallet(), 1800000);
    // The remaining 1,800,000 would cover this, so the code is 143 for the open payout and not 144
    // for a short wallet.
    ExpectError(Dynamic(1200000.0), 409, 143);
    ExpectError(Dynamic(600000), 409, 143);

    auto payouts = Json(Get("/payout/v1/payouts"));
    ASSERT_EQ(payouts.size(), 1u) << payouts;
    EXPECT_EQ(payouts[0]["type"], "paypalDynamic");
    EXPECT_EQ(payouts[0]["status"], "pending");
    EXPECT_EQ(payouts[0]["optionId"], 1);
    EXPECT_EQ(payouts[0]["categoryId"], 1);
    EXPECT_TRUE(payouts[0]["id"].is_string());
    // The test server's clock, 1,700,000,000 in Unix seconds.
    EXPECT_EQ(payouts[0]["createdAt"], "2023-11-14T22:13:20Z");

    std::ostringstream out;
    AdminCommands admin(server.Store(), out, [] { return int64_t{1'700'000'100}; });
    // The API gives the id as a string, while the admin command takes a number.
    int64_t id = std::stoll(payouts[0]["id"].get<std::string>());
    EXPECT_EQ(admin.ListPayouts("", 10), 0);
    EXPECT_NE(out.str().find("1200000 vouchers paypalDynamic/1 pending"), std::string::npos) << out.str();
    EXPECT_EQ(admin.SettlePayout(id, PayoutState::Rejected), 0);
    EXPECT_EQ(admin.SettlePayout(id, PayoutState::Completed), 1) << "a settled payout stays settled";
    // The rejection gave back the full 1,200,000, and the refused second settlement changed
    // nothing.
    EXPECT_EQ(Wallet(), 3000000);

    // With the first payout settled a new one is allowed. Option 3 costs 2,000,000, which leaves
    // 1,000,000.
    ASSERT_EQ(Post("/payout/v1/request", {{"option", {{"type", "paypal"}, {"id", 3}}}})->status, 200);
    EXPECT_EQ(Wallet(), 1000000);
    payouts = Json(Get("/payout/v1/payouts"));
    ASSERT_EQ(payouts.size(), 2u);
    // Payouts are listed newest first, so index 0 is now the fixed one and the rejected one has
    // moved to index 1.
    EXPECT_EQ(admin.SettlePayout(std::stoll(payouts[0]["id"].get<std::string>()), PayoutState::Completed), 0);
    payouts = Json(Get("/payout/v1/payouts"));
    EXPECT_EQ(payouts[0]["status"], "completed");
    EXPECT_EQ(payouts[1]["status"], "rejected");

    auto log = Json(Get("/wallet/v1/wallet/entries"));
    std::vector<std::string> types;
    for (const auto& entry : log)
        types.push_back(entry["type"]);
    // Newest first as well. A refund is an entry of its own, while completing a payout adds none,
    // since the debit was made at the request.
    EXPECT_EQ(types, (std::vector<std::string>{"paypal", "payout-refund", "paypalDynamic", "transfer"}));
    EXPECT_EQ(log[2]["value"], nlohmann::json({{"amount", -1200000}, {"currency", "coins"}}));
    // The entry was written at the debit but shows the payout's present status, rejected. Its
    // amount is in dollars: 1,200,000 / 100,000 = 12.0.
    EXPECT_EQ(log[2]["extra"],
              nlohmann::json({{"categoryId", 1}, {"optionId", 1}, {"status", "rejected"}, {"amount", 12.0}}));
    EXPECT_EQ(log[0]["extra"]["status"], "completed");

    auto report = server.Store().CheckInvariants();
    ASSERT_TRUE(report);
    // GoogleTest evaluates the streamed part only on failure, so front() is not called on an empty
    // list when all is well.
    EXPECT_TRUE(report->Ok()) << report->problems.front();
    // Only the completed payout counts; the refunded 1,200,000 does not.
    EXPECT_EQ(report->paidOut, 2000000);
}

TEST_F(PayoutServiceTest, LoginAddressIsBoundSingleUseAndExpires)
{
    struct Case
    {
        const char* what;
        // Runs between the start of the login and the submit. The clock moved by the expiry case
        // stays moved, which does no harm because each case starts a login of its own.
        std::function<void(const std::string&)> before; // done to the address before the browser submits
        const char* status;
    };
    const Case cases[] = {
        {"fresh", [](const std::string&) {}, "success"},
        {"used twice", [&](const std::string& i_path) { SubmitLogin(client, i_path, "a@example.com", "pw"); },
         "used"},
        {"expired", [&](const std::string&) { server.now += 601; }, "expired"},
        {"cancelled first", [&](const std::string& i_path) { client.Get((i_path + "/cancel").c_str()); },
         "used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = StartPaypalLogin(client, player);
        ASSERT_FALSE(path.empty());
        c.before(path);
        EXPECT_EQ(SubmitLogin(client, path, "player@example.com", "secret"),
                  std::string("/payout/v1/paypal/finished?status=") + c.status);
        // The game's own JSON read of a spent address is an error body, not the form.
        if (std::string(c.status) != "success") {
            // The Accept header decides the form of the answer: JSON gets a 404 with code 145,
            // where a browser is redirected to the finished page.
            auto again = client.Get(path.c_str(), {{"Accept", "application/json"}});
            EXPECT_EQ(again->status, 404);
            EXPECT_EQ(Json(again)["code"], 145);
        }
    }
    auto path = StartPaypalLogin(client, player);
    auto cancel = client.Get((path + "/cancel").c_str(), {{"Accept", "text/html"}});
    EXPECT_EQ(cancel->get_header_value("Location"), "/payout/v1/paypal/finished?status=cancelled");
    // An address that was never issued ends as "invalid", apart from "used" and "expired".
    EXPECT_EQ(client.Get("/payout/v1/paypal/login/" + std::string(64, 'a'), {{"Accept", "text/html"}})
                  ->get_header_value("Location"),
              "/payout/v1/paypal/finished?status=invalid");
    // Nothing the visitor writes into the finished address is echoed.
    auto finished = client.Get("/payout/v1/paypal/finished?status=%3Cscript%3E", {{"Accept", "text/html"}});
    // The query decodes to a script tag, which must not appear in the page.
    EXPECT_EQ(finished->body.find("<script>"), std::string::npos);
    // The app's headers without a player's are not enough to start a login.
    ExpectError(client.Get("/payout/v1/paypal/auth", AppHeaders()), 401, 401);
}
