/*
 * Turns a window of symbols and a selection of lines into a SpinResult: line wins, scatter, free
 * spins and jackpot. The constructor compiles the machine's paths and pay table once into flat
 * lookup tables that the const methods then only read. Evaluate takes one of three routes by table
 * and machine shape: a plain table search, bit sets over cell slots, or bit sets over a fixed
 * five-reel grid. Each route adds its wins through AddLineWin into a LineTotals and ends in
 * Finish, which adds the scatter and jackpot and writes the totals. MatchPrefix followed by
 * EvaluateWithPrefix splits the bit-set route at the last reel, so one prefix can serve many
 * last-reel stops.
 */
#include "slot/math/win_evaluator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace Vantor {

namespace {

// The index of i_pair in io_pairs, added when new.
uint8_t PairIndex(std::vector<std::pair<uint8_t, uint8_t>>& io_pairs, std::pair<uint8_t, uint8_t> i_pair)
{
    // A linear search is enough here: a reel has at most 7 slots, so a reel pair has at most 49
    // distinct combinations. That bound also keeps the index within a byte and within the
    // PairMasks array.
    const auto found = std::find(io_pairs.begin(), io_pairs.end(), i_pair);
    if (found != io_pairs.end()) return static_cast<uint8_t>(found - io_pairs.begin());
    io_pairs.push_back(i_pair);
    return static_cast<uint8_t>(io_pairs.size() - 1);
}

// Built at compile time so that IsFirstLines can test a whole selection with one memcmp instead of
// comparing line by line.
constexpr auto kLineNumbers = [] {
    std::array<uint16_t, SpinResult::maxLines> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<uint16_t>(i);
    return numbers;
}();

// i_lines is 0, 1, ..., n - 1 with n no more than i_pathCount.
bool IsFirstLines(std::span<const uint16_t> i_lines, std::size_t i_pathCount)
{
    // An empty span may have no data pointer, which memcmp must not see.
    return i_lines.size() <= i_pathCount &&
           (i_lines.empty() || std::memcmp(i_lines.data(), kLineNumbers.data(), i_lines.size_bytes()) == 0);
}

} // namespace

std::vector<uint16_t> FirstLines(int i_count)
{
    std::vector<uint16_t> lines;
    for (int i = 0; i < std::clamp(i_count, 0, SpinResult::maxLines); ++i)
        lines.push_back(static_cast<uint16_t>(i));
    return lines;
}

// Compiles everything the evaluation reads. The order matters: reels and rows are clamped first
// because the slot numbers, the grid indices and the size of symbolMasks are derived from them.
// Throws std::invalid_argument when the pay table or the lines exceed what the result types can
// index.
WinEvaluator::WinEvaluator(const MachineDefinition& i_machine, std::vector<PayLine> i_payTableFull)
    : definition(&i_machine), payTableFull(std::move(i_payTableFull))
{
    reels = std::clamp(i_machine.nrReels, 1, Window::maxReels);
    rows = std::clamp(i_machine.rowsPerReel, 1, Window::maxRows);
    // A pay line's index is stored as int16_t in LineWin and in the candidate list of FindWin.
    if (payTableFull.size() > static_cast<std::size_t>(INT16_MAX))
        throw std::invalid_argument("pay table larger than the evaluator holds");
    // One line can win at most once, so this limit lets winningLines hold a win on every path.
    if (i_machine.lines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        throw std::invalid_argument("more pay-line paths than the evaluator holds");

    // Each path becomes three set indices plus its last-reel slot. With three reels and three
    // rows, row 2 on reel 1 is slot 1 * 7 + 2 = 9, a missing cell there is 7 + 6 = 13, and reels 3
    // and 4 read slot 35.
    for (const LinePath& rowsOfLine : i_machine.lines) {
        Path path;
        path.rows = rowsOfLine;
        PathSlots compiled;
        // The CellMasks index each reel of the path reads: its row, the reel's missing-cell slot, or for a
        // reel the machine lacks the slot that accepts everything.
        std::array<uint8_t, Window::maxReels> slot{};
        for (int reel = 0; reel < Window::maxReels; ++reel) {
            const std::size_t r = static_cast<std::size_t>(reel);
            const int row = rowsOfLine[r];
            const int inReel = row >= 0 && row < rows ? row : Window::maxRows;
            slot[r] = static_cast<uint8_t>(reel < reels ? reel * kSlotsPerReel + inReel : kAcceptAll);
            // Kept relative to its reel (0 to 6), because EvaluateWithPrefix indexes a table
            // holding the last reel alone.
            if (reel == reels - 1) compiled.lastSlot = static_cast<uint8_t>(inReel);
        }
        compiled.pairA = PairIndex(pairsA, {slot[0], slot[1]});
        compiled.pairB = PairIndex(pairsB, {slot[2], slot[3]});
        compiled.fifth = slot[4];
        paths.push_back(path);
        pathSlots.push_back(compiled);
    }
    // The grid route has no slot for a missing cell, so a single path with a row outside the
    // window turns it off for the whole machine.
    fiveFullReels = reels == Window::maxReels && !paths.empty();
    for (const Path& path : paths) {
        PathSlots grid;
        for (int8_t row : path.rows)
            fiveFullReels = fiveFullReels && row >= 0 && row < rows;
        if (!fiveFullReels) break;
        // A row pair is numbered first * rows + second, matching the layout EvaluateFiveFullReels
        // builds. With three rows, rows 1 and 2 give 1 * 3 + 2 = 5.
        grid.pairA = static_cast<uint8_t>(path.rows[0] * rows + path.rows[1]);
        grid.pairB = static_cast<uint8_t>(path.rows[2] * rows + path.rows[3]);
        grid.fifth = static_cast<uint8_t>(path.rows[4]);
        gridSlots.push_back(grid);
    }
    // Paths handled before the failing one have already added entries, so the partial grid is
    // dropped.
    if (!fiveFullReels) gridSlots.clear();

    // Splits the pay lines into one array per value, so choosing and adding a win reads only the
    // numbers it needs. A multiplier below 1 counts as 1, since a 0 would wipe out the product
    // over all winning lines.
    for (const PayLine& payLine : payTableFull) {
        linePay.push_back(payLine.pay);
        lineFreeSpins.push_back(std::min(payLine.freeSpins, maxFreeSpins));
        linePayMult.push_back(std::max(1, payLine.payMult));
        lineDollars.push_back(payLine.dollars);
        lineDollarsFtue.push_back(payLine.dollars_ftue);
    }

    scatterId = i_machine.scatter_id;
    // Cells are bytes, so an id above 255 can match no cell and gets no entry.
    if (scatterId >= 0 && scatterId < 256) scatterOfSymbol[static_cast<std::size_t>(scatterId)] = 1;
    scatterByCount.fill(-1);
    // A later entry for the same count replaces an earlier one; with useScatter off none pays.
    for (std::size_t i = 0; i_machine.useScatter && i < i_machine.scatterPayTable.size(); ++i) {
        // The index is by exact count, so four scatters do not fall back to the entry for three. A
        // count of 0 is refused, which keeps a window without scatters from paying. A full window
        // has 5 * 6 = 30 cells, within the 32 entries.
        const int count = i_machine.scatterPayTable[i].scattersCount;
        if (count > 0 && count < static_cast<int>(scatterByCount.size()))
            scatterByCount[static_cast<std::size_t>(count)] = static_cast<int16_t>(i);
    }

    anyJackPot = i_machine.useMiniJacPot || i_machine.useMaxiJacPot || i_machine.useMegaJacPot;
    // One bit per pay line in a uint64_t sets the limit of 64. Past it the constructor returns
    // with symbolMasks empty, so the methods that read the sets may run only when masked is true.
    masked = payTableFull.size() <= static_cast<std::size_t>(maxMaskedPayLines);
    if (!masked) return;
    // Every byte a cell can hold gets its set, so a symbol no pay line names reads as "free positions only".
    symbolMasks.assign(static_cast<std::size_t>(reels) * 256, 0);
    for (std::size_t p = 0; p < payTableFull.size(); ++p) {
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

// Each candidate is compared with the current best, not with all earlier ones, so table order
// affects the outcome. With (50 coins, 0 spins), (10, 5), (20, 0) the second replaces the first on
// spins and the third replaces the second on pay. Equal values keep the earlier entry, and an
// empty list gives -1.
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

// Must give the same answer as Choose for the same pay lines. i_matching must not be 0, because
// countr_zero would then return 64, past any pay line; callers test for that first.
int WinEvaluator::ChooseMasked(uint64_t i_matching) const
{
    // Choose over the set bits in table order.
    int best = std::countr_zero(i_matching);
    // x & (x - 1) clears the lowest set bit, so 10100 becomes 10000 and the bits come up in
    // ascending pay-line order.
    for (i_matching &= i_matching - 1; i_matching != 0; i_matching &= i_matching - 1) {
        const int c = std::countr_zero(i_matching);
        if (linePay[static_cast<std::size_t>(c)] > linePay[static_cast<std::size_t>(best)] ||
            lineFreeSpins[static_cast<std::size_t>(c)] > lineFreeSpins[static_cast<std::size_t>(best)])
            best = c;
    }
    return best;
}

// Compares only as many positions as i_symbols has, so the caller passes one symbol per machine
// reel. More symbols than a pay line has positions match nothing.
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

// Counts over reels i_fromReel up to but not including i_toReel. Serves the plain route; the
// bit-set routes count scatters while they load the cells.
int WinEvaluator::CountScatters(const Window& i_window, int i_fromReel, int i_toReel) const
{
    const int scatter = scatterId;
    if (scatter < 0) return 0;
    const uint8_t* cells = i_window.cells.data();
    int count = 0;
    if (rows == 3)
        for (int reel = i_fromReel; reel < i_toReel; ++reel) {
            // Reels are stored maxRows cells apart whatever the machine's row count, so reel 2
            // starts at cell 12 even with three rows.
            const uint8_t* column = cells + reel * Window::maxRows;
            count += (column[0] == scatter) + (column[1] == scatter) + (column[2] == scatter);
        }
    else
        for (int reel = i_fromReel; reel < i_toReel; ++reel)
            for (int row = 0; row < rows; ++row)
                count += i_window.At(reel, row) == scatter;
    return count;
}

// Writes the sets for the machine's reels and returns the scatters on the reels it read. Slots
// between Rows and maxRows stay unwritten, which holds because a compiled path names either a real
// row or slot maxRows.
template <int Rows>
int WinEvaluator::FillCellMasksOfRows(const Window& i_window, int i_readReels, CellMasks& o_masks) const
{
    // Rows as a constant, so the cell loop unrolls.
    const uint64_t* const symbolSets = symbolMasks.data();
    const uint8_t* const isScatter = scatterOfSymbol.data();
    int scatters = 0;
    for (int reel = 0; reel < reels; ++reel) {
        uint64_t* slots = o_masks.data() + reel * kSlotsPerReel;
        if (reel >= i_readReels) {
            // All ones is neutral under AND, so an unread reel rules out nothing. Bits beyond the
            // pay table's size disappear once any read reel is ANDed in, as symbolMasks and
            // freeMasks never set them.
            std::fill(slots, slots + kSlotsPerReel, ~uint64_t{0});
            continue;
        }
        const uint64_t* ofReel = symbolSets + reel * 256;
#pragma GCC unroll 6
        for (int row = 0; row < Rows; ++row) {
            const uint8_t symbol = i_window.At(reel, row);
            slots[row] = ofReel[symbol];
            scatters += isScatter[symbol];
        }
        slots[Window::maxRows] = freeMasks[static_cast<std::size_t>(reel)];
    }
    o_masks[kAcceptAll] = ~uint64_t{0};
    return scatters;
}

// Picks the instantiation for the machine's row count. The constructor clamps rows to 1..6, so
// default means 6.
int WinEvaluator::FillCellMasks(const Window& i_window, int i_readReels, CellMasks& o_masks) const
{
    switch (rows) {
    case 1:
        return FillCellMasksOfRows<1>(i_window, i_readReels, o_masks);
    case 2:
        return FillCellMasksOfRows<2>(i_window, i_readReels, o_masks);
    case 3:
        return FillCellMasksOfRows<3>(i_window, i_readReels, o_masks);
    case 4:
        return FillCellMasksOfRows<4>(i_window, i_readReels, o_masks);
    case 5:
        return FillCellMasksOfRows<5>(i_window, i_readReels, o_masks);
    default:
        return FillCellMasksOfRows<Window::maxRows>(i_window, i_readReels, o_masks);
    }
}

// Needs masks already filled by FillCellMasks. A reel the machine lacks contributes slot 35, all
// ones, so on a three-reel machine the second pair is simply the set of reel 2.
void WinEvaluator::FillPairMasks(const CellMasks& i_masks, PairMasks& o_pairA, PairMasks& o_pairB) const
{
    // Locals, so the stores (which could alias the vectors' storage) do not reload them.
    const SlotPair* pairs = pairsA.data();
    for (std::size_t k = 0, n = pairsA.size(); k < n; ++k)
        o_pairA[k] = i_masks[pairs[k].first] & i_masks[pairs[k].second];
    pairs = pairsB.data();
    for (std::size_t k = 0, n = pairsB.size(); k < n; ++k)
        o_pairB[k] = i_masks[pairs[k].first] & i_masks[pairs[k].second];
}

// Records the win at the next free place in winningLines and adds its values to the totals. Coins
// are summed while multipliers are multiplied together: wins of 10 coins at x2 and 20 at x3 give
// 30 coins at x6, which PayUnits turns into 180.
void WinEvaluator::AddLineWin(uint16_t i_line, int i_payLine, const double* i_dollarsOfLine,
                              LineTotals& io_totals, SpinResult& o_result) const
{
    const std::size_t p = static_cast<std::size_t>(i_payLine);
    o_result.winningLines[static_cast<std::size_t>(io_totals.wins++)] =
        LineWin{i_line, static_cast<int16_t>(i_payLine)};
    // 256 lines of int pays cannot leave 64 bits, but their multipliers can: the product saturates.
    io_totals.coins += linePay[p];
    io_totals.payMult = Engine::SaturatingMul(io_totals.payMult, linePayMult[p]);
    io_totals.freeSpins += lineFreeSpins[p];
    io_totals.dollars += i_dollarsOfLine[p];
}

// Requires UsesPrefixMatches(). The result depends only on the reels before the last and on the
// selection, so it stays valid until one of those changes.
void WinEvaluator::MatchPrefix(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                               PrefixMatches& o_prefix) const
{
    // A selection holds each line once, so no more than maxLines entries can be meant; more would overrun.
    if (i_selectedLines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        i_selectedLines = i_selectedLines.first(static_cast<std::size_t>(SpinResult::maxLines));
    // The last reel accepts everything here; EvaluateWithPrefix ANDs what it shows.
    CellMasks masks;
    o_prefix.scatters = FillCellMasks(i_window, reels - 1, masks);
    PairMasks pairA, pairB;
    FillPairMasks(masks, pairA, pairB);
    const PathSlots* slotsOf = pathSlots.data();
    int count = 0;
    for (uint16_t lineIndex : i_selectedLines) {
        // An index past the machine's paths is skipped rather than read.
        if (lineIndex >= pathSlots.size()) continue;
        const PathSlots& path = slotsOf[lineIndex];
        const uint64_t matches = pairA[path.pairA] & pairB[path.pairB] & masks[path.fifth];
        // Sets only lose bits under AND, so a line with none left here cannot regain one from the
        // last reel.
        if (matches == 0) continue;
        const std::size_t k = static_cast<std::size_t>(count++);
        o_prefix.matches[k] = matches;
        o_prefix.lineOf[k] = lineIndex;
        o_prefix.lastSlot[k] = path.lastSlot;
    }
    o_prefix.count = count;
}

// i_prefix must come from MatchPrefix on this same evaluator. i_window must still be complete:
// when a jackpot is switched on, Finish counts every reel of it, not just the last.
void WinEvaluator::EvaluateWithPrefix(const Window& i_window, const PrefixMatches& i_prefix,
                                      bool i_ftueDollars, SpinResult& o_result) const
{
    const int lastReel = reels - 1;
    const double* dollarsOfLine = i_ftueDollars ? lineDollarsFtue.data() : lineDollars.data();
    const uint8_t* column = i_window.cells.data() + lastReel * Window::maxRows;
    int scatters = i_prefix.scatters;
#pragma GCC unroll 6
    for (int row = 0; row < rows; ++row)
        scatters += scatterOfSymbol[column[row]];
    LineTotals totals;
    if (i_prefix.count > 0) {
        // Only the entries for real rows and the missing-cell slot are filled, the same ones that
        // lastSlot can name.
        std::array<uint64_t, kSlotsPerReel> lastMasks;
        const uint64_t* ofReel = symbolMasks.data() + lastReel * 256;
        for (int row = 0; row < rows; ++row)
            lastMasks[static_cast<std::size_t>(row)] = ofReel[column[row]];
        lastMasks[Window::maxRows] = freeMasks[static_cast<std::size_t>(lastReel)];
        for (int k = 0; k < i_prefix.count; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            const uint64_t matches = i_prefix.matches[i] & lastMasks[i_prefix.lastSlot[i]];
            if (matches != 0)
                AddLineWin(i_prefix.lineOf[i], ChooseMasked(matches), dollarsOfLine, totals, o_result);
        }
    }
    Finish(i_window, totals, scatters, o_result);
}

// Requires fiveFullReels and Rows equal to rows, since gridSlots was numbered with that row count.
template <int Rows>
void WinEvaluator::EvaluateFiveFullReels(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                                         bool i_ftueDollars, SpinResult& o_result) const
{
    // EvaluateMasked's steps with every size a constant and every set in a local array: the cell and pair
    // loops unroll, and the line loop reads three sets per path from a grid indexed by rows alone.
    constexpr int reelCount = Window::maxReels;
    const Window& window = i_window;
    const uint64_t* const symbolSets = symbolMasks.data();
    const uint8_t* const isScatter = scatterOfSymbol.data();
    std::array<uint64_t, reelCount * Rows> cell;
    int scatters = 0;
#pragma GCC unroll 5
    for (int reel = 0; reel < reelCount; ++reel)
#pragma GCC unroll 6
        for (int row = 0; row < Rows; ++row) {
            const uint8_t symbol = window.At(reel, row);
            // Cells are packed Rows apart here, unlike in the window: with three rows, reel 3 row
            // 1 is entry 10.
            cell[static_cast<std::size_t>(reel * Rows + row)] = symbolSets[reel * 256 + symbol];
            scatters += isScatter[symbol];
        }
    std::array<uint64_t, Rows * Rows> pairA, pairB;
#pragma GCC unroll 6
    for (std::size_t a = 0; a < Rows; ++a)
#pragma GCC unroll 6
        for (std::size_t b = 0; b < Rows; ++b) {
            // With three rows this is 9 ANDs per grid, done once; after that each path costs three
            // loads and two ANDs however many paths share a pair.
            pairA[a * Rows + b] = cell[a] & cell[Rows + b];
            pairB[a * Rows + b] = cell[2 * Rows + a] & cell[3 * Rows + b];
        }
    const uint64_t* fifth = cell.data() + 4 * Rows;

    const double* dollarsOfLine = i_ftueDollars ? lineDollarsFtue.data() : lineDollars.data();
    const PathSlots* slotsOf = gridSlots.data();
    const std::size_t pathCount = gridSlots.size();
    LineTotals totals;
    const auto evaluateLine = [&](uint16_t i_line) {
        const PathSlots& path = slotsOf[i_line];
        const uint64_t matches = pairA[path.pairA] & pairB[path.pairB] & fifth[path.fifth];
        // Wins are rare: the search runs on few paths.
        if (matches != 0) AddLineWin(i_line, ChooseMasked(matches), dollarsOfLine, totals, o_result);
    };
    // The check also proves every index is below pathCount, so this loop needs no range test per
    // line, unlike the one below.
    if (IsFirstLines(i_selectedLines, pathCount)) {
        // The controls select the first lines (all of them, as both machines play): no selection to read.
#pragma GCC unroll 4
        for (std::size_t line = 0, n = i_selectedLines.size(); line < n; ++line)
            evaluateLine(static_cast<uint16_t>(line));
    } else {
        for (uint16_t lineIndex : i_selectedLines)
            if (lineIndex < pathCount) evaluateLine(lineIndex);
    }
    Finish(i_window, totals, scatters, o_result);
}

// Takes the grid when every path has a cell on all five reels, otherwise the slot tables, which
// also cover missing cells and missing reels. Both give the same result for the same input.
void WinEvaluator::EvaluateMasked(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                                  bool i_ftueDollars, SpinResult& o_result) const
{
    if (i_selectedLines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        i_selectedLines = i_selectedLines.first(static_cast<std::size_t>(SpinResult::maxLines));
    if (fiveFullReels) {
        switch (rows) {
        case 1:
            return EvaluateFiveFullReels<1>(i_window, i_selectedLines, i_ftueDollars, o_result);
        case 2:
            return EvaluateFiveFullReels<2>(i_window, i_selectedLines, i_ftueDollars, o_result);
        case 3:
            return EvaluateFiveFullReels<3>(i_window, i_selectedLines, i_ftueDollars, o_result);
        case 4:
            return EvaluateFiveFullReels<4>(i_window, i_selectedLines, i_ftueDollars, o_result);
        case 5:
            return EvaluateFiveFullReels<5>(i_window, i_selectedLines, i_ftueDollars, o_result);
        default:
            return EvaluateFiveFullReels<Window::maxRows>(i_window, i_selectedLines, i_ftueDollars, o_result);
        }
    }
    CellMasks masks;
    const int scatters = FillCellMasks(i_window, reels, masks);
    PairMasks pairA, pairB;
    FillPairMasks(masks, pairA, pairB);
    const double* dollarsOfLine = i_ftueDollars ? lineDollarsFtue.data() : lineDollars.data();
    const PathSlots* slotsOf = pathSlots.data();
    const std::size_t pathCount = pathSlots.size();
    LineTotals totals;
    for (uint16_t lineIndex : i_selectedLines) {
        if (lineIndex >= pathCount) continue;
        const PathSlots& path = slotsOf[lineIndex];
        const uint64_t matches = pairA[path.pairA] & pairB[path.pairB] & masks[path.fifth];
        // Wins are rare: the search runs on few paths.
        if (matches != 0) AddLineWin(lineIndex, ChooseMasked(matches), dollarsOfLine, totals, o_result);
    }
    Finish(i_window, totals, scatters, o_result);
}

// Wins are stored in selection order, so the ascending selection is what makes winningLines
// ascending. Entries past winLinesCount are not cleared; in a reused result they keep older wins.
void WinEvaluator::Evaluate(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                            bool i_ftueDollars, SpinResult& o_result) const
{
    if (masked) {
        EvaluateMasked(i_window, i_selectedLines, i_ftueDollars, o_result);
        return;
    }
    // Cuts the selection to the capacity of winningLines, because AddLineWin stores without
    // checking.
    if (i_selectedLines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        i_selectedLines = i_selectedLines.first(static_cast<std::size_t>(SpinResult::maxLines));
    const std::vector<double>& dollarsOfLine = i_ftueDollars ? lineDollarsFtue : lineDollars;
    LineTotals totals;
    for (uint16_t lineIndex : i_selectedLines) {
        if (lineIndex >= paths.size()) continue;
        const Path& path = paths[lineIndex];
        std::array<int, Window::maxReels> read{};
        for (int reel = 0; reel < reels; ++reel) {
            const int row = path.rows[static_cast<std::size_t>(reel)];
            // -1 equals no wanted symbol, so a pay line can match here only if its position on
            // this reel is free.
            read[static_cast<std::size_t>(reel)] = row >= 0 && row < rows ? i_window.At(reel, row) : -1;
        }
        const int payLine = FindWin(std::span<const int>(read.data(), static_cast<std::size_t>(reels)));
        if (payLine >= 0) AddLineWin(lineIndex, payLine, dollarsOfLine.data(), totals, o_result);
    }
    Finish(i_window, totals, CountScatters(i_window, 0, reels), o_result);
}

// Assigns every field except winningLines, so one SpinResult can be reused across windows without
// a reset.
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
    if (scatterId >= 0) {
        const int count = i_scatterCount;
        o_result.scatterCount = count;
        if (count < static_cast<int>(scatterByCount.size()) &&
            scatterByCount[static_cast<std::size_t>(count)] >= 0) {
            const int index = scatterByCount[static_cast<std::size_t>(count)];
            // The index was compiled in the constructor but the entry is read from the definition
            // now, so the scatter table must keep its size and order while the evaluator is in
            // use.
            const ScatterPay& scatterPay = definition->scatterPayTable[static_cast<std::size_t>(index)];
            o_result.scatterPay = index;
            // Scatter coins join the line coins before multiplying, so each multiplier applies to
            // both. Line coins of 100 at x2 with a scatter pay of 50 at x3 give 150 coins at x6,
            // or 900 units.
            coins += scatterPay.pay;
            payMult = Engine::SaturatingMul(payMult, int64_t{std::max(1, scatterPay.payMult)});
            freeSpins = Engine::SaturatingAdd(freeSpins, scatterPay.freeSpins);
            freeSpinsMult = std::max(1, scatterPay.freeSpinsMult);
        }
    }

    o_result.coins = coins;
    o_result.payMult = payMult;
    o_result.freeSpins = freeSpins;
    o_result.freeSpinsMult = freeSpinsMult; // line wins carry a free-spin multiplier of 1
    o_result.dollars = i_totals.dollars;
    if (anyJackPot) {
        o_result.jackPot = GetJackPotWin(i_window, o_result.jackPotSymbol, o_result.jackPotCount);
    } else {
        o_result.jackPot = JackPotType::None;
        o_result.jackPotSymbol = -1;
        o_result.jackPotCount = 0;
    }
}

// Counts symbols over the whole window, regardless of lines or selection, then tests one candidate
// symbol against the switched-on jackpots. The outputs stay -1 and 0 unless a jackpot is won.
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
            const uint8_t s = i_window.At(reel, row);
            // firstSeen numbers the symbols 0, 1, 2 and so on in reading order, reel by reel from
            // the top, which later settles ties.
            if (count[s]++ == 0) firstSeen[s] = seen++;
        }
    // An id of -1 asks for the largest group. If symbols 4 and 9 both fill three cells and 9 is at
    // the top of the first reel, 9 is chosen although the loop meets 4 first.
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
    // Also turns away a configured symbol that the window does not show, or an id outside the byte
    // range.
    if (candidate < 0 || candidate > 255 || count[static_cast<std::size_t>(candidate)] == 0)
        return JackPotType::None;
    const int n = count[static_cast<std::size_t>(candidate)];
    JackPotType type = JackPotType::None;
    // Tested from Mega down, so a count that reaches several thresholds wins only the first in
    // this order. With thresholds 3, 4 and 5 for Mini, Maxi and Mega, four cells give Maxi. A
    // threshold of 0 or less turns that jackpot off.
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

// Does not check that the line really won; it pairs the path's rows with the pay line's fixed
// positions. An index out of range, such as the -1 of no win, gives an empty list.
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
