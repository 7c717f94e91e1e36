/*
 * Works out what a window of symbols wins: the pay line taken on each selected path, the scatter
 * pay and the jackpot. The constructor turns the machine's paths and pay table into lookup tables
 * once, and evaluations only read them. With few enough pay lines, each gets one bit of a 64-bit
 * set, and ANDing the sets of the cells a path crosses leaves the pay lines that match; a larger
 * table is searched entry by entry. MatchPrefix and EvaluateWithPrefix split the bit-set way
 * before the last reel, so one prefix can serve windows that differ only there. Each way ends in
 * Finish, which adds scatters and the jackpot and fills the result.
 */
#include "slot/win_evaluator.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace Vantor {

namespace {

constexpr std::size_t kMaskCells = Window::maxReels * Window::maxRows; // past them: each reel's missing cell

} // namespace

// Gives the indices 0 to i_count - 1, so 3 gives 0, 1, 2. A negative count gives an empty
// selection and a large one stops at maxLines.
std::vector<uint16_t> FirstLines(int i_count)
{
    std::vector<uint16_t> lines;
    for (int i = 0; i < std::clamp(i_count, 0, SpinResult::maxLines); ++i)
        lines.push_back(static_cast<uint16_t>(i));
    return lines;
}

// Keeps a pointer to i_machine, which must outlive the evaluator, but owns the pay table. Paths,
// sizes and the scatter lookup are taken once here, while scatter pays and jackpot settings are
// read from the definition at every evaluation, so a definition changed later would no longer fit
// the tables.
WinEvaluator::WinEvaluator(const MachineDefinition& i_machine, std::vector<PayLine> i_payTableFull)
    : definition(&i_machine), payTableFull(std::move(i_payTableFull))
{
    reels = std::clamp(i_machine.nrReels, 1, Window::maxReels);
    rows = std::clamp(i_machine.rowsPerReel, 1, Window::maxRows);
    // Pay lines are handed around as int16_t indices, with -1 for none.
    if (payTableFull.size() > static_cast<std::size_t>(INT16_MAX))
        throw std::invalid_argument("pay table larger than the evaluator holds");
    if (i_machine.lines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        throw std::invalid_argument("more pay-line paths than the evaluator holds");

    for (const LinePath& rowsOfLine : i_machine.lines) {
        Path path;
        path.rows = rowsOfLine;
        for (int reel = 0; reel < reels; ++reel) {
            const std::size_t r = static_cast<std::size_t>(reel);
            const int row = rowsOfLine[r];
            // A path that leaves the window on this reel points at the reel's missing cell
            // instead. That cell's set holds just the pay lines that are free there, so a pay line
            // wanting a symbol on this reel can't match.
            if (row < 0 || row >= rows) {
                path.complete = false;
                path.mask[r] = static_cast<uint8_t>(kMaskCells + r);
                continue;
            }
            // The stride is maxRows, not rows, to agree with the layout of Window's cells. If
            // maxRows were 4, reel 2 row 1 would be cell 9.
            path.cell[r] = static_cast<uint8_t>(reel * Window::maxRows + row);
            path.mask[r] = path.cell[r];
        }
        paths.push_back(path);
    }

    // These lists run parallel to the pay table, so one index serves them all. A multiplier below
    // 1 is raised to 1, since the multipliers of a spin's wins are multiplied together and a 0
    // would wipe out the product.
    for (const PayLine& payLine : payTableFull) {
        linePay.push_back(payLine.pay);
        lineFreeSpins.push_back(std::min(payLine.freeSpins, maxFreeSpins));
        linePayMult.push_back(std::max(1, payLine.payMult));
        lineDollars.push_back(payLine.dollars);
        lineDollarsFtue.push_back(payLine.dollars_ftue);
    }

    // Holds the scatter table's index for each exact count, with -1 for a count that pays nothing.
    scatterByCount.fill(-1);
    // A later entry for the same count replaces an earlier one.
    for (std::size_t i = 0; i < i_machine.scatterPayTable.size(); ++i) {
        const int count = i_machine.scatterPayTable[i].scattersCount;
        // Counts of 0 or less, or past the array, have no slot and are left out.
        if (count > 0 && count < static_cast<int>(scatterByCount.size()))
            scatterByCount[static_cast<std::size_t>(count)] = static_cast<int16_t>(i);
    }

    // A larger table doesn't fit the bits of one set. The symbol sets then stay empty, so
    // MatchPrefix and EvaluateWithPrefix must not be called; Evaluate uses FindWin instead.
    masked = payTableFull.size() <= static_cast<std::size_t>(maxMaskedPayLines);
    if (!masked) return;
    // Every byte a cell can hold gets its set, so a symbol no pay line names reads as "free positions only".
    symbolMasks.assign(static_cast<std::size_t>(reels) * 256, 0);
    for (std::size_t p = 0; p < payTableFull.size(); ++p) {
        // Pay line p owns bit p. If it wants symbol 5 on reel 1, its bit is set in entry 1 * 256 +
        // 5 = 261 alone for that reel; if it is free there, in all 256 entries of the reel and in
        // freeMasks[1].
        const uint64_t bit = uint64_t{1} << p;
        for (int reel = 0; reel < reels; ++reel) {
            const int wanted = payTableFull[p].line[static_cast<std::size_t>(reel)];
            if (wanted < 0) freeMasks[static_cast<std::size_t>(reel)] |= bit;
            for (int symbol = 0; symbol < 256; ++symbol)
                if (wanted < 0 || wanted == symbol)
                    symbolMasks[static_cast<std::size_t>(reel * 256 + symbol)] |= bit;
        }
    }
}

// Walks the candidates in table order. A later one replaces the best so far if it has the higher
// pay or the more free spins, so the order matters: after a pay of 100 without free spins, a pay
// of 10 with 5 free spins is taken. Equal candidates leave the earlier one, and an empty list
// gives -1. ChooseMasked must keep to the same rule, or results would depend on the size of the
// pay table.
int WinEvaluator::Choose(std::span<const int16_t> i_matching) const
{
    int best = -1;
    for (int16_t candidate : i_matching) {
        const std::size_t c = static_cast<std::size_t>(candidate);
        if (best < 0 || linePay[c] > linePay[static_cast<std::size_t>(best)] ||
            lineFreeSpins[c] > lineFreeSpins[static_cast<std::size_t>(best)])
            best = candidate;
    }
    return best;
}

// i_matching must not be 0: there would be no lowest bit to start from, and the index would fall
// outside the lists. Callers skip empty sets first.
int WinEvaluator::ChooseMasked(uint64_t i_matching) const
{
    // Choose over the set bits in table order.
    int best = std::countr_zero(i_matching);
    // x & (x - 1) clears the lowest set bit. For binary 10110, best starts as 1 and the loop then
    // tries 2 and 4.
    for (i_matching &= i_matching - 1; i_matching != 0; i_matching &= i_matching - 1) {
        const int c = std::countr_zero(i_matching);
        if (linePay[static_cast<std::size_t>(c)] > linePay[static_cast<std::size_t>(best)] ||
            lineFreeSpins[static_cast<std::size_t>(c)] > lineFreeSpins[static_cast<std::size_t>(best)])
            best = c;
    }
    return best;
}

// A negative position in a pay line accepts anything, including the -1 that Evaluate passes for a
// cell outside the window. Positions past the end of i_symbols aren't checked, and more symbols
// than a pay line holds match nothing.
int WinEvaluator::FindWin(std::span<const int> i_symbols) const
{
    std::vector<int16_t> matching;
    for (std::size_t p = 0; p < payTableFull.size(); ++p) {
        const PayLine& payLine = payTableFull[p];
        bool matches = i_symbols.size() <= payLine.line.size();
        for (std::size_t i = 0; matches && i < i_symbols.size(); ++i)
            if (payLine.line[i] >= 0 && payLine.line[i] != i_symbols[i]) matches = false;
        if (matches) matching.push_back(static_cast<int16_t>(p));
    }
    return Choose(matching);
}

// Counts over the reels from i_fromReel up to but not including i_toReel, so a window's count can
// be split into a prefix and its last reel without counting a cell twice.
int WinEvaluator::CountScatters(const Window& i_window, int i_fromReel, int i_toReel) const
{
    const int scatter = definition->scatter_id;
    if (scatter < 0) return 0;
    const uint8_t* cells = i_window.cells.data();
    int count = 0;
    // Three rows are written out without the inner loop; both branches give the same count.
    if (rows == 3)
        for (int reel = i_fromReel; reel < i_toReel; ++reel) {
            const uint8_t* column = cells + reel * Window::maxRows;
            count += (column[0] == scatter) + (column[1] == scatter) + (column[2] == scatter);
        }
    else
        for (int reel = i_fromReel; reel < i_toReel; ++reel)
            for (int row = 0; row < rows; ++row)
                count += i_window.At(reel, row) == scatter;
    return count;
}

// Does the part of an evaluation that doesn't depend on the last reel. For each selected path it
// keeps the pay lines still possible, the line's index and the row it crosses on the last reel,
// for EvaluateWithPrefix to finish. Needs the symbol sets, so only for a masked evaluator.
void WinEvaluator::MatchPrefix(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                               PrefixMatches& o_prefix) const
{
    // A selection holds each line once, so no more than maxLines entries can be meant; more would overrun.
    if (i_selectedLines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        i_selectedLines = i_selectedLines.first(static_cast<std::size_t>(SpinResult::maxLines));
    // With a single reel this is 0 and every path keeps all bits set, so the last reel alone
    // decides.
    const int prefixReels = reels - 1;
    // Each cell's set looked up once; the paths then only AND what they cross.
    std::array<uint64_t, kMaskCells + Window::maxReels> cellMasks;
    const uint8_t* cells = i_window.cells.data();
    // Only the window's rows and the missing cell of each prefix reel are filled; the rest of
    // cellMasks stays unset, and no path points there.
    for (int reel = 0; reel < prefixReels; ++reel) {
        const uint64_t* ofReel = symbolMasks.data() + reel * 256;
        for (int row = 0; row < rows; ++row) {
            const std::size_t cell = static_cast<std::size_t>(reel * Window::maxRows + row);
            cellMasks[cell] = ofReel[cells[cell]];
        }
        cellMasks[kMaskCells + static_cast<std::size_t>(reel)] = freeMasks[static_cast<std::size_t>(reel)];
    }
    const std::size_t lastReel = static_cast<std::size_t>(prefixReels);
    int count = 0;
    for (uint16_t lineIndex : i_selectedLines) {
        // Unknown lines are skipped before count moves on, so the prefix's entries stay without
        // gaps.
        if (lineIndex >= paths.size()) continue;
        const Path& path = paths[lineIndex];
        uint64_t matches = ~uint64_t{0};
        // The five-reel case written out; the loop below gives the same set.
        if (prefixReels == 4)
            matches = cellMasks[path.mask[0]] & cellMasks[path.mask[1]] & cellMasks[path.mask[2]] &
                      cellMasks[path.mask[3]];
        else
            for (int reel = 0; reel < prefixReels; ++reel)
                matches &= cellMasks[path.mask[static_cast<std::size_t>(reel)]];
        const std::size_t k = static_cast<std::size_t>(count++);
        o_prefix.matches[k] = matches;
        o_prefix.lineOf[k] = lineIndex;
        // Turned back from a cell index into a row. If maxRows were 4 and the last reel 4, cell 18
        // would be row 18 - 16 = 2. A path without a cell there gets maxRows, the extra slot of
        // lastMasks.
        o_prefix.lastCell[k] = static_cast<uint8_t>(path.mask[lastReel] >= kMaskCells
                                                        ? Window::maxRows
                                                        : path.mask[lastReel] - lastReel * Window::maxRows);
    }
    o_prefix.count = count;
    o_prefix.scatters = CountScatters(i_window, 0, prefixReels);
}

// i_prefix must come from a window with the same symbols on all reels but the last. Only the last
// reel is read for lines and scatters here, but the jackpot count in Finish goes over the whole
// window.
void WinEvaluator::EvaluateWithPrefix(const Window& i_window, const PrefixMatches& i_prefix,
                                      bool i_ftueDollars, SpinResult& o_result) const
{
    const int lastReel = reels - 1;
    std::array<uint64_t, Window::maxRows + 1> lastMasks;
    const uint64_t* ofReel = symbolMasks.data() + lastReel * 256;
    const uint8_t* column = i_window.cells.data() + lastReel * Window::maxRows;
    for (int row = 0; row < rows; ++row)
        lastMasks[static_cast<std::size_t>(row)] = ofReel[column[row]];
    // The slot after the real rows stands for paths that leave the window on this reel.
    lastMasks[Window::maxRows] = freeMasks[static_cast<std::size_t>(lastReel)];

    const double* dollarsOfLine = i_ftueDollars ? lineDollarsFtue.data() : lineDollars.data();
    LineTotals totals;
    LineWin* wins = o_result.winningLines.data();
    for (int k = 0; k < i_prefix.count; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        // What is left are the pay lines that fit on every reel. Bits above the pay table drop out
        // here, since no symbol set has them.
        const uint64_t matches = i_prefix.matches[i] & lastMasks[i_prefix.lastCell[i]];
        // Wins are rare: the search runs on few paths.
        if (matches == 0) continue;
        const int payLine = ChooseMasked(matches);
        const std::size_t p = static_cast<std::size_t>(payLine);
        // Wins are stored in the order of the selection. The selection was cut to maxLines and a
        // path adds one win at most, so the array can't overflow.
        wins[totals.wins++] = LineWin{i_prefix.lineOf[i], static_cast<int16_t>(payLine)};
        // Coins, free spins and dollars add up, while multipliers multiply: pays of 50 and 20 with
        // multipliers 2 and 3 add 70 coins and a factor of 6. The factor is kept beside the coins,
        // not applied to them.
        totals.coins += linePay[p];
        totals.payMult *= linePayMult[p];
        totals.freeSpins += lineFreeSpins[p];
        totals.dollars += dollarsOfLine[p];
    }
    Finish(i_window, totals, i_prefix.scatters + CountScatters(i_window, lastReel, reels), o_result);
}

void WinEvaluator::EvaluateMasked(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                                  bool i_ftueDollars, SpinResult& o_result) const
{
    // MatchPrefix and EvaluateWithPrefix in one pass: a path's sets are ANDed in any order to the same set.
    if (i_selectedLines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        i_selectedLines = i_selectedLines.first(static_cast<std::size_t>(SpinResult::maxLines));
    std::array<uint64_t, kMaskCells + Window::maxReels> cellMasks;
    const uint8_t* cells = i_window.cells.data();
    const int scatter = definition->scatter_id;
    int scatters = 0;
    // Unlike MatchPrefix, this covers the last reel too and counts the scatters on the same walk
    // over the cells.
    for (int reel = 0; reel < reels; ++reel) {
        const uint64_t* ofReel = symbolMasks.data() + reel * 256;
        for (int row = 0; row < rows; ++row) {
            const std::size_t cell = static_cast<std::size_t>(reel * Window::maxRows + row);
            cellMasks[cell] = ofReel[cells[cell]];
            scatters += cells[cell] == scatter;
        }
        cellMasks[kMaskCells + static_cast<std::size_t>(reel)] = freeMasks[static_cast<std::size_t>(reel)];
    }
    const double* dollarsOfLine = i_ftueDollars ? lineDollarsFtue.data() : lineDollars.data();
    const Path* pathOf = paths.data();
    const std::size_t pathCount = paths.size();
    LineTotals totals;
    LineWin* wins = o_result.winningLines.data();
    for (uint16_t lineIndex : i_selectedLines) {
        if (lineIndex >= pathCount) continue;
        const uint8_t* mask = pathOf[lineIndex].mask.data();
        // Starts from reel 0 without a check because the constructor keeps reels at 1 or more.
        uint64_t matches = cellMasks[mask[0]];
        if (reels == 5)
            matches &= cellMasks[mask[1]] & cellMasks[mask[2]] & cellMasks[mask[3]] & cellMasks[mask[4]];
        else
            for (int reel = 1; reel < reels; ++reel)
                matches &= cellMasks[mask[reel]];
        if (matches == 0) continue;
        const int payLine = ChooseMasked(matches);
        const std::size_t p = static_cast<std::size_t>(payLine);
        wins[totals.wins++] = LineWin{lineIndex, static_cast<int16_t>(payLine)};
        totals.coins += linePay[p];
        totals.payMult *= linePayMult[p];
        totals.freeSpins += lineFreeSpins[p];
        totals.dollars += dollarsOfLine[p];
    }
    Finish(i_window, totals, scatter >= 0 ? scatters : 0, o_result);
}

// Both ways must give the same result for the same window. The one below reads each path's symbols
// and searches the whole pay table, for tables too large for bit sets.
void WinEvaluator::Evaluate(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                            bool i_ftueDollars, SpinResult& o_result) const
{
    if (masked) {
        EvaluateMasked(i_window, i_selectedLines, i_ftueDollars, o_result);
        return;
    }
    if (i_selectedLines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        i_selectedLines = i_selectedLines.first(static_cast<std::size_t>(SpinResult::maxLines));
    const std::vector<double>& dollarsOfLine = i_ftueDollars ? lineDollarsFtue : lineDollars;
    LineTotals totals;
    LineWin* wins = o_result.winningLines.data();
    for (uint16_t lineIndex : i_selectedLines) {
        if (lineIndex >= paths.size()) continue;
        const Path& path = paths[lineIndex];
        std::array<int, Window::maxReels> read{};
        for (int reel = 0; reel < reels; ++reel) {
            const int row = path.rows[static_cast<std::size_t>(reel)];
            // -1 equals no symbol a pay line can want, so a missing cell fits free positions only,
            // as the missing cells' sets do in the masked way.
            read[static_cast<std::size_t>(reel)] = row >= 0 && row < rows ? i_window.At(reel, row) : -1;
        }
        const int payLine = FindWin(std::span<const int>(read.data(), static_cast<std::size_t>(reels)));
        if (payLine < 0) continue;
        const std::size_t p = static_cast<std::size_t>(payLine);
        wins[totals.wins++] = LineWin{lineIndex, static_cast<int16_t>(payLine)};
        totals.coins += linePay[p];
        totals.payMult *= linePayMult[p];
        totals.freeSpins += lineFreeSpins[p];
        totals.dollars += dollarsOfLine[p];
    }
    Finish(i_window, totals, CountScatters(i_window, 0, reels), o_result);
}

// Writes the result's fields anew, so a SpinResult can be reused between spins. Entries of
// winningLines past winLinesCount keep what an earlier spin left and must not be read.
void WinEvaluator::Finish(const Window& i_window, const LineTotals& i_totals, int i_scatterCount,
                          SpinResult& o_result) const
{
    o_result.winLinesCount = i_totals.wins;
    int64_t coins = i_totals.coins;
    int64_t payMult = i_totals.payMult;
    int freeSpins = i_totals.freeSpins;
    int64_t freeSpinsMult = 1;
    o_result.scatterCount = 0;
    o_result.scatterPay = -1;
    if (definition->scatter_id >= 0) {
        const int count = i_scatterCount;
        // The count is reported even when scatters don't pay on this machine.
        o_result.scatterCount = count;
        // The count must match an entry exactly: with entries for 3 and 5 scatters, 4 pay nothing.
        if (definition->useScatter && count < static_cast<int>(scatterByCount.size()) &&
            scatterByCount[static_cast<std::size_t>(count)] >= 0) {
            const int index = scatterByCount[static_cast<std::size_t>(count)];
            const ScatterPay& scatterPay = definition->scatterPayTable[static_cast<std::size_t>(index)];
            o_result.scatterPay = index;
            coins += scatterPay.pay;
            // As with the lines, a multiplier below 1 counts as 1, so it can't cancel the line
            // wins.
            payMult *= std::max(1, scatterPay.payMult);
            freeSpins += scatterPay.freeSpins;
            freeSpinsMult *= std::max(1, scatterPay.freeSpinsMult);
        }
    }

    o_result.coins = coins;
    o_result.payMult = payMult;
    o_result.freeSpins = freeSpins;
    o_result.freeSpinsMult = freeSpinsMult; // line wins carry a free-spin multiplier of 1
    o_result.dollars = i_totals.dollars;
    o_result.jackPot = GetJackPotWin(i_window, o_result.jackPotSymbol, o_result.jackPotCount);
}

// Counts symbols anywhere in the window, whatever the paths. o_symbol and o_count stay -1 and 0
// unless a jackpot is won.
JackPotType WinEvaluator::GetJackPotWin(const Window& i_window, int& o_symbol, int& o_count) const
{
    o_symbol = -1;
    o_count = 0;
    const MachineDefinition& m = *definition;
    if (!m.useMiniJacPot && !m.useMaxiJacPot && !m.useMegaJacPot) return JackPotType::None;

    std::array<int, 256> count{};
    std::array<int, 256> firstSeen{};
    int seen = 0;
    for (int reel = 0; reel < reels; ++reel)
        for (int row = 0; row < rows; ++row) {
            // The order of first sight, reel by reel and row by row, is kept to settle ties
            // between equally large groups.
            const uint8_t s = i_window.At(reel, row);
            if (count[s]++ == 0) firstSeen[s] = seen++;
        }
    // A jp_symbol_id of -1 lets any symbol win the jackpot; otherwise only the given one counts.
    int candidate = m.jp_symbol_id;
    if (candidate == -1) {
        // The largest group; on a tie the symbol seen first.
        for (int s = 0; s < 256; ++s) {
            if (count[static_cast<std::size_t>(s)] == 0) continue;
            if (candidate < 0 ||
                count[static_cast<std::size_t>(s)] > count[static_cast<std::size_t>(candidate)] ||
                (count[static_cast<std::size_t>(s)] == count[static_cast<std::size_t>(candidate)] &&
                 firstSeen[static_cast<std::size_t>(s)] < firstSeen[static_cast<std::size_t>(candidate)]))
                candidate = s;
        }
    }
    if (candidate < 0 || candidate > 255 || count[static_cast<std::size_t>(candidate)] == 0)
        return JackPotType::None;
    const int n = count[static_cast<std::size_t>(candidate)];
    JackPotType type = JackPotType::None;
    // Tried from the highest down, so a group that is enough for several gives the best: with 7, 8
    // and 9 needed for mini, maxi and mega, 8 symbols give maxi. A needed count of 0 or less
    // switches a jackpot off, as otherwise every window would reach it.
    if (m.useMegaJacPot && m.megaJackPotCount > 0 && m.megaJackPotCount <= n)
        type = JackPotType::Mega;
    else if (m.useMaxiJacPot && m.maxiJackPotCount > 0 && m.maxiJackPotCount <= n)
        type = JackPotType::Maxi;
    else if (m.useMiniJacPot && m.miniJackPotCount > 0 && m.miniJackPotCount <= n)
        type = JackPotType::Mini;
    if (type != JackPotType::None) {
        o_symbol = candidate;
        o_count = n;
    }
    return type;
}

// Gives the (reel, row) cells behind a win, left to right, taking both indices from a LineWin.
// Reels where the pay line is free are left out: one that wants symbols on the first three of five
// reels gives three cells. An index out of range gives an empty list.
std::vector<std::pair<int, int>> WinEvaluator::WinningCells(int i_line, int i_payLine) const
{
    std::vector<std::pair<int, int>> cells;
    if (i_line < 0 || i_line >= LineCount() || i_payLine < 0 ||
        static_cast<std::size_t>(i_payLine) >= payTableFull.size())
        return cells;
    const Path& path = paths[static_cast<std::size_t>(i_line)];
    for (int reel = 0; reel < reels; ++reel) {
        const int row = path.rows[static_cast<std::size_t>(reel)];
        if (row >= 0 && row < rows &&
            payTableFull[static_cast<std::size_t>(i_payLine)].line[static_cast<std::size_t>(reel)] >= 0)
            cells.emplace_back(reel, row);
    }
    return cells;
}

} // namespace Vantor
