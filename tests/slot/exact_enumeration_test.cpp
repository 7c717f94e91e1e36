// Exact enumeration reads the reels before the last once per their stops; each result must be Spin's.
#include "slot_fixture.h"

using namespace Vantor;
using SlotTest::Line;

namespace {

// X is the free position of a pay line: -1 matches whatever symbol the reel shows.
constexpr int A = 0, B = 1, C = 2, D = 3, X = -1;

// Compares the winning lines in order and then the totals, with exact equality even for dollars,
// so the walk must arrive at the very same values and not merely close ones.
void ExpectSame(const SpinResult& i_walked, const SpinResult& i_spun)
{
    // The counts must agree before the loop indexes both lists by the spun count. A failed ASSERT
    // leaves only this helper, so the enumeration goes on with the next stop.
    ASSERT_EQ(i_walked.winLinesCount, i_spun.winLinesCount);
    for (int k = 0; k < i_spun.winLinesCount; ++k) {
        EXPECT_EQ(i_walked.winningLines[static_cast<std::size_t>(k)].line,
                  i_spun.winningLines[static_cast<std::size_t>(k)].line);
        EXPECT_EQ(i_walked.winningLines[static_cast<std::size_t>(k)].payLine,
                  i_spun.winningLines[static_cast<std::size_t>(k)].payLine);
    }
    EXPECT_EQ(i_walked.coins, i_spun.coins);
    EXPECT_EQ(i_walked.payMult, i_spun.payMult);
    EXPECT_EQ(i_walked.freeSpins, i_spun.freeSpins);
    EXPECT_EQ(i_walked.dollars, i_spun.dollars);
    EXPECT_EQ(i_walked.scatterCount, i_spun.scatterCount);
    EXPECT_EQ(i_walked.scatterPay, i_spun.scatterPay);
}

} // namespace

TEST(ExactEnumeration, EveryLastStopFromOnePrefixEqualsItsOwnSpin)
{
    MachineDefinition m = SlotTest::SmallMachine();
    m.lines.push_back({0, 1, 2, 1, -1}); // no cell on the last reel
    // The strip lengths 6, 5, 5, 5 and 7 are repeated as loop limits and in the final count below;
    // change them together. One table gives 6 x 5 x 5 x 5 = 750 prefixes with 7 last stops each.
    const std::vector<ReelData> strips{ReelData({A, B, C, D, 4, A}), ReelData({A, A, B, 4, D}),
                                       ReelData({B, A, C, 4, D}), ReelData({A, B, C, D, 4}),
                                       ReelData({D, A, B, 4, C, A, C})};
    // The A entries nest: a line of five A also fits the entries with one, three and four A, so
    // both evaluations must settle on the same pay line. Four entries are decided before the last
    // reel, and the two with five symbols need it.
    std::vector<PayLine> small{
        Line({A, A, A, X, X}, 10, 1, 1, 0.5f), Line({A, A, A, A, X}, 40, 0, 2), Line({B, B, X, X, X}, 3),
        Line({C, C, C, C, C}, 60, 3),          Line({A, X, X, X, X}, 1),        Line({A, A, A, A, A}, 90)};
    // More pay lines than the bit sets hold: the per-spin search.
    std::vector<PayLine> large = small;
    // The added entries repeat D D D with a fourth symbol that cycles through A to D, while the
    // pay rises with i. Entries 1 and 5, for example, ask for the same symbols with different
    // pays, so ties are covered too.
    for (int i = 0; i < WinEvaluator::maxMaskedPayLines; ++i)
        large.push_back(Line({D, D, D, i % 4, X}, i));
    for (const std::vector<PayLine>& table : {small, large}) {
        std::string error;
        const std::optional<MachineMath> math = MachineMath::Create(m, strips, table, &error);
        ASSERT_TRUE(math) << error;
        const std::vector<uint16_t> lines = FirstLines(math->evaluator().LineCount());
        // Only the first four stops are looped over. The fifth stays 0 in this vector, and the
        // callback sets it in its own copy.
        std::vector<int> stops(5, 0);
        for (stops[0] = 0; stops[0] < 6; ++stops[0])
            for (stops[1] = 0; stops[1] < 5; ++stops[1])
                for (stops[2] = 0; stops[2] < 5; ++stops[2])
                    for (stops[3] = 0; stops[3] < 5; ++stops[3]) {
                        SpinResult walked;
                        int last = 0;
                        // The callback gets no stop number, so the test counts the calls and takes
                        // the n-th call for stop n. A walk that reports the last stops in another
                        // order fails the comparison.
                        math->SpinEveryLastStop(stops, lines, false, walked, [&](const SpinResult& i_walked) {
                            std::vector<int> own = stops;
                            own[4] = last++;
                            SpinResult spun;
                            math->Spin(own, lines, false, spun);
                            ExpectSame(i_walked, spun);
                        });
                        // Without this count, a walk that leaves out last stops would pass, since
                        // it would simply compare fewer results.
                        ASSERT_EQ(last, 7);
                    }
    }
}
