#pragma once

#include "config/csv_data.h"
#include "engine/random.h"
#include "slot/math/slot_matcher.h"

#include <array>
#include <string>
#include <vector>

namespace Vantor {

// One reel strip: the symbol ids in the order the reel turns through them.
struct ReelData
{
    std::vector<int> symbOrder;

    ReelData() = default;
    explicit ReelData(std::vector<int> i_symbOrder) : symbOrder(std::move(i_symbOrder)) {}
    int Length() const { return static_cast<int>(symbOrder.size()); }
};

// Three consecutive strip entries, for the pay-table analysis.
struct Triple
{
    std::array<int, 3> ordering{};
    int number = 0; // strip length - 1
};

// A reel's column of a reel sheet as ids, in row order. Names outside the table (empty cells included) are
// skipped, and so are names of no real symbol (an "Any" cell), which a reel could not show.
std::vector<int> ReadReelColumn(const std::vector<CSVData>& i_rows, const std::string& i_column,
                                const SlotMatchTable& i_names, int i_symbolCount);

// Orders the strip by one random integer per entry: the same symbols in a new order.
void ShuffleStrip(std::vector<int>& io_strip, Engine::Xoshiro256& io_random);

// Per symbol id: the share of the strip's entries that show it (all 0 for an empty strip).
std::vector<double> GetReelSymbHitPropabilities(const std::vector<int>& i_strip, int i_symbolCount);

} // namespace Vantor
