// Exact figures against Monte Carlo through the same evaluation, and the free-spin chain.
#include "slot_fixture.h"

#include "slot/math/pay_table_analysis.h"
#include "slot/math/return_analysis.h"

#include <cmath>

using namespace Vantor;
using SlotTest::Line;

namespace {

// Symbols are indexes from 0, with S as the scatter; X marks a position in a pay line where any
// symbol will do.
constexpr int A = 0, B = 1, C = 2, D = 3, S = 4, X = -1;

// Builds a machine small enough to count in full. The strips differ in length, so code that mixes
// up the reels or assumes equal lengths gives wrong figures.
MachineMath SmallMath()
{
    std::vector<ReelData> strips{ReelData({A, B, C, D, S, A, B, D}), ReelData({A, A, B, C, D, S, C, D}),
                                 ReelData({B, A, C, S, D, A, D}), ReelData({A, B, C, D, S, B}),
                                 ReelData({D, A, B, S, C, A, C, B, D})};
    std::string error;
    auto math = MachineMath::Create(SlotTest::SmallMachine(), strips,
                                    {Line({A, A, A, X, X}, 10, 1), Line({A, A, A, A, X}, 40, 0, 2),
                                     Line({B, B, B, X, X}, 15), Line({C, C, C, C, X}, 60, 3),
                                     Line({D, D, D, D, D}, 400, 10)},
                                    &error);
    EXPECT_TRUE(math) << error;
    return std::move(*math);
}

// Builds the tally the chain solver takes: the index is the number of free spins won, the value is
// how many paid results won that many, and the rest stay zero. An index must be below
// freeSpinSlots.
std::array<uint64_t, SpinTally::freeSpinSlots> Won(std::initializer_list<std::pair<int, uint64_t>> i_counts)
{
    std::array<uint64_t, SpinTally::freeSpinSlots> won{};
    for (const auto& [w, count] : i_counts)
        won[static_cast<std::size_t>(w)] = count;
    return won;
}

} // namespace

TEST(ExpectedFreeSpins, SolvesTheCappedChain)
{
    // Never winning free spins: none. Winning 1 with chance 1/2, and nothing else: a series of k free spins
    // ends when one of them wins none, so from one pending spin 2 are played; the paid spin starts one
    // half the time.
    EXPECT_DOUBLE_EQ(ExpectedFreeSpins(Won({{0, 10}}), 10), 0.0);
    // The second argument is the sum of the counts, here 1 + 1. Half of the paid spins start a
    // series of 2, which gives 1.
    EXPECT_NEAR(ExpectedFreeSpins(Won({{0, 1}, {1, 1}}), 2), 1.0, 1e-12);
    // 12 won are capped at 10 (and those 10 win again only rarely).
    EXPECT_NEAR(ExpectedFreeSpins(Won({{0, 999999}, {12, 1}}), 1000000), 10.0 / 1000000, 1e-9);
    // Compares 12 and 10 directly and far more tightly, so the cap has to apply exactly.
    EXPECT_NEAR(ExpectedFreeSpins(Won({{0, 999999}, {12, 1}}), 1000000),
                ExpectedFreeSpins(Won({{0, 999999}, {10, 1}}), 1000000), 1e-15);
    // With a chance of 1 the length would have to satisfy e = 1 + e, which no finite number does.
    EXPECT_TRUE(std::isinf(ExpectedFreeSpins(Won({{1, 5}}), 5))) << "every spin wins one more: no end";
}

TEST(ReturnAnalysis, ExactAndMonteCarloAgreeWithinThreeStandardErrors)
{
    const MachineMath math = SmallMath();
    PlaySetup play;
    play.lines = FirstLines(3);
    const ReturnFigures exact = ExactReturn(math, play);
    // The product of the five strip lengths, 24192: each set of stops is counted once.
    ASSERT_EQ(exact.paidSpins, 8ull * 8 * 7 * 6 * 9);
    ASSERT_TRUE(exact.error.empty()) << exact.error;
    EXPECT_GT(exact.freeSpinsPerPaidSpin, 0.0);
    EXPECT_GT(exact.rtp, exact.baseRtp);
    const ReturnFigures mc = MonteCarloReturn(math, play, 400000, 5);
    // A standard error of zero would turn the bound below into a demand for equality.
    ASSERT_GT(mc.standardError, 0.0);
    // The seed is fixed, so this statistical check gives the same outcome in each run.
    EXPECT_LE(std::abs(mc.rtp - exact.rtp), 3.0 * mc.standardError)
        << "exact " << exact.rtp << ", Monte Carlo " << mc.rtp << " +- " << mc.standardError;
    EXPECT_NEAR(mc.hitFrequency, exact.hitFrequency, 0.01);
    EXPECT_NEAR(mc.freeSpinsPerPaidSpin, exact.freeSpinsPerPaidSpin, 0.01 * exact.freeSpinsPerPaidSpin);
    // One thread or many, the count is the same.
    EXPECT_EQ(ExactReturn(math, play, 1).tally.sumUnits, exact.tally.sumUnits);
    // Equal sums for one and four threads show that the random draws depend on the seed and not on
    // how the work is split.
    const ReturnFigures again = MonteCarloReturn(math, play, 20000, 9, 1);
    EXPECT_EQ(MonteCarloReturn(math, play, 20000, 9, 4).tally.sumUnits, again.tally.sumUnits) << "seeded";
}

TEST(PayTableAnalysis, TablesAndTheTripleCombinationsMatchTheExactCount)
{
    const MachineMath math = SmallMath();
    PayTableAnalysis analysis(math, FirstLines(3), false);
    const PayTableAnalysis::Table probability = analysis.CreatePropabilityTable();
    // A header row and one row for each of the five reels.
    ASSERT_EQ(probability.size(), 6u);
    EXPECT_EQ(probability[0][0], "reel / icon");
    EXPECT_EQ(probability[0][5], "scatter");
    EXPECT_EQ(probability[1][1], "0.250000") << "2 of 8 on reel 1 are A";
    double sum = 0, sumFree = 0;
    const PayTableAnalysis::Table pay = analysis.CreatePayTable(sum, sumFree);
    ASSERT_EQ(pay.size(), 6u);
    EXPECT_EQ(pay[0], (std::vector<std::string>{"PayLine / reel", "reel #1", "reel #2", "reel #3", "reel #4",
                                                "reel #5", "Payout", "Payout, %"}));
    EXPECT_EQ(pay[1][1], "a");
    // Column 4 is reel 4, which this pay line leaves open.
    EXPECT_EQ(pay[1][4], "any");
    // A A A: 2/8 x 2/8 x 2/7, x 100 x 10.
    EXPECT_EQ(pay[1][7], "17.857143");
    // The first pay line also wins free spins, so the sum that includes them must be larger.
    EXPECT_GT(sumFree, sum);

    analysis.CreateTriples();
    // One triple starts at each strip position, so a strip of 8 gives 8. The last starts at D and
    // takes A and B from the strip's beginning.
    ASSERT_EQ(analysis.triples()[0].size(), 8u);
    EXPECT_EQ(analysis.triples()[0][7].ordering, (std::array<int, 3>{D, A, B})) << "triples wrap";
    EXPECT_EQ(analysis.triples()[0][0].number, 7);
    const PayTableAnalysis::WinTest all = analysis.CalcWin();
    PlaySetup play;
    play.lines = FirstLines(3);
    EXPECT_EQ(all.combinations, analysis.CreatTripleCombos());
    // A stop fixes the three symbols seen on its reel, so going through all triples must pay the
    // same total as going through all stops.
    EXPECT_EQ(all.coins, ExactReturn(math, play).tally.sumUnits) << "every triple combination is every stop";
    Engine::Xoshiro256 random(3);
    EXPECT_EQ(analysis.TestWin(random).combinations, 10000u);
    // 3725.256 s is 1 h, 2 min and 5.256 s, with the seconds rounded to two decimals.
    EXPECT_EQ(PayTableAnalysis::FormatElapsed(3725.256), "01:02:05.26");
}
