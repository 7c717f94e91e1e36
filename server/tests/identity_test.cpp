/*
 * Checks who may call the server, by sending requests over HTTP to an in-process server and then
 * looking into its storage. One table of endpoints is crossed with a table of spoiled headers, so
 * that a gap on a single endpoint shows up by name. The headers start from those of a properly
 * installed player and differ in one respect, which ties a refusal to that one change. Further
 * tests cover what installing demands and stores, and the error body for an unknown path.
 */
#include "server_fixture.h"

#include <gtest/gtest.h>

using namespace ReelvaultServer::Testing;

namespace {

struct Endpoint
{
    const char* method;
    const char* path;
};

// Every endpoint the game calls, as the game calls it.
const Endpoint GameEndpoints[] = {
    {"GET", "/user/v1/time"},
    {"GET", "/user/v1/profile"},
    {"POST", "/user/v1/profile/edit?view=none"},
    {"GET", "/wallet/v1/wallet/balance"},
    {"GET", "/wallet/v1/vault/balance"},
    {"POST", "/wallet/v1/vault/transfer"},
    {"POST", "/reward/v1/impression"},
    {"GET", "/wallet/v1/aggregate/last-seen/adjoePlaytime?originalValue=true&acknowledge=true"},
    {"GET", "/wallet/v1/aggregate/last-seen/acknowledge/adjoePlaytime"},
    {"POST", "/reward/v1/welcome-bonus"},
    {"GET", "/wallet/v1/wallet/entries"},
};

// Sends one table row with the given headers. The transfer gets a well-formed body, so a request
// let through by mistake would ask for a real move; the other POST endpoints get an empty object.
httplib::Result Call(httplib::Client& i_client, const Endpoint& i_endpoint, const httplib::Headers& i_headers)
{
    if (std::string(i_endpoint.method) == "GET") return i_client.Get(i_endpoint.path, i_headers);
    std::string body = std::string(i_endpoint.path) == "/wallet/v1/vault/transfer"
                           ? R"({"reason":"transfer","value":{"amount":1,"currency":"coins"}})"
                           : "{}";
    return i_client.Post(i_endpoint.path, i_headers, body, "application/json");
}

} // namespace

TEST(Identity, RefusesEveryEndpointWithoutTheRightCredentials)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    Player alice = Install(client);
    Player bob = Install(client);
    ASSERT_NE(alice.userId, bob.userId);
    // Two hexadecimal digits per byte: 16 bytes make 32 characters.
    ASSERT_EQ(alice.userId.size(), 32u); // 128 random bits in hexadecimal

    auto without = [](httplib::Headers i_headers, const char* i_name) {
        i_headers.erase(i_name);
        return i_headers;
    };
    // The headers are a multimap, so the old value must be erased first; emplace alone would send
    // both the right and the wrong one.
    auto with = [](httplib::Headers i_headers, const char* i_name, const std::string& i_value) {
        i_headers.erase(i_name);
        i_headers.emplace(i_name, i_value);
        return i_headers;
    };
    struct Case
    {
        const char* what;
        httplib::Headers headers;
    };
    // The two foreign-id rows matter most: the secret is genuine but belongs to Alice, so it must
    // be checked against the id it arrives with and not merely for existence.
    const Case cases[] = {
        {"no API key", without(PlayerHeaders(alice), "X-Api-Key")},
        {"wrong API key", with(PlayerHeaders(alice), "X-Api-Key", "00000000-0000-0000-0000-000000000000")},
        {"no app token", without(PlayerHeaders(alice), "X-App-Token")},
        {"no user id", without(PlayerHeaders(alice), "X-User-Id")},
        {"user id with a slash", with(PlayerHeaders(alice), "X-User-Id", "abc/def")},
        {"user id too long", with(PlayerHeaders(alice), "X-User-Id", std::string(129, 'a'))},
        {"no device secret", without(PlayerHeaders(alice), "X-Device-Secret")},
        {"another player's id with this player's secret",
         with(PlayerHeaders(alice), "X-User-Id", bob.userId)},
        {"a wrong secret", with(PlayerHeaders(alice), "X-Device-Secret", std::string(64, '0'))},
        {"an id nobody was issued", with(PlayerHeaders(alice), "X-User-Id", "never-installed")},
    };
    for (const auto& endpoint : GameEndpoints) {
        for (const auto& refused : cases) {
            auto result = Call(client, endpoint, refused.headers);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 401) << endpoint.path << " with " << refused.what;
            auto body = Json(result);
            // The body repeats the status as its code, and the default of 0 makes a missing code
            // fail the comparison instead of throwing.
            EXPECT_EQ(body.value("code", 0), 401) << endpoint.path << " with " << refused.what;
            EXPECT_TRUE(body["err"].is_string());
        }
        // The same call with untouched headers shows that the refusals came from the headers. Only
        // 401 is ruled out, since a call may still fail for its own reasons, such as a transfer
        // the vault cannot cover.
        auto accepted = Call(client, endpoint, PlayerHeaders(alice));
        ASSERT_TRUE(accepted);
        EXPECT_NE(accepted->status, 401) << endpoint.path;
    }
    // Nothing the refused requests asked for happened.
    auto bobBalances = server.Store().GetBalances(bob.userId);
    // Bob is the player whose id was borrowed. Alice's balances are not checked, because her
    // accepted calls may have changed them.
    EXPECT_EQ(bobBalances->vault, 0);
    EXPECT_EQ(bobBalances->wallet, 0);
}

TEST(Identity, InstallNeedsTheAppCredentialsAndStoresOnlyAHashOfTheSecret)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    // Only the API key is sent, without the app token, and one of the two is not enough.
    auto refused = client.Post("/attribution/v1/install", {{"X-Api-Key", ApiKey}}, "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);

    Player player = Install(client);
    EXPECT_EQ(player.secret.size(), 64u);
    auto stored = server.Store().FindPlayer(player.userId);
    // The outer test covers the storage call itself, the inner one whether a player was found.
    ASSERT_TRUE(stored && *stored);
    EXPECT_NE((*stored)->secretHash, player.secret);
    EXPECT_EQ((*stored)->countryIso, "DE");
}

TEST(Identity, UnknownPathsAndMethodsAnswerWithAnErrorBody)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    // The app credentials are included, so the answer is about the path and not about a missing
    // key.
    auto result = client.Get("/no/such/endpoint", AppHeaders());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
    EXPECT_EQ(Json(result).value("code", 0), 404);
}
