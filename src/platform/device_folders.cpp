/*
 * Answers where saves and cached files belong: a folder set by the app wins, otherwise the
 * environment is read afresh on each call. Both overrides sit in one shared object under one
 * mutex. The code only builds paths and creates no folder.
 */
#include "platform/device_folders.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace Platform {
namespace {

constexpr const char* AppFolderName = "reelvault";

struct Overrides
{
    std::mutex mutex;
    std::filesystem::path data;
    std::filesystem::path cache;
};

Overrides& State()
{
    // A function-local static is built on first use, and the language makes that thread-safe.
    static Overrides overrides;
    return overrides;
}

// The XDG rule: the variable when it holds an absolute path, else the folder under the home.
std::filesystem::path XdgFolder(const char* i_variable, const char* i_homeRelative)
{
    const char* value = std::getenv(i_variable);
    if (value && *value && std::filesystem::path(value).is_absolute())
        return std::filesystem::path(value) / AppFolderName;
    // Without HOME the system's temporary folder stands in, giving for example
    // /tmp/.local/share/reelvault.
    const char* home = std::getenv("HOME");
    const std::filesystem::path base =
        (home && *home) ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / i_homeRelative / AppFolderName;
}

} // namespace

std::filesystem::path DeviceFolders::PersistentDataPath()
{
    {
        // The path is copied out before the lock ends with this block; the environment lookup runs
        // unlocked.
        std::lock_guard lock(State().mutex);
        if (!State().data.empty()) return State().data;
    }
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path DeviceFolders::TemporaryCachePath()
{
    {
        std::lock_guard lock(State().mutex);
        if (!State().cache.empty()) return State().cache;
    }
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

void DeviceFolders::SetPersistentDataPath(const std::filesystem::path& i_folder)
{
    std::lock_guard lock(State().mutex);
    State().data = i_folder;
}

void DeviceFolders::SetTemporaryCachePath(const std::filesystem::path& i_folder)
{
    std::lock_guard lock(State().mutex);
    State().cache = i_folder;
}

} // namespace Platform
