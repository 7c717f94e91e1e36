// A spin paid under the double-coins boost: recorded with its factor and replayed to the same payment.
#include "../slot/slot_fixture.h"

#include "slot/rng.h"
#include "slot/spin_record.h"

using namespace Vantor;

// Draws spins from a fixed seed and, for five paying ones, compares a plain record with a doubled
// one, then takes the doubled record through JSON and replay.
TEST(DoubleCoinsBoost, ADoubledSpinRecordsItsFactorAndReplaysToWhatWasPaid)
{
    std::string error;
    const auto math = MachineMath::Load(*MachineDefinition::ByKey("1"), SlotTest::ShippedSheet,
                                        SheetSet::Regular, 5, &error);
    ASSERT_TRUE(math) << error;
    Engine::Xoshiro256 generator(5);
    RNG rng(RNGType::Platform, math->strips(), generator);
    const std::vector<uint16_t> lines = FirstLines(math->evaluator().LineCount());
    SpinReplayer replayer(SlotTest::ShippedSheet);
    int doubledWins = 0;
    // The cap of 200 spins ends the loop if wins are rare, and the count checked after it then
    // fails instead of passing on fewer than five wins.
    for (int i = 0; i < 200 && doubledWins < 5; ++i) {
        rng.Update();
        SpinResult result;
        math->Spin(rng.GetRandSymbols(), lines, false, result);
        // A losing spin proves nothing here, since twice zero is still zero.
        if (math->CoinsPaid(result, 500) == 0) continue;
        ++doubledWins;
        // Both records come from the same symbols, stake and result; the trailing 2 is the sole
        // difference, so it alone explains the doubled coins.
        const SpinRecord plain =
            SpinRecord::Of(*math, SheetSet::Regular, rng.GetRandSymbols(), 500, lines, false, false, result);
        const SpinRecord doubled = SpinRecord::Of(*math, SheetSet::Regular, rng.GetRandSymbols(), 500, lines,
                                                  false, false, result, 2);
        EXPECT_EQ(doubled.paid.coins, 2 * plain.paid.coins);
        EXPECT_FALSE(plain.ToJson().contains("coinFactor")) << "unboosted records keep their form";
        const std::optional<SpinRecord> back = SpinRecord::FromJson(doubled.ToJson(), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->coinFactor, 2);
        // Replays the record read back from JSON, not the one in memory, so the factor has to
        // survive the round trip for the payment to match.
        const SpinReplayer::Outcome outcome = replayer.Replay(*back);
        EXPECT_TRUE(outcome.matches) << outcome.message;

        // A doubled payment claimed without its factor, or an unknown factor, does not pass.
        nlohmann::json claimed = doubled.ToJson();
        // Without the key the record still parses, but its coins remain twice the plain payment,
        // so the mismatch shows up in the replay.
        claimed.erase("coinFactor");
        EXPECT_FALSE(replayer.Replay(*SpinRecord::FromJson(claimed, &error)).matches);
        // These factors are turned down earlier, by FromJson() itself, so no replay is needed.
        for (int factor : {0, 3, -2}) {
            claimed["coinFactor"] = factor;
            EXPECT_FALSE(SpinRecord::FromJson(claimed, &error)) << factor;
        }
    }
    EXPECT_EQ(doubledWins, 5);
}
