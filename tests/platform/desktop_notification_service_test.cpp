/*
 * Runs the notifier program on a temporary folder and follows a notification from the service
 * through the pending file to the helper process and the session bus. That folder is what service
 * and helper share: it holds the pending notifications, the instance lock and the helper's log.
 * Sending adds to the file and sees to it that a helper runs; cancelling empties it, which makes
 * the helper end by itself. Tests call Make first, since sending needs its registered channel, and
 * keep the helper's pid so that TearDown can wait for it. The last test skips the processes and
 * checks the file's format alone.
 */
#include "platform/notifications/desktop_notification_service.h"
#include "platform/notifications/pending_notifications.h"

#include "notification_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Platform::DesktopNotificationOptions;
using Platform::DesktopNotificationService;
using Platform::LocalNotification;
namespace Pending = Platform::PendingNotifications;

namespace {

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Fills in both icons and turns the instant into local wall-clock time, the form the service
// takes. The pending file holds Unix seconds again, so tests can compare with the number they
// passed in.
LocalNotification At(int64_t i_unixSeconds, std::string i_title = "Daily Reward",
                     std::string i_text = "Come back!")
{
    LocalNotification notification;
    notification.title = std::move(i_title);
    notification.text = std::move(i_text);
    notification.smallIcon = "small_icon";
    notification.largeIcon = "large_icon";
    notification.fireTime = Platform::ToLocalTime(i_unixSeconds);
    return notification;
}

bool ProcessAlive(pid_t i_pid)
{
    // Signal 0 delivers nothing and only asks whether the process exists. The check for a positive
    // pid matters because kill treats 0 and negative numbers as groups of processes. An exited
    // child that nobody has collected still counts as existing.
    return i_pid > 0 && ::kill(i_pid, 0) == 0;
}

// A file that doesn't exist reads as empty text, so a test can poll the log before the helper has
// created it.
std::string ReadText(const std::filesystem::path& i_file)
{
    std::ifstream in(i_file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class DesktopNotificationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs apart; a folder left by an earlier process
        // with the same id is removed below.
        folder = std::filesystem::temp_directory_path() /
                 ("rv-notify-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override
    {
        // The helper outlives the service, so resetting the service wouldn't stop it. Cancel
        // first, then wait, and remove the folder last, since the helper works in it until it
        // ends.
        if (service) service->CancelAllNotifications();
        // The helper notices the empty file at its next look and ends.
        if (helper > 0) WaitForExit(helper, 5s);
        service.reset();
        std::filesystem::remove_all(folder);
    }

    // Starts a service on the test's folder. A second call stands for the next run of the game:
    // the new service finds what the earlier one left in the same files.
    void Make(std::optional<std::string> i_busAddress)
    {
        DesktopNotificationOptions options;
        options.folder = folder;
        options.helperPath = std::filesystem::path(REELVAULT_BINARY_DIR) / "reelvault-notifier";
        options.sessionBusAddress = std::move(i_busAddress);
        // The helper looks at its file every 50 ms, so the short waits in these tests span many
        // looks.
        options.helperTickSeconds = 0.05;
        service = std::make_unique<DesktopNotificationService>(std::move(options));
        service->RegisterChannel({"channel_id", "Default Channel", "Generic notifications",
                                  Platform::NotificationImportance::Default});
    }

    // Collects the helper when this process is still its parent; polls otherwise.
    bool WaitForExit(pid_t i_pid, std::chrono::milliseconds i_limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + i_limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Collecting comes first because an exited child still answers ProcessAlive until
            // then. A negative result means it isn't our child or was collected before, and only
            // then does the pid check decide. Waiting twice for the same helper therefore succeeds
            // at once.
            const pid_t reaped = ::waitpid(i_pid, &status, WNOHANG);
            if (reaped == i_pid || (reaped < 0 && !ProcessAlive(i_pid))) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // An unreadable file fails the test but still returns an empty state, so the checks after it
    // can run.
    Pending::State State() const
    {
        std::string why;
        std::optional<Pending::State> state = Pending::Read(folder, &why);
        EXPECT_TRUE(state) << why;
        return state.value_or(Pending::State{});
    }

    std::filesystem::path folder;
    std::unique_ptr<DesktopNotificationService> service;
    pid_t helper = -1;
};

TEST_F(DesktopNotificationServiceTest, HandsOverInTheFileAndCancelEmptiesItAndEndsTheHelper)
{
    Make("unix:path=/nonexistent/rv-no-bus");
    // An hour away, so nothing falls due during the test and only a cancel can empty the file.
    const int64_t later = Now() + 3600;
    EXPECT_TRUE(service->SendNotification(At(later), "channel_id"));
    EXPECT_TRUE(service->SendNotification(At(later + 60, "Daily Bonus", "Claim it"), "channel_id"));

    const Pending::State state = State();
    ASSERT_EQ(state.channels.size(), 1u);
    EXPECT_EQ(state.channels[0].name, "Default Channel");
    EXPECT_EQ(state.channels[0].description, "Generic notifications");
    ASSERT_EQ(state.notifications.size(), 2u);
    EXPECT_EQ(state.notifications[0].title, "Daily Reward");
    EXPECT_EQ(state.notifications[0].text, "Come back!");
    EXPECT_EQ(state.notifications[0].smallIcon, "small_icon");
    EXPECT_EQ(state.notifications[0].largeIcon, "large_icon");
    // The local wall-clock time given comes back as the same instant.
    EXPECT_EQ(state.notifications[0].fireAt, later);
    EXPECT_EQ(state.notifications[1].fireAt, later + 60);
    EXPECT_NE(state.notifications[0].id, state.notifications[1].id);

    // One helper for both, holding the instance lock.
    helper = service->helperPid();
    ASSERT_GT(helper, 0);
    // A lock that can't be had shows that the helper holds it. The temporary is gone at the end of
    // the statement, so it doesn't keep a later helper out.
    EXPECT_FALSE(Pending::FileLock(folder / Pending::kInstanceLockFile, false).held());

    service->CancelAllNotifications();
    EXPECT_TRUE(State().notifications.empty());
    EXPECT_EQ(State().channels.size(), 1u) << "channels stay registered";
    EXPECT_TRUE(WaitForExit(helper, 5s)) << "the helper should end once nothing is pending";
    EXPECT_TRUE(Pending::FileLock(folder / Pending::kInstanceLockFile, false).held());

    // The next hand-over (the next pause) starts a helper again.
    EXPECT_TRUE(service->SendNotification(At(later), "channel_id"));
    const pid_t next = service->helperPid();
    EXPECT_GT(next, 0);
    EXPECT_NE(next, helper);
    // TearDown has to wait for the second helper; the first was collected above.
    helper = next;
}

TEST_F(DesktopNotificationServiceTest, RefusesAnUnknownChannelAndHealsADamagedFile)
{
    Make(std::nullopt);
    EXPECT_FALSE(service->SendNotification(At(Now() + 3600), "no_such_channel"));
    EXPECT_TRUE(State().notifications.empty());
    EXPECT_LT(service->helperPid(), 0) << "nothing pending, no helper";

    // Cut off in the middle of the JSON. The temporary stream closes at the end of the statement,
    // so the damage is on disk before the next send.
    std::ofstream(folder / Pending::kPendingFile) << "{\"notifications\": 7";
    // Sending must refuse a file it can't read and not replace it; only registering a channel
    // starts it afresh.
    EXPECT_FALSE(service->SendNotification(At(Now() + 3600), "channel_id"));
    // Registering the channel again (as every start does) starts the file afresh.
    service->RegisterChannel({"channel_id", "Default Channel", "Generic notifications",
                              Platform::NotificationImportance::Default});
    EXPECT_TRUE(service->SendNotification(At(Now() + 3600), "channel_id"));
    EXPECT_EQ(State().notifications.size(), 1u);
    helper = service->helperPid();
}

TEST_F(DesktopNotificationServiceTest, WithoutABusTheNotificationStaysPendingAndIsLoggedOnce)
{
    Make("unix:path=" + (folder / "no-bus-here").string());
    // Due at once, so the helper tries to show it on its first looks and finds no bus.
    ASSERT_TRUE(service->SendNotification(At(Now()), "channel_id"));
    helper = service->helperPid();
    ASSERT_GT(helper, 0);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (ReadText(folder / Pending::kLogFile).find("stay pending") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    // Many more ticks past its time.
    std::this_thread::sleep_for(500ms);
    // About ten ticks later the helper must still run and keep the notification, without writing
    // the same line again.
    EXPECT_TRUE(ProcessAlive(helper));
    EXPECT_EQ(State().notifications.size(), 1u);
    const std::string log = ReadText(folder / Pending::kLogFile);
    const auto first = log.find("stay pending");
    ASSERT_NE(first, std::string::npos) << log;
    // The search resumes one character after the first hit, so any second message would be found.
    EXPECT_EQ(log.find("stay pending", first + 1), std::string::npos) << log;
}

TEST_F(DesktopNotificationServiceTest, HelperShowsOnTheSessionBusAtTheFireTimeEvenAfterTheGameIsGone)
{
    if (!Testing::NotificationBus::DaemonAvailable()) GTEST_SKIP() << "no dbus-daemon on this machine";
    Testing::NotificationBus bus;
    ASSERT_TRUE(bus.ready()) << "the private bus did not come up: " << bus.why();
    Make(bus.address());
    // Withdrawn before its time (the game came back): never shown, though its time passes below.
    ASSERT_TRUE(service->SendNotification(At(Now() + 1, "Daily Bonus", "withdrawn"), "channel_id"));
    service->CancelAllNotifications();
    // One second after the withdrawn one, so by the time this shows, the other's time has passed
    // as well.
    const int64_t fireAt = Now() + 2;
    ASSERT_TRUE(service->SendNotification(
        At(fireAt, "Payout available", "Tap to claim your money! You can get 5$!"), "channel_id"));
    ASSERT_TRUE(service->SendNotification(At(Now() + 3600, "Win real money!", "later"), "channel_id"));
    helper = service->helperPid();
    // The game closes: the helper goes on by itself.
    service.reset();
    EXPECT_TRUE(bus.Received().empty()) << "nothing before its time";

    // Allows 6 seconds for a notification due in 2, leaving room for a slow machine. The next
    // check makes sure it didn't come early.
    ASSERT_TRUE(bus.WaitForCalls(1, 6s));
    EXPECT_GE(Now(), fireAt);
    const Testing::ReceivedNotification shown = bus.Received().at(0);
    EXPECT_EQ(shown.appName, "Reelvault");
    EXPECT_EQ(shown.summary, "Payout available");
    EXPECT_EQ(shown.body, "Tap to claim your money! You can get 5$!");
    // The small icon travels as the application icon and the large one as the image-path hint.
    // Urgency 1 is the normal level, which the channel's default importance turns into.
    EXPECT_EQ(shown.appIcon, "small_icon");
    EXPECT_EQ(shown.hints.at("image-path"), "large_icon");
    EXPECT_EQ(shown.hints.at("urgency"), "1");

    // Shown ones leave the file; the later one still waits, and its helper with it. The helper writes the
    // file back after the call, so give a loaded machine time for it.
    const auto written = std::chrono::steady_clock::now() + 5s;
    while (State().notifications.size() != 1u && std::chrono::steady_clock::now() < written)
        std::this_thread::sleep_for(20ms);
    const Pending::State state = State();
    ASSERT_EQ(state.notifications.size(), 1u);
    EXPECT_EQ(state.notifications[0].title, "Win real money!");
    EXPECT_TRUE(ProcessAlive(helper));
    // Still a single call: neither the withdrawn notification nor the later one has been shown.
    EXPECT_EQ(bus.Received().size(), 1u);

    // The next run of the game withdraws it.
    Make(bus.address());
    // This service never started the helper; emptying the shared file is enough to end it.
    service->CancelAllNotifications();
    EXPECT_TRUE(WaitForExit(helper, 5s));
    EXPECT_EQ(bus.Received().size(), 1u);
}

TEST(PendingNotificationsFile, RefusesWhatIsNotItsFormAndKeepsTextsThatAreNotUtf8)
{
    // The large whole numbers sit one past the limit of their field: 9223372036854775808 for a
    // 64-bit id, 2147483648 for an int importance. The others are broken by shape, type, fraction
    // or size.
    for (const char* text :
         {"", "[]", "{\"channels\": {}}", "{\"notifications\": [{\"fireAt\": \"soon\"}]}",
          "{\"notifications\": [3]}",
          // Numbers that have no whole value in the field's range.
          "{\"notifications\": [{\"id\": 9.4e66}]}", "{\"notifications\": [{\"fireAt\": 1.5}]}",
          "{\"notifications\": [{\"id\": 9223372036854775808}]}",
          "{\"channels\": [{\"id\": \"c\", \"importance\": 2147483648}]}",
          "{\"channels\": [{\"id\": \"c\", \"importance\": -1e300}]}"}) {
        std::string why;
        EXPECT_FALSE(Pending::FromJson(text, &why)) << text;
        // A refusal must also give its reason, which State() prints when a read fails.
        EXPECT_FALSE(why.empty()) << text;
    }
    Pending::State state;
    // The byte 0xff can't occur in UTF-8. Writing and reading back must still work, but what
    // replaces the byte is left open, so only the six characters before it are compared.
    state.notifications.push_back({1, "channel_id", "Bonus \xff", "ok", "", "", 5, ""});
    const std::optional<Pending::State> back = Pending::FromJson(Pending::ToJson(state));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->notifications.size(), 1u);
    EXPECT_EQ(back->notifications[0].title.substr(0, 6), "Bonus ");
    EXPECT_EQ(back->notifications[0].fireAt, 5);
    // The extremes of each field still read.
    const auto extremes =
        Pending::FromJson("{\"channels\": [{\"id\": \"c\", \"importance\": -2147483648}], "
                          "\"notifications\": [{\"id\": 9223372036854775807, \"fireAt\": 0}]}");
    ASSERT_TRUE(extremes);
    EXPECT_EQ(extremes->channels[0].importance, std::numeric_limits<int>::min());
    EXPECT_EQ(extremes->notifications[0].id, std::numeric_limits<int64_t>::max());
}
