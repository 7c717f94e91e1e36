/*
 * Gives a test its own data and cache folders by redirecting two static paths on construction and
 * setting them to empty paths again on destruction.
 */
#pragma once

// The device's save and cache folders moved to a private temporary folder while this lives.

#include "platform/device_folders.h"
#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace Testing {

class PrivateDeviceFolders
{
public:
    // Construct it inside a running test: current_test_info() is null outside one.
    explicit PrivateDeviceFolders(const std::string& i_tag)
        : root(std::filesystem::temp_directory_path() /
               ("rv-" + i_tag + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // Clears what an earlier run with the same tag, pid and test name may have left.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "cache");
        Platform::DeviceFolders::SetPersistentDataPath(root / "data");
        Platform::DeviceFolders::SetTemporaryCachePath(root / "cache");
    }
    ~PrivateDeviceFolders()
    {
        // Pool jobs may still be using these folders, so they finish before the paths change and
        // the tree is deleted.
        Platform::ThreadPool::Shared().WaitIdle();
        Platform::DeviceFolders::SetPersistentDataPath({});
        Platform::DeviceFolders::SetTemporaryCachePath({});
        std::filesystem::remove_all(root);
    }
    PrivateDeviceFolders(const PrivateDeviceFolders&) = delete;
    PrivateDeviceFolders& operator=(const PrivateDeviceFolders&) = delete;

    const std::filesystem::path root;
};

} // namespace Testing
