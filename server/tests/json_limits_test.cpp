// Bodies nested far past any message, and objects with a key twice, on every endpoint that reads JSON:
// each is refused with an error body, moves and stores nothing, and the server keeps answering.
#include "server_fixture.h"

#include "services/json_body.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <map>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// Both the depth tests and the duplicate key cases post to this one path.
const std::string EventsPath = std::string("/live/applications/") + AnalyticsAppId + "/events";

// i_levels arrays, or objects, one inside the other: [[[]]] or {"a":{"a":{}}}.
std::string Nested(std::size_t i_levels, bool i_objects)
{
    std::string text;
    // An object level costs six bytes, five for the opening with its key and one for the closing
    // brace, so this reserve covers the wider form without regrowth. 100,000 object levels come to
    // 99,999 * 6 + 2 = 599,996 bytes.
    text.reserve(i_levels * 6);
    // Counting starts at 1 because the innermost empty pair is a level itself: for 3 arrays this
    // writes "[[", then "[]", then "]]". Asking for 0 levels still gives one.
    for (std::size_t i = 1; i < i_levels; ++i)
        text += i_objects ? "{\"a\":" : "[";
    text += i_objects ? "{}" : "[]";
    for (std::size_t i = 1; i < i_levels; ++i)
        text += i_objects ? '}' : ']';
    return text;
}

// An endpoint that reads a JSON body, with a body that is valid for it apart from `pad`, a value of the
// test's choosing that sits inside `envelope` levels of the message.
struct Endpoint
{
    const char* name;
    // Levels that `body` opens around the pad, counting the outermost object. Tests subtract it
    // from the depth they want, so a wrong count here shifts the 64/65 boundary for that endpoint.
    std::size_t envelope;
    // The serial goes into the ids of the bodies that carry one, so that two accepted messages are
    // not taken for the same one. Bodies without an id ignore it.
    std::function<std::string(const std::string& i_pad, int i_serial)> body;
    // Takes the body as finished text, because the partner's signature is computed from exactly
    // the bytes that are sent.
    std::function<httplib::Result(httplib::Client&, const std::string& i_body)> post;
};

class JsonLimitsTest : public ::testing::Test
{
protected:
    // A profile large enough for the deep bodies, so they reach the parser instead of the size check.
    static ServerConfig Config(const TempFolder& i_folder)
    {
        auto config = TestConfig(i_folder.Path() / "db.sqlite");
        // 1 << 20 is 1,048,576 bytes, above the roughly 600,000 that the deepest object body
        // takes.
        config.players.profileMaxBytes = 1 << 20;
        return config;
    }

    // The order of these members matters: the server keeps its database in the folder, the client
    // talks to the server, and the player is installed through the client. Destruction runs the
    // other way, so the folder outlives the server.
    TempFolder folder;
    InProcessServer server{Config(folder)};
    httplib::Client client = server.Client();
    Player player = Install(client);

    httplib::Result PostAsPlayer(const char* i_path, const std::string& i_body)
    {
        return client.Post(i_path, KeyedHeaders(player), i_body, "application/json");
    }

    // The vault's first vouchers: one rewarded ad, reported by the ad network and then claimed.
    void CreditOneAd()
    {
        // A failed ASSERT here leaves only this helper, and the calling test goes on. The report
        // only makes the ad known; the vault is credited by the claim below.
        ASSERT_EQ(PostAdReport(client, "seed-" + NewRequestKey(), player.userId)->status, 200);
        // The claim is worth 250 vouchers, the vault balance the tests compare against afterwards.
        ASSERT_EQ(PostAsPlayer("/reward/v1/impression", "{}")->status, 200);
    }

    // The closures hold `this`, so the list must not outlive the fixture.
    std::vector<Endpoint> Endpoints()
    {
        // Builds a poster that ignores the client it is handed and uses the fixture's, with the
        // player's headers. The path is captured as a bare pointer, which works because the
        // callers pass string literals.
        auto asPlayer = [this](const char* i_path) {
            return [this, i_path](httplib::Client&, const std::string& i_body) {
                return PostAsPlayer(i_path, i_body);
            };
        };
        return {
            {"transfer", 1,
             [](const std::string& i_pad, int) {
                 // Moves a single coin, so each accepted body shows up as exactly 1 in the wallet.
                 return R"({"reason":"transfer","value":{"amount":1,"currency":"coins"},"pad":)" + i_pad +
                        "}";
             },
             asPlayer("/wallet/v1/vault/transfer")},
            {"profile", 1, [](const std::string& i_pad, int) { return R"({"wb":true,"pad":)" + i_pad + "}"; },
             asPlayer("/user/v1/profile/edit?view=none")},
            {"payout", 1,
             [](const std::string& i_pad, int) {
                 // The fixture's player never logs in to PayPal, so even a readable body ends in a
                 // 403 and no payout is opened.
                 return R"({"option":{"type":"paypalDynamic","id":1},"amount":500000,"pad":)" + i_pad + "}";
             },
             asPlayer("/payout/v1/request/dynamic")},
            {"analytics", 4,
             [](const std::string& i_pad, int i_serial) {
                 // The pad sits at the fourth level: message object, events array, event object,
                 // event_data object. The neighbouring raw literals are joined by the compiler
                 // before any + is applied.
                 return R"({"events":[{"event_version":"1.0.0","event_id":"e-)" + std::to_string(i_serial) +
                        R"(","event_type":"game_specific","event_name":"slot.spin",)"
                        R"("event_timestamp":1700000000,)"
                        R"("app_version":"1.2.3","event_data":{"user_id":"p","pad":)" +
                        i_pad + "}}]}";
             },
             [](httplib::Client& i_client, const std::string& i_body) {
                 return i_client.Post(EventsPath.c_str(), {{"Authorization", AnalyticsKey}}, i_body,
                                      "application/json");
             }},
            {"partner", 1,
             [this](const std::string& i_pad, int i_serial) {
                 // A fresh report id for each serial lets each readable report credit its one
                 // voucher.
                 return R"({"reportId":"r-)" + std::to_string(i_serial) + R"(","userId":")" + player.userId +
                        R"(","vouchers":1,"playSeconds":60,"pad":)" + i_pad + "}";
             },
             [](httplib::Client& i_client, const std::string& i_body) {
                 // The signature is made from the same string that is posted; signing any other
                 // rendering of the report would test the signature check instead of the parser.
                 return i_client.Post("/partner/v1/offerwall/playtime",
                                      {{"X-Signature", SignedReport(i_body)}}, i_body, "application/json");
             }},
        };
    }

    // Balances are read through the API, so each check also needs a server that still answers.
    int64_t Vault() { return Json(client.Get("/wallet/v1/vault/balance", PlayerHeaders(player)))["amount"]; }
    int64_t Wallet()
    {
        return Json(client.Get("/wallet/v1/wallet/balance", PlayerHeaders(player)))["amount"];
    }
};

TEST_F(JsonLimitsTest, HundredThousandLevelsAreRefusedAndTheServerKeepsAnswering)
{
    CreditOneAd();
    int serial = 0;
    for (const auto& endpoint : Endpoints()) {
        for (bool objects : {false, true}) {
            SCOPED_TRACE(std::string(endpoint.name) + (objects ? " objects" : " arrays"));
            // The envelope is taken off so that the whole message is 100,000 deep: for analytics
            // 99,996 levels of padding plus 4 around them.
            auto body = endpoint.body(Nested(100'000 - endpoint.envelope, objects), ++serial);
            auto result = endpoint.post(client, body);
            // A Result without a response is false, and reading its status would then be invalid,
            // so this has to stop the test.
            ASSERT_TRUE(result) << "no answer: the server went down";
            EXPECT_EQ(result->status, 400);
            EXPECT_EQ(Json(result)["code"], 100);
            // Code 100 alone would not tell a depth refusal from another parse error; the text
            // naming the limit of 64 does.
            EXPECT_NE(Json(result).value("err", std::string()).find("more than 64"), std::string::npos)
                << result->body;
            // A second request after each body catches a server that managed to answer and then
            // died.
            auto balance = client.Get("/wallet/v1/vault/balance", PlayerHeaders(player));
            ASSERT_TRUE(balance) << "the server went down";
            EXPECT_EQ(balance->status, 200);
        }
    }
    // 250 is the one ad claim. An accepted transfer would have lowered it by 1 and an accepted
    // partner report raised it by 1.
    EXPECT_EQ(Vault(), 250) << "nothing moved";
    EXPECT_EQ(Wallet(), 0);
    // The refused edit carried "wb":true, so a profile with only the country shows that no part of
    // it was stored.
    EXPECT_EQ(Json(client.Get("/user/v1/profile", PlayerHeaders(player))),
              nlohmann::json({{"countryIso", "DE"}}));
    // Events are looked up under "p", the user_id inside event_data, not under the installed
    // player's id.
    EXPECT_TRUE(server.Store().ListEvents("p", 10)->empty());
}

TEST_F(JsonLimitsTest, SixtyFourLevelsAreReadAndSixtyFiveRefused)
{
    CreditOneAd();
    // What each endpoint does with a body it could read: its own answer, not a parse error.
    const std::map<std::string, std::function<void(const httplib::Result&, const std::string&)>> read = {
        {"transfer",
         [](const httplib::Result& i_result, const std::string&) { EXPECT_EQ(i_result->status, 200); }},
        {"profile",
         [this](const httplib::Result& i_result, const std::string& i_body) {
             EXPECT_EQ(i_result->status, 200);
             auto stored = Json(client.Get("/user/v1/profile", PlayerHeaders(player)));
             // Comparing the whole pad shows that the deepest allowed value survives storage, not
             // merely that the edit was accepted.
             EXPECT_EQ(stored["pad"], nlohmann::json::parse(i_body)["pad"]) << "stored whole";
         }},
        {"payout",
         [](const httplib::Result& i_result, const std::string&) {
             EXPECT_EQ(i_result->status, 403) << "read, then refused for want of a PayPal login";
         }},
        {"analytics",
         [](const httplib::Result& i_result, const std::string&) {
             EXPECT_EQ(i_result->status, 200);
             // Each batch holds one event, so its result is at index 0.
             EXPECT_EQ(Json(i_result)["Events"][0]["Result"], "ok");
         }},
        {"partner", [](const httplib::Result& i_result,
                       const std::string&) { EXPECT_EQ(Json(i_result)["status"], "credited"); }},
    };
    int serial = 0;
    for (const auto& endpoint : Endpoints()) {
        for (bool objects : {false, true}) {
            SCOPED_TRACE(std::string(endpoint.name) + (objects ? " objects" : " arrays"));
            // Brings the whole message to exactly MaxBodyDepth: for analytics 60 levels of padding
            // inside 4.
            auto deepest = endpoint.body(Nested(MaxBodyDepth - endpoint.envelope, objects), ++serial);
            auto result = endpoint.post(client, deepest);
            ASSERT_TRUE(result);
            // at() throws for a name missing from the map, so an endpoint added to Endpoints()
            // needs an expectation here too.
            read.at(endpoint.name)(result, deepest);

            // One level more than the body just accepted, under a new serial, so depth is the only
            // reason left to refuse it.
            auto tooDeep = endpoint.post(
                client, endpoint.body(Nested(MaxBodyDepth + 1 - endpoint.envelope, objects), ++serial));
            ASSERT_TRUE(tooDeep);
            EXPECT_EQ(tooDeep->status, 400);
            EXPECT_EQ(Json(tooDeep)["code"], 100) << tooDeep->body;
        }
    }
    EXPECT_EQ(Wallet(), 2) << "two transfers of 1";
    // The transfers and the partner credits cancel out, so 250 alone would prove little; the
    // wallet and the "credited" answers show that both really happened.
    EXPECT_EQ(Vault(), 250 - 2 + 2) << "two partner credits of 1";
    // One event for arrays and one for objects; the two refused batches added none.
    EXPECT_EQ(server.Store().ListEvents("p", 10)->size(), 2u);
}

TEST_F(JsonLimitsTest, KeysGivenTwiceAreRefusedAndMoveNothing)
{
    CreditOneAd();
    // Members are pasted in as raw text, since a JSON object built in code could not hold the same
    // key twice. All the partner cases use the id r-1, which the last step of the test depends on.
    auto report = [&](const std::string& i_members) {
        return R"({"reportId":"r-1","userId":")" + player.userId + R"(",)" + i_members + "}";
    };
    // Each body gets a matching signature, so the refusal comes from the repeated key.
    auto postReport = [&](const std::string& i_body) {
        return client.Post("/partner/v1/offerwall/playtime", {{"X-Signature", SignedReport(i_body)}}, i_body,
                           "application/json");
    };
    auto transfer = [&](const std::string& i_body) {
        return PostAsPlayer("/wallet/v1/vault/transfer", i_body);
    };
    struct Case
    {
        const char* what;
        std::function<httplib::Result(const std::string&)> post;
        std::string body;
        std::string error;
    };
    // The error names where the key repeats: nothing extra at the top level, "in value" for a
    // nested object, "in extra[1]" for the second array element, as indexes start at 0. The two
    // values differ in these cases, so keeping either the first or the last would silently choose
    // one.
    const Case cases[] = {
        {"partner vouchers", postReport, report(R"("vouchers":1,"vouchers":400000,"playSeconds":60)"),
         R"(key "vouchers" appears twice)"},
        {"partner user", postReport,
         R"({"reportId":"r-1","userId":"someone-else","userId":")" + player.userId + R"(","vouchers":5})",
         R"(key "userId" appears twice)"},
        {"partner, deep inside", postReport, report(R"("vouchers":5,"extra":[1,{"k":1,"k":2}])"),
         R"(key "k" appears twice in extra[1])"},
        {"transfer value", transfer,
         R"({"reason":"transfer","value":{"amount":1,"currency":"coins"},)"
         R"("value":{"amount":200,"currency":"coins"}})",
         R"(key "value" appears twice)"},
        {"transfer amount", transfer,
         R"({"reason":"transfer","value":{"amount":1,"currency":"coins","amount":200}})",
         R"(key "amount" appears twice in value)"},
        {"payout amount",
         [&](const std::string& i_body) { return PostAsPlayer("/payout/v1/request/dynamic", i_body); },
         R"({"option":{"type":"paypalDynamic","id":1},"amount":500000,"amount":1})",
         R"(key "amount" appears twice)"},
        {"profile",
         [&](const std::string& i_body) { return PostAsPlayer("/user/v1/profile/edit?view=none", i_body); },
         R"({"wb":true,"pgs":{"pib":1,"pib":2}})", R"(key "pib" appears twice in pgs)"},
        {"analytics",
         [&](const std::string& i_body) {
             return client.Post(EventsPath.c_str(), {{"Authorization", AnalyticsKey}}, i_body,
                                "application/json");
         },
         R"({"events":[{"event_id":"e-1","event_version":"1","event_type":"t","event_name":"n",)"
         R"("event_timestamp":1,"app_version":"1","event_data":{"user_id":"p"},"event_id":"e-2"}]})",
         R"(key "event_id" appears twice in events[0])"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.what);
        auto result = refused.post(refused.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
        // Repeated keys have their own code, 101, apart from the 100 given for excess depth.
        EXPECT_EQ(Json(result)["code"], 101);
        EXPECT_EQ(Json(result)["err"], refused.error);
    }
    EXPECT_EQ(Vault(), 250) << "no credit and no transfer";
    EXPECT_EQ(Wallet(), 0);
    EXPECT_EQ(Json(client.Get("/user/v1/profile", PlayerHeaders(player))),
              nlohmann::json({{"countryIso", "DE"}}));
    EXPECT_TRUE(server.Store().ListEvents("p", 10)->empty());

    // The refused report left no trace under its id: sent right, it credits.
    auto clean = postReport(report(R"("vouchers":7,"playSeconds":60)"));
    EXPECT_EQ(Json(clean)["status"], "credited");
    // 250 from the ad plus the 7 of the accepted report.
    EXPECT_EQ(Vault(), 257);
}

// Runs i_work on a thread with a stack of i_bytes, so that a recursion over a deep value overflows here
// as it would on a server's worker thread.
void OnSmallStack(std::size_t i_bytes, std::function<void()> i_work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The size has to be set before pthread_create, which reads it from the attributes.
    pthread_attr_setstacksize(&attributes, i_bytes);
    pthread_t thread;
    // pthread_create wants a plain function pointer. A lambda without captures converts to one,
    // and the work travels through the void pointer.
    auto run = [](void* i_work) -> void* {
        (*static_cast<std::function<void()>*>(i_work))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &i_work), 0);
    // The thread uses a pointer to this function's own parameter, so it must finish before the
    // function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(JsonBody, NeverRecursesOverTheBody)
{
    // 256 KiB is 262,144 bytes, under 3 for each of 100,000 levels, so one stack frame per level
    // cannot fit. An ASSERT inside the lambda ends only the lambda.
    OnSmallStack(256 * 1024, [] {
        for (bool objects : {false, true}) {
            // A deep member followed by another: the shape whose read copied the deep one, member by member.
            auto refused = ParseObjectBody(R"({"a":)" + Nested(100'000, objects) + R"(,"b":1})");
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.Error().status, 400);
            EXPECT_EQ(nlohmann::json::parse(refused.Error().body)["code"], 100);

            // The outer object is a level too, so MaxBodyDepth - 1 inside it lands exactly on the
            // limit.
            auto text = R"({"a":)" + Nested(MaxBodyDepth - 1, objects) + R"(,"b":1})";
            auto deepest = ParseObjectBody(text);
            ASSERT_TRUE(deepest);
            // The text is written without spaces and with its keys in order, so a faithful parse
            // dumps back to the same bytes.
            EXPECT_EQ(deepest->dump(), text);
        }
        // What the parser never builds, the library still destroys without recursion.
        nlohmann::ordered_json deep = nlohmann::ordered_json::array();
        // Each pass moves the value so far into a new array, adding a level without copying. It
        // ends 200,001 deep and is destroyed at the end of the lambda, still on the small stack.
        for (int i = 0; i < 200'000; ++i) {
            auto outer = nlohmann::ordered_json::array();
            outer.push_back(std::move(deep));
            deep = std::move(outer);
        }
    });
}

TEST(JsonBody, SizeLimitIsTheCallers)
{
    // The body is 18 bytes long: a limit of 10 refuses it with 413, and the limit of exactly 18
    // below accepts it, so the limit is inclusive.
    auto large = ParseObjectBody(R"({"pad":"xxxxxxxx"})", 10);
    ASSERT_FALSE(large);
    EXPECT_EQ(large.Error().status, 413);
    EXPECT_EQ(nlohmann::json::parse(large.Error().body)["code"], 102);
    EXPECT_TRUE(ParseObjectBody(R"({"pad":"xxxxxxxx"})", 18));
}

} // namespace
