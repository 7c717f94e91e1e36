// The compiled evaluation against a plain one written from the rules: every field of every result, on the
// shipped machines and on random machines of every shape (reels, rows, missing cells, scatters, jackpots,
// pay tables that fit the bit sets and ones that do not), through Spin and through the exact walk.
#include "slot_fixture.h"

#include "engine/random.h"
#include "slot/math/pay_table_reader.h"

#include <algorithm>

using namespace Vantor;

namespace {

// Holds the outcome Reference works out, in the shape ExpectResult compares with a SpinResult. The
// defaults are a spin that wins nothing: the two multipliers start at 1 because wins multiply into
// them, and -1 marks an index or symbol not set.
struct Expected
{
    std::vector<LineWin> wins;
    int64_t coins = 0;
    int64_t payMult = 1;
    int freeSpins = 0;
    int64_t freeSpinsMult = 1;
    double dollars = 0.0;
    int scatterCount = 0;
    int scatterPay = -1;
    JackPotType jackPot = JackPotType::None;
    int jackPotSymbol = -1;
    int jackPotCount = 0;
};

// Line by line, pay line by pay line, cell by cell: no bit sets, no tables.
Expected Reference(const MachineDefinition& i_m, const std::vector<PayLine>& i_full, const Window& i_window,
                   const std::vector<uint16_t>& i_lines, bool i_ftueDollars)
{
    Expected out;
    for (uint16_t line : i_lines) {
        // RandomSelection hands in up to two ids past the last line; they are skipped here, before
        // they could index i_m.lines.
        if (line >= i_m.lines.size()) continue;
        int best = -1;
        for (std::size_t p = 0; p < i_full.size(); ++p) {
            bool matches = true;
            for (int reel = 0; reel < i_m.nrReels && matches; ++reel) {
                const int wanted = i_full[p].line[static_cast<std::size_t>(reel)];
                // A negative cell accepts whatever the reel shows. It is passed over before the
                // row is looked up, so a path without a cell on this reel can still win through
                // it.
                if (wanted < 0) continue;
                const int row = i_m.lines[line][static_cast<std::size_t>(reel)];
                // The row bounds are tested first, so At is not asked for a cell outside the
                // window. A pay line that wants a symbol where the path has no cell simply fails.
                matches = row >= 0 && row < i_m.rowsPerReel && i_window.At(reel, row) == wanted;
            }
            if (!matches) continue;
            // Either more coins or more free spins than the current best is enough to replace it,
            // so the winner depends on table order and need not be the highest pay. With entries
            // of 50 coins, then 10 coins and 5 free spins, then 20 coins, the second replaces the
            // first and the third replaces the second. A full tie keeps the earlier entry.
            if (best < 0 || i_full[p].pay > i_full[static_cast<std::size_t>(best)].pay ||
                i_full[p].freeSpins > i_full[static_cast<std::size_t>(best)].freeSpins)
                best = static_cast<int>(p);
        }
        if (best < 0) continue;
        const PayLine& won = i_full[static_cast<std::size_t>(best)];
        out.wins.push_back(LineWin{line, static_cast<int16_t>(best)});
        out.coins += won.pay;
        // A multiplier of 0 counts as 1, so it cannot wipe out the product of the other lines:
        // wins with 2, 0 and 3 give 6.
        out.payMult *= std::max(1, won.payMult);
        // The cap applies to each winning line, not to the sum, and the scatter's free spins
        // further down are added without it.
        out.freeSpins += std::min(won.freeSpins, maxFreeSpins);
        // The float is widened to double before it is added, and lines are added in the order they
        // were selected. Rounding depends on both, and ExpectResult asks for exact equality.
        out.dollars += static_cast<double>(i_ftueDollars ? won.dollars_ftue : won.dollars);
    }
    if (i_m.scatter_id >= 0) {
        // The count is kept even when useScatter is off; that flag decides only whether the pay
        // table is consulted.
        for (int reel = 0; reel < i_m.nrReels; ++reel)
            for (int row = 0; row < i_m.rowsPerReel; ++row)
                out.scatterCount += i_window.At(reel, row) == i_m.scatter_id;
        // The count must match exactly, so four scatters do not earn an entry for three. The loop
        // runs to the end, so of several entries with the same count the last one pays: with
        // counts 3, 4, 3 and three scatters, scatterPay is 2. An entry for 0 scatters is passed
        // over, or windows without a scatter would win it.
        if (i_m.useScatter)
            for (std::size_t s = 0; s < i_m.scatterPayTable.size(); ++s)
                if (i_m.scatterPayTable[s].scattersCount > 0 &&
                    i_m.scatterPayTable[s].scattersCount == out.scatterCount)
                    out.scatterPay = static_cast<int>(s);
        if (out.scatterPay >= 0) {
            const ScatterPay& won = i_m.scatterPayTable[static_cast<std::size_t>(out.scatterPay)];
            out.coins += won.pay;
            out.payMult *= std::max(1, won.payMult);
            out.freeSpins += won.freeSpins;
            out.freeSpinsMult *= std::max(1, won.freeSpinsMult);
        }
    }
    if (i_m.useMiniJacPot || i_m.useMaxiJacPot || i_m.useMegaJacPot) {
        std::vector<std::pair<int, int>> groups; // symbol, size, in the order first seen
        for (int reel = 0; reel < i_m.nrReels; ++reel)
            for (int row = 0; row < i_m.rowsPerReel; ++row) {
                const int symbol = i_window.At(reel, row);
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const auto& i_group) { return i_group.first == symbol; });
                if (group == groups.end())
                    groups.push_back({symbol, 1});
                else
                    ++group->second;
            }
        // A fixed jackpot symbol is used as it stands; -1 means the largest group in the window is
        // taken instead.
        int candidate = i_m.jp_symbol_id;
        if (candidate == -1) {
            int size = 0;
            // The strict comparison leaves a tie with the symbol seen first, reel by reel. In a
            // window read as 2, 5, 5, 2 both groups reach two and symbol 2 is the candidate.
            for (const auto& [symbol, count] : groups)
                if (count > size) candidate = symbol, size = count;
        }
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& i_group) { return i_group.first == candidate; });
        // A fixed jackpot symbol may be absent from the window; it then has no group and there is
        // no jackpot.
        if (group != groups.end()) {
            const int n = group->second;
            // The kinds are tried from Mega down and the first one reached is taken. The order
            // matters because RandomMachine does not keep the thresholds in step: with Mega at 4,
            // Mini at 6 and a group of 6, the result is Mega. A threshold of 0 switches its kind
            // off.
            if (i_m.useMegaJacPot && i_m.megaJackPotCount > 0 && i_m.megaJackPotCount <= n)
                out.jackPot = JackPotType::Mega;
            else if (i_m.useMaxiJacPot && i_m.maxiJackPotCount > 0 && i_m.maxiJackPotCount <= n)
                out.jackPot = JackPotType::Maxi;
            else if (i_m.useMiniJacPot && i_m.miniJackPotCount > 0 && i_m.miniJackPotCount <= n)
                out.jackPot = JackPotType::Mini;
            if (out.jackPot != JackPotType::None) out.jackPotSymbol = candidate, out.jackPotCount = n;
        }
    }
    return out;
}

// Compares field by field, with i_where naming the case in the message. The number of wins comes
// first because the loop below indexes winningLines by the expected count. A failed ASSERT returns
// from this helper only, so a caller that has to stop wraps the call in ASSERT_NO_FATAL_FAILURE.
void ExpectResult(const Expected& i_expected, const SpinResult& i_result, const std::string& i_where)
{
    ASSERT_EQ(i_result.winLinesCount, static_cast<int>(i_expected.wins.size())) << i_where;
    for (std::size_t k = 0; k < i_expected.wins.size(); ++k) {
        ASSERT_EQ(i_result.winningLines[k].line, i_expected.wins[k].line) << i_where << " win " << k;
        ASSERT_EQ(i_result.winningLines[k].payLine, i_expected.wins[k].payLine) << i_where << " win " << k;
    }
    ASSERT_EQ(i_result.coins, i_expected.coins) << i_where;
    ASSERT_EQ(i_result.payMult, i_expected.payMult) << i_where;
    ASSERT_EQ(i_result.freeSpins, i_expected.freeSpins) << i_where;
    ASSERT_EQ(i_result.freeSpinsMult, i_expected.freeSpinsMult) << i_where;
    ASSERT_EQ(i_result.dollars, i_expected.dollars) << i_where; // same sums in the same order: exactly equal
    ASSERT_EQ(i_result.scatterCount, i_expected.scatterCount) << i_where;
    ASSERT_EQ(i_result.scatterPay, i_expected.scatterPay) << i_where;
    ASSERT_EQ(i_result.jackPot, i_expected.jackPot) << i_where;
    ASSERT_EQ(i_result.jackPotSymbol, i_expected.jackPotSymbol) << i_where;
    ASSERT_EQ(i_result.jackPotCount, i_expected.jackPotCount) << i_where;
}

// Draws a whole number with both ends included: Pick(random, 1, 5) adds one of 0 to 4 to 1. i_to
// must not be below i_from, since the width is turned into an unsigned number.
int Pick(Engine::Xoshiro256& io_random, int i_from, int i_to)
{
    return i_from + static_cast<int>(io_random.Below(static_cast<uint64_t>(i_to - i_from + 1)));
}

// A machine of random shape whose strips and tables hit often enough for wins, scatters and jackpots.
MachineDefinition RandomMachine(Engine::Xoshiro256& io_random, int i_symbols)
{
    MachineDefinition m = SlotTest::SmallMachine();
    // A third are shaped like the main machines: five reels, a cell on every reel for every path.
    const bool everyCell = io_random.Below(3) == 0;
    m.nrReels = everyCell ? 5 : Pick(io_random, 1, 5);
    m.rowsPerReel = Pick(io_random, 1, Window::maxRows);
    m.iconNames.assign(static_cast<std::size_t>(i_symbols), "x");
    m.reelSlotIds.resize(static_cast<std::size_t>(m.nrReels));
    m.lines.clear();
    // The number of lines is drawn once, in the loop's initialiser, and counted down.
    for (int i = Pick(io_random, 1, 40); i > 0; --i) {
        LinePath path;
        for (int8_t& row : path) // now and then a row past the window: the path has no cell there
            row = static_cast<int8_t>(!everyCell && io_random.Below(8) == 0
                                          ? Pick(io_random, -1, 7)
                                          : Pick(io_random, 0, m.rowsPerReel - 1));
        m.lines.push_back(path);
    }
    m.scatter_id = io_random.Below(4) == 0 ? -1 : Pick(io_random, 0, i_symbols - 1);
    m.useScatter = io_random.Below(4) != 0;
    m.scatterPayTable.clear();
    // Counts are drawn independently, so a table can hold duplicates and entries for 0 scatters,
    // which the scatter search has to settle the same way on both sides.
    for (int i = Pick(io_random, 0, 4); i > 0; --i) {
        ScatterPay pay;
        pay.scattersCount = Pick(io_random, 0, 5);
        pay.pay = Pick(io_random, 0, 40);
        pay.freeSpins = Pick(io_random, 0, 6);
        pay.payMult = Pick(io_random, 0, 3);
        pay.freeSpinsMult = Pick(io_random, 0, 3);
        m.scatterPayTable.push_back(pay);
    }
    m.useMiniJacPot = io_random.Below(3) == 0;
    m.useMaxiJacPot = io_random.Below(3) == 0;
    m.useMegaJacPot = io_random.Below(3) == 0;
    m.miniJackPotCount = Pick(io_random, 0, 6);
    m.maxiJackPotCount = Pick(io_random, 0, 9);
    m.megaJackPotCount = Pick(io_random, 0, 12);
    m.jp_symbol_id = io_random.Below(2) == 0 ? -1 : Pick(io_random, 0, i_symbols - 1);
    return m;
}

// Builds pay lines from narrow ranges so that they overlap and tie often, which puts the choice
// between several matching entries to the test. About a third of the cells accept any symbol.
std::vector<PayLine> RandomTable(Engine::Xoshiro256& io_random, int i_symbols, int i_size)
{
    std::vector<PayLine> table;
    for (int i = 0; i < i_size; ++i) {
        PayLine p;
        for (int& cell : p.line)
            cell = io_random.Below(3) == 0 ? -1 : Pick(io_random, 0, i_symbols - 1);
        p.pay = Pick(io_random, 0, 5) * 10;
        p.freeSpins = io_random.Below(4) == 0 ? Pick(io_random, 0, 12) : 0;
        p.payMult = Pick(io_random, 0, 3);
        // Hundredths have no exact binary form, so a sum taken in another order or precision can
        // show up as a difference.
        p.dollars = static_cast<float>(Pick(io_random, 0, 7)) * 0.01f;
        p.dollars_ftue = static_cast<float>(Pick(io_random, 0, 7)) * 0.03f;
        table.push_back(p);
    }
    return table;
}

// Half the time selects all the lines, otherwise a random subset in ascending order, which may be
// empty.
std::vector<uint16_t> RandomSelection(Engine::Xoshiro256& io_random, int i_lines)
{
    if (io_random.Below(2) == 0) return FirstLines(i_lines);
    std::vector<uint16_t> lines;
    for (int line = 0; line < i_lines + 2; ++line) // past the last line: not a line, never wins
        if (io_random.Below(2) == 0) lines.push_back(static_cast<uint16_t>(line));
    return lines;
}

} // namespace

TEST(EvaluationReference, RandomMachinesAgreeInEveryFieldThroughSpinAndTheExactWalk)
{
    // The fixed seed makes the machines repeat from run to run. All draws come from this one
    // generator, so adding or removing one changes the cases that follow it.
    Engine::Xoshiro256 random(2024);
    for (int round = 0; round < 60; ++round) {
        const int symbols = Pick(random, 2, 6);
        const MachineDefinition m = RandomMachine(random, symbols);
        // Both sides of the bit-set limit: the compiled search and the per-spin one.
        const int tableSize = round % 4 == 3 ? WinEvaluator::maxMaskedPayLines + Pick(random, 1, 10)
                                             : Pick(random, 1, WinEvaluator::maxMaskedPayLines);
        const std::vector<PayLine> table = RandomTable(random, symbols, tableSize);
        std::vector<ReelData> strips;
        for (int reel = 0; reel < m.nrReels; ++reel) {
            // A strip may have a single stop and so be shorter than the window is high.
            std::vector<int> strip(static_cast<std::size_t>(Pick(random, 1, 7)));
            for (int& id : strip)
                id = Pick(random, 0, symbols - 1);
            strips.emplace_back(std::move(strip));
        }
        std::string error;
        const std::optional<MachineMath> math = MachineMath::Create(m, strips, table, &error);
        ASSERT_TRUE(math) << error;
        // A win's payLine is an index into this list, so Reference has to search it and not the
        // table passed to Create.
        const std::vector<PayLine>& full = math->payTableFull();
        const std::string shape = "round " + std::to_string(round);

        for (int spin = 0; spin < 40; ++spin) {
            const std::vector<uint16_t> lines = RandomSelection(random, static_cast<int>(m.lines.size()));
            const bool ftue = random.Below(2) == 0;
            std::vector<int> stops;
            for (const ReelData& strip : strips)
                stops.push_back(Pick(random, 0, strip.Length() - 1));
            // Reference reads the window that math itself builds, so the comparison covers the
            // evaluation and not how the window is cut from the strips.
            Window window;
            math->MakeWindow(stops, window);
            SpinResult result;
            math->Spin(stops, lines, ftue, result);
            ASSERT_NO_FATAL_FAILURE(
                ExpectResult(Reference(m, full, window, lines, ftue), result, shape + " spin"));

            // One result reused for every stop of the last reel, as the exact count does.
            int last = 0;
            // The result still holds the spin above, so a field the walk failed to reset would
            // differ from the reference. The callback is not told its stop: last counts the calls,
            // which relies on the walk going through the last reel from stop 0 upward.
            math->SpinEveryLastStop(stops, lines, ftue, result, [&](const SpinResult& i_walked) {
                std::vector<int> own = stops;
                own.back() = last++;
                Window ownWindow;
                math->MakeWindow(own, ownWindow);
                ExpectResult(Reference(m, full, ownWindow, lines, ftue), i_walked, shape + " walk");
            });
            // Shows that the walk called back once for each stop of the last reel; a walk that
            // ended early would otherwise pass unnoticed.
            ASSERT_EQ(last, strips.back().Length());
        }
    }
}

// Repeats the comparison on the real sheets, 20000 spins for each machine and sheet set, with all
// lines played and through Spin alone. Even spins take the first-time dollars whichever set is
// loaded.
TEST(EvaluationReference, ShippedMachinesAgreeOnRandomStops)
{
    Engine::Xoshiro256 random(7);
    for (const char* key : {"1", "2", "bonus"})
        for (SheetSet set : {SheetSet::Regular, SheetSet::Ftue}) {
            const MachineDefinition& m = *MachineDefinition::ByKey(key);
            std::string error;
            const std::optional<MachineMath> math =
                MachineMath::Load(m, SlotTest::ShippedSheet, set, std::nullopt, &error);
            ASSERT_TRUE(math) << error;
            const std::vector<uint16_t> lines = FirstLines(math->evaluator().LineCount());
            int wins = 0;
            for (int spin = 0; spin < 20000; ++spin) {
                std::vector<int> stops;
                for (const ReelData& strip : math->strips())
                    stops.push_back(Pick(random, 0, strip.Length() - 1));
                Window window;
                math->MakeWindow(stops, window);
                SpinResult result;
                math->Spin(stops, lines, spin % 2 == 0, result);
                ASSERT_NO_FATAL_FAILURE(
                    ExpectResult(Reference(m, math->payTableFull(), window, lines, spin % 2 == 0), result,
                                 std::string("machine ") + key));
                wins += result.HasAnyWin();
            }
            // Agreement on windows that win nothing would prove little, so more than 1000 of the
            // 20000 spins must have won something.
            EXPECT_GT(wins, 1000) << "machine " << key << ": the sample holds wins to compare";
        }
}
