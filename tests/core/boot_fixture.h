/*
 * Gives each boot test a new headless engine with the game's scenes and a temporary folder as its
 * only resource root. A test fills that folder first, then starts the boot and runs frames.
 * ResetWorld discards loop, sheet cache and folder together, so one test can go through several
 * worlds.
 */
#pragma once

#include "config/csv_loader.h"
#include "engine/debug.h"
#include "engine/headless/headless_loop.h"
#include "scenes/game_scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

// The game's own scenes on a headless engine, reading sheets from a private copy of the assets.
class BootTest : public ::testing::Test
{
protected:
    BootTest()
    {
        Engine::Debug::SetConsoleOutput(false);
        sheets = std::filesystem::temp_directory_path() /
                 ("rv-boot-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ResetWorld();
    }
    ~BootTest() override
    {
        loop.reset();
        CSVLoader::ResetCacheForTests();
        std::filesystem::remove_all(sheets);
    }

    void ResetWorld()
    {
        // The loop goes first, so no scene is left running when the cache and the folder are
        // cleared.
        loop.reset();
        CSVLoader::ResetCacheForTests();
        std::filesystem::remove_all(sheets);
        std::filesystem::create_directories(sheets);
        Engine::RuntimeOptions options;
        options.resourceRoots = {sheets};
        // A fixed seed makes runs repeatable.
        options.randomSeed = 5;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options));
        RegisterGameScenes(loop->runtime());
    }

    // Copies the shipped sheets, both forms.
    void WriteShippedSheets()
    {
        const std::filesystem::path shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets";
        // Only files directly in the folder are copied, not those in subfolders.
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), sheets / entry.path().filename());
    }

    // Takes a sheet away (both forms), or leaves only its header row in the text form.
    void RemoveSheet(const std::string& i_name, bool i_leaveEmpty)
    {
        // Both forms must go, or the other could still supply the sheet. Removing an absent file
        // is no error.
        std::filesystem::remove(sheets / (i_name + "Binary.bytes"));
        std::filesystem::remove(sheets / (i_name + ".csv"));
        if (i_leaveEmpty) std::ofstream(sheets / (i_name + ".csv")) << "Symbol 1,Pay Coins\n";
    }

    void StartBoot() { loop->Start(0); }
    Engine::Runtime& runtime() { return loop->runtime(); }

    std::filesystem::path sheets;
    std::unique_ptr<Engine::HeadlessLoop> loop;
};
