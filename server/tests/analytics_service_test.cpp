/*
 * Drives the analytics events endpoint over HTTP against an in-process server, then looks into the
 * server's storage to see what was kept. The helpers assemble event and batch JSON as plain text,
 * so a test knows the exact bytes it sent and can compare them with the stored envelope. Each test
 * starts its own server on its own temporary folder, so the expected event counts start from zero.
 */
#include "server_fixture.h"

#include "admin/admin_commands.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

const std::string EventsPath = std::string("/live/applications/") + AnalyticsAppId + "/events";

// An event text as the game's client writes it: the envelope in its order, the record last.
std::string EventText(int i_n, const std::string& i_userId)
{
    // Room for the 36 characters of the id and the terminating null. The number appears in hex
    // first and in decimal last: 400 gives 00000190-0000-4000-8000-000000000400.
    char id[37];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012d", i_n, i_n);
    return R"({"event_version":"1.0.0","event_id":")" + std::string(id) +
           R"(","event_type":"game_specific","event_name":"slot.spin","event_timestamp":)" +
           std::to_string(1'700'000'000 + i_n) + R"(,"app_version":"1.2.3","event_data":{"user_id":")" +
           i_userId + R"(","session_id":"s","spin":)" + std::to_string(i_n) + "}}";
}

// Joins the texts without parsing them, so even an element that is no valid event reaches the
// server unchanged.
std::string Batch(const std::vector<std::string>& i_events)
{
    std::string text = "{\"events\":[";
    for (std::size_t i = 0; i < i_events.size(); ++i)
        text += (i ? "," : "") + i_events[i];
    return text + "]}";
}

httplib::Result PostBatch(httplib::Client& i_client, const std::string& i_body,
                          const std::string& i_key = AnalyticsKey)
{
    return i_client.Post(EventsPath.c_str(), {{"Authorization", i_key}, {"Version", "1.2.3"}}, i_body,
                         "application/json");
}

} // namespace

// Follows one player's stored count through a full batch, a partial resend and an oversized batch:
// 200, then 201, then still 201.
TEST(Analytics, StoresAFullBatchInOrderOnceAndAnswersPostEventsResult)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    std::vector<std::string> events;
    // Even numbers go to player-a and odd ones to player-b, which gives each 200 events.
    for (int i = 0; i < 400; ++i)
        events.push_back(EventText(i, i % 2 ? "player-b" : "player-a"));
    auto posted = PostBatch(client, Batch(events));
    ASSERT_EQ(posted->status, 200) << posted->body;
    auto answer = Json(posted);
    EXPECT_EQ(answer["Total"], 400);
    EXPECT_EQ(answer["FailedTotalCount"], 0);
    ASSERT_EQ(answer["Events"].size(), 400u);
    EXPECT_EQ(answer["Events"][0], nlohmann::json({{"Result", "ok"}}));

    auto stored = server.Store().ListEvents("player-a", 1000);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 200u);
    // player-a owns the even positions, so stored event 3 must equal events[6].
    for (std::size_t i = 0; i < stored->size(); ++i)
        EXPECT_EQ((*stored)[i].envelope, events[2 * i]) << "kept verbatim and in order";

    // A batch sent again after a lost answer is stored once.
    auto again = Json(PostBatch(client, Batch({events[0], EventText(400, "player-a")})));
    // The resent event is reported as a duplicate and number 400 is new, so the count rises by one
    // only.
    EXPECT_EQ(again["Events"][0]["Result"], "duplicate");
    EXPECT_EQ(again["Events"][1]["Result"], "ok");
    EXPECT_EQ(server.Store().ListEvents("player-a", 1000)->size(), 201u);

    std::ostringstream out;
    // With a limit of 2 the listing covers numbers 398 and 400, so the newest event must appear in
    // the output.
    EXPECT_EQ(AdminCommands(server.Store(), out).ListEvents("player-a", 2), 0);
    EXPECT_NE(out.str().find("2 events of player-a"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(EventText(400, "player-a")), std::string::npos) << out.str();

    // Makes 401 events. Number 401 is new and belongs to player-a, so storing even part of this
    // batch would raise the count to 202.
    events.push_back(EventText(401, "player-a"));
    auto tooMany = PostBatch(client, Batch(events));
    EXPECT_EQ(tooMany->status, 400);
    EXPECT_EQ(Json(tooMany)["code"], 150);
    EXPECT_EQ(server.Store().ListEvents("player-a", 1000)->size(), 201u);
}

TEST(Analytics, MalformedEventsAreCountedAndNeverStoredHalf)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    auto good = nlohmann::json::parse(EventText(1, "p"));
    // Both helpers change a fresh copy of the valid event, so each case built with them differs
    // from it in one key only.
    auto without = [&](const char* i_key) {
        auto event = good;
        event.erase(i_key);
        return event.dump();
    };
    auto with = [&](const char* i_key, nlohmann::json i_value) {
        auto event = good;
        event[i_key] = i_value;
        return event.dump();
    };
    const std::vector<std::string> bad = {
        "42",
        without("event_id"),
        with("event_id", "<script>"),
        without("event_name"),
        with("event_timestamp", 1.5),
        with("event_timestamp", "1700000000"),
        with("event_data", "not an object"),
        with("event_data", {{"user_id", 7}}),
    };
    auto events = bad;
    // A valid event after the eight bad ones shows that its neighbours' failures do not stop it:
    // the total is 9, with 8 failed.
    events.push_back(EventText(2, "p"));
    auto answer = Json(PostBatch(client, Batch(events)));
    EXPECT_EQ(answer["Total"], static_cast<int>(events.size()));
    EXPECT_EQ(answer["FailedTotalCount"], static_cast<int>(bad.size()));
    // rfind with position 0 matches only at the start, so this checks for the prefix "failed: "
    // and leaves the reason after it open.
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_EQ(answer["Events"][i]["Result"].get<std::string>().rfind("failed: ", 0), 0u) << bad[i];
    EXPECT_EQ(answer["Events"].back()["Result"], "ok");
    EXPECT_EQ(server.Store().ListEvents("p", 100)->size(), 1u);
}

TEST(Analytics, RefusesAWrongKeyAppOrBodyWithAnErrorBody)
{
    TempFolder folder;
    InProcessServer server(folder);
    auto client = server.Client();
    auto batch = Batch({EventText(1, "p")});
    struct Case
    {
        const char* what;
        std::string path;
        httplib::Headers headers;
        std::string body;
        int status;
        int code;
    };
    // The key is expected bare, so a scheme word before it is refused like a wrong key. For 401
    // and 404 the body's code repeats the status, while the two 400 cases are told apart by 100
    // and 101.
    const Case cases[] = {
        {"no key", EventsPath, {}, batch, 401, 401},
        {"wrong key", EventsPath, {{"Authorization", std::string(AnalyticsKey) + "x"}}, batch, 401, 401},
        {"scheme word",
         EventsPath,
         {{"Authorization", std::string("Bearer ") + AnalyticsKey}},
         batch,
         401,
         401},
        {"other app",
         "/live/applications/00000000-0000-0000-0000-000000000000/events",
         {{"Authorization", AnalyticsKey}},
         batch,
         404,
         404},
        {"not JSON", EventsPath, {{"Authorization", AnalyticsKey}}, "{\"events\":[", 400, 100},
        {"no list", EventsPath, {{"Authorization", AnalyticsKey}}, "{\"events\":{}}", 400, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = client.Post(c.path.c_str(), c.headers, c.body, "application/json");
        // Stops here if no response came back, since the lines below dereference it.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(Json(result)["code"], c.code) << result->body;
        EXPECT_TRUE(Json(result)["err"].is_string());
    }
    // The batch in the first four cases holds a valid event for this player, so an empty list
    // shows that refusal came before storing.
    EXPECT_TRUE(server.Store().ListEvents("p", 100)->empty());
}
