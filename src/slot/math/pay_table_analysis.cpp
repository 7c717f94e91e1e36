/*
 * Turns a machine's strips and pay table into text tables and win counts. The constructor derives
 * each reel's symbol probabilities once, and both table builders read them, laying out cells
 * through SetRow. The combination tests take another path: CreateTriples must run first, then
 * CalcWin walks all combinations or TestWin samples them, and both send each one through Evaluate
 * to the machine's own evaluator. Until the triples exist, both tests return zero counts.
 */
#include "slot/math/pay_table_analysis.h"

#include <chrono>
#include <cstdio>
#include <span>

namespace Vantor {

namespace {

std::string Fixed(double i_value, int i_decimals)
{
    // snprintf never writes past the buffer, so a text over 63 characters comes out cut short.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", i_decimals, i_value);
    return text;
}

} // namespace

// Only the address of i_math is kept, so the machine must outlive this object. The probabilities
// are a snapshot: strips changed afterwards do not reach them.
PayTableAnalysis::PayTableAnalysis(const MachineMath& i_math, std::vector<uint16_t> i_lines,
                                   bool i_ftueDollars)
    : math(&i_math), lines(std::move(i_lines)), ftueDollars(i_ftueDollars)
{
    for (const ReelData& reel : i_math.strips())
        probabilities.push_back(
            GetReelSymbHitPropabilities(reel.symbOrder, i_math.definition().SymbolCount()));
}

std::vector<std::string> PayTableAnalysis::GetIconNames(bool i_addAny) const
{
    const std::vector<std::string>& icons = math->definition().iconNames;
    std::vector<std::string> names;
    if (icons.empty()) return names;
    // The leading entry shifts every name by one, so that symbol id -1 lands on index 0 and id 3
    // on index 4.
    if (i_addAny) names.push_back("any");
    for (std::size_t id = 0; id < icons.size(); ++id)
        names.push_back(icons[id].empty() ? std::to_string(id) : icons[id]);
    return names;
}

// Cells that do not fit are dropped and the table never grows, so the caller must size it
// beforehand. A bad row number or a negative column leaves it untouched.
void PayTableAnalysis::SetRow(Table& io_table, const std::vector<std::string>& i_row, int i_beginColumn,
                              int i_rowNumber)
{
    if (i_rowNumber < 0 || static_cast<std::size_t>(i_rowNumber) >= io_table.size() || i_beginColumn < 0)
        return;
    std::vector<std::string>& row = io_table[static_cast<std::size_t>(i_rowNumber)];
    for (std::size_t i = 0; i < i_row.size(); ++i) {
        const std::size_t column = static_cast<std::size_t>(i_beginColumn) + i;
        if (column >= row.size()) break;
        row[column] = i_row[i];
    }
}

PayTableAnalysis::Table PayTableAnalysis::CreatePropabilityTable() const
{
    const std::vector<std::string> names = GetIconNames(false);
    Table table(probabilities.size() + 1, std::vector<std::string>(names.size() + 1));
    std::vector<std::string> header{"reel / icon"};
    header.insert(header.end(), names.begin(), names.end());
    SetRow(table, header, 0, 0);
    for (std::size_t reel = 0; reel < probabilities.size(); ++reel) {
        std::vector<std::string> row{"reel #" + std::to_string(reel + 1)};
        for (double p : probabilities[reel])
            row.push_back(Fixed(p, 6));
        SetRow(table, row, 0, static_cast<int>(reel) + 1);
    }
    return table;
}

PayTableAnalysis::Table PayTableAnalysis::CreatePayTable(double& io_sumPayOut,
                                                         double& io_sumPayoutFreeSpins) const
{
    const std::vector<PayLine>& payTable = math->payTableFull();
    const std::size_t reels = probabilities.size();
    std::vector<std::span<const double>> reelProbabilities;
    for (const std::vector<double>& p : probabilities)
        reelProbabilities.emplace_back(p);
    const std::vector<std::string> names = GetIconNames(true);

    // One extra row holds the header; the three extra columns are the line's title, its pay and
    // its payout.
    Table table(payTable.size() + 1, std::vector<std::string>(reels + 3));
    std::vector<std::string> header{"PayLine / reel"};
    for (std::size_t reel = 0; reel < reels; ++reel)
        header.push_back("reel #" + std::to_string(reel + 1));
    header.push_back("Payout");
    header.push_back("Payout, %");
    SetRow(table, header, 0, 0);

    io_sumPayOut = 0.0;
    for (std::size_t k = 0; k < payTable.size(); ++k) {
        const PayLine& payLine = payTable[k];
        std::vector<std::string> row{"Payline #" + std::to_string(k + 1)};
        for (std::size_t reel = 0; reel < reels; ++reel) {
            const int id = payLine.line[reel];
            // Names were built with the "any" entry in front, hence id + 1. An id outside the
            // list, such as 999, is printed as its number.
            row.push_back(id + 1 >= 0 && static_cast<std::size_t>(id + 1) < names.size()
                              ? names[static_cast<std::size_t>(id + 1)]
                              : std::to_string(id));
        }
        const double payOut = payLine.GetPayOutProb(reelProbabilities);
        row.push_back(std::to_string(payLine.pay));
        row.push_back(Fixed(payOut, 6));
        SetRow(table, row, 0, static_cast<int>(k) + 1);
        io_sumPayOut += payOut;
    }
    // The full sum must be known first, so free spins need a second pass. Each free spin is
    // credited with the whole table's payout, and free spins won during free spins are not
    // followed. With a sum of 90, a line of probability 0.01 and 10 free spins adds 9.
    io_sumPayoutFreeSpins = io_sumPayOut;
    for (const PayLine& payLine : payTable)
        if (payLine.freeSpins > 0)
            io_sumPayoutFreeSpins +=
                io_sumPayOut * payLine.GetProbability(reelProbabilities) * payLine.freeSpins;
    return table;
}

void PayTableAnalysis::CreateTriples()
{
    reelTriples.clear();
    for (const ReelData& reel : math->strips()) {
        std::vector<Triple> reelTriple;
        const std::vector<int>& strip = reel.symbOrder;
        for (std::size_t p = 0; p < strip.size(); ++p) {
            Triple triple;
            // The strip is a ring, so the modulo carries the last entries round to the start: with
            // strip 4, 7, 2, 5 the triple from position 3 is 5, 4, 7.
            triple.ordering = {strip[p], strip[(p + 1) % strip.size()], strip[(p + 2) % strip.size()]};
            triple.number = reel.Length() - 1;
            reelTriple.push_back(triple);
        }
        reelTriples.push_back(std::move(reelTriple));
    }
}

const Triple& PayTableAnalysis::GetRandomTriple(int i_reel, Engine::Xoshiro256& io_random) const
{
    const std::vector<Triple>& reel = reelTriples.at(static_cast<std::size_t>(i_reel));
    return reel[static_cast<std::size_t>(io_random.Below(reel.size()))];
}

uint64_t PayTableAnalysis::CreatTripleCombos() const
{
    // Without this check the empty product would report 1 combination for no triples.
    if (reelTriples.empty()) return 0;
    uint64_t combinations = 1;
    for (const std::vector<Triple>& reel : reelTriples)
        combinations *= reel.size();
    return combinations;
}

void PayTableAnalysis::Evaluate(const std::vector<const Triple*>& i_combination, SpinResult& o_result) const
{
    Window window;
    // A triple holds three symbols, so taller windows are filled in their first three rows only.
    const int rows = std::min(3, math->definition().rowsPerReel);
    for (std::size_t reel = 0; reel < i_combination.size(); ++reel)
        for (int row = 0; row < rows; ++row)
            window.Set(static_cast<int>(reel), row,
                       i_combination[reel]->ordering[static_cast<std::size_t>(row)]);
    math->evaluator().Evaluate(window, lines, ftueDollars, o_result);
}

PayTableAnalysis::WinTest PayTableAnalysis::CalcWin() const
{
    WinTest test;
    const uint64_t total = CreatTripleCombos();
    if (total == 0) return test;
    std::vector<std::size_t> at(reelTriples.size(), 0);
    std::vector<const Triple*> combination(reelTriples.size());
    SpinResult result;
    for (uint64_t c = 0; c < total; ++c) {
        for (std::size_t reel = 0; reel < at.size(); ++reel)
            combination[reel] = &reelTriples[reel][at[reel]];
        Evaluate(combination, result);
        ++test.combinations;
        test.winning += result.HasAnyWin();
        test.coins += static_cast<uint64_t>(result.PayUnits());
        test.freeSpins += static_cast<uint64_t>(result.freeSpins);
        test.winLines = result.winLinesCount;
        // Counts like an odometer with the last reel fastest: reels of 2 and 3 triples go 0-0,
        // 0-1, 0-2, 1-0. A reel that wraps to 0 carries into the one before it.
        for (std::size_t reel = at.size(); reel-- > 0;) {
            if (++at[reel] < reelTriples[reel].size()) break;
            at[reel] = 0;
        }
    }
    return test;
}

PayTableAnalysis::WinTest PayTableAnalysis::TestWin(Engine::Xoshiro256& io_random, int i_count) const
{
    WinTest test;
    if (reelTriples.empty()) return test;
    std::vector<const Triple*> combination(reelTriples.size());
    SpinResult result;
    for (int c = 0; c < i_count; ++c) {
        // Reels are drawn independently and with replacement, so a combination can come up more
        // than once.
        for (std::size_t reel = 0; reel < reelTriples.size(); ++reel)
            combination[reel] = &GetRandomTriple(static_cast<int>(reel), io_random);
        Evaluate(combination, result);
        ++test.combinations;
        test.winning += result.HasAnyWin();
        test.coins += static_cast<uint64_t>(result.PayUnits());
        test.freeSpins += static_cast<uint64_t>(result.freeSpins);
        test.winLines = result.winLinesCount;
    }
    return test;
}

std::string PayTableAnalysis::FormatElapsed(double i_seconds)
{
    // Rounding to whole hundredths before splitting lets the carry reach every field: 59.996
    // seconds becomes 6000 hundredths and prints as 00:01:00.00.
    const long long hundredths = static_cast<long long>(i_seconds * 100.0 + 0.5);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%02lld", hundredths / 360000,
                  hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100);
    return text;
}

std::string PayTableAnalysis::Measure(const std::string& i_message, const std::function<void()>& i_action)
{
    // The steady clock does not jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    i_action();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return i_message + "- elapsed time: " + FormatElapsed(seconds);
}

} // namespace Vantor
