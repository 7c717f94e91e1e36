#pragma once

#include "config/csv_data.h"
#include "slot/math/machine_definition.h"
#include "slot/math/reel_data.h"
#include "slot/math/win_evaluator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantor {

// Which reel sheet a machine's strips came from.
enum class SheetSet
{
    Regular,
    Ftue
};

const char* SheetSetName(SheetSet i_set);
std::optional<SheetSet> SheetSetFromName(const std::string& i_name);

// Where the sheets come from: the game's cache, or files for slotmath and tests. None for a missing sheet.
using SheetSource = std::function<std::optional<std::vector<CSVData>>(const std::string& i_name)>;

// A machine's math as it plays: its definition, the strips the reels hold, the full pay table and the
// evaluator over them. The game's SlotController holds one; slotmath and replay build the same.
class MachineMath
{
public:
    // None, with the reason in o_error, when a strip is empty or the pay table cannot be evaluated.
    static std::optional<MachineMath> Create(const MachineDefinition& i_machine,
                                             std::vector<ReelData> i_strips,
                                             const std::vector<PayLine>& i_payTable, std::string* o_error);

    // The strips of a reel sheet, one per reel in reel order, shuffled with i_shuffleSeed when given (the
    // game gives a fresh seed at every start) or in sheet order. None when the sheet is missing.
    static std::optional<std::vector<ReelData>> ReadStrips(const MachineDefinition& i_machine,
                                                           const std::vector<CSVData>& i_rows,
                                                           std::optional<uint64_t> i_shuffleSeed);

    // Strips and pay lines from i_sheets, as the controller builds them.
    static std::optional<MachineMath> Load(const MachineDefinition& i_machine, const SheetSource& i_sheets,
                                           SheetSet i_set, std::optional<uint64_t> i_shuffleSeed,
                                           std::string* o_error);

    // The window the reels show when they stop at i_stops: row j of reel i shows entry stop + j, except
    // the cells i_placed writes over (checked by PlacementError first).
    void MakeWindow(std::span<const int> i_stops, Window& o_window,
                    std::span<const PlacedSymbol> i_placed = {}) const;
    void Spin(std::span<const int> i_stops, std::span<const uint16_t> i_selectedLines, bool i_ftueDollars,
              SpinResult& o_result, std::span<const PlacedSymbol> i_placed = {}) const;
    // Why symbols cannot be placed so (a cell off the window, a symbol the machine lacks, a cell twice);
    // empty when they can.
    std::string PlacementError(std::span<const PlacedSymbol> i_placed) const;
    // Coins the purse receives: coins x pay multiplier, times bet / 10 (whole) on a main machine, times the
    // boost's coin factor. A payment past 64 bits stops at the int64 maximum: it never wraps.
    int64_t CoinsPaid(const SpinResult& i_result, int64_t i_bet, int64_t i_coinFactor = 1) const;
    // The same, or none where the exact payment does not fit 64 bits (replay refuses such a record).
    std::optional<int64_t> CheckedCoinsPaid(const SpinResult& i_result, int64_t i_bet,
                                            int64_t i_coinFactor = 1) const;
    // bet / 10 on a main machine (never below 0), else 1.
    int64_t BetFactor(int64_t i_bet) const;

    // Spin at i_stops with the last reel at every stop in turn, calling i_each(result) for each: exact
    // enumeration, which reads the other reels once for all of them.
    template <typename Each>
    void SpinEveryLastStop(std::span<const int> i_stops, std::span<const uint16_t> i_selectedLines,
                           bool i_ftueDollars, SpinResult& o_result, Each&& i_each,
                           std::span<const PlacedSymbol> i_placed = {}) const
    {
        const int last = static_cast<int>(stripLength[reels.size() - 1]);
        Window window;
        MakeWindow(i_stops, window, i_placed);
        const int lastReel = static_cast<int>(reels.size()) - 1;
        const bool placedOnLast =
            std::any_of(i_placed.begin(), i_placed.end(),
                        [lastReel](const PlacedSymbol& i_cell) { return i_cell.reel == lastReel; });
        if (placedOnLast) {
            // The last reel changes at every step: its placed cells are written again after it.
            for (int stop = 0; stop < last; ++stop) {
                SetLastReel(stop, window);
                for (const PlacedSymbol& cell : i_placed)
                    if (cell.reel == lastReel) window.Set(cell.reel, cell.row, cell.symbol);
                winEvaluator->Evaluate(window, i_selectedLines, i_ftueDollars, o_result);
                i_each(static_cast<const SpinResult&>(o_result));
            }
            return;
        }
        if (!winEvaluator->UsesPrefixMatches()) {
            for (int stop = 0; stop < last; ++stop) {
                SetLastReel(stop, window);
                winEvaluator->Evaluate(window, i_selectedLines, i_ftueDollars, o_result);
                i_each(static_cast<const SpinResult&>(o_result));
            }
            return;
        }
        PrefixMatches prefix;
        winEvaluator->MatchPrefix(window, i_selectedLines, prefix);
        for (int stop = 0; stop < last; ++stop) {
            SetLastReel(stop, window);
            winEvaluator->EvaluateWithPrefix(window, prefix, i_ftueDollars, o_result);
            i_each(static_cast<const SpinResult&>(o_result));
        }
    }

    // FNV-1a over everything that decides a payment: strips, full pay table, paths, scatter pays, jackpots.
    uint64_t SheetHash() const;
    static std::string HashText(uint64_t i_hash);

    const MachineDefinition& definition() const { return *machine; }
    const std::vector<ReelData>& strips() const { return reels; }
    const WinEvaluator& evaluator() const { return *winEvaluator; }
    const std::vector<PayLine>& payTableFull() const { return winEvaluator->payTable(); }

private:
    MachineMath() = default;
    void FillWindow(std::span<const int> i_stops, Window& o_window) const;

    std::shared_ptr<const MachineDefinition> machine; // its own copy: the math outlives whoever built it
    std::vector<ReelData> reels;
    // The exact count's innermost step, inline: the rows of the last reel at i_stop.
    void SetLastReel(int i_stop, Window& io_window) const
    {
        const std::size_t last = reels.size() - 1;
        const uint8_t* from = unrolled.data() + stripStart[last] + static_cast<std::size_t>(i_stop);
        uint8_t* column = io_window.cells.data() + last * Window::maxRows;
        for (int row = 0; row < rowsPerReel; ++row)
            column[row] = from[row];
    }
    int rowsPerReel = 0; // the definition's, read on every step

    std::vector<uint8_t> unrolled; // strip after strip, each followed by its first rows - 1 entries
    std::array<uint32_t, Window::maxReels> stripStart{};
    std::array<uint32_t, Window::maxReels> stripLength{};
    std::shared_ptr<const WinEvaluator> winEvaluator;
};

} // namespace Vantor
