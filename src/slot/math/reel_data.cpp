/*
 * Builds reel strips from sheet columns, reorders them and measures how often each symbol occurs.
 * Filtering in ReadReelColumn leaves only ids from 0 to i_symbolCount - 1, the range that
 * GetReelSymbHitPropabilities uses as its index.
 */
#include "slot/math/reel_data.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Vantor {

std::vector<int> ReadReelColumn(const std::vector<CSVData>& i_rows, const std::string& i_column,
                                const SlotMatchTable& i_names, int i_symbolCount)
{
    std::vector<int> strip;
    strip.reserve(i_rows.size());
    for (const CSVData& row : i_rows) {
        const int id = i_names.GetSlotSymbolByName(row[i_column]);
        if (id < 0 || id >= i_symbolCount) continue;
        strip.push_back(id);
    }
    return strip;
}

void ShuffleStrip(std::vector<int>& io_strip, Engine::Xoshiro256& io_random)
{
    std::vector<std::pair<uint64_t, int>> keyed;
    keyed.reserve(io_strip.size());
    for (int id : io_strip)
        keyed.emplace_back(io_random.Next(), id);
    // Only the keys are compared, so entries with equal keys keep their strip order, and the same
    // random numbers give the same result.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& i_a, const auto& i_b) { return i_a.first < i_b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        io_strip[i] = keyed[i].second;
}

std::vector<double> GetReelSymbHitPropabilities(const std::vector<int>& i_strip, int i_symbolCount)
{
    std::vector<double> probabilities(static_cast<std::size_t>(std::max(0, i_symbolCount)), 0.0);
    if (i_strip.empty()) return probabilities;
    for (int id : i_strip)
        if (id >= 0 && id < i_symbolCount) probabilities[static_cast<std::size_t>(id)] += 1.0;
    // Strip 0, 1, 1, 2 with three symbols gives 0.25, 0.5, 0.25.
    for (double& p : probabilities)
        p /= static_cast<double>(i_strip.size());
    return probabilities;
}

} // namespace Vantor
