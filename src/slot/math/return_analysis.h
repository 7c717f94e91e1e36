#pragma once

#include "slot/math/machine_math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantor {

// How a machine is played for a figure: the lines selected, the dollar period and the bet.
struct PlaySetup
{
    std::vector<uint16_t> lines; // ascending
    bool ftueDollars = false;
    int64_t bet = 100; // 0 on a machine whose spins cost nothing
    // Written over the window of every spin, free spins included: the extra-wilds boost running throughout.
    std::vector<PlacedSymbol> placed;
};

// Counts over evaluated spins, summed per thread and merged.
struct SpinTally
{
    static constexpr int histogramBuckets = 8;
    static constexpr int freeSpinSlots =
        64; // won counts past the last slot land in it (the cap is far lower)
    static const std::array<const char*, histogramBuckets> histogramNames;

    uint64_t spins = 0;
    uint64_t hits = 0; // any line, scatter or jackpot win
    uint64_t lineHits = 0;
    uint64_t scatterHits = 0;
    uint64_t freeSpinHits = 0;
    uint64_t dollarHits = 0;
    uint64_t sumUnits = 0;            // sum of coins x pay multiplier
    unsigned __int128 sumUnitsSq = 0; // exact, for the standard deviation per spin
    long double sumDollars = 0.0L;
    std::array<uint64_t, freeSpinSlots> freeSpinsWon{};
    std::array<uint64_t, histogramBuckets> histogram{}; // by the spin's win in multiples of the bet
    std::array<uint64_t, 4> jackPots{};

    void Add(const SpinResult& i_result);
    void Merge(const SpinTally& i_other);
    static int Bucket(double i_betMultiple);
};

// Figures of a machine, exact or estimated. Rates are per spin unless named per paid spin.
struct ReturnFigures
{
    bool exact = false;
    uint64_t paidSpins = 0; // Monte Carlo: the series played; exact: the stop combinations
    SpinTally tally;
    int64_t bet = 0;
    int64_t betFactor = 1;
    double coinsPerSpin = 0.0; // one spin, free spins not included
    double baseRtp = 0.0;      // coins per spin / bet
    double freeSpinsPerPaidSpin = 0.0;
    double rtp = 0.0; // coins of a paid spin and the free spins it leads to / bet
    double hitFrequency = 0.0;
    double freeSpinFrequency = 0.0;
    double dollarsPer1000 = 0.0; // per 1,000 paid spins, their free spins included
    double sdPerSpin = 0.0;      // of one spin's coins / bet (exact), of one paid series (Monte Carlo)
    double standardError = 0.0;  // Monte Carlo only: of rtp
    double seconds = 0.0;
    double combinationsPerSecond = 0.0;
    std::string error; // the free-spin chain never ends, or similar

    bool costsNothing() const { return bet <= 0; }
};

// Expected free spins played after a spin, given the chance of each won count: pending spins are capped at
// maxFreeSpins after every win, so this solves the small chain over 0..cap pending spins. Infinity when
// series may never end.
double ExpectedFreeSpins(const std::array<uint64_t, SpinTally::freeSpinSlots>& i_wonCounts, uint64_t i_spins);

// Every stop combination once, through MachineMath::Spin, on i_threads threads (0: every core).
ReturnFigures ExactReturn(const MachineMath& i_math, const PlaySetup& i_play, unsigned i_threads = 0);

using Progress = std::function<void(uint64_t i_done, uint64_t i_total)>;

// i_paidSpins paid spins, each followed by the free spins it wins, stops drawn by the machine's RNG from
// generators seeded from i_seed. The work is cut into fixed pieces, so a seed gives the same figures on any
// number of threads. i_progress is called on the calling thread now and then.
ReturnFigures MonteCarloReturn(const MachineMath& i_math, const PlaySetup& i_play, uint64_t i_paidSpins,
                               uint64_t i_seed, unsigned i_threads = 0, const Progress& i_progress = {});

} // namespace Vantor
