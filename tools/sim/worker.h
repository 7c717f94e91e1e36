#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// One simulated player in this process: the game headless on the manual clock against the back end the
// settings file names, for the days asked, its tally written to resultFile as one JSON object.
struct WorkerOptions
{
    std::filesystem::path profileFile;
    std::string profile;
    int days = 1;
    uint64_t seed = 1;
    std::filesystem::path gameSettings; // reelvault.toml for the sim's back end
    std::filesystem::path dataFolder;   // the player's own device folder
    std::filesystem::path resultFile;
    std::filesystem::path assetsFolder;
    std::filesystem::path spinLog; // optional
    bool lookAtPayouts = false; // after the days, the payout list's statuses into the tally
    double frameMilliseconds = 1000.0 / 60; // the manual clock's step per frame
};

// 0 when every day was played and the tally written; 1 otherwise (the reason in the result and on stderr).
int RunWorker(const WorkerOptions& i_options);
