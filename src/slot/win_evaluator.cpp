#include "slot/win_evaluator.h"

#include <algorithm>
#include <stdexcept>

namespace Vantor {

namespace {

constexpr uint64_t kLookupLimit = 1u << 22; // entries; machines beyond it search the table per spin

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

    uint64_t combinations = 1;
    for (int reel = 0; reel < reels; ++reel) {
        weight[static_cast<std::size_t>(reel)] = static_cast<uint32_t>(combinations);
        combinations *= static_cast<uint64_t>(symbols);
    }
    if (combinations <= kLookupLimit) {
        lookup.assign(combinations, -1);
        BuildLookup();
    }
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

void WinEvaluator::BuildLookup()
{
    // Depth-first over the reels, keeping the pay lines (in table order) that still match the symbols
    // chosen so far: each leaf then applies the very choice FindWin makes.
    std::vector<std::vector<int16_t>> candidates(static_cast<std::size_t>(reels) + 1);
    for (std::size_t p = 0; p < payTableFull.size(); ++p)
        candidates[0].push_back(static_cast<int16_t>(p));
    std::array<int, Window::maxReels> symbol{};
    int depth = 0;
    symbol[0] = -1;
    while (depth >= 0) {
        const std::size_t d = static_cast<std::size_t>(depth);
        if (++symbol[d] >= symbols) {
            --depth;
            continue;
        }
        std::vector<int16_t>& next = candidates[d + 1];
        next.clear();
        for (int16_t p : candidates[d]) {
            const int wanted = payTableFull[static_cast<std::size_t>(p)].line[d];
            if (wanted < 0 || wanted == symbol[d]) next.push_back(p);
        }
        if (depth + 1 < reels) {
            ++depth;
            symbol[static_cast<std::size_t>(depth)] = -1;
            continue;
        }
        uint32_t index = 0;
        for (int reel = 0; reel < reels; ++reel)
            index += static_cast<uint32_t>(symbol[static_cast<std::size_t>(reel)]) *
                     weight[static_cast<std::size_t>(reel)];
        lookup[index] = static_cast<int16_t>(Choose(next));
    }
}

void WinEvaluator::Evaluate(const Window& i_window, std::span<const uint16_t> i_selectedLines, bool i_ftueDollars,
                            SpinResult& o_result) const
{
    o_result.winLinesCount = 0;
    int64_t coins = 0;
    int64_t payMult = 1;
    int freeSpins = 0;
    double dollars = 0.0;
    const std::vector<double>& dollarsOfLine = i_ftueDollars ? lineDollarsFtue : lineDollars;
    const bool useLookup = !lookup.empty();

    for (uint16_t lineIndex : i_selectedLines) {
        if (lineIndex >= paths.size()) continue;
        const Path& path = paths[lineIndex];
        int payLine;
        if (useLookup && path.complete) {
            uint32_t index = 0;
            for (int reel = 0; reel < reels; ++reel)
                index += i_window.cells[path.cell[static_cast<std::size_t>(reel)]] *
                         weight[static_cast<std::size_t>(reel)];
            payLine = lookup[index];
        } else {
            std::array<int, Window::maxReels> read{};
            for (int reel = 0; reel < reels; ++reel) {
                const int row = path.rows[static_cast<std::size_t>(reel)];
                read[static_cast<std::size_t>(reel)] = row >= 0 && row < rows ? i_window.At(reel, row) : -1;
            }
            payLine = FindWin(std::span<const int>(read.data(), static_cast<std::size_t>(reels)));
        }
        if (payLine < 0) continue;
        const std::size_t p = static_cast<std::size_t>(payLine);
        o_result.winningLines[static_cast<std::size_t>(o_result.winLinesCount++)] =
            LineWin{lineIndex, static_cast<int16_t>(payLine)};
        coins += linePay[p];
        payMult *= linePayMult[p];
        freeSpins += lineFreeSpins[p];
        dollars += dollarsOfLine[p];
    }

    int64_t freeSpinsMult = 1;
    o_result.scatterCount = 0;
    o_result.scatterPay = -1;
    const int scatter = definition->scatter_id;
    if (scatter >= 0) {
        int count = 0;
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
            if (candidate < 0 || count[static_cast<std::size_t>(s)] > count[static_cast<std::size_t>(candidate)] ||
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
        if (row >= 0 && row < rows && payTableFull[static_cast<std::size_t>(i_payLine)].line[static_cast<std::size_t>(reel)] >= 0)
            cells.emplace_back(reel, row);
    }
    return cells;
}

} // namespace Vantor
