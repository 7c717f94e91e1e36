/*
 * Checks that events survive the app's pauses, resumes and restarts. A pause moves the cache into
 * the backup file, a resume with an empty cache takes the file back and deletes it, and a resume
 * with events already cached leaves it for the next pause to merge. The tests compare the events
 * in the cache, on disk and at the fault server, and a new client on the same folder plays the
 * part of a restarted app. The session's lifetime across a pause is checked here as well.
 */
#include "analytics_test_fixture.h"

#include "persistence/local_file_path_assistant.h"

using namespace AnalyticsTesting;
using Testing::FaultAnswer;

namespace {

class AnalyticsBackupTest : public AnalyticsTest
{
protected:
    // A fatal failure here keeps the test's body from running, so no client posts to a server that
    // is not up.
    void SetUp() override { ASSERT_TRUE(server.running()); }

    // The event texts of the backup file on disk (after the store's worker is done).
    std::vector<std::string> EventsOnDisk() const
    {
        // A file that does not read as a backup fails the test here instead of passing for one
        // without events.
        const auto read = Ledra::EventFileBackup::FromJson(ReadBackup());
        EXPECT_TRUE(read.error.empty()) << read.error;
        return read.events;
    }
    // Uses the client's own serializer, so a planted file has the format a pause would write.
    static std::string BackupOf(const std::vector<std::string>& i_events)
    {
        Ledra::EventFileBackup backup;
        backup.e = i_events;
        return backup.ToJson();
    }
    // The event texts a client with these bets would cache.
    std::vector<std::string> EventTexts(const std::vector<int>& i_bets)
    {
        // The resume inside StartedApi would take in and delete a backup already on disk, so the
        // texts must be made before the file is written.
        auto other = StartedApi();
        for (int bet : i_bets)
            Add(*other, bet);
        return other->EventCache();
    }
};

TEST_F(AnalyticsBackupTest, PauseMovesTheCacheToTheFileAndResumeBringsItBack)
{
    auto api = StartedApi();
    Add(*api, 1);
    Add(*api, 2);
    // Copied before the pause empties the cache; whole texts are compared later, not just the
    // bets.
    const std::vector<std::string> cached = api->EventCache();
    api->SetPaused(true);
    EXPECT_TRUE(api->EventCache().empty());
    EXPECT_EQ(ReadBackup(), BackupOf(cached)) << "plain text, the events as strings, oldest first";

    api->SetPaused(false);
    EXPECT_EQ(api->EventCache(), cached);
    // The delete may still be queued on the worker after the events are back.
    Platform::ThreadPool::Shared().WaitIdle();
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
}

TEST_F(AnalyticsBackupTest, AResumeBeforeTheWorkerWroteTheFileStillRestoresAndTheFileStaysGone)
{
    auto api = StartedApi();
    // Pausing and resuming without a wait between them lets the save and the delete meet, and
    // twenty rounds give a wrong order a chance to show. Nothing is posted, so round 0 ends with 1
    // cached event and round 19 with 20.
    for (int round = 0; round < 20; ++round) {
        Add(*api, round);
        api->SetPaused(true);
        api->SetPaused(false);
        ASSERT_EQ(api->EventCache().size(), static_cast<std::size_t>(round + 1));
        Platform::ThreadPool::Shared().WaitIdle();
        ASSERT_FALSE(std::filesystem::exists(BackupPath()))
            << "a save requested before the delete landed after it";
    }
}

TEST_F(AnalyticsBackupTest, PausingWithAnEmptyCacheLeavesTheFileAsItWas)
{
    const std::string earlier = BackupOf(EventTexts({7}));
    WriteBackup(earlier);
    // Never resumed, so the file has not been read and the cache is empty; a pause that wrote this
    // empty cache would lose event 7.
    auto api = MakeApi();
    api->SetPaused(true);
    EXPECT_EQ(ReadBackup(), earlier);

    // The other half of the rule: where there is no file, an empty cache must not create one.
    std::filesystem::remove(BackupPath());
    api->SetPaused(true);
    Platform::ThreadPool::Shared().WaitIdle();
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
}

TEST_F(AnalyticsBackupTest, AColdStartRestoresTheFileDeletesItAndPostsItsEventsFirst)
{
    server.Answer(EventsPath(), FaultAnswer::Json(200, Accepted(3)));
    WriteBackup(BackupOf(EventTexts({1, 2, 3})));
    // This client has cached nothing itself, so whatever it holds after the resume came from the
    // file.
    auto api = MakeApi();
    api->SetPaused(false);
    EXPECT_EQ(Bets(api->EventCache()), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(BackupPath()));
    ASSERT_TRUE(TickUntilFlushed(*api));
    EXPECT_EQ(PostedBets(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(api->EventCache().empty());
}

TEST_F(AnalyticsBackupTest, ADamagedFileNeverStopsTheClientAndKeepsWhatItStillHolds)
{
    const std::vector<std::string> good = EventTexts({4, 5});
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<int> restored;
    };
    // The second case states its length of 5 because its first byte is zero, where a plain literal
    // would end. In the last case the broken event text and the number 42 are dropped, while 4 and
    // 5 on either side of them are kept in order.
    const Case cases[] = {
        {"cut short", BackupOf(good).substr(0, 30), {}},
        {"not text", std::string("\x00\xff\x1f\x8b\x08", 5), {}},
        {"a list", "[1,2]", {}},
        {"empty", "", {}},
        {"entries damaged among good ones",
         R"({"e":[)" + nlohmann::json(good[0]).dump() + R"(,"{\"event_id\":",42,)" +
             nlohmann::json(good[1]).dump() + "]}",
         {4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBackup(c.text);
        auto api = MakeApi();
        api->SetPaused(false);
        // The damage must not surface as a failed task either.
        ASSERT_TRUE(api->LastPauseHandling().IsCompletedSuccessfully());
        EXPECT_EQ(Bets(api->EventCache()), c.restored);
        // Deleted even when nothing could be restored, or the next start would meet the same
        // damage.
        EXPECT_FALSE(std::filesystem::exists(BackupPath()));
        Add(*api, 9);
        EXPECT_EQ(Bets(api->EventCache()).back(), 9) << "the client goes on";
        api->SetPaused(true);
        EXPECT_EQ(Bets(EventsOnDisk()).back(), 9) << "and backs up again";
        std::filesystem::remove(BackupPath());
    }
}

TEST_F(AnalyticsBackupTest, AResumeWithEventsCachedLeavesTheFileAndTheNextPauseKeepsBoth)
{
    auto api = StartedApi();
    Add(*api, 1);
    api->SetPaused(true);
    Add(*api, 2); // the owner's resume event comes just before the resume
    api->SetPaused(false);
    EXPECT_TRUE(Engine::Debug::HasLine("No way!"));
    EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{2});
    EXPECT_EQ(Bets(EventsOnDisk()), std::vector<int>{1}) << "the file is left untouched";

    Add(*api, 3);
    // Event 1 is still in the file and 2 and 3 are in the cache, so this pause has to join the
    // two, not overwrite the file.
    api->SetPaused(true);
    EXPECT_EQ(Bets(EventsOnDisk()), (std::vector<int>{1, 2, 3})) << "the older backup comes first";

    auto restarted = MakeApi();
    restarted->SetPaused(false);
    EXPECT_EQ(Bets(restarted->EventCache()), (std::vector<int>{1, 2, 3}));
}

TEST_F(AnalyticsBackupTest, ABatchInFlightIsNotBackedUpAndComesBackToTheCacheWhenItFails)
{
    // Holding the answer back for 0.3 seconds keeps the batch in flight while event 2 is added and
    // the client pauses.
    server.Answer(EventsPath(), FaultAnswer::Slow(0.3, FaultAnswer::ServerError(503)));
    auto api = StartedApi();
    Add(*api, 1);
    // Takes event 1 out of the cache into the batch, which is why the pause below saves only event
    // 2.
    api->Tick();
    ASSERT_TRUE(api->IsFlushing());
    Add(*api, 2);
    api->SetPaused(true);
    EXPECT_EQ(Bets(EventsOnDisk()), std::vector<int>{2});
    ASSERT_TRUE(RunUntilWall([&] { return !api->IsFlushing(); }));
    // The failed batch returns to the cache although the client is paused; event 2 stays in the
    // file.
    EXPECT_EQ(Bets(api->EventCache()), std::vector<int>{1});
}

TEST_F(AnalyticsBackupTest, ASessionOutlivesFiveMinutesInTheBackgroundButNotMore)
{
    struct Case
    {
        double background;
        bool sameSession;
    };
    // The limit itself still counts as the same session: 299 and 300 seconds keep it, 301 opens a
    // new one.
    const Case cases[] = {{0, true}, {4 * 60 + 59, true}, {5 * 60, true}, {5 * 60 + 1, false}, {3600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        auto api = StartedApi();
        const std::string first = api->SessionId();
        ASSERT_EQ(first.size(), 36u) << "the first resume opens a session";
        api->SetPaused(true);
        // Moves the manual clock, so an hour in the background costs no real time.
        loop->clock().Advance(c.background);
        api->SetPaused(false);
        EXPECT_EQ(api->SessionId() == first, c.sameSession);
        Add(*api, 1);
        // An event carries the session that is current when it is added, here the one after the
        // resume.
        EXPECT_EQ(nlohmann::json::parse(api->EventCache().back())["event_data"]["session_id"],
                  api->SessionId());
    }
    EXPECT_NE(StartedApi()->SessionId(), StartedApi()->SessionId()) << "every process start opens a session";
}

TEST_F(AnalyticsBackupTest, UploadsStopWhilePausedAndResumeWhereTheyWere)
{
    server.Answer(EventsPath(), FaultAnswer::Json(200, Accepted(1)));
    auto api = StartedApi();
    Add(*api, 1);
    api->SetPaused(true);
    ASSERT_TRUE(TickUntilFlushed(*api));
    EXPECT_TRUE(server.ReceivedAt(EventsPath()).empty()) << "the cache went to the file";
    api->SetPaused(false);
    loop->clock().Advance(5);
    ASSERT_TRUE(TickUntilFlushed(*api));
    // Exactly one post of event 1, made after the resume; the tick during the pause sent nothing.
    EXPECT_EQ(PostedBets(), std::vector<int>{1});
}

} // namespace
