#pragma once

#include <filesystem>

namespace Platform {

// Where the app keeps its files: the persistent data folder (saves) and the cache folder. Desktop
// conventions by default ($XDG_DATA_HOME/reelvault, $XDG_CACHE_HOME/reelvault, else ~/.local/share and
// ~/.cache); a setting can move either. Set once at start-up, read from any thread.
class DeviceFolders
{
public:
    static std::filesystem::path PersistentDataPath();
    static std::filesystem::path TemporaryCachePath();

    // An empty path goes back to the default.
    static void SetPersistentDataPath(const std::filesystem::path& i_folder);
    static void SetTemporaryCachePath(const std::filesystem::path& i_folder);
};

} // namespace Platform
