/*
 * Drives the user endpoints over HTTP against an in-process server, with a new folder and a newly
 * installed player for each test. The first test sets the server's clock and bars the player
 * through AdminCommands on the same store the server uses. The other two write the profile record
 * and read it back: one checks that an accepted upload survives unchanged except for the country,
 * the other that a refused upload leaves the earlier record in place.
 */
#include "server_fixture.h"

#include "admin/admin_commands.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

TEST(UserService, TimeIsUtcTextAndABarredPlayerGets403)
{
    TempFolder folder;
    InProcessServer server(folder);
    server.now = 1714566896; // 2024-05-01 12:34:56 UTC
    auto client = server.Client();
    Player player = Install(client);

    auto time = client.Get("/user/v1/time", PlayerHeaders(player));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    EXPECT_EQ(Json(time)["time"], "2024-05-01T12:34:56Z");

    std::ostringstream out;
    AdminCommands admin(server.Store(), out);
    // SetBarred returns 0 when it has changed a player and 1 when the id is unknown, as the last
    // line of this test shows.
    ASSERT_EQ(admin.SetBarred(player.userId, true), 0);
    // Same client, same headers as the request that got 200: the bar must act on credentials
    // already handed out.
    auto barred = client.Get("/user/v1/time", PlayerHeaders(player));
    ASSERT_TRUE(barred);
    EXPECT_EQ(barred->status, 403);
    EXPECT_EQ(Json(barred)["code"], 403);
    // A barred player moves no vouchers either.
    auto impression = client.Post("/reward/v1/impression", PlayerHeaders(player), "{}", "application/json");
    EXPECT_EQ(impression->status, 403);

    ASSERT_EQ(admin.SetBarred(player.userId, false), 0);
    EXPECT_EQ(client.Get("/user/v1/time", PlayerHeaders(player))->status, 200);
    EXPECT_EQ(admin.SetBarred("nobody", true), 1);
}

TEST(UserService, NewProfileThenStoredRecordRoundTrips)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    Player player = Install(client);

    auto fresh = client.Get("/user/v1/profile", PlayerHeaders(player));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status, 200);
    // Before any upload the profile is not an error: it holds the country and nothing else.
    EXPECT_EQ(Json(fresh), nlohmann::json({{"countryIso", "DE"}}));

    // The whole record is kept in the game's key order; the country stays the server's.
    std::string upload = R"({"countryIso":"XX","disz":{"a":1},"pgs":{"pib":12,"od":true},"wb":true})";
    auto saved =
        client.Post("/user/v1/profile/edit?view=none", PlayerHeaders(player), upload, "application/json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200);
    EXPECT_EQ(saved->body, "{}");
    auto stored = client.Get("/user/v1/profile", PlayerHeaders(player));
    // Compared as raw text on purpose. Parsing into nlohmann::json sorts the keys, so a server
    // that stored "od" before "pib" would go unnoticed.
    EXPECT_EQ(stored->body, R"({"countryIso":"DE","disz":{"a":1},"pgs":{"pib":12,"od":true},"wb":true})");
}

TEST(UserService, ProfileEditRefusesWhatIsNotAnObjectOrTooLargeAndKeepsTheOldRecord)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    Player player = Install(client);
    // Gives the refusals something to damage: the check at the end looks for this record.
    ASSERT_EQ(client
                  .Post("/user/v1/profile/edit?view=none", PlayerHeaders(player), R"({"wb":true})",
                        "application/json")
                  ->status,
              200);

    struct Case
    {
        std::string body;
        int status;
        int code;
    };
    // Code 100 is text that does not parse, 101 is valid JSON that is not an object, and 102, with
    // status 413, is a body that is too large.
    const Case cases[] = {
        {"", 400, 100},
        {"{\"wb\":", 400, 100},
        {"not json", 400, 100},
        {"[1,2,3]", 400, 101},
        {"\"text\"", 400, 101},
        {"null", 400, 101},
        {"{\"s\":\"\xff\xfe\"}", 400, 100}, // not UTF-8
        {"{\"pad\":\"" + std::string(5000, 'x') + "\"}", 413, 102},
    };
    for (const auto& refused : cases) {
        auto result = client.Post("/user/v1/profile/edit?view=none", PlayerHeaders(player), refused.body,
                                  "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, refused.status) << refused.body.substr(0, 20);
        // value() falls back to 0 when an object answer has no code, so the case fails with its
        // body shown instead of throwing.
        EXPECT_EQ(Json(result).value("code", 0), refused.code) << refused.body.substr(0, 20);
    }
    EXPECT_EQ(Json(client.Get("/user/v1/profile", PlayerHeaders(player))),
              nlohmann::json({{"wb", true}, {"countryIso", "DE"}}));
}
