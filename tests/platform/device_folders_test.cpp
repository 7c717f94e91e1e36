/*
 * Checks where the game keeps its data and its cache: an explicitly set path wins, then the XDG
 * variable, then a default under HOME. ScopedEnv changes the environment for one block at a time,
 * so the cases don't affect each other or later tests.
 */
#include "platform/device_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv
{
public:
    // A null value unsets the variable. Just the pointer to the name is kept, so the name has to
    // outlive the object, as a literal does.
    ScopedEnv(const char* i_name, const char* i_value) : name(i_name)
    {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv or unsetenv. An empty optional means that the variable was not set.
        if (const char* old = std::getenv(i_name)) previous = old;
        if (i_value)
            ::setenv(i_name, i_value, 1);
        else
            ::unsetenv(i_name);
    }
    ~ScopedEnv()
    {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

} // namespace

TEST(DeviceFolders, FollowXdgAndSettings)
{
    using Platform::DeviceFolders;
    // Declared first and kept for the whole test, so that the fallback paths don't depend on who
    // runs it.
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv cache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(DeviceFolders::PersistentDataPath(), "/home/player/.local/share/reelvault");
        EXPECT_EQ(DeviceFolders::TemporaryCachePath(), "/home/player/.cache/reelvault");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv cache("XDG_CACHE_HOME", "relative/is/ignored");
        EXPECT_EQ(DeviceFolders::PersistentDataPath(), "/xdg/data/reelvault");
        EXPECT_EQ(DeviceFolders::TemporaryCachePath(), "/home/player/.cache/reelvault");

        // A path set by hand is used as it is, with no "/reelvault" added.
        DeviceFolders::SetPersistentDataPath("/moved/data");
        DeviceFolders::SetTemporaryCachePath("/moved/cache");
        EXPECT_EQ(DeviceFolders::PersistentDataPath(), "/moved/data");
        EXPECT_EQ(DeviceFolders::TemporaryCachePath(), "/moved/cache");
        // An empty path drops the setting, so the environment counts again. The setting is static
        // and would otherwise reach into other tests of this program.
        DeviceFolders::SetPersistentDataPath({});
        DeviceFolders::SetTemporaryCachePath({});
        EXPECT_EQ(DeviceFolders::PersistentDataPath(), "/xdg/data/reelvault");
    }
}
