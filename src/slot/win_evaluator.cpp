#include "slot/win_evaluator.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace Vantor {

namespace {

constexpr std::size_t kStateLimit = 60000; // states per reel; a table beyond it is searched per spin
constexpr uint32_t kFusedLimit = 32768;    // entries of the table that reads the first reels at once

} // namespace

std::vector<uint16_t> FirstLines(int i_count)
{
    std::vector<uint16_t> lines;
    for (int i = 0; i < std::clamp(i_count, 0, SpinResult::maxLines); ++i)
        lines.push_back(static_cast<uint16_t>(i));
    return lines;
}

WinEvaluator::WinEvaluator(const MachineDefinition& i_machine, std::vector<PayLine> i_payTableFull)
    : definition(&i_machine), payTableFull(std::move(i_payTableFull))
{
    reels = std::clamp(i_machine.nrReels, 1, Window::maxReels);
    rows = std::clamp(i_machine.rowsPerReel, 1, Window::maxRows);
    symbols = std::clamp(i_machine.SymbolCount(), 1, 255);
    if (payTableFull.size() > static_cast<std::size_t>(INT16_MAX))
        throw std::invalid_argument("pay table larger than the evaluator holds");
    if (i_machine.lines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        throw std::invalid_argument("more pay-line paths than the evaluator holds");

    for (const LinePath& rowsOfLine : i_machine.lines) {
        Path path;
        path.rows = rowsOfLine;
        for (int reel = 0; reel < reels; ++reel) {
            const int row = rowsOfLine[static_cast<std::size_t>(reel)];
            if (row < 0 || row >= rows) {
                path.complete = false;
                continue;
            }
            path.cell[static_cast<std::size_t>(reel)] = static_cast<uint8_t>(reel * Window::maxRows + row);
        }
        allComplete = allComplete && path.complete;
        paths.push_back(path);
    }

    for (const PayLine& payLine : payTableFull) {
        linePay.push_back(payLine.pay);
        lineFreeSpins.push_back(std::min(payLine.freeSpins, maxFreeSpins));
        linePayMult.push_back(std::max(1, payLine.payMult));
        lineDollars.push_back(payLine.dollars);
        lineDollarsFtue.push_back(payLine.dollars_ftue);
    }

    scatterByCount.fill(-1);
    // A later entry for the same count replaces an earlier one.
    for (std::size_t i = 0; i < i_machine.scatterPayTable.size(); ++i) {
        const int count = i_machine.scatterPayTable[i].scattersCount;
        if (count > 0 && count < static_cast<int>(scatterByCount.size()))
            scatterByCount[static_cast<std::size_t>(count)] = static_cast<int16_t>(i);
    }

    // Past the pay lines: the entry of "no win", which the automaton's spin loop adds without a branch.
    linePay.push_back(0);
    lineFreeSpins.push_back(0);
    linePayMult.push_back(1);
    lineDollars.push_back(0.0);
    lineDollarsFtue.push_back(0.0);
    compiled = BuildAutomaton();
}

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

bool WinEvaluator::BuildAutomaton()
{
    std::vector<std::vector<int16_t>> level(1);
    for (std::size_t p = 0; p < payTableFull.size(); ++p)
        level[0].push_back(static_cast<int16_t>(p));
    transitions.clear();
    for (int reel = 0; reel < reels; ++reel) {
        levelStart[static_cast<std::size_t>(reel)] = static_cast<uint32_t>(transitions.size());
        std::map<std::vector<int16_t>, uint16_t> ids;
        std::vector<std::vector<int16_t>> next;
        std::vector<int16_t> matching;
        for (const std::vector<int16_t>& state : level) {
            for (int symbol = 0; symbol < symbols; ++symbol) {
                matching.clear();
                for (int16_t p : state) {
                    const int wanted =
                        payTableFull[static_cast<std::size_t>(p)].line[static_cast<std::size_t>(reel)];
                    if (wanted < 0 || wanted == symbol) matching.push_back(p);
                }
                const auto [at, added] = ids.emplace(matching, static_cast<uint16_t>(next.size()));
                if (added) {
                    if (next.size() >= kStateLimit) return false;
                    next.push_back(matching);
                }
                transitions.push_back(at->second);
            }
        }
        level = std::move(next);
    }
    chosen.clear();
    finalSlot.clear();
    for (const std::vector<int16_t>& state : level) {
        const int best = Choose(state);
        chosen.push_back(static_cast<int16_t>(best));
        finalSlot.push_back(
            static_cast<uint16_t>(best < 0 ? payTableFull.size() : static_cast<std::size_t>(best)));
    }

    // The first reels' transitions folded into one table, small enough to stay in the first-level cache.
    fusedReels = 0;
    uint32_t combinations = 1;
    while (fusedReels < reels && combinations * static_cast<uint32_t>(symbols) <= kFusedLimit) {
        fusedWeight[static_cast<std::size_t>(fusedReels)] = combinations;
        combinations *= static_cast<uint32_t>(symbols);
        ++fusedReels;
    }
    fused.assign(combinations, 0);
    for (uint32_t combined = 0; combined < combinations; ++combined) {
        uint32_t state = 0;
        uint32_t rest = combined;
        for (int reel = 0; reel < fusedReels; ++reel) {
            state =
                transitions[levelStart[static_cast<std::size_t>(reel)] +
                            state * static_cast<uint32_t>(symbols) + rest % static_cast<uint32_t>(symbols)];
            rest /= static_cast<uint32_t>(symbols);
        }
        fused[combined] = static_cast<uint16_t>(state);
    }
    // The last reel's transitions lead straight to the pay line chosen.
    lastSlots.clear();
    if (fusedReels < reels) {
        const uint32_t begin = levelStart[static_cast<std::size_t>(reels - 1)];
        for (std::size_t i = begin; i < transitions.size(); ++i)
            lastSlots.push_back(finalSlot[transitions[i]]);
    } else {
        for (uint16_t& state : fused)
            state = finalSlot[state];
    }
    return true;
}

namespace {

// The spin loop over complete paths, with every table in a local so that the stores into the result cannot
// make the compiler reload them; R and F fix the reel and fused-reel counts of the common machines.
struct Compiled
{
    const uint16_t* transitions;
    const uint32_t* levelStart;
    const uint16_t* fused;
    const uint32_t* fusedWeight;
    const int* pay;
    const int64_t* payMult;
    const int* freeSpins;
    const double* dollars;
    uint32_t symbols;
    uint16_t none;
};

struct Totals
{
    int64_t coins = 0;
    int64_t payMult = 1;
    int freeSpins = 0;
    double dollars = 0.0;
    int wins = 0;
};

} // namespace

void WinEvaluator::Evaluate(const Window& i_window, std::span<const uint16_t> i_selectedLines,
                            bool i_ftueDollars, SpinResult& o_result) const
{
    // A selection holds each line once, so no more than maxLines entries can be meant; more would overrun.
    if (i_selectedLines.size() > static_cast<std::size_t>(SpinResult::maxLines))
        i_selectedLines = i_selectedLines.first(static_cast<std::size_t>(SpinResult::maxLines));
    const std::vector<double>& dollarsOfLine = i_ftueDollars ? lineDollarsFtue : lineDollars;
    Totals totals;
    LineWin* wins = o_result.winningLines.data();
    const Compiled c{transitions.data(),
                     levelStart.data(),
                     fused.data(),
                     fusedWeight.data(),
                     linePay.data(),
                     linePayMult.data(),
                     lineFreeSpins.data(),
                     dollarsOfLine.data(),
                     static_cast<uint32_t>(symbols),
                     static_cast<uint16_t>(payTableFull.size())};
    const uint8_t* cells = i_window.cells.data();

    if (compiled && allComplete) {
        // Reel by reel over all paths rather than path by path: each pass is a row of independent table
        // reads the processor overlaps, where one path's reads would each wait for the one before.
        std::array<uint32_t, SpinResult::maxLines> state;
        std::array<uint16_t, SpinResult::maxLines> lineOf;
        // Each cell's symbol already scaled for the fused table: a path then only adds its cells.
        std::array<uint32_t, Window::maxReels * Window::maxRows> weighted;
        if (rows == 3)
            for (int reel = 0; reel < fusedReels; ++reel) {
                const std::size_t cell = static_cast<std::size_t>(reel * Window::maxRows);
                weighted[cell] = cells[cell] * c.fusedWeight[reel];
                weighted[cell + 1] = cells[cell + 1] * c.fusedWeight[reel];
                weighted[cell + 2] = cells[cell + 2] * c.fusedWeight[reel];
            }
        else
            for (int reel = 0; reel < fusedReels; ++reel)
                for (int row = 0; row < rows; ++row) {
                    const std::size_t cell = static_cast<std::size_t>(reel * Window::maxRows + row);
                    weighted[cell] = cells[cell] * c.fusedWeight[reel];
                }
        std::size_t evaluated = 0;
        if (fusedReels + 1 == reels) {
            // The common shape (5 reels, up to 14 symbols): one fused read and one last-reel read per path.
            const uint16_t* last = lastSlots.data();
            for (uint16_t lineIndex : i_selectedLines) {
                if (lineIndex >= paths.size()) continue;
                const uint8_t* offsets = paths[lineIndex].cell.data();
                uint32_t combined = 0;
                for (int reel = 0; reel < fusedReels; ++reel)
                    combined += weighted[offsets[reel]];
                lineOf[evaluated] = lineIndex;
                state[evaluated++] = last[c.fused[combined] * c.symbols + cells[offsets[fusedReels]]];
            }
        } else {
            for (uint16_t lineIndex : i_selectedLines) {
                if (lineIndex >= paths.size()) continue;
                const uint8_t* offsets = paths[lineIndex].cell.data();
                uint32_t combined = 0;
                for (int reel = 0; reel < fusedReels; ++reel)
                    combined += weighted[offsets[reel]];
                lineOf[evaluated] = lineIndex;
                state[evaluated++] = c.fused[combined];
            }
            if (fusedReels < reels) {
                for (int reel = fusedReels; reel + 1 < reels; ++reel) {
                    const uint16_t* level = c.transitions + c.levelStart[reel];
                    for (std::size_t k = 0; k < evaluated; ++k)
                        state[k] = level[state[k] * c.symbols +
                                         cells[paths[lineOf[k]].cell[static_cast<std::size_t>(reel)]]];
                }
                const uint16_t* last = lastSlots.data();
                const std::size_t lastReel = static_cast<std::size_t>(reels - 1);
                for (std::size_t k = 0; k < evaluated; ++k)
                    state[k] = last[state[k] * c.symbols + cells[paths[lineOf[k]].cell[lastReel]]];
            }
        }
        // Now state holds each path's pay line or the no-win entry; wins are rare, so the branch is cheap.
        for (std::size_t k = 0; k < evaluated; ++k) {
            const uint32_t slot = state[k];
            if (slot == c.none) continue;
            wins[totals.wins++] = LineWin{lineOf[k], static_cast<int16_t>(slot)};
            totals.coins += c.pay[slot];
            totals.payMult *= c.payMult[slot];
            totals.freeSpins += c.freeSpins[slot];
            totals.dollars += c.dollars[slot];
        }
    } else {
        for (uint16_t lineIndex : i_selectedLines) {
            if (lineIndex >= paths.size()) continue;
            const Path& path = paths[lineIndex];
            std::array<int, Window::maxReels> read{};
            for (int reel = 0; reel < reels; ++reel) {
                const int row = path.rows[static_cast<std::size_t>(reel)];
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
    }
    o_result.winLinesCount = totals.wins;
    int64_t coins = totals.coins;
    int64_t payMult = totals.payMult;
    int freeSpins = totals.freeSpins;
    double dollars = totals.dollars;

    int64_t freeSpinsMult = 1;
    o_result.scatterCount = 0;
    o_result.scatterPay = -1;
    const int scatter = definition->scatter_id;
    if (scatter >= 0) {
        int count = 0;
        if (rows == 3)
            for (int reel = 0; reel < reels; ++reel) {
                const uint8_t* column = cells + reel * Window::maxRows;
                count += (column[0] == scatter) + (column[1] == scatter) + (column[2] == scatter);
            }
        else
            for (int reel = 0; reel < reels; ++reel)
                for (int row = 0; row < rows; ++row)
                    count += i_window.At(reel, row) == scatter;
        o_result.scatterCount = count;
        if (definition->useScatter && count < static_cast<int>(scatterByCount.size()) &&
            scatterByCount[static_cast<std::size_t>(count)] >= 0) {
            const int index = scatterByCount[static_cast<std::size_t>(count)];
            const ScatterPay& scatterPay = definition->scatterPayTable[static_cast<std::size_t>(index)];
            o_result.scatterPay = index;
            coins += scatterPay.pay;
            payMult *= std::max(1, scatterPay.payMult);
            freeSpins += scatterPay.freeSpins;
            freeSpinsMult *= std::max(1, scatterPay.freeSpinsMult);
        }
    }

    o_result.coins = coins;
    o_result.payMult = payMult;
    o_result.freeSpins = freeSpins;
    o_result.freeSpinsMult = freeSpinsMult; // line wins carry a free-spin multiplier of 1
    o_result.dollars = dollars;
    o_result.jackPot = GetJackPotWin(i_window, o_result.jackPotSymbol, o_result.jackPotCount);
}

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
            if (count[s]++ == 0) firstSeen[s] = seen++;
        }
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
