#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What a run of the game is asked to do, as the command line says it (README.md lists the options).
struct RunOptions
{
    bool headless = false;
    // Headless only: the real clock instead of the virtual one.
    bool realClock = false;
    // 0: the window runs until closed, headless on the virtual clock for 30 s of game time.
    double seconds = 0;
    // Headless on the virtual clock: the clock's step per frame; none: 1/60 s.
    std::optional<double> stepMilliseconds;
    std::optional<uint64_t> seed;
    // Empty: $REELVAULT_ASSETS, else the assets folder of the checkout the binary was built in.
    std::filesystem::path assetsFolder;
    // Empty: Platform::DeviceFolders (a `[folders] data` setting, else the XDG data folder).
    std::filesystem::path dataFolder;
    int windowWidth = 540;
    int windowHeight = 960;
    // A PNG of the frame shown at captureAfter seconds of game time; the run ends there unless keepRunning.
    std::filesystem::path captureFile;
    double captureAfter = 1.0;
    bool keepRunning = false;
    bool developer = false;
    // More than 0: the bot plays this many spins on every machine it reaches, then the run ends.
    int botSpinsPerMachine = 0;
    // How often the bot plays its round of every machine before the run ends.
    int botRounds = 1;
    std::filesystem::path botCapturesFolder;
    std::filesystem::path spinLog;
    // Frame times, frames drawn and CPU per second printed at the end (every 10 s too in a window), and
    // shown in the window's corner.
    bool frameStats = false;
    // argv[0], to find the assets beside the binary.
    std::filesystem::path executable;
};

// Runs the game to its end and answers the process's exit code: 0, 1 when the run failed (no window, a
// capture or bot run that did not finish), 2 for an option the run cannot use.
int Run(const RunOptions& i_options);
