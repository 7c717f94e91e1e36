// The profile is never lost on the way to the service: an unreadable answer is asked again, changes the
// service has not confirmed survive a kill and go up at the next start (unless the service's copy
// changed elsewhere), and the quit waits a bounded time for its upload.
#include "backend_process.h"
#include "fault_server.h"
#include "online_manager_fixture.h"
#include "persistence/local_file_path_assistant.h"
#include "startup_answers.h"

#include <gtest/gtest.h>

using Testing::BackendProcess;
using Testing::FaultAnswer;
using Testing::FaultServer;

namespace {

constexpr const char* UserId = Testing::StartupUserId;
constexpr const char* ProfilePath = "/user/v1/profile";
constexpr const char* UploadPath = "/user/v1/profile/edit";

void AnswerStartup(FaultServer& i_server)
{
    Testing::AnswerStartupButProfile(i_server);
    i_server.Answer(ProfilePath, FaultAnswer::Json(200, R"({"countryIso":"FR"})"));
    i_server.Answer(UploadPath, FaultAnswer::Json(200, "{}"));
}

} // namespace

class ProfileKeepingTest : public OnlineManagerTest
{
protected:
    static void SetUpTestSuite() { backend = std::make_unique<BackendProcess>(); }
    static void TearDownTestSuite() { backend.reset(); }
    static inline std::unique_ptr<BackendProcess> backend;

    std::filesystem::path Unsent() const { return root / "data" / "mdata.unsent.dat"; }

    // The game is killed: its objects go without a quit, so nothing more is uploaded.
    void Kill() { StopManagers(); }

    // A change the features make, counted as they count it.
    void ChangeProfile(int32_t i_pieces)
    {
        saves->saveObject()->PuzzleSave().numUnlockToday = i_pieces;
        saves->RequestSave();
    }
    void WaitForUploads()
    {
        loop->RunFrames(3); // the save loop asks on its next frame
        ASSERT_TRUE(RunUntilWall([this] { return !saves->uploadInFlight(); }));
        loop->RunFrames(2);
        Platform::ThreadPool::Shared().WaitIdle();
    }
};

TEST_F(ProfileKeepingTest, AnUnreadableProfileAnswerIsAskedAgainUntilOneCanBeRead)
{
    const FaultAnswer unreadable[] = {FaultAnswer::BareArray(R"([{"countryIso":"FR"}])"),
                                      FaultAnswer::MalformedJson(),
                                      FaultAnswer::Json(200, R"({"wb":"yes"})")};
    for (const FaultAnswer& answer : unreadable) {
        SCOPED_TRACE(answer.body);
        FaultServer server;
        AnswerStartup(server);
        server.AnswerInTurn(ProfilePath,
                            {answer, answer, FaultAnswer::Json(200, R"({"countryIso":"FR","wb":true})")});
        StartManagers(Settings(server.BaseUrl()));

        std::vector<double> askedAt;
        ASSERT_TRUE(RunUntilWall([&] {
            while (askedAt.size() < server.ReceivedAt(ProfilePath).size())
                askedAt.push_back(Now());
            return online->isInitialized() && !online->startup().IsRunning();
        }));
        ASSERT_TRUE(SaveManager::exists());
        EXPECT_TRUE(saves->saveObject()->wb);
        ASSERT_EQ(askedAt.size(), 3u);
        // The download's own growing waits, on the game's clock: 1 s, then 3 s.
        EXPECT_NEAR(askedAt[1] - askedAt[0], 1.0, 0.5);
        EXPECT_NEAR(askedAt[2] - askedAt[1], 3.0, 0.5);
        EXPECT_EQ(Engine::Debug::CountLines("The profile answer could not be read"), 2u);
        StopManagers();
        Engine::Debug::ClearCaptured();
    }
}

TEST_F(ProfileKeepingTest, ChangesNotYetUploadedWhenTheGameIsKilledGoUpAtTheNextStart)
{
    ASSERT_TRUE(backend->running()) << backend->output();
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    ChangeProfile(1); // uploaded at once; the cooldown starts
    WaitForUploads();
    EXPECT_FALSE(std::filesystem::exists(Unsent())) << "confirmed: nothing left unsent";
    ChangeProfile(2); // inside the cooldown: not uploaded before the kill
    loop->RunFrames(1);
    Platform::ThreadPool::Shared().WaitIdle();
    ASSERT_TRUE(std::filesystem::exists(Unsent()));
    Kill();

    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_EQ(saves->saveObject()->PuzzleSave().numUnlockToday, 2);
    WaitForUploads();
    EXPECT_FALSE(std::filesystem::exists(Unsent()));
    EXPECT_TRUE(Engine::Debug::HasLine("profile changes made before the last exit are uploaded now"));
    Kill();

    // What the service now holds, seen by a start with no local copy at all.
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_EQ(saves->saveObject()->PuzzleSave().numUnlockToday, 2);
}

TEST_F(ProfileKeepingTest, AServiceProfileChangedElsewhereMeanwhileWinsAndTheUnsentCopyIsSetAside)
{
    ASSERT_TRUE(backend->running()) << backend->output();
    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    ChangeProfile(1);
    WaitForUploads();
    ChangeProfile(2);
    loop->RunFrames(1);
    Platform::ThreadPool::Shared().WaitIdle();
    // Another device of the player uploads its own profile meanwhile.
    Online::OnlineSdk other(*tracking->userId, "gaid-other",
                            Online::ApiKeys::FromSettings(Settings(backend->RootUrl())),
                            tracking->DeviceSecret(), http);
    SaveObject elsewhere = std::move(*SaveObject::FromJson(saves->saveObject()->ToJson()));
    elsewhere.PuzzleSave().numUnlockToday = 9;
    Kill();
    ASSERT_TRUE(Run(other.UploadSave(elsewhere)));

    StartManagers(Settings(backend->RootUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    EXPECT_EQ(saves->saveObject()->PuzzleSave().numUnlockToday, 9);
    EXPECT_FALSE(std::filesystem::exists(Unsent()));
    EXPECT_TRUE(std::filesystem::exists(Unsent().string() + ".superseded"));
    EXPECT_TRUE(Engine::Debug::HasLine("the service's profile changed elsewhere"));
}

TEST_F(ProfileKeepingTest, TheQuitWaitsForItsUploadsAnswer)
{
    FaultServer server;
    AnswerStartup(server);
    StartManagers(Settings(server.BaseUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    saves->saveObject()->PuzzleSave().numUnlockToday = 4; // changed, not yet asked to be saved

    runtime().RequestQuit();
    ASSERT_TRUE(RunUntilWall([this] { return runtime().hasQuit(); }));
    const auto uploads = server.ReceivedAt(UploadPath);
    ASSERT_EQ(uploads.size(), 1u) << "the quit upload went out before the game closed";
    EXPECT_NE(uploads[0].body.find(R"("numUnlockToday":4)"), std::string::npos) << uploads[0].body;
    EXPECT_FALSE(std::filesystem::exists(Unsent())) << "confirmed before the game closed";
}

TEST_F(ProfileKeepingTest, TheQuitUploadIsBoundedAtThreeSecondsWhenTheServiceNeverAnswers)
{
    FaultServer server;
    AnswerStartup(server);
    server.Answer(UploadPath, FaultAnswer::Slow(60, FaultAnswer::Json(200, "{}")));
    StartManagers(Settings(server.BaseUrl()));
    ASSERT_TRUE(RunUntilInitialized());
    saves->saveObject()->PuzzleSave().numUnlockToday = 5;

    const double quitAt = Now();
    runtime().RequestQuit();
    ASSERT_TRUE(RunUntilWall([this] { return runtime().hasQuit(); }, 30));
    const double waited = Now() - quitAt;
    EXPECT_GE(waited, SaveManager::quitUploadWaitSeconds - loop->frameSeconds());
    EXPECT_LE(waited, SaveManager::quitUploadWaitSeconds + 2 * loop->frameSeconds());
    EXPECT_EQ(Engine::Debug::CountLines(R"("numUnlockToday":5)"), 1u) << "the quit upload was sent";
    Platform::ThreadPool::Shared().WaitIdle();
    // Not confirmed: the change waits in the unsent copy for the next start.
    const auto unsent = LocalFilePathAssistant::LoadFile(
        SaveManager::unsentFile, LocalFilePathAssistant::FilePath::SaveFolder, PassPhrase);
    ASSERT_TRUE(unsent);
    EXPECT_NE(unsent->find(R"("numUnlockToday":5)"), std::string::npos);
}
