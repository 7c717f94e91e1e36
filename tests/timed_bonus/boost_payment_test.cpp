// A spin paid under the double-coins boost: recorded with its factor and replayed to the same payment.
#include "../core/boot_fixture.h"
#include "../slot/slot_fixture.h"

#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "slot/math/rng.h"
#include "slot/math/spin_record.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "timed_bonus/timed_bonus_controller.h"

using namespace Vantor;

// A spin's coins can be doubled by a boost, and its record must carry the factor so that a replay
// arrives at the same payment. The first test works on the math alone: it spins, records each win
// with and without the factor, passes the record through JSON and replays it. The second runs the
// whole game with the reels pinned to a known win and compares the purse, the award event and the
// history while the boost runs and after it. Random choices use fixed seeds, so each run sees the
// same spins.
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
    // The loop ends at five wins or after 200 spins, and the count checked at the end tells the
    // two apart.
    for (int i = 0; i < 200 && doubledWins < 5; ++i) {
        rng.Update();
        SpinResult result;
        math->Spin(rng.GetRandSymbols(), lines, false, result);
        // Spins without a payment are skipped, because twice nothing is nothing and would prove no
        // doubling.
        if (math->CoinsPaid(result, 500) == 0) continue;
        ++doubledWins;
        const SpinRecord plain =
            SpinRecord::Of(*math, SheetSet::Regular, rng.GetRandSymbols(), 500, lines, false, false, result);
        // The two records differ only in the last argument, the factor. Left out, it stands for an
        // unboosted spin.
        const SpinRecord doubled = SpinRecord::Of(*math, SheetSet::Regular, rng.GetRandSymbols(), 500, lines,
                                                  false, false, result, 2);
        EXPECT_EQ(doubled.paid.coins, 2 * plain.paid.coins);
        EXPECT_FALSE(plain.ToJson().contains("coinFactor")) << "unboosted records keep their form";
        const std::optional<SpinRecord> back = SpinRecord::FromJson(doubled.ToJson(), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->coinFactor, 2);
        const SpinReplayer::Outcome outcome = replayer.Replay(*back);
        EXPECT_TRUE(outcome.matches) << outcome.message;

        // A doubled payment claimed without its factor, or an unknown factor, does not pass.
        nlohmann::json claimed = doubled.ToJson();
        // Without the field the record still reads, but as an unboosted spin. If the win is 300
        // and the record claims 600, the replay arrives at 300 and reports no match.
        claimed.erase("coinFactor");
        EXPECT_FALSE(replayer.Replay(*SpinRecord::FromJson(claimed, &error)).matches);
        // Factors other than the known ones are already refused when the record is read, so they
        // never reach the replayer.
        for (int factor : {0, 3, -2}) {
            claimed["coinFactor"] = factor;
            EXPECT_FALSE(SpinRecord::FromJson(claimed, &error)) << factor;
        }
    }
    EXPECT_EQ(doubledWins, 5);
}

// Machine 1 as the game builds it, with its timed boost.
class DoubleCoinsOnTheMachine : public BootTest
{
protected:
    // Saved preferences are cleared before and after, so neither an earlier test's purse nor its
    // bonus state carries over.
    DoubleCoinsOnTheMachine() { Engine::PlayerPrefs::DeleteAll(); }
    ~DoubleCoinsOnTheMachine() override
    {
        // The event is static and outlives the test, while the listener refers to a local of the
        // test body. It has to be taken off before anything else can raise the event.
        if (listener >= 0) SlotController::OnGlobalCoinsAwarded.RemoveListener(listener);
        Engine::PlayerPrefs::DeleteAll();
        // The running reward is static too; left set, it would double the coins of later tests.
        TimedBonusController::bonusReward = ETimedBonusReward::None;
    }

    // Pins the reels to stops that pay coins without free spins; the coins they pay unboosted.
    static int64_t PinWinningStops(SlotController* i_slot)
    {
        const MachineMath& math = *i_slot->machineMath();
        // The fixed seed leads to the same stops on each run.
        Engine::Xoshiro256 pick(3);
        std::vector<int> stops(5);
        SpinResult result;
        const int64_t bet = i_slot->controls.TotalBet();
        // Stops are drawn until they pay coins alone. Free spins would start more spins and a
        // jackpot would add its own prize, and either would blur the sum in the purse.
        for (int tries = 0; tries < 200000; ++tries) {
            for (size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] =
                    static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
            math.Spin(stops, i_slot->controls.selectedLines, true, result);
            if (result.freeSpins == 0 && result.jackPot == JackPotType::None &&
                math.CoinsPaid(result, bet) > 0)
                break;
        }
        // The stops stay pinned after a spin, which is why the second spin of the test lands on
        // the same win.
        for (size_t reel = 0; reel < stops.size(); ++reel) {
            i_slot->slotGroupsBeh[reel]->simulate = true;
            i_slot->slotGroupsBeh[reel]->simPos = stops[reel];
        }
        return math.CoinsPaid(result, bet);
    }

    // -1 means that no listener was added, so the destructor has nothing to remove if the test
    // ended early.
    int listener = -1;
};

TEST_F(DoubleCoinsOnTheMachine, TheRunningBoostPaysTheWinTwiceAndTheHistoryReplaysIt)
{
    // The sheets have to be in place before the boot that reads them.
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); }, 5.0));
    SlotController* slot = SlotController::CurrentSlot();
    auto* bonus = runtime().FindObject("TimedBonus")->GetComponent<TimedBonusController>();
    ASSERT_NE(bonus, nullptr);
    bonus->ChangeState(ETimedBonusState::Waiting);
    // Entering Waiting chooses the reward on offer. The test goes on only if that is the doubling
    // one.
    ASSERT_EQ(bonus->currentReward, static_cast<int>(ETimedBonusReward::DoubleRewards));
    bonus->GiveReward(); // as the offer's video pays
    slot->controls.autoPlayFreeSpins = false;
    const int64_t evaluated = PinWinningStops(slot);
    ASSERT_GT(evaluated, 0);
    int awarded = 0;
    listener =
        SlotController::OnGlobalCoinsAwarded.AddListener([&awarded](int i_coins) { awarded += i_coins; });
    SlotPlayer& purse = *SlotPlayer::Instance();
    // The purse is read before the press, as the bet is taken from it for the spin.
    const int before = purse.Coins();
    const int64_t bet = slot->controls.TotalBet();
    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    EXPECT_EQ(slot->lastCoinsPaid(), 2 * evaluated);
    // With a bet of 500 and a plain win of 300, the purse ends at 500 less and 600 more, that is
    // 100 above the start. The bet itself isn't doubled.
    EXPECT_EQ(purse.Coins(), before - bet + 2 * evaluated);
    EXPECT_EQ(awarded, 2 * evaluated);
    ASSERT_FALSE(slot->history().spins().empty());
    const SpinRecord& record = slot->history().spins().back();
    EXPECT_EQ(record.coinFactor, 2);
    EXPECT_EQ(record.paid.coins, 2 * evaluated);
    SpinReplayer replayer(SlotTest::ShippedSheet);
    const SpinReplayer::Outcome outcome = replayer.Replay(record);
    EXPECT_TRUE(outcome.matches) << outcome.message;

    // Once the boost is over the same stops pay the plain win.
    bonus->ChangeState(ETimedBonusState::OnCooldown);
    // The purse is read again, so the second spin is measured apart from the first.
    const int between = purse.Coins();
    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    EXPECT_EQ(purse.Coins(), between - bet + evaluated);
    // The factor is that of the spin itself: the new record has 1, while the earlier one was made
    // with 2.
    EXPECT_EQ(slot->history().spins().back().coinFactor, 1);
}
