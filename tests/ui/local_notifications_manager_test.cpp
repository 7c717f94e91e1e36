/*
 * Checks how reminders move between the manager's table in memory and the folder of the desktop
 * notification service, using real files and a real helper process but a game clock the tests
 * control. Scheduling fills the table, keyed by title. A pause or a quit hands over the entries
 * that are still ahead, while a resume or a fresh start withdraws them from the folder. Tests
 * first call Spawn, then schedule and pause, and read the folder back; the fixture has to stop the
 * helper before it deletes that folder.
 */
#include "ui/local_notifications_manager.h"

#include "core/timer_utility.h"
#include "platform/notifications/desktop_notification_service.h"
#include "platform/notifications/pending_notifications.h"

#include "../engine/engine_test_fixture.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono_literals;
namespace Pending = Platform::PendingNotifications;
using Manager = LocalNotificationsManager;

class LocalNotificationsManagerTest : public EngineTest
{
protected:
    LocalNotificationsManagerTest()
    {
        // Process id and test name keep test runs that happen at the same time out of each other's
        // folder; the removal below clears what an earlier process with the same id may have left.
        folder = std::filesystem::temp_directory_path() /
                 ("rv-reminders-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        // The clock reads the now field at each call, so a test moves the game's time by changing
        // that field. The lambda holds this, so the destructor has to reset the source.
        TimerUtility::SetUtcSource([this] { return TimerUtility::ConvertToDateTime(now); });
    }
    ~LocalNotificationsManagerTest() override
    {
        // The service is still null if a test stops before Spawn, as the first one does when its
        // file cannot be written.
        if (service) {
            service->CancelAllNotifications();
            // The wait blocks until the helper has exited, so the cancelling comes first: a
            // reminder set for tomorrow must not keep it waiting. It also reaps the child process
            // before its folder goes.
            if (const pid_t helper = service->helperPid(); helper > 0) waitpid(helper, nullptr, 0);
        }
        // The engine goes while the clock and the folder still exist, since its shutdown may use
        // both. The callback list below is static and would otherwise carry a test's listener into
        // the next test.
        loop.reset();
        Manager::OnLocalNotificationsWillSchedule.UnregisterAll();
        TimerUtility::Reset();
        std::filesystem::remove_all(folder);
    }

    Manager* Spawn()
    {
        Platform::DesktopNotificationOptions options;
        options.folder = folder;
        options.helperPath = std::filesystem::path(REELVAULT_BINARY_DIR) / "reelvault-notifier";
        // Nothing of a test reaches a real desktop.
        options.sessionBusAddress = "unix:path=/nonexistent/rv-no-bus";
        // A short tick lets the helper notice a withdrawal quickly, which keeps the wait in the
        // destructor short.
        options.helperTickSeconds = 0.05;
        service = std::make_shared<Platform::DesktopNotificationService>(std::move(options));
        runtime().BeginConstruction();
        Engine::GameObject* object = Engine::GameObject::Create("LocalNotificationsManager");
        Manager* manager = object->AddComponent<Manager>();
        // The service is set before construction ends, so the manager has it when it starts and
        // registers its channel.
        manager->service = service;
        runtime().EndConstruction();
        loop->RunFrames(1);
        return manager;
    }

    void Pause(bool i_paused)
    {
        runtime().SetApplicationPaused(i_paused);
        loop->RunFrames(1);
    }

    std::vector<Pending::Entry> HandedOver() const
    {
        std::string why;
        // An unreadable file fails the test with its reason and then counts as empty. EXPECT is
        // used because gtest's ASSERT macros cannot stand in a function that returns a value.
        const std::optional<Pending::State> state = Pending::Read(folder, &why);
        EXPECT_TRUE(state) << why;
        return state ? state->notifications : std::vector<Pending::Entry>{};
    }

    std::vector<std::string> HandedOverTitles() const
    {
        std::vector<std::string> titles;
        for (const Pending::Entry& entry : HandedOver())
            titles.push_back(entry.title);
        return titles;
    }

    // Real time, so that the helper, which reads the real clock, waits rather than shows.
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::filesystem::path folder;
    std::shared_ptr<Platform::DesktopNotificationService> service;
};

TEST_F(LocalNotificationsManagerTest, StartRegistersTheChannelAndWithdrawsWhatAnEarlierRunLeft)
{
    Pending::State left;
    left.channels.push_back({"channel_id", "Default Channel", "Generic notifications", 3});
    // Due a minute from now, so it disappears because the start withdraws it and not because its
    // time has passed.
    left.notifications.push_back(
        {1, "channel_id", "Daily Reward", "old", "small_icon", "large_icon", now + 60, ""});
    ASSERT_TRUE(Pending::Write(folder, left));

    Spawn();
    const std::optional<Pending::State> state = Pending::Read(folder);
    ASSERT_TRUE(state);
    // The same channel was already in the file, so a count of one shows that registering it again
    // adds no duplicate.
    ASSERT_EQ(state->channels.size(), 1u);
    EXPECT_EQ(state->channels[0].id, "channel_id");
    EXPECT_EQ(state->channels[0].name, "Default Channel");
    EXPECT_EQ(state->channels[0].description, "Generic notifications");
    EXPECT_EQ(state->channels[0].importance, 3);
    EXPECT_TRUE(state->notifications.empty());
}

TEST_F(LocalNotificationsManagerTest, SameTitleTwiceKeepsOneReminderWithTheLaterValues)
{
    Manager* manager = Spawn();
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Bonus", "first", now + 100);
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Bonus", "second", now + 200);
    ASSERT_EQ(manager->ScheduledNotifications.size(), 1u);
    EXPECT_EQ(manager->ScheduledNotifications.at("Daily Bonus").message, "second");
    EXPECT_TRUE(HandedOver().empty()) << "nothing reaches the device while the game is in front";

    Pause(true);
    const std::vector<Pending::Entry> handed = HandedOver();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].text, "second");
    EXPECT_EQ(handed[0].fireAt, now + 200);
    EXPECT_EQ(handed[0].channel, "channel_id");
    EXPECT_EQ(handed[0].smallIcon, "small_icon");
    EXPECT_EQ(handed[0].largeIcon, "large_icon");
}

TEST_F(LocalNotificationsManagerTest, PauseDropsRemindersThatAreDueAndHandsOverTheRestWithLastMinuteOnes)
{
    Manager* manager = Spawn();
    // Three reminders around the limit: at now and at now - 5 they are dropped, at now + 1 the
    // reminder is kept. A reminder must lie strictly after the pause time.
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Payout available", "now", now);
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Reward", "past", now - 5);
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Bonus", "next second", now + 1);
    struct LastMinute
    {
        static void Add()
        {
            Manager::ScheduleLocalNotificationWithUtcTimestamp("Win real money!",
                                                               "Use now your free coins and win big prizes!",
                                                               TimerUtility::CurrentTs() + 24 * 3600);
        }
    };
    // The listener runs during the pause, before the hand-over, so what it schedules is still part
    // of the same batch.
    Manager::OnLocalNotificationsWillSchedule.Register(&LastMinute::Add);

    Pause(true);
    EXPECT_EQ(HandedOverTitles(), (std::vector<std::string>{"Daily Bonus", "Win real money!"}));
    EXPECT_EQ(manager->ScheduledNotifications.count("Payout available"), 0u)
        << "exactly at the pause time: dropped";
    EXPECT_EQ(manager->ScheduledNotifications.count("Daily Reward"), 0u);
    EXPECT_EQ(manager->ScheduledNotifications.size(), 2u);

    // Another pause without a resume between hands nothing over twice.
    Pause(true);
    EXPECT_EQ(HandedOver().size(), 2u);
}

TEST_F(LocalNotificationsManagerTest, ResumeWithdrawsAndTheNextPauseHandsOverWhatIsStillAhead)
{
    Manager* manager = Spawn();
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Bonus", "soon", now + 10);
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Reward", "later", now + 3600);
    Pause(true);
    ASSERT_EQ(HandedOver().size(), 2u);
    EXPECT_TRUE(manager->handedOver());
    const pid_t helper = service->helperPid();
    EXPECT_GT(helper, 0) << "the helper waits for them while the game is away";

    Pause(false);
    EXPECT_TRUE(HandedOver().empty());
    EXPECT_EQ(manager->ScheduledNotifications.size(), 2u) << "the table stays as it was";

    // The bonus was set for 10 s ahead and the clock moves by 10 s, so it is due exactly now and
    // the next pause drops it. With the reward removed, only the new payout reminder is left to
    // hand over.
    now += 10; // the bonus's time comes while the game is in front
    Manager::RemoveNotification("Daily Reward");
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Payout available", "claim", now + 3600);
    Pause(true);
    EXPECT_EQ(HandedOverTitles(), (std::vector<std::string>{"Payout available"}));
}

TEST_F(LocalNotificationsManagerTest, ClosingTheGameInFrontHandsOverAsGoingToTheBackgroundDoes)
{
    Spawn();
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Reward", "tomorrow", now + 86400);
    // No pause comes before the quit; the single frame after it is enough for the hand-over.
    runtime().RequestQuit();
    loop->RunFrames(1);
    EXPECT_EQ(HandedOverTitles(), (std::vector<std::string>{"Daily Reward"}));
}

// A plain TEST without the fixture, so no engine and no manager exist. The static calls have to
// return quietly and must not create a manager.
TEST(LocalNotificationsManagerAbsent, SchedulingAndRemovingDoNothing)
{
    ASSERT_FALSE(Manager::exists());
    Manager::ScheduleLocalNotificationWithUtcTimestamp("Daily Reward", "x", 1);
    Manager::RemoveNotification("Daily Reward");
    EXPECT_FALSE(Manager::exists());
}
