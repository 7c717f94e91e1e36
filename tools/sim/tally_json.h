#pragma once

#include "sim_player.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// A player's tally as the worker hands it to the sim (one JSON object in the player's result file).
nlohmann::json TallyToJson(const SimPlayerTally& i_tally);
// What the sim keeps of a player's spins: per machine.
struct MachineFigures
{
    std::string key;
    int spins = 0;
    int64_t coinsBet = 0;
    int64_t coinsWon = 0;
    double dollarsWon = 0;
    int64_t regularBet = 0; // regular sheets, boost doubling taken out
    int64_t regularWon = 0;
    int64_t ftueBet = 0; // first-time sheets, likewise
    int64_t ftueWon = 0;
};

// A player's figures as the sim reads them back.
struct PlayerResult
{
    std::string userId;
    int sessions = 0;
    int stalls = 0;
    std::vector<MachineFigures> machines;
    int bigWins = 0;
    int boostOffersSeen = 0;
    int adsWatched = 0;
    int boostsTaken = 0;
    int piggyLooks = 0;
    int piggyOffers = 0;
    int piggyBreaks = 0;
    int offerwallOpened = 0;
    int offerwallPlayed = 0;
    int cashOutsTried = 0;
    int cashOutsAsked = 0;
    std::vector<std::string> payoutList; // the payout list's statuses, when the game looked at it
    int64_t vault = -1;
    int64_t wallet = -1;
    int dayReachedMinimum = 0;
    int daysPlayed = 0;
    std::string failure;
};

// None, with the reason, for a text that is not a tally.
std::optional<PlayerResult> PlayerResultFromJson(const std::string& i_text, std::string* o_error);
