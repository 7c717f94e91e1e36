/*
 * Drives the save manager on a headless loop and judges it by the uploads a counting uploader
 * receives and by the file left on disk. The fixture boots a scene holding the manager, then hands
 * it the uploader and the pass phrase before a profile is loaded. A test then loads a profile,
 * requests saves and advances the loop, since requests are served as frames run. Pausing, quitting
 * and writing to disk are exercised next to that timed path.
 */
#include "file_store_fixture.h"

#include "engine/headless/headless_loop.h"
#include "engine/time.h"
#include "persistence/local_file_path_assistant.h"
#include "persistence/profile_uploader.h"
#include "persistence/save_manager.h"

#include <memory>

namespace {

// Stands where the online manager will: counts the uploads it is asked for and keeps the last body.
class CountingUploader : public ProfileUploader
{
public:
    // The profile is turned into text during the call, so lastBody keeps what was uploaded even if
    // the test changes the profile afterwards.
    bool UploadSave(SaveObject& i_saveObject, Stored) override
    {
        ++uploads;
        lastBody = i_saveObject.ToJson();
        return true;
    }
    int uploads = 0;
    std::string lastBody;
};

const std::string profilePass = "test-profile-pass-phrase-30chr";

class SaveManagerTest : public FileStoreTest
{
protected:
    // Order matters: the scene must be registered before Start(0) can load it, and instance() has
    // a manager to return only once the scene's builder has added the component.
    SaveManagerTest()
    {
        loop.runtime().RegisterScene(0, "Boot", [](Engine::Scene& i_scene) {
            i_scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        });
        loop.Start(0);
        manager = SaveManager::instance();
        manager->SetUploader(&uploader);
        manager->SetCypher(profilePass);
    }
    // The time scale is global, so the 0 set by the cooldown test would otherwise stop the clock
    // for the tests that run after it.
    ~SaveManagerTest() override { Engine::Time::SetTimeScale(1); }

    std::unique_ptr<SaveObject> ServerProfile(const char* i_json)
    {
        auto parsed = SaveObject::FromJson(i_json);
        EXPECT_TRUE(parsed);
        return std::make_unique<SaveObject>(std::move(*parsed));
    }

    Engine::HeadlessLoop loop;
    SaveManager* manager = nullptr;
    CountingUploader uploader;
};

} // namespace

TEST_F(SaveManagerTest, OneUploadPerCooldownAndNoneWhenIdle)
{
    EXPECT_FALSE(SaveManager::exists()) << "no profile yet";
    manager->RequestSave();
    manager->ForceSave();
    loop.RunFor(5);
    EXPECT_EQ(uploader.uploads, 0) << "nothing to upload before the server profile arrives";

    manager->LoadSaveFromServer(ServerProfile(R"({"countryIso":"DE"})"));
    EXPECT_TRUE(SaveManager::exists());
    for (int i = 0; i < 3; ++i)
        manager->RequestSave();
    loop.RunFrames(4);
    EXPECT_EQ(uploader.uploads, 1) << "the earlier requests and these three coalesce";
    EXPECT_EQ(manager->saveCounter, 0);

    // Two requests 100 s apart share one upload. At 100 + 49 = 149 s it is still held back and at
    // 151 s it is out, so the wait counts from the previous upload; counted from the second
    // request, only 51 s would have passed.
    manager->RequestSave();
    loop.RunFor(100);
    manager->RequestSave();
    loop.RunFor(49);
    EXPECT_EQ(uploader.uploads, 1) << "within the cooldown";
    loop.RunFor(2);
    EXPECT_EQ(uploader.uploads, 2) << "once the cooldown is over";

    loop.RunFor(900);
    EXPECT_EQ(uploader.uploads, 2) << "an idle profile is never uploaded";
    manager->RequestSave();
    loop.RunFrames(3);
    EXPECT_EQ(uploader.uploads, 3) << "the next request after a long idle goes out at once";
}

TEST_F(SaveManagerTest, CooldownRunsOnRealTime)
{
    manager->LoadSaveFromServer(ServerProfile("{}"));
    manager->RequestSave();
    loop.RunFrames(3);
    ASSERT_EQ(uploader.uploads, 1);
    Engine::Time::SetTimeScale(0);
    manager->RequestSave();
    loop.RunFor(151);
    EXPECT_EQ(uploader.uploads, 2) << "a stopped game clock does not stretch the cooldown";
}

TEST_F(SaveManagerTest, PauseAndQuitUploadOnTopOfTheLoop)
{
    manager->LoadSaveFromServer(ServerProfile("{}"));
    // No save is requested before the pause, so the single upload counted next can come from the
    // pause alone.
    loop.RunFrames(2);
    loop.runtime().SetApplicationPaused(true);
    loop.RunFrames(1);
    EXPECT_EQ(uploader.uploads, 1);
    loop.runtime().SetApplicationPaused(false);
    loop.RunFrames(1);
    EXPECT_EQ(uploader.uploads, 1) << "resuming does not upload";

    manager->RequestSave();
    loop.RunFrames(3);
    EXPECT_EQ(uploader.uploads, 2) << "the loop was not reset by the pause";

    // The previous upload was a moment ago, so this one shows that quitting does not wait for the
    // cooldown.
    loop.runtime().RequestQuit();
    loop.RunFrames(1);
    EXPECT_EQ(uploader.uploads, 3);
}

TEST_F(SaveManagerTest, SecondServerProfileIsIgnored)
{
    // The two profiles differ in country and in pib, 40 against 1, so a replaced or a merged
    // profile would both show in the checks below.
    manager->LoadSaveFromServer(ServerProfile(R"({"countryIso":"DE","pgs":{"pib":40}})"));
    ::PiggyBankSave* held = &manager->saveObject()->PiggyBankSave();
    manager->LoadSaveFromServer(ServerProfile(R"({"countryIso":"FR","pgs":{"pib":1}})"));
    EXPECT_EQ(manager->saveObject()->countryIso, "DE");
    EXPECT_EQ(&manager->saveObject()->PiggyBankSave(), held) << "references into the profile stay valid";
    manager->RequestSave();
    loop.RunFrames(3);
    EXPECT_EQ(uploader.uploads, 1) << "one save loop, not two";
    EXPECT_NE(uploader.lastBody.find("\"pib\":40"), std::string::npos);
}

TEST_F(SaveManagerTest, KeyedLocalCopyRoundTripsAndFallsBackToAnEmptyProfile)
{
    manager->LoadSaveFromServer(ServerProfile(R"({"countryIso":"DE","wb":true,"pgs":{"pib":40}})"));
    manager->saveObject()->RateSave().userHasRated = true;
    manager->SaveFileToDisk();
    // The file is written on the shared thread pool; reading it before the pool is idle could miss
    // it.
    Platform::ThreadPool::Shared().WaitIdle();
    const std::string onDisk = ReadBytes(SavePath("mdata"));
    EXPECT_EQ(onDisk.find("countryIso"), std::string::npos) << "keyed, not plain";

    // Replaces the manager as a restart would. The pass phrase has to be set before
    // LoadSaveFromDisk, which needs it to read the file. Use the returned pointer only until the
    // next reload, which destroys the manager it came from.
    auto reload = [this](const std::string& i_cypher) {
        Engine::Destroy(manager->gameObject());
        manager = SaveManager::SpawnInstance();
        manager->SetCypher(i_cypher);
        manager->SetUploader(&uploader);
        manager->LoadSaveFromDisk();
        return manager->saveObject();
    };
    SaveObject* copy = reload(profilePass);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->countryIso, "DE");
    EXPECT_TRUE(copy->wb);
    EXPECT_EQ(copy->pgs->pib, 40);
    EXPECT_TRUE(copy->rateSave->userHasRated) << "the after-read hook ran";
    EXPECT_TRUE(SaveManager::exists());
    copy->trackingSave().ftueSpinNumber = 3;
    manager->RequestSave();
    loop.RunFrames(3);
    EXPECT_EQ(uploader.uploads, 1) << "the save loop runs for a profile from disk too";

    copy = reload("another pass phrase entirely!!");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->countryIso, "");
    ASSERT_NE(copy->rateSave, nullptr) << "a new empty profile on which the after-read hook ran";
    EXPECT_EQ(copy->rateSave->userLastSeen.Get(), -1);
    EXPECT_FALSE(std::filesystem::exists(SavePath("mdata"))) << "an unreadable copy is dropped";

    copy = reload("");
    copy->wb = true;
    manager->SaveFileToDisk();
    // The previous reload already removed the file, so one found here could only come from this
    // save; waiting gives a queued write the time to show up.
    Platform::ThreadPool::Shared().WaitIdle();
    EXPECT_FALSE(std::filesystem::exists(SavePath("mdata"))) << "never written without a pass phrase";
    EXPECT_TRUE(Engine::Debug::HasLine("no profile pass phrase"));
}
