/*
 * Keeps the app's channels and waiting notifications in one JSON file and supplies the file lock
 * that lets two processes take turns on it. Neither Read nor Write takes that lock, so a change
 * runs in a fixed order: hold the lock, Read the State, alter it, Write it back, release. Read
 * parses through FromJson and Write formats through ToJson, so a new field has to be added to
 * both. Failures come back as an empty optional or false, with a reason when the caller passed a
 * string for it.
 */
#include "platform/notifications/pending_notifications.h"

#include "engine/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/file.h>
#include <type_traits>
#include <unistd.h>

namespace Platform::PendingNotifications {
namespace {

using nlohmann::json;

// Texts come from features and their sheets: invalid UTF-8 is replaced rather than refused, so a reminder
// still reaches the player.
std::string Dump(const json& i_json)
{
    // The false leaves non-ASCII text readable instead of escaping it. Under the library's default
    // strict handler one bad byte would make dump throw.
    return i_json.dump(2, ' ', false, json::error_handler_t::replace);
}

// Fails only when the key is present with an unusable value. Whole-number fields are range-tested
// first, because get<T> would silently convert 3.7 or an oversized number; strings rely on get<T>
// throwing. For an int field, 3000000000 exceeds 2147483647 and is refused.
template <class T> bool Take(const json& i_object, const char* i_key, T& o_value, std::string* o_error)
{
    const auto found = i_object.find(i_key);
    if (found == i_object.end()) return true; // absent keys keep their defaults
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // The file holds whole numbers only: a fraction, or a number beyond the field's range (a damaged
        // or edited file), has no sound conversion.
        const bool inRange =
            found->is_number_unsigned()  ? found->get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())
            : found->is_number_integer() ? found->get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                                               found->get<int64_t>() <= int64_t(std::numeric_limits<T>::max())
                                         : false;
        if (!inRange) {
            if (o_error) *o_error = std::string("\"") + i_key + "\" is not a whole number in range";
            return false;
        }
    }
    try {
        o_value = found->get<T>();
        return true;
    } catch (const json::exception&) {
        if (o_error) *o_error = std::string("\"") + i_key + "\" has the wrong type";
        return false;
    }
}

// Takes the reason from errno, so a call that may change errno, such as close or unlink, has to
// come after it.
std::string Why(const char* i_what, const std::filesystem::path& i_file)
{
    return std::string(i_what) + " " + i_file.string() + ": " + std::strerror(errno);
}

} // namespace

// The first of two channels with the same id wins. The pointer leads into the channels vector and
// can go stale once that vector changes.
const Channel* State::FindChannel(const std::string& i_id) const
{
    const auto found =
        std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == i_id; });
    return found == channels.end() ? nullptr : &*found;
}

// Ids 3 and 7 give 8, and an empty list gives 1. Counting the entries instead would give 3 in the
// first case, an id already taken.
int64_t State::NextId() const
{
    int64_t highest = 0;
    for (const Entry& entry : notifications)
        highest = std::max(highest, entry.id);
    return highest + 1;
}

std::string ToJson(const State& i_state)
{
    json channels = json::array();
    for (const Channel& c : i_state.channels)
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    json notifications = json::array();
    for (const Entry& e : i_state.notifications)
        notifications.push_back({{"id", e.id},
                                 {"channel", e.channel},
                                 {"title", e.title},
                                 {"text", e.text},
                                 {"smallIcon", e.smallIcon},
                                 {"largeIcon", e.largeIcon},
                                 {"fireAt", e.fireAt},
                                 {"fireAtLocal", e.fireAtLocal}});
    return Dump({{"version", 1}, {"channels", channels}, {"notifications", notifications}}) + "\n";
}

std::optional<State> FromJson(const std::string& i_text, std::string* o_error)
{
    const json root = Engine::ParseJsonText<json>(i_text).value;
    if (root.is_discarded() || !root.is_object()) {
        if (o_error) *o_error = "not a JSON object";
        return std::nullopt;
    }
    State state;
    const auto channels = root.find("channels");
    const auto notifications = root.find("notifications");
    if ((channels != root.end() && !channels->is_array()) ||
        (notifications != root.end() && !notifications->is_array())) {
        if (o_error) *o_error = "\"channels\" and \"notifications\" must be arrays";
        return std::nullopt;
    }
    if (channels != root.end())
        for (const json& item : *channels) {
            Channel c;
            // The object test comes first because find on a number or string yields end(), which
            // Take reads as an absent key: a stray value would become a default channel. The chain
            // stops at the first bad key, so the reason names that one.
            if (!item.is_object() || !Take(item, "id", c.id, o_error) ||
                !Take(item, "name", c.name, o_error) || !Take(item, "description", c.description, o_error) ||
                !Take(item, "importance", c.importance, o_error)) {
                if (o_error && o_error->empty()) *o_error = "a channel is not an object";
                return std::nullopt;
            }
            state.channels.push_back(std::move(c));
        }
    if (notifications != root.end())
        for (const json& item : *notifications) {
            Entry e;
            if (!item.is_object() || !Take(item, "id", e.id, o_error) ||
                !Take(item, "channel", e.channel, o_error) || !Take(item, "title", e.title, o_error) ||
                !Take(item, "text", e.text, o_error) || !Take(item, "smallIcon", e.smallIcon, o_error) ||
                !Take(item, "largeIcon", e.largeIcon, o_error) || !Take(item, "fireAt", e.fireAt, o_error) ||
                !Take(item, "fireAtLocal", e.fireAtLocal, o_error)) {
                if (o_error && o_error->empty()) *o_error = "a notification is not an object";
                // One bad entry rejects the whole text. If it were skipped, the next Write of the
                // returned state would drop it for good.
                return std::nullopt;
            }
            state.notifications.push_back(std::move(e));
        }
    return state;
}

std::optional<State> Read(const std::filesystem::path& i_folder, std::string* o_error)
{
    const std::filesystem::path file = i_folder / kPendingFile;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) return State{};
        if (o_error) *o_error = Why("cannot open", file);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), o_error);
}

bool Write(const std::filesystem::path& i_folder, const State& i_state, std::string* o_error)
{
    std::error_code error;
    // The error is not looked at here: without the folder the open below fails and reports it.
    std::filesystem::create_directories(i_folder, error);
    const std::filesystem::path file = i_folder / kPendingFile;
    const std::filesystem::path temporary = i_folder / (std::string(kPendingFile) + ".tmp");
    const std::string text = ToJson(i_state);
    // Truncation clears what an interrupted write may have left. The name is fixed, so two writers
    // at once would share this file; the data lock keeps them apart.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (o_error) *o_error = Why("cannot create", temporary);
        return false;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text, so the loop continues from what was accepted. A
        // signal causes a retry; any other failure leaves written short, which the next check
        // catches.
        const ssize_t wrote = ::write(fd, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        written += static_cast<std::size_t>(wrote);
    }
    // The data must be on disk before the rename, or a power loss could leave the new name on an
    // empty or partial file.
    const bool flushed = written == text.size() && ::fsync(fd) == 0;
    if (!flushed && o_error) *o_error = Why("cannot write", temporary);
    ::close(fd);
    // The temporary file sits in the same folder because rename replaces atomically only within
    // one file system. After a failed flush the rename is skipped, so the previous file stays as
    // it was.
    if (!flushed || ::rename(temporary.c_str(), file.c_str()) != 0) {
        if (flushed && o_error) *o_error = Why("cannot replace", file);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

FileLock::FileLock(const std::filesystem::path& i_file, bool i_wait)
{
    std::error_code error;
    std::filesystem::create_directories(i_file.parent_path(), error);
    fd = ::open(i_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    int locked = -1;
    // A signal can interrupt the wait, which is then resumed. Without waiting, a lock held
    // elsewhere fails with a different errno and ends the loop at once.
    do
        locked = ::flock(fd, LOCK_EX | (i_wait ? 0 : LOCK_NB));
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        fd = -1;
    }
}

FileLock::~FileLock()
{
    if (fd >= 0) ::close(fd);
}

// Clearing fd keeps the destructor from closing the descriptor, so the lock lasts until the last
// duplicate of it is closed. The descriptor was opened close-on-exec, so a child that runs another
// program keeps it only if that flag is cleared, as dup2 does. Gives -1 when no lock was held.
int FileLock::Release()
{
    const int given = fd;
    fd = -1;
    return given;
}

std::string LocalTimeText(int64_t i_unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(i_unixSeconds);
    std::tm local{};
    // A year too large for std::tm makes the conversion fail, which gives an empty text.
    if (!::localtime_r(&t, &local)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace Platform::PendingNotifications
