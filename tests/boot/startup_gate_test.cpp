// The boot's waits for the reminders' manager, the profile and the online services, and the come-back
// reminder it hands the reminders' manager at every pause.
#include "../core/boot_fixture.h"
#include "../online/backend_process.h"
#include "../platform/private_device_folders.h"

#include "ads/adjoe_manager.h"
#include "boot/data_master.h"
#include "core/scene_index.h"
#include "core/timer_utility.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"
#include "ui/local_notifications_manager.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using Testing::BackendProcess;

// Adds to the boot fixture a settings file that names a service, and a wait that lets real time
// pass for the network while the game runs on its own clock.
class StartupGateTest : public BootTest
{
protected:
    ~StartupGateTest() override
    {
        ::unsetenv("REELVAULT_CONFIG");
        // The loop ends while the private folders still exist, since members are destroyed only
        // after this body.
        loop.reset();
    }

    // Has to be called before StartBoot, so that the settings are in place when the boot begins. A
    // test that skips it runs without a service.
    void WriteSettings(const std::string& i_rootUrl)
    {
        const std::filesystem::path file = folders.root / "reelvault.toml";
        std::ofstream(file) << "[service]\nroot_url = \"" << i_rootUrl << "\"\napi_key = \""
                            << BackendProcess::ApiKey << "\"\napp_token = \"" << BackendProcess::AppToken
                            << "\"\n[profile]\npass_phrase = \"the gate's pass phrase\"\n"
                            << "[app]\npackage_identifier = \"com.reelvault.game\"\nversion = \"2.10.4\"\n";
        ::setenv("REELVAULT_CONFIG", file.c_str(), 1);
    }

    bool InBootScene() { return runtime().activeSceneIndex() == static_cast<int>(SceneIndex::Preloader); }

    // Frames until the main scene is entered (real time passes for the network); the conditions of the
    // gate as they stood on the first frame of the main scene.
    struct AtEntry
    {
        // All false by default, so a condition counts as met only once it has been read as met.
        bool entered = false, notifications = false, profile = false, internet = false, time = false,
             offerwall = false;
    };
    AtEntry RunUntilMainScene(double i_wallSeconds)
    {
        AtEntry seen;
        // The limit is in real seconds, because answers from the network do not follow the game's
        // clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(i_wallSeconds);
        loop->RunUntil(
            [&] {
                // Without the short sleep, the loop would race through game time before the
                // network had a chance to answer.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return !InBootScene() || std::chrono::steady_clock::now() > deadline;
            },
            1e9);
        // The wait also ends at the deadline, so the scene is checked again here instead of taking
        // the end of the wait as success.
        seen.entered = !InBootScene();
        seen.notifications = LocalNotificationsManager::exists();
        seen.profile = SaveManager::exists();
        // The manager may not exist yet, and a missing one counts as no connection and no valid
        // time.
        const OnlineManager* online = OnlineManager::instance();
        seen.internet = online && online->HasInternet();
        seen.time = online && online->IsCurrentTimeValid();
        seen.offerwall =
            AdjoeManager::instance() && AdjoeManager::instance()->initState == InitState::Initialized;
        return seen;
    }

    Testing::PrivateDeviceFolders folders{"startup-gate"};
};

TEST_F(StartupGateTest, TheComeBackReminderIsRegisteredOnceAndScheduledADayAheadAtEveryPause)
{
    WriteShippedSheets();
    StartBoot();
    // No settings were written, so only the boot wait has to pass; the extra 0.1 s covers the
    // frame that crosses it.
    loop->RunFor(DataMaster::kBootWaitSeconds + 0.1);
    ASSERT_FALSE(InBootScene()) << "without a service the boot does not wait for one";
    ASSERT_TRUE(LocalNotificationsManager::exists());
    EXPECT_EQ(LocalNotificationsManager::OnLocalNotificationsWillSchedule.Count(), 1u);
    EXPECT_FALSE(DataMaster::instance()->notifScheduled);

    // Two rounds show that a second pause replaces the reminder instead of adding another, and
    // that the handler was not lost after the first.
    for (int pause = 0; pause < 2; ++pause) {
        SCOPED_TRACE("pause " + std::to_string(pause));
        // The clock is read before and after the pause because it may move on in between; the
        // reminder's time must lie between the two readings plus 86400 s, which is one day.
        const int64_t before = TimerUtility::CurrentTs();
        runtime().SetApplicationPaused(true);
        loop->RunFrames(1);
        const int64_t after = TimerUtility::CurrentTs();
        const auto& table = LocalNotificationsManager::instance()->ScheduledNotifications;
        ASSERT_EQ(table.size(), 1u);
        const auto& reminder = table.at("Win real money!");
        EXPECT_EQ(reminder.message, "Use now your free coins and win big prizes!");
        EXPECT_GE(reminder.utcTimestamp, before + 86400);
        EXPECT_LE(reminder.utcTimestamp, after + 86400);
        EXPECT_EQ(reminder.group, NotificationGroup::All);
        EXPECT_TRUE(DataMaster::instance()->notifScheduled);
        // Resuming makes the next round a new pause rather than a repeat of the same state.
        runtime().SetApplicationPaused(false);
        loop->RunFrames(1);
    }
}

TEST_F(StartupGateTest, StaysInTheBootSceneWhileTheServiceCannotBeReached)
{
    // A loopback port on which no service is expected to listen.
    WriteSettings("http://127.0.0.1:1");
    WriteShippedSheets();
    StartBoot();
    // Many times the plain boot wait, so it is the missing profile, and not the timer, that holds
    // the scene.
    loop->RunFor(30);
    EXPECT_TRUE(InBootScene());
    EXPECT_FALSE(SaveManager::exists()) << "no profile can arrive";
    // Registered before the profile wait: a pause in the boot scene still schedules the reminder.
    EXPECT_EQ(LocalNotificationsManager::OnLocalNotificationsWillSchedule.Count(), 1u);
}

TEST_F(StartupGateTest, EntersTheMainSceneOnceProfileTimeConnectionAndOfferwallAreReady)
{
    // As a local it is destroyed at the end of the body, before the fixture's destructor runs, so
    // the loop cannot be left for that destructor to reset.
    BackendProcess backend;
    ASSERT_TRUE(backend.running()) << backend.output();
    // The address comes from the running back end, so the settings can be written only after it
    // has started.
    WriteSettings(backend.RootUrl());
    WriteShippedSheets();
    StartBoot();
    const AtEntry seen = RunUntilMainScene(30);
    // Stops here on a timeout, since the flags then describe the boot scene and not the moment of
    // entry.
    ASSERT_TRUE(seen.entered) << "the boot never left scene 0";
    EXPECT_TRUE(seen.notifications);
    EXPECT_TRUE(seen.profile);
    EXPECT_TRUE(seen.internet);
    EXPECT_TRUE(seen.time);
    EXPECT_TRUE(seen.offerwall);
    loop.reset(); // the game's open connections go before the back end, which waits for them
}

} // namespace
