/*
 * Runs the analytics client against a scripted test server and follows events from the moment they
 * are added until a flush posts them or puts them back. A typical test sets the server's answer
 * first, then makes a client, adds events and calls Tick until the flush it starts has ended. The
 * assertions then compare the client's cache with the requests the server recorded. The number
 * given to Add is the event's bet, and it doubles as the event's identity, so loss and order can
 * be read back on either side.
 */
#include "analytics_test_fixture.h"

#include <stdexcept>

using namespace AnalyticsTesting;
using Testing::FaultAnswer;

namespace {

class AnalyticsPostingTest : public AnalyticsTest
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a server that did not start
    // shows up once here and not as a row of puzzling failures later.
    void SetUp() override { ASSERT_TRUE(server.running()); }
};

TEST_F(AnalyticsPostingTest, EventsBeforeTheFirstResumeAreDroppedAndNothingIsPosted)
{
    auto api = MakeApi();
    Add(*api, 1);
    api->Tick();
    // The predicate is never true, so this simply runs for 0.2 s and its result is ignored.
    // Without the wait, a post sent by mistake might not have reached the server before the last
    // check.
    RunUntilWall([] { return false; }, 0.2);
    EXPECT_TRUE(Engine::Debug::HasLine("Event triggered too soon"));
    EXPECT_TRUE(api->EventCache().empty());
    EXPECT_FALSE(api->IsInitialized());
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(AnalyticsPostingTest, AnEnqueuedEventCarriesTheIdsTheTimeAndTheTypeAtOnce)
{
    auto api = StartedApi();
    api->SetUserId("player-7");
    Add(*api, 25, "slot.spin.user");
    // Fatal, because the next line indexes the cache.
    ASSERT_EQ(api->EventCache().size(), 1u) << "enqueued without a frame while the cache is free";
    // ordered_json keeps the keys as they stand in the text. Plain nlohmann::json would sort them,
    // and the comparison of key order below would then say nothing about what was written.
    const auto event = nlohmann::ordered_json::parse(api->EventCache()[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : event.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"event_version", "event_id", "event_type", "event_name",
                                              "event_timestamp", "app_version", "event_data"}));
    EXPECT_EQ(event["event_version"], "1.0.0");
    // 36 characters are 32 hex digits and 4 hyphens, the text form of a GUID.
    EXPECT_EQ(event["event_id"].get<std::string>().size(), 36u);
    EXPECT_EQ(event["event_type"], "game_specific");
    EXPECT_EQ(event["event_name"], "slot.spin.user");
    EXPECT_EQ(event["event_timestamp"], kUtcNow);
    EXPECT_EQ(event["app_version"], "2.10.4");
    // Comparing dumps checks key order and the absence of further keys along with the values. The
    // session id differs from client to client, so it is taken from this one and spliced into the
    // expected text.
    EXPECT_EQ(event["event_data"].dump(),
              nlohmann::ordered_json::parse(R"({"user_id":"player-7","session_id":")" + api->SessionId() +
                                            R"(","machine":"m1","bet":25})")
                  .dump());
    EXPECT_EQ(api->SessionId().size(), 36u);
}

TEST_F(AnalyticsPostingTest, ABatchIsPostedWithTheKeyAsAuthorizationAndTheKeyNeverLogged)
{
    server.Answer(EventsPath(), FaultAnswer::Json(200, Accepted(2)));
    auto api = StartedApi();
    EXPECT_EQ(api->ServerUrl(), server.BaseUrl() + EventsPath());
    Add(*api, 1);
    Add(*api, 2);
    // Copied before the flush, because the flush empties the cache and the posted body has to be
    // compared with the texts as they were enqueued.
    const std::vector<std::string> cached = api->EventCache();
    ASSERT_TRUE(TickUntilFlushed(*api));

    const auto received = server.ReceivedAt(EventsPath());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, Ledra::Api::CreatePayload(cached));
    EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(received[0].Header("Accept"), "application/json");
    EXPECT_EQ(received[0].Header("Version"), "2.10.4");
    EXPECT_EQ(received[0].Header("Authorization"), kApiKey);
    EXPECT_TRUE(api->EventCache().empty());

    // The checks above look headers up by name and so cannot show their order. That and the
    // timeout are read from a request built directly, with no post.
    const Ledra::WebRequest web = api->CreateWebRequest("{}");
    std::vector<std::string> order;
    for (const auto& header : web.request.headers)
        order.push_back(header.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Content-Type", "Accept", "Version", "Authorization"}));
    EXPECT_EQ(web.request.timeoutSeconds, 15);
    EXPECT_EQ(web.payload, "{}");

    EXPECT_TRUE(Engine::Debug::HasLine("[Online] Setting app id: com.reelvault.game"));
    EXPECT_FALSE(Engine::Debug::HasLine("SECRET")) << "the API key is in a log line";
    // A successful post leaves no such line. The failure tests below look for the same prefix
    // followed by a code.
    EXPECT_FALSE(Engine::Debug::HasLine("Api call ["));
}

// A post takes at most 400 events, so 401 is the smallest number that needs a second one. Bets
// count from 0, which leaves bet 400 alone in the second body.
TEST_F(AnalyticsPostingTest, FourHundredAndOneEventsGoAsTwoPostsInEnqueueOrder)
{
    // Both posts get this same answer, although the second carries a single event, and the cache
    // must still end up empty.
    server.Answer(EventsPath(), FaultAnswer::Json(200, Accepted(400)));
    auto api = StartedApi();
    for (int i = 0; i < 401; ++i)
        Add(*api, i);
    ASSERT_TRUE(TickUntilFlushed(*api));
    const auto received = server.ReceivedAt(EventsPath());
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(BetsOfBody(received[0].body).size(), 400u);
    EXPECT_EQ(BetsOfBody(received[1].body), std::vector<int>{400});
    std::vector<int> expected(401);
    for (int i = 0; i < 401; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(PostedBets(), expected);
    EXPECT_TRUE(api->EventCache().empty());
}

// Every failed answer returns the batch to the cache, logged with its code, and the next flush 5 s
// later posts it again.
TEST_F(AnalyticsPostingTest, AFailedPostKeepsItsEventsForTheNextFlush)
{
    struct Case
    {
        const char* what;
        FaultAnswer answer;
        // The code expected in the log line. It is 0 when no HTTP answer came at all. It can also
        // be 200 or 204: a success status without a readable result in the body still counts as a
        // failed post.
        int code;
    };
    const Case cases[] = {
        {"503", FaultAnswer::ServerError(503, R"({"err":"busy","code":503})"), 503},
        {"500 without a body", FaultAnswer::ServerError(500), 500},
        {"401", FaultAnswer::Json(401, R"({"err":"missing or wrong analytics key","code":401})"), 401},
        {"400", FaultAnswer::Json(400, R"({"err":"body is not valid JSON","code":100})"), 400},
        {"204", FaultAnswer::NoContent(), 204},
        {"404 empty", FaultAnswer::NotFoundEmpty(), 404},
        {"200 that is not JSON", FaultAnswer::MalformedJson(), 200},
        {"200 with a wrong shape", FaultAnswer::Json(200, R"({"Total":"many"})"), 200},
        {"a dropped connection", FaultAnswer::DropConnection(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same line with code 200, so a line left over from the first would
        // satisfy the second.
        Engine::Debug::ClearCaptured();
        const std::string path = EventsPath();
        server.AnswerInTurn(path, {c.answer, FaultAnswer::Json(200, Accepted(2))});
        // All cases share one server, whose record keeps growing, so requests are counted relative
        // to this number.
        const std::size_t before = server.ReceivedAt(path).size();
        auto api = StartedApi();
        Add(*api, 1);
        Add(*api, 2);
        ASSERT_TRUE(TickUntilFlushed(*api));
        EXPECT_EQ(server.ReceivedAt(path).size(), before + 1);
        EXPECT_EQ(Bets(api->EventCache()), (std::vector<int>{1, 2}));
        EXPECT_TRUE(Engine::Debug::HasLine("Api call [Ledra.PostEventsResult]: " + std::to_string(c.code)));

        const double failedAt = Now();
        ASSERT_TRUE(RunUntilWall([&] {
            api->Tick();
            // The server has the request before the client has handled the answer, so the wait
            // also covers the end of the flush. Otherwise the check for an empty cache could come
            // too early.
            return server.ReceivedAt(path).size() == before + 2 && !api->IsFlushing();
        }));
        // Counted from the end of the failed flush. The upper bound leaves one second for the
        // second post itself.
        EXPECT_GE(Now() - failedAt, 5.0);
        EXPECT_LT(Now() - failedAt, 6.0);
        EXPECT_EQ(BetsOfBody(server.ReceivedAt(path).back().body), (std::vector<int>{1, 2}));
        EXPECT_TRUE(api->EventCache().empty());
    }
}

TEST_F(AnalyticsPostingTest, ATimedOutPostKeepsItsEventsWithCodeZero)
{
    // The three times have to stay in this order: the client gives up after 15 s, the test waits
    // up to 25 s, and the server answers after 30 s. A flush that ends within the wait can then
    // only have ended through the client's own timeout.
    server.Answer(EventsPath(), FaultAnswer::Slow(30, FaultAnswer::Json(200, Accepted(1))));
    auto api = StartedApi();
    Add(*api, 9);
    ASSERT_TRUE(TickUntilFlushed(*api, 25));
    EXPECT_TRUE(Engine::Debug::HasLine("Api call [Ledra.PostEventsResult]: 0"));
    EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{9});
}

TEST_F(AnalyticsPostingTest, AFailedFirstBatchGoesBehindTheEventsEnqueuedDuringTheFlush)
{
    // The delay of 0.3 s keeps the first post open while the test adds events 1000 and 1001.
    server.AnswerInTurn(EventsPath(), {FaultAnswer::Slow(0.3, FaultAnswer::ServerError(503)),
                                       FaultAnswer::Json(200, Accepted(1))});
    auto api = StartedApi();
    for (int i = 0; i < 401; ++i)
        Add(*api, i);
    api->Tick();
    ASSERT_TRUE(api->IsFlushing());
    EXPECT_TRUE(api->EventCache().empty()) << "the cache is detached at the start of the flush";
    Add(*api, 1000);
    Add(*api, 1001);
    ASSERT_TRUE(RunUntilWall([&] { return !api->IsFlushing(); }));

    // The failed batch of bets 0 to 399 is appended to whatever the cache holds by then, so
    // enqueue order is not kept across a failure. Bet 400 is missing here because the second batch
    // is still posted after the first has failed.
    std::vector<int> expected{1000, 1001};
    for (int i = 0; i < 400; ++i)
        expected.push_back(i);
    EXPECT_EQ(Bets(api->EventCache()), expected);
    EXPECT_EQ(BetsOfBody(server.ReceivedAt(EventsPath()).back().body), std::vector<int>{400});
}

TEST_F(AnalyticsPostingTest, AnIdleClientLooksAtItsCacheEveryFiveSecondsAndNeverFlushesTwiceAtOnce)
{
    server.Answer(EventsPath(), FaultAnswer::Slow(0.2, FaultAnswer::Json(200, Accepted(1))));
    auto api = StartedApi();
    // Even a look at an empty cache starts the five-second wait, so the event added right after it
    // has to sit until the next look.
    api->Tick();
    EXPECT_FALSE(api->IsFlushing()) << "an empty cache sends nothing and ends at once";
    const double checkedAt = Now();
    Add(*api, 1);
    ASSERT_TRUE(RunUntilWall([&] {
        api->Tick();
        return api->IsFlushing();
    }));
    EXPECT_GE(Now() - checkedAt, 5.0);
    EXPECT_LT(Now() - checkedAt, 5.1);
    Add(*api, 2);
    // These ticks fall into the 0.2 s in which the post is open. They must neither start a second
    // flush nor pull event 2 into the running one.
    for (int i = 0; i < 5; ++i)
        api->Tick();
    ASSERT_TRUE(RunUntilWall([&] {
        api->Tick();
        return !api->IsFlushing();
    }));
    EXPECT_EQ(server.ReceivedAt(EventsPath()).size(), 1u) << "the event enqueued meanwhile waits";
    EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{2});
}

TEST_F(AnalyticsPostingTest, WithoutAnAddressNothingIsSentAndNothingIsLost)
{
    auto api = MakeApi(Settings(""));
    // A client from MakeApi drops events until this call, as the first test shows.
    api->SetPaused(false);
    Add(*api, 3);
    ASSERT_TRUE(TickUntilFlushed(*api));
    // The flush still runs to its end and is logged with 0, just like a dropped connection, and
    // the event returns to the cache.
    EXPECT_TRUE(Engine::Debug::HasLine("Api call [Ledra.PostEventsResult]: 0"));
    EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{3});
}

TEST_F(AnalyticsPostingTest, HttpsToTheUrlIdsHostIsTrustedThroughTheCaFileOnly)
{
    const std::string certFile = std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/server.crt";
    const std::string keyFile = std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/server.key";
    ASSERT_TRUE(std::filesystem::exists(certFile)) << "./dev setup makes " << certFile;
    Testing::FaultServer secure(certFile, keyFile);
    ASSERT_TRUE(secure.running());
    secure.Answer(EventsPath(), FaultAnswer::Json(200, Accepted(1)));
    // The last colon is the one before the port; the first belongs to the scheme.
    const std::string port = secure.BaseUrl().substr(secure.BaseUrl().rfind(':') + 1);
    // The run without a CA file has to come first. Both runs use the same server, and the first
    // expects that no request has arrived at all, the second exactly one.
    for (const std::string& caFile : {std::string(), certFile}) {
        SCOPED_TRACE(caFile.empty() ? "system anchors" : "the setting");
        Ledra::ApiSettings settings =
            Settings("https://{url_id}.analytics.localhost:" + port + "/live/applications/{app_id}/events");
        settings.caFile = caFile;
        auto api = MakeApi(settings);
        EXPECT_EQ(api->ServerUrl(),
                  "https://" + std::string(kUrlId) + ".analytics.localhost:" + port + EventsPath());
        api->SetPaused(false);
        Add(*api, 5);
        ASSERT_TRUE(TickUntilFlushed(*api));
        if (caFile.empty()) {
            EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{5}) << "the certificate is refused";
            EXPECT_TRUE(secure.ReceivedAt(EventsPath()).empty());
        } else {
            EXPECT_TRUE(api->EventCache().empty());
            ASSERT_EQ(secure.ReceivedAt(EventsPath()).size(), 1u);
        }
    }
}

// Overrides ToJson itself, so the failure happens while the client is writing the event. The
// exception's text has to reappear in the log line.
struct BrokenEvent : Ledra::EventObject
{
    std::string ToJson() const override { throw std::runtime_error("cannot write"); }
};

TEST_F(AnalyticsPostingTest, ARecordThatCannotBeWrittenIsDroppedAndTheCacheStaysUsable)
{
    auto api = StartedApi();
    api->AddEvent("broken", Ledra::EventType::test_event, BrokenEvent{});
    EXPECT_TRUE(Engine::Debug::HasLine("[Analytics] Event broken could not be written: cannot write"));
    Add(*api, 1);
    EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{1}) << "the cache lock was released";
}

TEST_F(AnalyticsPostingTest, WhileTheServiceStaysAwayTheOldestEventsGiveWay)
{
    auto api = StartedApi();
    // There is no Tick, so the cache only grows. Two events too many push out bets 0 and 1, which
    // leaves bet 2 in front. The log speaks of 1 event because each add over the limit drops one.
    for (int i = 0; i < static_cast<int>(Ledra::Api::maxCachedEvents) + 2; ++i)
        Add(*api, i);
    ASSERT_EQ(api->EventCache().size(), Ledra::Api::maxCachedEvents);
    EXPECT_EQ(Bets({api->EventCache().front()}), std::vector<int>{2});
    EXPECT_TRUE(Engine::Debug::HasLine("[Analytics] Cache full: dropped the 1 oldest events"));
}

TEST_F(AnalyticsPostingTest, AClientLetGoMidPostEndsQuietly)
{
    server.Answer(EventsPath(), FaultAnswer::Slow(0.3, FaultAnswer::Json(200, Accepted(1))));
    auto api = StartedApi();
    Add(*api, 1);
    api->Tick();
    // The task is kept apart from the client, so that the flush can still be observed once the
    // client has been let go.
    const Engine::Task<void> flush = api->LastFlush();
    api.reset();
    ASSERT_TRUE(RunUntilWall([&] { return flush.IsCompleted(); }));
    EXPECT_TRUE(flush.IsCompletedSuccessfully());
}

} // namespace
