// The extra-wilds boost on the machines as the game builds them: a boosted spin stops with the wild in its
// cell and pays it, the spin after the boost pays the strips as shipped, and the history replays both.
#include "../core/capture_fixture.h"
#include "../slot/slot_fixture.h"

#include "core/scene_index.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "slot/math/spin_record.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "timed_bonus/timed_bonus_controller.h"

using namespace Vantor;

namespace {

struct Pinned
{
    std::vector<int> stops;
    int64_t plainCoins = 0;
    int64_t wildCoins = 0;
};

// Stops where the boost's wilds add coins to what the spin pays (a line of wilds also wins free spins).
Pinned StopsTheWildsPayOn(const SlotController& i_slot, uint64_t i_seed)
{
    const MachineMath& math = *i_slot.machineMath();
    const std::vector<PlacedSymbol> wilds = i_slot.machine->BoostWildCells();
    const int64_t bet = i_slot.controls.TotalBet();
    Engine::Xoshiro256 pick(i_seed);
    Pinned pinned;
    std::vector<int> stops(i_slot.slotGroupsBeh.size());
    SpinResult plain, wild;
    for (int tries = 0; tries < 400000; ++tries) {
        for (size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
        math.Spin(stops, i_slot.controls.selectedLines, true, plain);
        math.Spin(stops, i_slot.controls.selectedLines, true, wild, wilds);
        if (math.CoinsPaid(wild, bet) <= math.CoinsPaid(plain, bet)) continue;
        return {stops, math.CoinsPaid(plain, bet), math.CoinsPaid(wild, bet)};
    }
    return pinned;
}

void Pin(SlotController* i_slot, const std::vector<int>& i_stops)
{
    for (size_t reel = 0; reel < i_stops.size(); ++reel) {
        i_slot->slotGroupsBeh[reel]->simulate = true;
        i_slot->slotGroupsBeh[reel]->simPos = i_stops[reel];
    }
}

// Strip entries the reels hold that are not the machine's own.
int ChangedEntries(const SlotController& i_slot)
{
    int changed = 0;
    for (size_t reel = 0; reel < i_slot.slotGroupsBeh.size(); ++reel) {
        const std::vector<int>& own = i_slot.machineMath()->strips()[reel].symbOrder;
        const std::vector<int>& held = i_slot.slotGroupsBeh[reel]->strip().symbOrder;
        for (size_t i = 0; i < own.size(); ++i)
            changed += own[i] != held[i] ? 1 : 0;
    }
    return changed;
}

class WildBoostOnTheMachine : public CaptureTest
{
protected:
    WildBoostOnTheMachine() { Engine::PlayerPrefs::DeleteAll(); }
    ~WildBoostOnTheMachine() override
    {
        Engine::PlayerPrefs::DeleteAll();
        TimedBonusController::bonusReward = ETimedBonusReward::None;
    }

    bool Spin(SlotController* i_slot)
    {
        i_slot->SpinPress();
        return loop->RunUntil([i_slot] { return !i_slot->slotsRunned(); }, 15.0);
    }

    // The boost as the offer's video starts it, after an offer of double coins.
    static TimedBonusController* StartWildBoost()
    {
        auto* bonus =
            Engine::Runtime::Current()->FindObject("TimedBonus")->GetComponent<TimedBonusController>();
        if (!bonus) return nullptr;
        // The placement on each machine, whether or not its strips make the wilds worth offering.
        bonus->wildsPayMore = {};
        bonus->lastReward = static_cast<int>(ETimedBonusReward::DoubleRewards);
        bonus->ChangeState(ETimedBonusState::Waiting);
        bonus->GiveReward();
        return bonus;
    }
};

} // namespace

TEST_F(WildBoostOnTheMachine, ABoostedSpinShowsAndPaysTheWildAndTheSpinAfterTheBoostPaysTheShippedStrip)
{
    WriteShippedSheets();
    StartBoot();
    for (const char* key : {"1", "2"}) {
        SCOPED_TRACE("machine " + std::string(key));
        if (std::string(key) == "2") Engine::SceneManager::LoadScene(static_cast<int>(SceneIndex::Gameplay));
        ASSERT_TRUE(loop->RunUntil(
            [key] {
                const SlotController* slot = SlotController::CurrentSlot();
                return slot && slot->ready() && slot->machine->key == key;
            },
            5.0));
        SlotController* slot = SlotController::CurrentSlot();
        const std::vector<PlacedSymbol> wilds = slot->machine->BoostWildCells();
        ASSERT_EQ(wilds.size(), 1u);
        const PlacedSymbol cell = wilds[0];
        TimedBonusController* bonus = StartWildBoost();
        ASSERT_NE(bonus, nullptr);
        EXPECT_TRUE(bonus->offersWilds) << "the machine places the wilds, so they are offered";
        ASSERT_EQ(TimedBonusController::bonusReward, ETimedBonusReward::DoubleWild);
        slot->controls.autoPlayFreeSpins = false;
        SlotPlayer& purse = *SlotPlayer::Instance();
        const int64_t bet = slot->controls.TotalBet();
        SpinReplayer replayer(SlotTest::ShippedSheet);

        // Two boosted spins: each stops with the wild in its cell and pays it; the first one's wild has
        // left the strip by the time the second one stands.
        const Pinned first = StopsTheWildsPayOn(*slot, 3);
        const Pinned second = StopsTheWildsPayOn(*slot, 4);
        ASSERT_FALSE(first.stops.empty());
        ASSERT_FALSE(second.stops.empty());
        for (const Pinned* pinned : {&first, &second}) {
            Pin(slot, pinned->stops);
            slot->controls.SetFreeSpinsCount(0); // a won free spin would make the next spin free
            const int before = purse.Coins();
            ASSERT_TRUE(Spin(slot));
            EXPECT_EQ(slot->lastPlacedWilds(), wilds);
            EXPECT_EQ(slot->slotGroupsBeh[static_cast<size_t>(cell.reel)]->SymbolInRow(cell.row), cell.symbol)
                << "the reel shows the wild it pays";
            EXPECT_EQ(ChangedEntries(*slot), 1) << "only this spin's wild is on the strips";
            EXPECT_EQ(slot->lastCoinsPaid(), pinned->wildCoins);
            EXPECT_GT(pinned->wildCoins, pinned->plainCoins);
            EXPECT_EQ(purse.Coins(), before - bet + pinned->wildCoins);
            const SpinRecord& record = slot->history().spins().back();
            EXPECT_EQ(record.wilds, wilds);
            const SpinReplayer::Outcome outcome = replayer.Replay(record);
            EXPECT_TRUE(outcome.matches) << outcome.message;
        }

        // The boost is over: the same stops pay the strips as shipped, and the reels show them.
        bonus->ChangeState(ETimedBonusState::OnCooldown);
        Pin(slot, first.stops);
        slot->controls.SetFreeSpinsCount(0);
        const int between = purse.Coins();
        ASSERT_TRUE(Spin(slot));
        EXPECT_TRUE(slot->lastPlacedWilds().empty());
        EXPECT_EQ(ChangedEntries(*slot), 0) << "no wild stays behind in the strips";
        const MachineMath& math = *slot->machineMath();
        const int shipped =
            math.strips()[static_cast<size_t>(cell.reel)]
                .symbOrder[static_cast<size_t>((first.stops[static_cast<size_t>(cell.reel)] + cell.row) %
                                               math.strips()[static_cast<size_t>(cell.reel)].Length())];
        EXPECT_EQ(slot->slotGroupsBeh[static_cast<size_t>(cell.reel)]->SymbolInRow(cell.row), shipped);
        EXPECT_EQ(slot->lastCoinsPaid(), first.plainCoins);
        EXPECT_EQ(purse.Coins(), between - bet + first.plainCoins);
        const SpinRecord& after = slot->history().spins().back();
        EXPECT_TRUE(after.wilds.empty());
        EXPECT_FALSE(after.ToJson().contains("wilds"));
        EXPECT_TRUE(replayer.Replay(after).matches);
    }
}

// Looked at in docs/screens: the wild stands in its cell on each machine, under the running boost's icon.
TEST_F(WildBoostOnTheMachine, CapturedOnBothMachines)
{
    ASSERT_TRUE(EnterMachine1());
    ASSERT_TRUE(StartDrawing());
    for (const char* key : {"1", "2"}) {
        SCOPED_TRACE("machine " + std::string(key));
        if (std::string(key) == "2") {
            Engine::SceneManager::LoadScene(static_cast<int>(SceneIndex::Gameplay));
            ASSERT_TRUE(loop->RunUntil(
                [] {
                    const SlotController* slot = SlotController::CurrentSlot();
                    return slot && slot->ready() && slot->machine->key == "2";
                },
                5.0));
        }
        SlotController* slot = SlotController::CurrentSlot();
        ASSERT_NE(StartWildBoost(), nullptr);
        slot->controls.autoPlayFreeSpins = false;
        const Pinned pinned = StopsTheWildsPayOn(*slot, 5);
        ASSERT_FALSE(pinned.stops.empty());
        Pin(slot, pinned.stops);
        ASSERT_TRUE(Spin(slot));
        loop->RunFor(8); // past the big-win show: the window and its lit lines
        EXPECT_EQ(slot->lastPlacedWilds(), slot->machine->BoostWildCells());
        EXPECT_TRUE(Capture(("wild-boost-machine" + std::string(key) + ".png").c_str()));
    }
}
