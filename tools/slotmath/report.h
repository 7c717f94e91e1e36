#pragma once

#include "slot/math/machine_math.h"
#include "slot/math/return_analysis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options
{
    std::string machine = "1";
    bool ftue = false;
    std::optional<float> playerDollars;
    std::string sheets = "assets/sheets";
    bool packed = false;
    std::optional<int> lines;
    int64_t bet = 100;
    bool tables = false;
    bool exact = false;
    std::optional<uint64_t> monteCarlo;
    uint64_t seed = 1;
    unsigned threads = 0;
    std::optional<uint64_t> shuffle;
    std::optional<int> shuffles;
    bool combinations = false;
    bool randomCombinations = false;
    bool json = false;
    bool wildBoost = false; // every spin with the machine's extra-wilds boost
    // Every spin with the machine's wild in these cells instead (reel, row from 0): a placement to weigh.
    std::vector<Vantor::PlacedSymbol> wildAt;
};

// Prints what the options ask for; the process exit code.
int Report(const Options& i_options, const Vantor::MachineMath& i_math, Vantor::SheetSet i_set,
           const Vantor::SheetSource& i_sheets, const Vantor::Progress& i_progress);
