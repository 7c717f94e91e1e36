/*
 * Works out what a machine pays back, either by enumerating every stop combination or by
 * simulating paid spins. Both routes share work among threads through an atomic counter, record
 * each SpinResult in a SpinTally private to a thread or piece, and merge the tallies after the
 * threads have joined. ExactReturn sees single spins only and gets the free spins from
 * ExpectedFreeSpins, while MonteCarloReturn plays them out. FillCommon derives the figures both
 * share, so it must run after merging.
 */
#include "slot/math/return_analysis.h"

#include "slot/math/rng.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace Vantor {

const std::array<const char*, SpinTally::histogramBuckets> SpinTally::histogramNames = {
    "0", "<1x", "1-2x", "2-5x", "5-10x", "10-25x", "25-100x", "100x+"};

void SpinTally::Add(const SpinResult& i_result)
{
    ++spins;
    // Most spins win nothing, and exact enumeration adds tens of millions of them: such a spin only counts
    // in the first slot of each distribution (every sum would add zero).
    if (!i_result.HasAnyWin() && i_result.coins == 0 && i_result.freeSpins == 0 && i_result.dollars == 0.0) {
        ++freeSpinsWon[0];
        ++histogram[0];
        ++jackPots[static_cast<std::size_t>(JackPotType::None)];
        return;
    }
    // A negative total counts as 0, since the cast to unsigned would turn it into a huge number.
    const uint64_t units = static_cast<uint64_t>(std::max<int64_t>(0, i_result.PayUnits()));
    sumUnits += units;
    sumUnitsSq += static_cast<unsigned __int128>(units) * units;
    sumDollars += i_result.dollars;
    hits += i_result.HasAnyWin();
    lineHits += i_result.winLinesCount > 0;
    scatterHits += i_result.HasScatterWin();
    freeSpinHits += i_result.freeSpins > 0;
    dollarHits += i_result.dollars > 0.0;
    // The last slot also takes every larger win, and a negative count goes to slot 0.
    ++freeSpinsWon[static_cast<std::size_t>(std::clamp(i_result.freeSpins, 0, freeSpinSlots - 1))];
    // Units are tenths of the bet on a main machine (pays scale by bet / 10).
    ++histogram[static_cast<std::size_t>(Bucket(static_cast<double>(units) / 10.0))];
    ++jackPots[static_cast<std::size_t>(i_result.jackPot)];
}

void SpinTally::Merge(const SpinTally& i_other)
{
    spins += i_other.spins;
    hits += i_other.hits;
    lineHits += i_other.lineHits;
    scatterHits += i_other.scatterHits;
    freeSpinHits += i_other.freeSpinHits;
    dollarHits += i_other.dollarHits;
    sumUnits += i_other.sumUnits;
    sumUnitsSq += i_other.sumUnitsSq;
    sumDollars += i_other.sumDollars;
    for (std::size_t i = 0; i < freeSpinsWon.size(); ++i)
        freeSpinsWon[i] += i_other.freeSpinsWon[i];
    for (std::size_t i = 0; i < histogram.size(); ++i)
        histogram[i] += i_other.histogram[i];
    for (std::size_t i = 0; i < jackPots.size(); ++i)
        jackPots[i] += i_other.jackPots[i];
}

// Each upper limit is exclusive: 1.9 falls into slot 2 and 2.0 into slot 3 (2-5x). Slot 0 is kept
// for no pay and the last slot for 100 and above, so the list has two limits fewer than there are
// slots.
int SpinTally::Bucket(double i_betMultiple)
{
    if (i_betMultiple <= 0.0) return 0;
    static constexpr std::array<double, histogramBuckets - 2> upper = {1, 2, 5, 10, 25, 100};
    for (std::size_t i = 0; i < upper.size(); ++i)
        if (i_betMultiple < upper[i]) return static_cast<int>(i) + 1;
    return histogramBuckets - 1;
}

// Mean number of free spins that follow one paid spin, assuming free spins win more with the same
// frequencies as paid ones. If 1 in 100 spins wins one free spin, one pending spin lasts 1 / (1 -
// 0.01) = 1.0101 spins on average, and the result is 0.01 x 1.0101 = 0.0101.
double ExpectedFreeSpins(const std::array<uint64_t, SpinTally::freeSpinSlots>& i_wonCounts, uint64_t i_spins)
{
    if (i_spins == 0) return 0.0;
    constexpr int cap = maxFreeSpins;
    // E[k] = 1 + sum_w P(w) E[min(cap, k - 1 + w)] for k = 1..cap, E[0] = 0: (I - M) E = 1.
    std::array<std::array<double, cap + 1>, cap> a{};
    for (int k = 1; k <= cap; ++k) {
        std::array<double, cap + 1>& row = a[static_cast<std::size_t>(k - 1)];
        // Row k - 1 holds the equation for k pending spins, and its extra last column the
        // right-hand side 1. A win of one spin leads back to k and is later subtracted from this
        // same diagonal cell.
        row[static_cast<std::size_t>(k - 1)] += 1.0;
        row[cap] = 1.0;
        for (std::size_t w = 0; w < i_wonCounts.size(); ++w) {
            if (i_wonCounts[w] == 0) continue;
            const int next = std::min(cap, k - 1 + static_cast<int>(w));
            // Nothing pending means nothing left to play, so this state has expectation 0 and no
            // column.
            if (next == 0) continue;
            row[static_cast<std::size_t>(next - 1)] -=
                static_cast<double>(i_wonCounts[w]) / static_cast<double>(i_spins);
        }
    }
    // Gauss-Jordan elimination: each column is cleared above and below its pivot, so every row
    // ends with one unknown and no back substitution is needed. Taking the largest pivot limits
    // rounding errors.
    for (int col = 0; col < cap; ++col) {
        int pivot = col;
        for (int r = col + 1; r < cap; ++r)
            if (std::abs(a[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]) >
                std::abs(a[static_cast<std::size_t>(pivot)][static_cast<std::size_t>(col)]))
                pivot = r;
        // A vanishing pivot means the equations have no finite answer, as when every spin wins
        // exactly one free spin and 1 - 1 leaves 0 on the diagonal.
        if (std::abs(a[static_cast<std::size_t>(pivot)][static_cast<std::size_t>(col)]) < 1e-12)
            return std::numeric_limits<double>::infinity();
        std::swap(a[static_cast<std::size_t>(pivot)], a[static_cast<std::size_t>(col)]);
        for (int r = 0; r < cap; ++r) {
            if (r == col) continue;
            const double f = a[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] /
                             a[static_cast<std::size_t>(col)][static_cast<std::size_t>(col)];
            for (int c = col; c <= cap; ++c)
                a[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] -=
                    f * a[static_cast<std::size_t>(col)][static_cast<std::size_t>(c)];
        }
    }
    std::array<double, cap + 1> pending{};
    for (int k = 1; k <= cap; ++k) {
        pending[static_cast<std::size_t>(k)] =
            a[static_cast<std::size_t>(k - 1)][cap] /
            a[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(k - 1)];
        // A negative value can solve the equations but cannot be a mean count, so the series has
        // no finite mean.
        if (!std::isfinite(pending[static_cast<std::size_t>(k)]) ||
            pending[static_cast<std::size_t>(k)] < 0.0)
            return std::numeric_limits<double>::infinity();
    }
    // The paid spin starts with nothing pending, so winning w leaves min(cap, w) to play; a win of
    // 0 picks pending[0], which is 0.
    double expected = 0.0;
    for (std::size_t w = 0; w < i_wonCounts.size(); ++w)
        expected += static_cast<double>(i_wonCounts[w]) / static_cast<double>(i_spins) *
                    pending[static_cast<std::size_t>(std::min<std::size_t>(cap, w))];
    return expected;
}

namespace {

constexpr uint64_t kSeriesLimit = 1000000;

unsigned ThreadCount(unsigned i_threads)
{
    if (i_threads > 0) return i_threads;
    // hardware_concurrency may return 0 when the count is unknown, and at least one thread must
    // run.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Needs the merged tally in io_figures. Units become coins through the bet factor: 9 units per
// spin at factor 10 are 90 coins, which at a bet of 100 is a base return of 0.9. A machine that is
// not a main controller gets bet 0, and its return stays 0 instead of dividing by it.
void FillCommon(const MachineMath& i_math, const PlaySetup& i_play, ReturnFigures& io_figures)
{
    const SpinTally& t = io_figures.tally;
    io_figures.bet = i_math.definition().isMainController ? i_play.bet : 0;
    io_figures.betFactor = i_math.BetFactor(i_play.bet);
    if (t.spins == 0) return;
    const double n = static_cast<double>(t.spins);
    io_figures.coinsPerSpin = static_cast<double>(t.sumUnits) / n * static_cast<double>(io_figures.betFactor);
    io_figures.baseRtp =
        io_figures.bet > 0 ? io_figures.coinsPerSpin / static_cast<double>(io_figures.bet) : 0.0;
    io_figures.hitFrequency = static_cast<double>(t.hits) / n;
    io_figures.freeSpinFrequency = static_cast<double>(t.freeSpinHits) / n;
}

} // namespace

ReturnFigures ExactReturn(const MachineMath& i_math, const PlaySetup& i_play, unsigned i_threads)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<ReelData>& strips = i_math.strips();
    const std::size_t reels = strips.size();
    // The last reel turns innermost, over the other reels' line matches read once; the other reels'
    // combinations are dealt out to the threads in chunks.
    uint64_t outer = 1;
    for (std::size_t r = 0; r + 1 < reels; ++r)
        outer *= static_cast<uint64_t>(strips[r].Length());

    std::atomic<uint64_t> nextOuter{0};
    const unsigned threads = static_cast<unsigned>(std::min<uint64_t>(ThreadCount(i_threads), outer));
    // Each thread's tally on cache lines of its own: neighbours' counters sharing a line would make every
    // core wait on the others at each spin.
    struct alignas(64) ThreadTally
    {
        SpinTally tally;
    };
    std::vector<ThreadTally> tallies(threads);
    // About 16 chunks per thread let fast threads take over work from slow ones: 1,048,576 outer
    // combinations on 8 threads give chunks of 8,192.
    const uint64_t chunk = std::max<uint64_t>(1, outer / (threads * 16ull));
    auto work = [&](unsigned i_thread) {
        SpinTally& tally = tallies[i_thread].tally;
        SpinResult result;
        std::vector<int> stops(reels, 0);
        while (true) {
            const uint64_t begin = nextOuter.fetch_add(chunk);
            if (begin >= outer) break;
            const uint64_t end = std::min(outer, begin + chunk);
            for (uint64_t o = begin; o < end; ++o) {
                // The number o is read as mixed-radix digits, one per outer reel, the rightmost
                // changing fastest. With outer reels of 3 and 4 stops, o = 7 gives 7 % 4 = 3 and
                // then 1, so every combination appears once.
                uint64_t rest = o;
                for (std::size_t r = reels - 1; r-- > 0;) {
                    const uint64_t length = static_cast<uint64_t>(strips[r].Length());
                    stops[r] = static_cast<int>(rest % length);
                    rest /= length;
                }
                i_math.SpinEveryLastStop(
                    stops, i_play.lines, i_play.ftueDollars, result,
                    [&](const SpinResult& i_result) { tally.Add(i_result); }, i_play.placed);
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does the share of thread 0.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    work(0);
    for (std::thread& t : pool)
        t.join();

    ReturnFigures figures;
    figures.exact = true;
    for (const ThreadTally& t : tallies)
        figures.tally.Merge(t.tally);
    figures.paidSpins = figures.tally.spins;
    FillCommon(i_math, i_play, figures);
    const SpinTally& t = figures.tally;
    const double n = static_cast<double>(t.spins);
    figures.freeSpinsPerPaidSpin = ExpectedFreeSpins(t.freeSpinsWon, t.spins);
    if (!std::isfinite(figures.freeSpinsPerPaidSpin)) figures.error = "free-spin series may never end";
    // Every free spin is taken to be worth as much as a paid one: a base return of 0.90 with 0.05
    // free spins gives 0.945.
    figures.rtp = figures.baseRtp * (1.0 + figures.freeSpinsPerPaidSpin);
    figures.dollarsPer1000 =
        1000.0 * static_cast<double>(t.sumDollars) / n * (1.0 + figures.freeSpinsPerPaidSpin);
    if (figures.bet > 0) {
        const double scale = static_cast<double>(figures.betFactor) / static_cast<double>(figures.bet);
        const double mean = static_cast<double>(t.sumUnits) / n;
        // Mean of the squares minus the square of the mean, for single spins without the free
        // spins they win. Rounding can push it just under 0, hence the max before the root.
        const double variance = static_cast<double>(static_cast<long double>(t.sumUnitsSq)) / n - mean * mean;
        figures.sdPerSpin = std::sqrt(std::max(0.0, variance)) * scale;
    }
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.combinationsPerSecond = figures.seconds > 0 ? n / figures.seconds : 0.0;
    return figures;
}

ReturnFigures MonteCarloReturn(const MachineMath& i_math, const PlaySetup& i_play, uint64_t i_paidSpins,
                               uint64_t i_seed, unsigned i_threads, const Progress& i_progress)
{
    const auto start = std::chrono::steady_clock::now();
    // The number of pieces is fixed and each has its own seed, so the split of spins and seeds
    // does not change with the thread count.
    constexpr uint64_t pieces = 64;
    struct Piece
    {
        SpinTally tally;
        long double sumSeries = 0.0L; // coins paid per paid spin and its free spins, in pay units
        long double sumSeriesSq = 0.0L;
        long double sumSeriesDollars = 0.0L;
    };
    std::vector<Piece> results(pieces);
    std::atomic<uint64_t> nextPiece{0};
    std::atomic<uint64_t> done{0};
    std::atomic<bool> endless{false};
    auto work = [&] {
        SpinResult result;
        while (true) {
            const uint64_t piece = nextPiece.fetch_add(1);
            if (piece >= pieces) break;
            // The first pieces take the remainder: 130 paid spins give 3 to pieces 0 and 1 and 2
            // to the other 62.
            const uint64_t count = i_paidSpins / pieces + (piece < i_paidSpins % pieces ? 1 : 0);
            Engine::Xoshiro256 generator(i_seed + piece);
            RNG rng(RNGType::Platform, i_math.strips(), generator);
            Piece& out = results[piece];
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t series = 0;
                long double dollars = 0.0L;
                int pending = 0;
                uint64_t played = 0;
                // The first pass is the paid spin, with nothing pending; each later pass uses up
                // one free spin before adding its wins. At 10 pending, a win of 3 gives 9 + 3 =
                // 12, capped to 10, the same step that ExpectedFreeSpins models.
                do {
                    if (pending > 0) --pending;
                    rng.Update();
                    i_math.Spin(rng.GetRandSymbols(), i_play.lines, i_play.ftueDollars, result,
                                i_play.placed);
                    out.tally.Add(result);
                    series += static_cast<uint64_t>(std::max<int64_t>(0, result.PayUnits()));
                    dollars += result.dollars;
                    pending = std::min(maxFreeSpins, pending + std::max(0, result.freeSpins));
                    // A machine whose free spins always win more would never finish a series.
                    if (++played >= kSeriesLimit) {
                        endless.store(true);
                        break;
                    }
                } while (pending > 0);
                out.sumSeries += static_cast<long double>(series);
                // Squared per series, not per spin, so that the deviation includes the free spins
                // a paid spin brings.
                out.sumSeriesSq += static_cast<long double>(series) * static_cast<long double>(series);
                out.sumSeriesDollars += dollars;
                // Counting in blocks of 65,536 keeps threads off the shared counter; the rest is
                // added after the loop. For 100,000 spins that is 65,536 + 34,464. The total must
                // reach i_paidSpins, or the waiting loop below would not end.
                if ((i & 0xFFFF) == 0xFFFF) done.fetch_add(0x10000, std::memory_order_relaxed);
            }
            done.fetch_add(count & 0xFFFF, std::memory_order_relaxed);
        }
    };
    const unsigned threads = ThreadCount(i_threads);
    std::vector<std::thread> pool;
    // Here the calling thread takes no share, as it may be reporting progress.
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    if (i_progress) {
        while (done.load() < i_paidSpins) {
            i_progress(done.load(), i_paidSpins);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        i_progress(i_paidSpins, i_paidSpins);
    }
    for (std::thread& t : pool)
        t.join();

    ReturnFigures figures;
    long double sumSeries = 0.0L, sumSeriesSq = 0.0L, sumDollars = 0.0L;
    for (const Piece& p : results) {
        figures.tally.Merge(p.tally);
        sumSeries += p.sumSeries;
        sumSeriesSq += p.sumSeriesSq;
        sumDollars += p.sumSeriesDollars;
    }
    figures.paidSpins = i_paidSpins;
    if (endless.load()) figures.error = "free-spin series may never end";
    FillCommon(i_math, i_play, figures);
    if (i_paidSpins > 0) {
        const double n = static_cast<double>(i_paidSpins);
        figures.freeSpinsPerPaidSpin = static_cast<double>(figures.tally.spins - i_paidSpins) / n;
        const double mean = static_cast<double>(sumSeries) / n;
        const double variance = static_cast<double>(sumSeriesSq) / n - mean * mean;
        figures.dollarsPer1000 = 1000.0 * static_cast<double>(sumDollars) / n;
        if (figures.bet > 0) {
            const double scale = static_cast<double>(figures.betFactor) / static_cast<double>(figures.bet);
            // Return measured over whole series, so free spins count at what they really paid,
            // while baseRtp averages over all spins played.
            figures.rtp = mean * scale;
            figures.sdPerSpin = std::sqrt(std::max(0.0, variance)) * scale;
            // A deviation of 10 over 1,000,000 paid spins gives an error of 0.01.
            figures.standardError = figures.sdPerSpin / std::sqrt(n);
        }
    }
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.combinationsPerSecond =
        figures.seconds > 0 ? static_cast<double>(figures.tally.spins) / figures.seconds : 0.0;
    return figures;
}

} // namespace Vantor
