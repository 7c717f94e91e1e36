#pragma once

#include "profile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The back end of a run: reelvault-server on loopback over HTTPS with a certificate of its own, a fresh
// SQLite file in the run's folder (or the PostgreSQL database asked for), keys and secrets drawn for the
// run, and the game's settings file that points the players at it.
class SimBackend
{
public:
    struct Setup
    {
        std::filesystem::path folder;       // the run's folder
        std::filesystem::path serverBinary; // reelvault-server
        SimEconomy economy;
        std::string postgres; // a libpq connection string; empty: SQLite
    };

    SimBackend() = default;
    ~SimBackend();
    SimBackend(const SimBackend&) = delete;
    SimBackend& operator=(const SimBackend&) = delete;

    // Empty when it listens; else why not.
    std::string Start(const Setup& i_setup);
    void Stop();

    int port() const { return listenPort; }
    const std::filesystem::path& gameSettings() const { return gameSettingsFile; }
    const std::filesystem::path& configFile() const { return serverConfig; }
    // `reelvault-server admin --config FILE <args>`: its exit status and output.
    int Admin(const std::vector<std::string>& i_args, std::string* o_output) const;

private:
    std::filesystem::path binary;
    std::filesystem::path serverConfig;
    std::filesystem::path gameSettingsFile;
    int pid = -1;
    int listenPort = 0;
};
