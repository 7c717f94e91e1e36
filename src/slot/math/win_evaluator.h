#pragma once

#include "engine/checked_math.h"
#include "slot/math/machine_definition.h"
#include "slot/math/pay_line.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Vantor {

// What the reels show after a spin: the symbol id of every cell, reel by reel, top row first.
struct Window
{
    static constexpr int maxReels = PayLine::maxLength;
    static constexpr int maxRows = 6;
    std::array<uint8_t, maxReels * maxRows> cells{};

    uint8_t At(int i_reel, int i_row) const
    {
        return cells[static_cast<std::size_t>(i_reel * maxRows + i_row)];
    }
    void Set(int i_reel, int i_row, int i_symbol)
    {
        cells[static_cast<std::size_t>(i_reel * maxRows + i_row)] = static_cast<uint8_t>(i_symbol);
    }
};

// One winning pay-line path: its index in the machine's lines and the pay line it won with.
struct LineWin
{
    uint16_t line = 0;
    int16_t payLine = -1;
};

// The evaluation of one window: everything the spin cycle pays and presents.
struct SpinResult
{
    static constexpr int maxLines = 256;

    std::array<LineWin, maxLines> winningLines{}; // in line order; the first is the one highlighted
    int winLinesCount = 0;                        // GetWinLinesCount
    int64_t coins = 0;                            // GetWinCoins: line pays + scatter pay, before multipliers
    int64_t payMult = 1;                          // GetPayMultiplier, saturated at the int64 maximum
    int freeSpins = 0;                            // GetWinSpins
    int64_t freeSpinsMult = 1;                    // GetFreeSpinsMultiplier
    double dollars = 0.0;                         // GetWinDollars
    int scatterCount = 0;
    int scatterPay = -1; // index into the scatter pay table, -1 without a scatter win
    JackPotType jackPot = JackPotType::None;
    int jackPotSymbol = -1;
    int jackPotCount = 0;

    bool HasScatterWin() const { return scatterPay >= 0; }
    // HasAnyWinn: a line, the scatter or a jackpot.
    bool HasAnyWin() const { return winLinesCount > 0 || scatterPay >= 0 || jackPot != JackPotType::None; }
    // Coins times the pay multiplier: what one unit of line bet wins. A product past 64 bits stops at the
    // largest value rather than wrap: a payment is never negative.
    int64_t PayUnits() const { return Engine::SaturatingMul(coins, payMult); }
};

// The line matches of every reel but the last for a window and a selection of lines. Exact enumeration keeps
// one while only the last reel turns. Only the lines still matching some pay line are kept, in line order:
// the others cannot win whatever the last reel shows.
struct PrefixMatches
{
    std::array<uint64_t, SpinResult::maxLines> matches; // per kept line: the pay lines still matching
    std::array<uint16_t, SpinResult::maxLines> lineOf;
    std::array<uint8_t, SpinResult::maxLines> lastSlot; // the line's slot in the last reel's masks
    int count = 0;
    int scatters = 0; // scatter symbols on the reels before the last
};

// The one evaluation path of a machine: the game's win controller, slotmath's exact count and Monte Carlo,
// and spin replay all call Evaluate. Symbols match exactly (no wild substitution); on each path the pay
// table is searched in order and a later line replaces the win only with a higher pay or more free spins.
//
// Up to 64 pay lines are compiled into bit sets: per reel and symbol, the pay lines that accept it there.
// A path's matching pay lines are then the AND of its cells' sets, and the search runs only on a rare match.
// Paths share cells, so the sets of the cell pairs on reels 1-2 and 3-4 are ANDed once per window and each
// path takes three of them.
class WinEvaluator
{
public:
    static constexpr int maxMaskedPayLines = 64;

    // i_machine must outlive the evaluator (MachineMath keeps both together).
    WinEvaluator(const MachineDefinition& i_machine, std::vector<PayLine> i_payTableFull);

    // The pay line a path reading i_symbols wins with (-1: none); a negative symbol is a cell without a
    // probe, which only a free position matches.
    int FindWin(std::span<const int> i_symbols) const;

    // i_selectedLines: indices into the machine's lines, ascending. i_ftueDollars: the player is in the
    // first-time period, so lines pay dollars_ftue.
    void Evaluate(const Window& i_window, std::span<const uint16_t> i_selectedLines, bool i_ftueDollars,
                  SpinResult& o_result) const;

    // False when the pay table is too large for bit sets: then only Evaluate applies.
    bool UsesPrefixMatches() const { return masked; }
    // Reads every reel of i_window but the last.
    void MatchPrefix(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                     PrefixMatches& o_prefix) const;
    // Evaluate, with the reels before the last taken from i_prefix and the last from i_window.
    void EvaluateWithPrefix(const Window& i_window, const PrefixMatches& i_prefix, bool i_ftueDollars,
                            SpinResult& o_result) const;

    // The window cells (reel, row) that form the win of i_line with pay line i_payLine: its fixed positions.
    std::vector<std::pair<int, int>> WinningCells(int i_line, int i_payLine) const;

    const std::vector<PayLine>& payTable() const { return payTableFull; }
    const MachineDefinition& machine() const { return *definition; }
    int LineCount() const { return static_cast<int>(paths.size()); }

private:
    // A window's cell sets: per reel one slot per row and one for a path without a cell there, then a
    // slot accepting every pay line for the reels a machine lacks.
    static constexpr int kSlotsPerReel = Window::maxRows + 1;
    static constexpr int kAcceptAll = Window::maxReels * kSlotsPerReel;
    using CellMasks = std::array<uint64_t, kAcceptAll + 1>;
    using PairMasks = std::array<uint64_t, kSlotsPerReel * kSlotsPerReel>;
    static_assert(Window::maxReels == 5, "paths are matched as two reel pairs and a fifth reel");

    struct Path
    {
        LinePath rows{};
    };
    // Where a path reads its sets: indices into the window's pair sets of reels 1-2 and 3-4, its cell set
    // on reel 5, and its slot on the machine's last reel. Four bytes, so the line loop indexes them directly.
    struct PathSlots
    {
        uint8_t pairA = 0;
        uint8_t pairB = 0;
        uint8_t fifth = 0;
        uint8_t lastSlot = 0;
    };
    struct LineTotals
    {
        int64_t coins = 0;
        int64_t payMult = 1;
        int freeSpins = 0;
        double dollars = 0.0;
        int wins = 0;
    };
    using SlotPair = std::pair<uint8_t, uint8_t>; // two CellMasks indices

    int Choose(std::span<const int16_t> i_matching) const;
    int ChooseMasked(uint64_t i_matching) const;
    void AddLineWin(uint16_t i_line, int i_payLine, const double* i_dollarsOfLine, LineTotals& io_totals,
                    SpinResult& o_result) const;
    // Reels before i_readReels from the window, the others accepting every pay line; returns the scatters.
    int FillCellMasks(const Window& i_window, int i_readReels, CellMasks& o_masks) const;
    template <int Rows>
    int FillCellMasksOfRows(const Window& i_window, int i_readReels, CellMasks& o_masks) const;
    void FillPairMasks(const CellMasks& i_masks, PairMasks& o_pairA, PairMasks& o_pairB) const;
    void EvaluateMasked(const Window& i_window, std::span<const uint16_t> i_selectedLines, bool i_ftueDollars,
                        SpinResult& o_result) const;
    template <int Rows>
    void EvaluateFiveFullReels(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                               bool i_ftueDollars, SpinResult& o_result) const;
    int CountScatters(const Window& i_window, int i_fromReel, int i_toReel) const;
    void Finish(const Window& i_window, const LineTotals& i_totals, int i_scatterCount,
                SpinResult& o_result) const;
    JackPotType GetJackPotWin(const Window& i_window, int& o_symbol, int& o_count) const;

    const MachineDefinition* definition;
    std::vector<PayLine> payTableFull;
    std::vector<Path> paths;
    std::vector<PathSlots> pathSlots; // per path
    // Five reels and a cell on every reel for every path (both main machines): the window's sets then fit
    // fixed local grids, indexed by rows alone. Per path: row pair on reels 1-2, on reels 3-4, row on reel 5.
    bool fiveFullReels = false;
    std::vector<PathSlots> gridSlots;
    int reels = 0;
    int rows = 0;
    bool masked = false;               // the pay table fits the bit sets
    bool anyJackPot = false;           // one of the jackpots is switched on: only then is the window counted
    std::vector<uint64_t> symbolMasks; // [reel * 256 + symbol]: the pay lines accepting symbol there
    std::array<uint64_t, Window::maxReels> freeMasks{}; // the pay lines free at a reel: a missing cell
    std::vector<SlotPair> pairsA; // the distinct cell pairs the paths cross on reels 1-2
    std::vector<SlotPair> pairsB; // and on reels 3-4

    // Per pay line.
    std::vector<int> linePay;
    std::vector<int> lineFreeSpins;
    std::vector<int64_t> linePayMult;
    std::vector<double> lineDollars;
    std::vector<double> lineDollarsFtue;
    int scatterId = -1;                         // the definition's, read on every window
    std::array<uint8_t, 256> scatterOfSymbol{}; // 1 for the scatter: counted by lookup, as the sets are
    std::array<int16_t, 32> scatterByCount{};   // scatter pay index by exact count, -1 none
};

// The first i_count lines: what the controls select.
std::vector<uint16_t> FirstLines(int i_count);

} // namespace Vantor
