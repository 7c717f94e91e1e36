#pragma once

// The hand-over between the game and its notifier helper (reelvault-notifier): the channels and the
// notifications waiting for their time, one JSON file in the notifications folder, replaced atomically
// and read or changed only under the folder's data lock. The helper holds the instance lock for as
// long as it runs, so there is never more than one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Platform::PendingNotifications {

inline constexpr const char* kPendingFile = "pending.json";
inline constexpr const char* kDataLockFile = "pending.lock";
inline constexpr const char* kInstanceLockFile = "notifier.lock";
inline constexpr const char* kLogFile = "notifier.log";

struct Channel
{
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;
};

struct Entry
{
    int64_t id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    int64_t fireAt = 0;      // Unix seconds, UTC: what the helper waits for
    std::string fireAtLocal; // the wall-clock time it was given, for people reading the file
};

struct State
{
    std::vector<Channel> channels;
    std::vector<Entry> notifications;

    const Channel* FindChannel(const std::string& i_id) const;
    int64_t NextId() const;
};

std::string ToJson(const State& i_state);
// None, with the reason, for a text that is not the file's form; unknown keys are ignored.
std::optional<State> FromJson(const std::string& i_text, std::string* o_error = nullptr);

// An absent file is an empty state; an unreadable or malformed one is none, with the reason.
std::optional<State> Read(const std::filesystem::path& i_folder, std::string* o_error = nullptr);
// Replaced through a temporary file that is flushed and renamed: a reader sees the old state or the new.
bool Write(const std::filesystem::path& i_folder, const State& i_state, std::string* o_error = nullptr);

// An exclusive flock(2) on a file of the folder, released when it goes (or with close of its fd).
class FileLock
{
public:
    // Waits for the lock unless i_wait is false; held() says whether it was taken.
    FileLock(const std::filesystem::path& i_file, bool i_wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd >= 0; }
    // Gives the locked descriptor away (to a child process); the caller closes it.
    int Release();

private:
    int fd = -1;
};

// The wall-clock text of Unix seconds in the local zone, "2026-12-23T05:00:00".
std::string LocalTimeText(int64_t i_unixSeconds);

} // namespace Platform::PendingNotifications
