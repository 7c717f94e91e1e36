/*
 * Hands reminders to a separate helper process through a file in the data folder. Each change
 * reads the whole file, alters it and writes it back under the data lock, so that the game and the
 * helper don't overwrite each other's work. After a notification is stored, the helper is started
 * unless another one holds the instance lock; that lock is passed on to the new process as an open
 * descriptor. Helpers started here are child processes, so they are collected without waiting
 * whenever the service is used for cancelling, starting or asking for the helper's pid.
 */
#include "platform/notifications/desktop_notification_service.h"

#include "engine/debug.h"
#include "platform/device_folders.h"
#include "platform/notifications/pending_notifications.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Platform {
namespace {

namespace Pending = PendingNotifications;

// The helper's end of the instance lock, as it sees it.
constexpr int HelperLockFd = 3;

void LogWarning(const std::string& i_text)
{
    Engine::Debug::LogWarning("[Notifications] " + i_text);
}

} // namespace

std::chrono::local_seconds ToLocalTime(int64_t i_unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(i_unixSeconds);
    std::tm local{};
    if (!::localtime_r(&t, &local)) return std::chrono::local_seconds(std::chrono::seconds(i_unixSeconds));
    // The zone's offset at that very moment is added, daylight saving included: one hour ahead of
    // UTC, 0 becomes 3600, which reads as 01:00.
    return std::chrono::local_seconds(std::chrono::seconds(i_unixSeconds + local.tm_gmtoff));
}

int64_t ToUnixSeconds(std::chrono::local_seconds i_localTime)
{
    // The wall-clock fields, read as if they were UTC, then placed in the local zone by mktime.
    const std::time_t fields = static_cast<std::time_t>(i_localTime.time_since_epoch().count());
    std::tm local{};
    ::gmtime_r(&fields, &local);
    // gmtime_r has set this to 0, meaning standard time; -1 lets mktime work out whether daylight
    // saving applies on that date. Otherwise summer times would come out an hour off.
    local.tm_isdst = -1;
    return static_cast<int64_t>(::mktime(&local));
}

namespace {
std::atomic<bool> deviceNotifierEnabled{false};
} // namespace

void SetDeviceNotifierEnabled(bool i_enabled)
{
    deviceNotifierEnabled = i_enabled;
}

std::shared_ptr<LocalNotificationService> CreateDeviceNotificationService()
{
    DesktopNotificationOptions options;
    options.folder = DeviceFolders::PersistentDataPath() / "notifications";
    // The switch is read once, here; changing it later does not affect a service already created.
    options.startHelper = deviceNotifierEnabled;
    return std::make_shared<DesktopNotificationService>(std::move(options));
}

DesktopNotificationService::DesktopNotificationService(DesktopNotificationOptions i_options)
    : options(std::move(i_options))
{
    if (options.helperPath.empty()) options.helperPath = DefaultHelperPath();
}

DesktopNotificationService::~DesktopNotificationService()
{
    // The helper outlives the game on purpose; only a finished one is collected here.
    Reap();
}

std::filesystem::path DesktopNotificationService::DefaultHelperPath()
{
    std::error_code error;
    // The link names the running executable, so the result doesn't depend on the working
    // directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "reelvault-notifier";
    return self.parent_path() / "reelvault-notifier";
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& i_channel)
{
    Pending::FileLock lock(options.folder / Pending::kDataLockFile, true);
    std::string why;
    std::optional<Pending::State> state = Pending::Read(options.folder, &why);
    if (!state) {
        // A damaged hand-over file holds nothing that can still be shown: start it afresh.
        LogWarning("the pending notifications could not be read (" + why + "); they are started afresh");
        state.emplace();
    }
    Pending::Channel channel{i_channel.id, i_channel.name, i_channel.description,
                             static_cast<int>(i_channel.importance)};
    // Registering an id again replaces its name, description and importance instead of adding a
    // second channel.
    auto found = std::find_if(state->channels.begin(), state->channels.end(),
                              [&](const Pending::Channel& c) { return c.id == channel.id; });
    if (found != state->channels.end())
        *found = std::move(channel);
    else
        state->channels.push_back(std::move(channel));
    if (!Pending::Write(options.folder, *state, &why)) LogWarning("the channel was not kept: " + why);
}

bool DesktopNotificationService::SendNotification(const LocalNotification& i_notification,
                                                  const std::string& i_channelId)
{
    Pending::FileLock lock(options.folder / Pending::kDataLockFile, true);
    std::string why;
    std::optional<Pending::State> state = Pending::Read(options.folder, &why);
    // Unlike RegisterChannel, this leaves an unreadable file as it is: a fresh state would have no
    // channel to send on anyway.
    if (!state) {
        LogWarning("the pending notifications could not be read (" + why + "); nothing was handed over");
        return false;
    }
    if (!state->FindChannel(i_channelId)) {
        LogWarning("no channel \"" + i_channelId + "\" is registered; the notification was not handed over");
        return false;
    }
    Pending::Entry entry;
    entry.id = state->NextId();
    entry.channel = i_channelId;
    entry.title = i_notification.title;
    entry.text = i_notification.text;
    entry.smallIcon = i_notification.smallIcon;
    entry.largeIcon = i_notification.largeIcon;
    // The helper waits for a moment in UTC; the local text beside it is derived from the same
    // value.
    entry.fireAt = ToUnixSeconds(i_notification.fireTime);
    entry.fireAtLocal = Pending::LocalTimeText(entry.fireAt);
    state->notifications.push_back(std::move(entry));
    if (!Pending::Write(options.folder, *state, &why)) {
        LogWarning("the notification was not handed over: " + why);
        return false;
    }
    // Still under the data lock, so a helper can't decide that nothing is pending between the
    // write and this check. A failed start doesn't change the result, because the notification is
    // already stored.
    if (options.startHelper) EnsureHelper();
    return true;
}

void DesktopNotificationService::CancelAllNotifications()
{
    Pending::FileLock lock(options.folder / Pending::kDataLockFile, true);
    std::string why;
    Pending::State state = Pending::Read(options.folder, &why).value_or(Pending::State{});
    // Nothing pending and no read error means there is nothing to write. With a read error the
    // state is empty too, but the file is then replaced, so that no old reminder can survive in
    // it.
    if (state.notifications.empty() && why.empty()) {
        Reap();
        return;
    }
    // The channels stay registered; only the notifications go.
    state.notifications.clear();
    if (!Pending::Write(options.folder, state, &why))
        LogWarning("the notifications were not withdrawn: " + why);
    Reap();
}

pid_t DesktopNotificationService::helperPid()
{
    Reap();
    return helper;
}

void DesktopNotificationService::Reap()
{
    // waitpid gives 0 while the child still runs. Its pid (just collected) and -1 (no such child)
    // both mean there is nothing left to wait for.
    std::erase_if(finishing, [](pid_t i_pid) { return ::waitpid(i_pid, nullptr, WNOHANG) != 0; });
    // The check for a positive pid matters: waitpid with -1 would collect any child of the game,
    // not just the helper.
    if (helper > 0 && ::waitpid(helper, nullptr, WNOHANG) != 0) helper = -1;
}

void DesktopNotificationService::EnsureHelper()
{
    // A running helper holds the instance lock and reads the file at its next look; one that decided to
    // end did so under the data lock we hold, and has let the instance lock go already.
    Pending::FileLock instance(options.folder / Pending::kInstanceLockFile, false);
    if (!instance.held()) return;
    Reap();

    const std::string path = options.helperPath.string();
    std::vector<std::string> args = {path,
                                     "--folder",
                                     options.folder.string(),
                                     "--lock-fd",
                                     std::to_string(HelperLockFd),
                                     "--tick",
                                     std::to_string(options.helperTickSeconds)};
    // These pointers lead into the strings of args, which must not change or go away before the
    // spawn; the same holds for envp and environment.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    // With a bus address of our own, the inherited one is left out, so the helper finds a single
    // value. 25 is the length of the prefix, equals sign included.
    for (char** variable = environ; *variable; ++variable)
        if (!options.sessionBusAddress || std::strncmp(*variable, "DBUS_SESSION_BUS_ADDRESS=", 25) != 0)
            environment.emplace_back(*variable);
    if (options.sessionBusAddress)
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + *options.sessionBusAddress);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // From here on the descriptor is ours to close. A flock lock belongs to the open file, not to
    // one descriptor, so the helper's duplicate keeps it after our copy is closed.
    const int lockFd = instance.Release();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The locked descriptor becomes the helper's fd 3: the lock is its for as long as it runs.
    posix_spawn_file_actions_adddup2(&actions, lockFd, HelperLockFd);
    // The actions run in the order added: the lock is moved to 3 before descriptors 0 to 2 are
    // replaced and those from 4 up are closed, as its original number may be among them.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, HelperLockFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: closing the game's terminal or a Ctrl-C there leaves the reminders alive.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(lockFd);
    // posix_spawn returns the error number itself. On failure the close above has dropped the last
    // copy of the lock, so the next notification can try again.
    if (spawned != 0) {
        LogWarning("cannot start the notifier " + path + ": " + std::strerror(spawned) +
                   "; the notifications stay pending");
        return;
    }
    // The one before let the instance lock go and is ending; it is collected later.
    if (helper > 0) finishing.push_back(helper);
    helper = pid;
}

} // namespace Platform
