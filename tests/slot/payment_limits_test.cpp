// Numbers from sheets and records that a payment cannot hold: refused where they are read, and the sums and
// products of a spin saturated rather than wrapped.
#include "slot_fixture.h"

#include "slot/controls/slot_controls.h"
#include "slot/math/pay_table_reader.h"
#include "slot/math/spin_record.h"
#include "slot/math/win_evaluator.h"

#include <climits>

using namespace Vantor;
using SlotTest::Line;

namespace {

// Guards payments against numbers too large for them, in two layers. Sheet readers refuse values
// out of range, so such numbers do not enter through a pay table or the bet steps. Tables built in
// code and recorded bets pass around those readers, so the payment itself must also hold:
// CoinsPaid stops at the largest 64-bit value, while CheckedCoinsPaid returns nothing, and a
// replay reports the misfit as an error.
constexpr int A = 0, B = 1, C = 2, X = -1;

const char* kHeader = "Symbol 1,Symbol 2,Symbol 3,Symbol 4,Symbol 5,Pay Coins,Pay Dollars,Pay_Dollars_FTUE,"
                      "Free Spins,Pay Multiplier,Free Spin Multiplier\n";

// A machine whose three lines all show A A A on every reel: every line wins with the one pay line.
std::optional<MachineMath> AllLinesWin(int i_pay, int i_payMult)
{
    std::string error;
    // With only A on the strips the result does not depend on the stops, so tests can pass any
    // valid ones. The pay line wants A on three reels and accepts anything on the last two.
    auto math = MachineMath::Create(SlotTest::SmallMachine(), std::vector<ReelData>(5, ReelData({A, A, A})),
                                    {Line({A, A, A, X, X}, i_pay, 0, i_payMult)}, &error);
    EXPECT_TRUE(math) << error;
    return math;
}

} // namespace

TEST(PaymentLimits, PayLineValuesOutOfRangeAreRefusedWithSheetRowAndColumn)
{
    struct Case
    {
        const char* values; // Pay Coins .. Free Spin Multiplier
        const char* message;
    };
    // 2147483647 still fits an int but breaks the column's limit, while 99999999999 does not even
    // fit and must be reported as too large rather than wrapped into range.
    for (const Case& c : {
             Case{"5,0,0,0,2147483647,1",
                  "Slots1-Data row 3, column \"Pay Multiplier\": \"2147483647\" is above"},
             Case{"5,0,0,0,1,1001", "column \"Free Spin Multiplier\": \"1001\" is above 1000"},
             Case{"2147483647,0,0,0,1,1", "column \"Pay Coins\": \"2147483647\" is above 1000000000"},
             Case{"99999999999,0,0,0,1,1", "column \"Pay Coins\": \"99999999999\" is above"},
             Case{"5,1e30,0,0,1,1", "column \"Pay Dollars\": \"1e30\" is above 1000"},
             Case{"5,0,-0.5,0,1,1", "column \"Pay_Dollars_FTUE\": \"-0.5\" is negative"},
             Case{"5,0,0,2147483647,1,1", "column \"Free Spins\": \"2147483647\" is above 1000"},
         }) {
        SCOPED_TRACE(c.values);
        const std::vector<CSVData> rows = SlotTest::Rows(
            "Slots1-Data", std::string(kHeader) + "Cherry,Cherry,Cherry,Any,Any,4,0,0,0,1,1\n" +
                               "Cherry,Cherry,Cherry,Cherry,Any," + c.values + "\n");
        std::string error;
        EXPECT_FALSE(PayTableReader::CreatePayLines(rows, MachineDefinition::Machine1(), nullptr, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The limits themselves still load, and a multiplier of 0 or below keeps paying as 1.
    const std::vector<CSVData> atLimits =
        SlotTest::Rows("Slots1-Data", std::string(kHeader) +
                                          "Cherry,Cherry,Cherry,Any,Any,1000000000,1000,1000,1000,1000,-5\n");
    std::string error;
    const auto lines =
        PayTableReader::CreatePayLines(atLimits, MachineDefinition::Machine1(), nullptr, &error);
    ASSERT_TRUE(lines) << error;
    EXPECT_EQ((*lines)[0].payMult, 1000);
    // The value is stored as read; reading does not turn it into 1.
    EXPECT_EQ((*lines)[0].freeSpinsMult, -5);
}

TEST(PaymentLimits, ASpinsProductsSaturateInsteadOfWrapping)
{
    // Pays and multipliers as a table built in code may hold them, past what a sheet may say.
    struct Case
    {
        int pay;
        int payMult;
        int64_t bet;
        int64_t coinFactor;
    };
    // The overflow comes at a different step in each case. Three wins of 10 at multiplier INT_MAX
    // already burst the units. At bet INT64_MAX, 30 units are worth three times the maximum. In
    // the last case 60 units x 1.2e17 = 7.2e18 still fits, and only the coin factor of 2 pushes it
    // over.
    for (const Case& c : {Case{INT_MAX, INT_MAX, 100, 1}, Case{10, INT_MAX, 100, 1},
                          Case{10, 1, INT64_MAX, 1}, Case{20, 1, 1'200'000'000'000'000'000, 2}}) {
        SCOPED_TRACE(std::to_string(c.pay) + " x " + std::to_string(c.payMult) + ", bet " +
                     std::to_string(c.bet));
        const auto math = AllLinesWin(c.pay, c.payMult);
        ASSERT_TRUE(math);
        SpinResult r;
        math->Spin(std::vector<int>{0, 0, 0, 0, 0}, FirstLines(3), false, r);
        ASSERT_EQ(r.winLinesCount, 3);
        // The unit total must saturate as well; a wrapped one could turn negative before the bet
        // is applied.
        EXPECT_GT(r.PayUnits(), 0);
        EXPECT_EQ(math->CoinsPaid(r, c.bet, c.coinFactor), INT64_MAX)
            << "the largest payment, never a wrapped one";
        // An empty result lets a caller tell a capped payment from one that is exactly the
        // maximum.
        EXPECT_FALSE(math->CheckedCoinsPaid(r, c.bet, c.coinFactor));
    }
    const auto math = AllLinesWin(20, 2);
    SpinResult r;
    math->Spin(std::vector<int>{0, 0, 0, 0, 0}, FirstLines(3), false, r);
    // Three lines of 20 make 60, their multipliers of 2 multiply to 8, bet 100 is worth 10 coins a
    // unit, and the coin factor is 2: 9,600 coins.
    EXPECT_EQ(math->CoinsPaid(r, 100, 2), 60 * 8 * 10 * 2) << "in range, the exact payment";
    EXPECT_EQ(math->CheckedCoinsPaid(r, 100, 2), 60 * 8 * 10 * 2);
    EXPECT_EQ(math->CoinsPaid(r, -100), 0) << "a negative bet pays nothing rather than take coins";
}

TEST(PaymentLimits, ReplayRefusesARecordedBetWhosePaymentDoesNotFit)
{
    std::string error;
    const MachineDefinition& m = MachineDefinition::Machine1();
    const auto math = MachineMath::Load(m, SlotTest::ShippedSheet, SheetSet::Regular, std::nullopt, &error);
    ASSERT_TRUE(math) << error;
    std::vector<int> stops(5, 0);
    SpinResult result;
    // The fixed seed makes the search find the same spin on each run. At bet 500 its 20 or more
    // units fit easily, but near the maximum bet 20 units are worth about twice what 64 bits hold.
    Engine::Xoshiro256 pick(3);
    do {
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = static_cast<int>(pick.Below(static_cast<uint64_t>(math->strips()[reel].Length())));
        math->Spin(stops, FirstLines(20), false, result);
    } while (result.PayUnits() < 20); // 20 units at a bet near the maximum do not fit

    SpinReplayer replayer(SlotTest::ShippedSheet);
    SpinRecord record =
        SpinRecord::Of(*math, SheetSet::Regular, stops, 500, FirstLines(20), false, false, result);
    // The record must replay correctly first, so that the failures below can be due only to the
    // changed bet.
    EXPECT_TRUE(replayer.Replay(record).matches) << replayer.Replay(record).message;
    // INT64_MAX ends in 807, so taking 7 off gives a multiple of 100. The refusal thus does not
    // hinge on an uneven bet.
    for (int64_t bet : {INT64_MAX, INT64_MAX - 7}) {
        record.bet = bet;
        const SpinReplayer::Outcome outcome = replayer.Replay(record);
        EXPECT_FALSE(outcome.matches) << bet;
        EXPECT_NE(outcome.message.find("do not fit 64 bits"), std::string::npos) << outcome.message;
    }
}

TEST(PaymentLimits, BetStepsOutsideOneToTheLargestStepAreRefused)
{
    for (const char* step : {"0", "-500", "1000000001", "99999999999"}) {
        SlotControls controls;
        // A valid step of 100 comes before the bad one, so a reader that stored steps as it went
        // would leave 100 behind. After a refusal the steps must equal those of a new
        // SlotControls.
        const std::vector<CSVData> rows =
            SlotTest::Rows("General", std::string("Key,BetSteps\na,100\nb,") + step + "\n");
        EXPECT_FALSE(controls.SetupBetValues(rows)) << step;
        EXPECT_EQ(controls.betIncrements, SlotControls().betIncrements) << "nothing half-read is kept";
    }
    SlotControls controls;
    EXPECT_TRUE(controls.SetupBetValues(SlotTest::Rows("General", "Key,BetSteps\na,1\nb,1000000000\n")));
    // Both ends of the range are allowed: 1 and 1,000,000,000 load, in sheet order.
    EXPECT_EQ(controls.betIncrements, (std::vector<int>{1, 1000000000}));
}
