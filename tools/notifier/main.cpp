// reelvault-notifier: shows the game's reminders while the game is in the background or closed. The game
// hands notifications over in a file of its notifications folder (platform/notifications/
// pending_notifications.h) and starts this helper; it looks at the file and the clock once per tick,
// shows each notification whose time has come through the desktop's notification service
// (org.freedesktop.Notifications on the session bus) and takes it out of the file, and ends once
// nothing is pending. Without a bus, a notification stays pending and the helper tries again later.
#include "platform/notifications/pending_notifications.h"

#include <gio/gio.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

namespace Pending = Platform::PendingNotifications;

constexpr std::uintmax_t kLogLimitBytes = 64 * 1024;

struct Options
{
    std::filesystem::path folder;
    int lockFd = -1;
    double tickSeconds = 1.0;
};

class Log
{
public:
    explicit Log(const std::filesystem::path& i_folder) : file(i_folder / Pending::kLogFile)
    {
        std::error_code error;
        // Kept short: a log nobody reads must not grow for ever.
        if (std::filesystem::file_size(file, error) > kLogLimitBytes) std::filesystem::remove(file, error);
    }

    void Line(const std::string& i_text) const
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        if (FILE* out = std::fopen(file.c_str(), "a")) {
            std::fprintf(out, "%s reelvault-notifier[%d]: %s\n", stamp, static_cast<int>(getpid()),
                         i_text.c_str());
            std::fclose(out);
        }
    }

private:
    std::filesystem::path file;
};

// The connection to the session bus, made when first needed and again after it is lost.
class SessionBus
{
public:
    explicit SessionBus(const Log& i_log) : log(i_log) {}
    ~SessionBus()
    {
        if (connection) g_object_unref(connection);
    }

    GDBusConnection* Get()
    {
        if (connection && g_dbus_connection_is_closed(connection)) {
            g_object_unref(connection);
            connection = nullptr;
        }
        if (connection) return connection;
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (address)
            connection = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
        g_free(address);
        if (!connection) {
            Complain(std::string("no session bus: ") + (error ? error->message : "unknown error"));
            g_clear_error(&error);
        }
        return connection;
    }

    // Said once per run: a missing bus is retried every tick.
    void Complain(const std::string& i_why)
    {
        if (complained) return;
        complained = true;
        log.Line(i_why + "; the notifications stay pending");
    }

private:
    const Log& log;
    GDBusConnection* connection = nullptr;
    bool complained = false;
};

std::string ValidUtf8(const std::string& i_text)
{
    gchar* valid = g_utf8_make_valid(i_text.c_str(), static_cast<gssize>(i_text.size()));
    std::string result = valid;
    g_free(valid);
    return result;
}

// Importance 1-5 as the freedesktop urgency 0 (low), 1 (normal), 2 (critical).
guchar Urgency(int i_importance)
{
    return i_importance <= 2 ? 0 : i_importance >= 5 ? 2 : 1;
}

bool Show(SessionBus& i_bus, const Pending::Entry& i_entry, const Pending::Channel* i_channel)
{
    GDBusConnection* connection = i_bus.Get();
    if (!connection) return false;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "urgency",
                          g_variant_new_byte(Urgency(i_channel ? i_channel->importance : 3)));
    if (!i_entry.largeIcon.empty())
        g_variant_builder_add(&hints, "{sv}", "image-path",
                              g_variant_new_string(ValidUtf8(i_entry.largeIcon).c_str()));
    g_variant_builder_add(&hints, "{sv}", "x-reelvault-channel",
                          g_variant_new_string(ValidUtf8(i_entry.channel).c_str()));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", "Reelvault", 0u, ValidUtf8(i_entry.smallIcon).c_str(),
                      ValidUtf8(i_entry.title).c_str(), ValidUtf8(i_entry.text).c_str(), &actions, &hints,
                      -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!reply) {
        i_bus.Complain(std::string("the notification service did not answer: ") +
                       (error ? error->message : "unknown error"));
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// One look at the file and the clock. False when the helper should end.
bool Tick(const Options& i_options, const Log& i_log, SessionBus& i_bus, int& io_lockFd)
{
    Pending::FileLock data(i_options.folder / Pending::kDataLockFile, true);
    std::string why;
    std::optional<Pending::State> state = Pending::Read(i_options.folder, &why);
    if (!state) {
        // The game starts the file afresh at its next hand-over; nothing here can be shown.
        i_log.Line("the pending notifications cannot be read (" + why + "); ending");
        return false;
    }
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    bool changed = false;
    for (auto entry = state->notifications.begin(); entry != state->notifications.end();) {
        if (entry->fireAt <= now && Show(i_bus, *entry, state->FindChannel(entry->channel))) {
            i_log.Line("shown notification " + std::to_string(entry->id));
            entry = state->notifications.erase(entry);
            changed = true;
        } else {
            ++entry;
        }
    }
    if (changed && !Pending::Write(i_options.folder, *state, &why))
        i_log.Line("the file was not updated: " + why);
    if (!state->notifications.empty()) return true;
    // Let the instance go while the data lock is still ours: a hand-over after this starts a new helper.
    close(io_lockFd);
    io_lockFd = -1;
    return false;
}

bool ParseOptions(int argc, char** argv, Options& o_options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        char* end = nullptr;
        errno = 0;
        if (key == "--folder") {
            o_options.folder = value;
        } else if (key == "--lock-fd") {
            const long fd = std::strtol(value, &end, 10);
            if (errno || *end || fd < 0 || fd > 1024) return false;
            o_options.lockFd = static_cast<int>(fd);
        } else if (key == "--tick") {
            const double seconds = std::strtod(value, &end);
            if (errno || *end || !(seconds >= 0.01 && seconds <= 60)) return false;
            o_options.tickSeconds = seconds;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !o_options.folder.empty() && o_options.folder.is_absolute();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: reelvault-notifier --folder /ABSOLUTE/FOLDER [--lock-fd N] [--tick SECONDS]\n");
        return 2;
    }
    const Log log(options.folder);
    int lockFd = options.lockFd;
    if (lockFd < 0) {
        // Started by hand: take the instance lock, or leave the work to the helper that holds it.
        Pending::FileLock instance(options.folder / Pending::kInstanceLockFile, false);
        if (!instance.held()) return 0;
        lockFd = instance.Release();
    } else if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        log.Line("the instance lock given is not held; ending");
        return 1;
    }
    log.Line("waiting for the pending notifications");
    SessionBus bus(log);
    const auto tick = std::chrono::duration<double>(options.tickSeconds);
    while (Tick(options, log, bus, lockFd))
        std::this_thread::sleep_for(tick);
    if (lockFd >= 0) close(lockFd);
    log.Line("nothing is pending; ending");
    return 0;
}
