#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How one kind of player plays, as the profile file describes it (tools/sim/profiles.toml).
struct SimProfile
{
    enum class Bet
    {
        Base,   // stays at the machine's first bet
        Varied, // the bot's own changes, now and then
        Max,    // MAX BET at the start of each session
    };

    std::string name;
    int sessionsPerDay = 1;
    // Game time a session may take; the spins stop there.
    double sessionMinutes = 10;
    int spinsPerSession = 30;
    Bet bet = Bet::Base;
    // Chances per session, 0..1.
    double rewardedAd = 0; // watch the boost's video once it is offered
    double timedBoost = 0; // open the timed boost's offer when its icon shows
    double piggyBreak = 0; // open the piggy bank and break it when it can be broken
    double offerwall = 0;  // open the offerwall and play its time
    bool cashOutAtMinimum = false;
};

// The back end's economy the simulated players meet: written into the server's configuration.
struct SimEconomy
{
    int impressionVouchers = 2500;
    int welcomeBonusVouchers = 100000;
    int impressionDailyCap = 0;
    int offerwallReportMaxVouchers = 500000;
    int exchangeRate = 100000;
    int minPayoutVouchers = 500000;
};

struct SimProfileFile
{
    SimEconomy economy;
    std::map<std::string, SimProfile> profiles;
};

struct SimProfileResult
{
    std::optional<SimProfileFile> file;
    // Names the file, the line where known and the field.
    std::string error;
};

SimProfileResult LoadSimProfiles(const std::filesystem::path& i_file);
SimProfileResult ParseSimProfiles(const std::string& i_text, const std::string& i_sourceName);
const char* BetName(SimProfile::Bet i_bet);
