/*
 * Gives each test built on the fixture its own empty data and cache folders on disk, with helpers
 * that read and write a save's raw bytes, and clears the device folder settings afterwards.
 */
#pragma once

#include "engine/debug.h"
#include "platform/device_folders.h"
#include "platform/thread_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Save and cache folders of the store moved to a private temporary folder for one test.
class FileStoreTest : public ::testing::Test
{
protected:
    FileStoreTest()
    {
        Engine::Debug::SetConsoleOutput(false);
        // Process id and test name keep test processes running at once apart; a leftover folder of
        // the same name is removed before use.
        root = std::filesystem::temp_directory_path() /
               ("rv-store-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "cache");
        Platform::DeviceFolders::SetPersistentDataPath(root / "data");
        Platform::DeviceFolders::SetTemporaryCachePath(root / "cache");
    }
    ~FileStoreTest() override
    {
        // Has to come first: a job still in the pool could otherwise write its file after the
        // paths are reset or the folder is gone.
        Platform::ThreadPool::Shared().WaitIdle();
        Platform::DeviceFolders::SetPersistentDataPath({});
        Platform::DeviceFolders::SetTemporaryCachePath({});
        std::filesystem::remove_all(root);
    }

    std::filesystem::path SavePath(const std::string& i_name) const
    {
        return root / "data" / (i_name + ".dat");
    }

    static std::string ReadBytes(const std::filesystem::path& i_path)
    {
        std::ifstream in(i_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::filesystem::path& i_path, const std::string& i_bytes)
    {
        std::ofstream(i_path, std::ios::binary | std::ios::trunc) << i_bytes;
    }

    std::filesystem::path root;
};
