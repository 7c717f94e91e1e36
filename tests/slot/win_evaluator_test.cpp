// The one evaluation path: line matching and replacement, scatters, jackpots, totals and payment.
#include "slot_fixture.h"

#include "slot/math/pay_table_reader.h"
#include "slot/math/win_evaluator.h"

using namespace Vantor;
using SlotTest::Line;
using SlotTest::WindowOf;

namespace {

// Symbol numbers as the small machine uses them, S being its scatter. X is -1, which in a pay line
// matches whatever the reel shows.
constexpr int A = 0, B = 1, C = 2, D = 3, S = 4, X = -1;

// Carries the pay table along with the result, since the evaluator may hold different values from
// those passed in.
struct Evaluated
{
    SpinResult result;
    std::vector<PayLine> table;
};

Evaluated Evaluate(const MachineDefinition& i_machine, std::vector<PayLine> i_payTable,
                   const Window& i_window, std::vector<uint16_t> i_lines = {0, 1, 2},
                   bool i_ftueDollars = false)
{
    Evaluated out;
    // The given rows keep their places in the full table, so the tests can compare payLine with a
    // row's position in their own list.
    out.table = PayTableReader::CreatePayTableFull(i_payTable, i_machine.nrReels);
    WinEvaluator evaluator(i_machine, out.table);
    evaluator.Evaluate(i_window, i_lines, i_ftueDollars, out.result);
    // Read back from the evaluator to show its own adjustments, such as the cap on free spins.
    out.table = evaluator.payTable();
    return out;
}

// Row 1 (the middle line) shows i_middle; the other rows show D only.
Window Middle(std::array<int, 5> i_middle)
{
    return WindowOf({{D, D, D, D, D}, i_middle, {D, D, D, D, D}});
}

} // namespace

TEST(WinEvaluator, LinesWinLeftAlignedAndAHigherPayReplacesAnEarlierWin)
{
    const MachineDefinition m = SlotTest::SmallMachine();
    const std::vector<PayLine> table{Line({A, A, A, X, X}, 5), Line({A, A, A, A, X}, 20)};
    struct Case
    {
        std::array<int, 5> middle;
        int payLine;
    };
    // Five A fit both rows, and the row paying 20 replaces the one paying 5. Four A starting on
    // the second reel win nothing, nor do two A, a B and two more A, because a win must run
    // unbroken from the first reel.
    for (const Case& c : {Case{{A, A, A, B, C}, 0}, Case{{A, A, A, A, A}, 1}, Case{{A, A, A, A, C}, 1},
                          Case{{B, A, A, A, A}, -1}, Case{{A, A, B, A, A}, -1}}) {
        const SpinResult r = Evaluate(m, table, Middle(c.middle)).result;
        SCOPED_TRACE(testing::PrintToString(c.middle));
        // The count is asserted before the entry is read, as winningLines[0] means nothing without
        // a win.
        ASSERT_EQ(r.winLinesCount, c.payLine < 0 ? 0 : 1);
        if (c.payLine >= 0) {
            EXPECT_EQ(r.winningLines[0].line, 1);
            EXPECT_EQ(r.winningLines[0].payLine, c.payLine);
            EXPECT_EQ(r.coins, table[static_cast<std::size_t>(c.payLine)].pay);
        }
    }
}

TEST(WinEvaluator, ReplacementRuleKeepsEarlierTiesAndTakesMoreFreeSpins)
{
    const MachineDefinition m = SlotTest::SmallMachine();
    // Equal pay and free spins: the earlier row stays. Lower pay but more free spins: the later row wins.
    SpinResult r =
        Evaluate(m, {Line({A, A, A, X, X}, 10), Line({A, A, X, X, X}, 10)}, Middle({A, A, A, B, B})).result;
    EXPECT_EQ(r.winningLines[0].payLine, 0);
    // One coin with three free spins beats ten coins with none, so more free spins are enough to
    // replace a win whatever the pay.
    r = Evaluate(m, {Line({A, A, A, X, X}, 10), Line({A, A, X, X, X}, 1, 3)}, Middle({A, A, A, B, B})).result;
    EXPECT_EQ(r.winningLines[0].payLine, 1);
    EXPECT_EQ(r.coins, 1);
    EXPECT_EQ(r.freeSpins, 3);
    // A later row with more free spins but an earlier one with more pay after it: each later row is judged
    // against the win in hand, not against the best of all.
    r = Evaluate(m, {Line({A, X, X, X, X}, 10), Line({A, A, X, X, X}, 1, 3), Line({A, A, A, X, X}, 5)},
                 Middle({A, A, A, B, B}))
            .result;
    // Row 0 is held first with 10 coins, row 1 replaces it for its 3 free spins, and row 2
    // replaces that because 5 coins beat 1. The best pay of 10 is lost on the way.
    EXPECT_EQ(r.winningLines[0].payLine, 2);
}

TEST(WinEvaluator, UnknownNamesNeverWinAndUnselectedLinesNeverWin)
{
    const MachineDefinition m = SlotTest::SmallMachine();
    // Every line would win on this window, so any missing win comes from the pay line or the
    // selection.
    const Window all = WindowOf({{A, A, A, A, A}, {A, A, A, A, A}, {A, A, A, A, A}});
    // The number 999 names no symbol of the machine. The row cannot win even though its first two
    // positions match.
    EXPECT_EQ(Evaluate(m, {Line({A, A, 999, X, X}, 50)}, all).result.winLinesCount, 0);
    const SpinResult r = Evaluate(m, {Line({A, A, A, X, X}, 5)}, all, {2}).result;
    ASSERT_EQ(r.winLinesCount, 1);
    EXPECT_EQ(r.winningLines[0].line, 2);
    EXPECT_EQ(Evaluate(m, {Line({A, A, A, X, X}, 5)}, all, {}).result.HasAnyWin(), false);
    // Out-of-range and over-long selections are read as far as they make sense, never past the result.
    const std::vector<uint16_t> crowded(1000, 1);
    EXPECT_EQ(Evaluate(m, {Line({A, A, A, X, X}, 5)}, all, crowded).result.winLinesCount,
              SpinResult::maxLines);
    EXPECT_EQ(Evaluate(m, {Line({A, A, A, X, X}, 5)}, all, {7, 300}).result.winLinesCount, 0);
}

TEST(WinEvaluator, FreeSpinsOfALineAreCappedAtTenAndTheTableSaysSo)
{
    const Evaluated e =
        Evaluate(SlotTest::SmallMachine(), {Line({A, A, A, X, X}, 0, 12)}, Middle({A, A, A, B, C}));
    // The row asks for 12 free spins, and both the result and the evaluator's table show 10, so
    // what a player reads agrees with what is given.
    EXPECT_EQ(e.result.freeSpins, 10);
    EXPECT_EQ(e.table[0].freeSpins, 10);
}

TEST(WinEvaluator, TotalsAddOverLinesMultiplyMultipliersAndHighlightTheFirstLine)
{
    const MachineDefinition m = SlotTest::SmallMachine();
    // After the symbols come pay, free spins, multiplier, dollars and first-time dollars. The
    // second row leaves both dollar values out and adds nothing to them.
    const std::vector<PayLine> table{Line({A, A, A, X, X}, 5, 1, 2, 0.25f, 1.0f),
                                     Line({B, B, B, X, X}, 8, 2, 3)};
    const Window w = WindowOf({{A, A, A, C, C}, {C, D, C, D, C}, {B, B, B, B, C}});
    const SpinResult regular = Evaluate(m, table, w).result;
    ASSERT_EQ(regular.winLinesCount, 2);
    EXPECT_EQ(regular.winningLines[0].line, 0) << "the first winning line in line order is the one shown";
    EXPECT_EQ(regular.winningLines[1].line, 2);
    EXPECT_EQ(regular.coins, 13);
    EXPECT_EQ(regular.payMult, 6);
    // Coins add up as 5 + 8 = 13 and multipliers multiply as 2 x 3 = 6, so the units are 13 x 6 =
    // 78. Adding the multipliers would give 65.
    EXPECT_EQ(regular.PayUnits(), 78);
    EXPECT_EQ(regular.freeSpins, 3);
    EXPECT_DOUBLE_EQ(regular.dollars, 0.25);
    EXPECT_DOUBLE_EQ(Evaluate(m, table, w, {0, 1, 2}, true).result.dollars, 1.0) << "first-time dollars";
    WinEvaluator evaluator(m, PayTableReader::CreatePayTableFull(table, 5));
    // The cells are pairs of reel and row. Only the three reels that the pay line names are
    // listed, not the any-positions after them.
    EXPECT_EQ(evaluator.WinningCells(0, 0), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(WinEvaluator, ScatterPaysOnlyTheExactCountAnywhere)
{
    const MachineDefinition m = SlotTest::SmallMachine();
    struct Case
    {
        Window window;
        int count;
        int scatterPay;
    };
    // Three scatters pay by row 0 of the scatter table and four by row 1. Five do not fall back to
    // the row for four, and -1 stands for no scatter win.
    const Case cases[] = {
        {WindowOf({{S, D, D, D, S}, {D, D, S, D, D}, {D, D, D, D, D}}), 3, 0},
        {WindowOf({{S, D, D, D, S}, {D, D, S, D, D}, {D, S, D, D, D}}), 4, 1},
        {WindowOf({{S, D, D, D, S}, {D, D, S, D, D}, {D, S, D, S, D}}), 5, -1},
        {WindowOf({{S, S, D, D, D}, {D, D, D, D, D}, {D, D, D, D, D}}), 2, -1},
    };
    for (const Case& c : cases) {
        // With an empty pay table, the coins can come only from the scatters.
        const SpinResult r = Evaluate(m, {}, c.window).result;
        SCOPED_TRACE(c.count);
        EXPECT_EQ(r.scatterCount, c.count);
        EXPECT_EQ(r.scatterPay, c.scatterPay);
        EXPECT_EQ(r.coins,
                  c.scatterPay < 0 ? 0 : m.scatterPayTable[static_cast<std::size_t>(c.scatterPay)].pay);
        EXPECT_EQ(r.HasAnyWin(), c.scatterPay >= 0);
        EXPECT_EQ(r.winLinesCount, 0) << "the scatter win is no line";
    }
    // The same three scatters that win above give nothing once the switch is off.
    MachineDefinition off = m;
    off.useScatter = false;
    EXPECT_FALSE(Evaluate(off, {}, cases[0].window).result.HasScatterWin());
}

TEST(WinEvaluator, JackpotsTakeTheLargestGroupAndTheBiggestSwitchedOnTier)
{
    MachineDefinition m = SlotTest::SmallMachine();
    // With scatters off and no pay lines, a win reported below can come only from the jackpot.
    m.useScatter = false;
    m.useMiniJacPot = m.useMaxiJacPot = m.useMegaJacPot = true;
    // 10 A, 5 B: mega (10) before maxi (9) before mini (7).
    const Window ten = WindowOf({{A, A, A, A, A}, {A, A, A, A, A}, {B, B, B, B, B}});
    SpinResult r = Evaluate(m, {}, ten).result;
    EXPECT_EQ(r.jackPot, JackPotType::Mega);
    EXPECT_EQ(r.jackPotSymbol, A);
    EXPECT_TRUE(r.HasAnyWin()) << "a jackpot alone counts as a win";
    // Ten equal symbols also reach the lower limits, so switching off a tier hands the win to the
    // next one down.
    m.useMegaJacPot = false;
    EXPECT_EQ(Evaluate(m, {}, ten).result.jackPot, JackPotType::Maxi);
    m.useMaxiJacPot = false;
    EXPECT_EQ(Evaluate(m, {}, ten).result.jackPot, JackPotType::Mini);
    // 7 and 7 (and one C): a tie goes to the symbol seen first, reel by reel from the top.
    const Window tie = WindowOf({{B, A, A, A, A}, {B, B, B, A, A}, {B, B, C, B, A}});
    // A and B both appear seven times. The top cell of the first reel is B, so B is met first and
    // takes the tie.
    r = Evaluate(m, {}, tie).result;
    EXPECT_EQ(r.jackPot, JackPotType::Mini);
    EXPECT_EQ(r.jackPotSymbol, B);
    // C appears once in this window, far below the seven needed, and the larger groups of A and B
    // no longer count.
    m.jp_symbol_id = C;
    EXPECT_EQ(Evaluate(m, {}, tie).result.jackPot, JackPotType::None)
        << "a fixed jackpot symbol counts only itself";
    // Lifts the restriction to one symbol again. All three tiers are then off, so even ten equal
    // symbols give no jackpot.
    m.jp_symbol_id = -1;
    m.useMiniJacPot = false;
    EXPECT_EQ(Evaluate(m, {}, ten).result.jackPot, JackPotType::None);
}

TEST(WinEvaluator, CompiledSearchAgreesWithTheRuleOnRandomTablesAndWindows)
{
    // Random tables with any-positions anywhere, repeated pays and free spins, against FindWin's plain
    // search. The symbol counts take each shape of the compiled tables: all reels read at once, four, two.
    Engine::Xoshiro256 random(99);
    for (int round = 0; round < 24; ++round) {
        // The sizes take turns by round, eight rounds each of 5, 12 and 40 symbols.
        const int symbols = round % 3 == 0 ? 5 : round % 3 == 1 ? 12 : 40;
        MachineDefinition m = SlotTest::SmallMachine();
        // Only the number of names matters here, as it sets how many symbols the machine has.
        m.iconNames.resize(static_cast<std::size_t>(symbols), "x");
        m.lines = AllPossibleLines({3, 3, 3, 3, 3});
        std::vector<PayLine> table;
        for (int i = 0; i < 25; ++i) {
            std::array<int, 5> line;
            for (int& cell : line)
                cell = random.Below(3) == 0 ? -1 : static_cast<int>(random.Below(5));
            // Pays of 0 to 3 and free spins of 0 to 2 make ties and replacements common, and stay
            // clear of the cap of ten, which would change the table.
            table.push_back(Line(line, static_cast<int>(random.Below(4)), static_cast<int>(random.Below(3))));
        }
        const std::vector<PayLine> full = PayTableReader::CreatePayTableFull(table, 5);
        const WinEvaluator evaluator(m, full);
        const std::vector<uint16_t> lines = FirstLines(evaluator.LineCount());
        for (int spin = 0; spin < 200; ++spin) {
            Window w;
            // Only symbols 0 to 4 are drawn, so they are valid for each size and fit the pay lines
            // often. The scatter is among them.
            for (int reel = 0; reel < 5; ++reel)
                for (int row = 0; row < 3; ++row)
                    w.Set(reel, row, static_cast<int>(random.Below(5)));
            SpinResult r;
            evaluator.Evaluate(w, lines, false, r);
            int k = 0;
            int64_t coins = 0;
            for (uint16_t line : lines) {
                std::array<int, 5> read;
                for (int reel = 0; reel < 5; ++reel)
                    read[static_cast<std::size_t>(reel)] =
                        w.At(reel, m.lines[line][static_cast<std::size_t>(reel)]);
                // FindWin judges the five symbols read along the path, and gives -1 for no win.
                // The wins must appear in the result in the same line order, with k as the next
                // expected place.
                const int expected = evaluator.FindWin(read);
                if (expected < 0) continue;
                // Checked before the entries are read, so a result with too few wins fails here
                // and not on a stale entry.
                ASSERT_LT(k, r.winLinesCount);
                ASSERT_EQ(r.winningLines[static_cast<std::size_t>(k)].line, line);
                ASSERT_EQ(r.winningLines[static_cast<std::size_t>(k)].payLine, expected);
                coins += full[static_cast<std::size_t>(expected)].pay;
                ++k;
            }
            ASSERT_EQ(k, r.winLinesCount);
            // Scatter pay is part of the result's coins but not of the line sum, so it is taken
            // off first.
            ASSERT_EQ(r.coins - (r.HasScatterWin()
                                     ? m.scatterPayTable[static_cast<std::size_t>(r.scatterPay)].pay
                                     : 0),
                      coins);
        }
    }
    // A path with no cell on the last reel: a fixed last position cannot match there, an any-position can.
    MachineDefinition gap = SlotTest::SmallMachine();
    gap.lines = {{1, 1, 1, 1, -1}};
    const Window w = Middle({A, A, A, A, A});
    // The window shows A on the last reel as well, but the path has no cell there, so the row with
    // five fixed A cannot match.
    EXPECT_EQ(Evaluate(gap, {Line({A, A, A, A, A}, 9)}, w, {0}).result.winLinesCount, 0);
    EXPECT_EQ(Evaluate(gap, {Line({A, A, A, A, X}, 9)}, w, {0}).result.coins, 9);
}

TEST(AllPossibleLines, EnumerateCellsWithTheFirstReelSlowest)
{
    const std::vector<LinePath> lines = AllPossibleLines({2, 0, 3});
    // Two cells times three give six lines. A reel without cells is marked -1 and does not reduce
    // the count to nothing, and so are the reels beyond the list.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], (LinePath{0, -1, 0, -1, -1}));
    EXPECT_EQ(lines[1], (LinePath{0, -1, 1, -1, -1}));
    EXPECT_EQ(lines[3], (LinePath{1, -1, 0, -1, -1}));
    EXPECT_EQ(AllPossibleLines({3, 3, 3, 3, 3}).size(), 243u);
}

TEST(MachineMath, PaysScaleByTheLineBetOnMainMachinesOnly)
{
    const MachineDefinition m = SlotTest::SmallMachine();
    std::string error;
    // All five strips are A, B, C, so a stop number tells directly which symbol lands on the top
    // row.
    const auto math = MachineMath::Create(m, std::vector<ReelData>(5, ReelData({A, B, C})),
                                          {Line({A, A, A, X, X}, 20, 0, 2)}, &error);
    ASSERT_TRUE(math) << error;
    SpinResult r;
    // The top row reads A, A, A, C, B and matches the pay line. The first three reels show B and C
    // on the rows below, so no other line wins.
    const std::vector<int> stops{0, 0, 0, 2, 1};
    math->Spin(stops, FirstLines(3), false, r);
    ASSERT_EQ(r.winLinesCount, 1) << "stop 0 puts A on the top row of every reel";
    EXPECT_EQ(math->CoinsPaid(r, 100), 400) << "20 coins x 2 x (100 / 10)";
    // The division of 15 by 10 drops the remainder, which leaves 20 x 2 x 1 = 40.
    EXPECT_EQ(math->CoinsPaid(r, 15), 40) << "a bet of 15 has a factor of 1";
    Window w;
    // Stop 2 puts C, the last symbol of the strip, on the top row, so the row below has to start
    // again at A.
    math->MakeWindow(std::vector<int>{2, 0, 0, 0, 0}, w);
    EXPECT_EQ(w.At(0, 0), C);
    EXPECT_EQ(w.At(0, 1), A) << "rows wrap around the strip";
    const MachineDefinition& bonus = MachineDefinition::BonusMachine();
    const auto bonusMath =
        MachineMath::Create(bonus, {ReelData({3})}, {Line({3, X, X, X, X}, 500, 0, 2)}, &error);
    ASSERT_TRUE(bonusMath) << error;
    bonusMath->Spin(std::vector<int>{0}, FirstLines(1), false, r);
    // 500 coins x 2 gives 1000. Scaled like a main machine, the bet of 5000 would multiply this by
    // 500.
    EXPECT_EQ(bonusMath->CoinsPaid(r, 5000), 1000) << "the bonus reel pays its coins as they stand";
}
