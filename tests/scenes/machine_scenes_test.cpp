// The machine scenes as a player uses them: the bet and line buttons, the switch between the machines and
// the bonus reel's earned spin.
#include "../core/boot_fixture.h"

#include "core/scene_index.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "slot/controls/bonus_spin_offer.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_controller.h"
#include "engine/ui/label.h"
#include "slot/reels/slot_group_behavior.h"
#include "slot/controls/slot_labels.h"
#include "slot/slot_player.h"

namespace {

using Vantor::SlotController;
using Vantor::SlotPlayer;

// Boots the game into machine 1 and drives it mostly by pointer taps, so a test covers the
// buttons' wiring as well as the slot's logic. The tests work on the current SlotController and
// fetch it again after a machine switch.
class MachineScenes : public BootTest
{
protected:
    // The scenes keep the purse in the preferences, which outlive one test in memory.
    MachineScenes() { Engine::PlayerPrefs::DeleteAll(); }
    ~MachineScenes() override { Engine::PlayerPrefs::DeleteAll(); }

    // The machine is compared by address, so a copy with equal contents would not match. No
    // current slot counts as not ready, which lets RunUntil poll this through a scene change.
    static bool MachineReady(const Vantor::MachineDefinition& i_machine)
    {
        const SlotController* slot = SlotController::CurrentSlot();
        return slot && slot->ready() && slot->machine == &i_machine;
    }

    // The sheets are written before the boot starts. A timeout is only recorded, because a fatal
    // gtest assertion cannot stand in a function that returns a value; the slot returned may then
    // be null or not ready, so callers assert on it.
    SlotController* EnterMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        EXPECT_TRUE(loop->RunUntil([] { return MachineReady(Vantor::MachineDefinition::Machine1()); }, 5.0));
        loop->RunFrames(1);
        return SlotController::CurrentSlot();
    }

    // Presses and releases the pointer on the named object, as a player's tap does.
    void Tap(const char* i_name)
    {
        Engine::GameObject* object = Engine::GameObject::Find(i_name);
        // A failure here returns from Tap alone; the calling test goes on with its next line.
        ASSERT_NE(object, nullptr) << i_name;
        const Engine::RectF r = object->GetComponent<Engine::RectTransform>()->CanvasRect();
        // The rect holds a corner and a size: x 100 with width 40 gives a tap at 120.
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        // Both phases are pushed before a frame runs. These frames let the press take effect
        // before the caller checks it.
        loop->RunFrames(2);
    }

    // A missing object reads as not interactable, the same as a dim button. An object that is
    // found must carry a Button.
    static bool Interactable(const char* i_name)
    {
        Engine::GameObject* object = Engine::GameObject::Find(i_name);
        return object && object->GetComponent<Engine::Button>()->IsInteractable();
    }

    // Pins the reels to stops whose window wins (or loses) and wins no free spins.
    static void PinStops(SlotController* i_slot, bool i_win)
    {
        const Vantor::MachineMath& math = *i_slot->machineMath();
        // The fixed seed draws the same stops on each run for the same strips, lines and wanted
        // outcome.
        Engine::Xoshiro256 pick(7);
        std::vector<int> stops(i_slot->slotGroupsBeh.size());
        Vantor::SpinResult result;
        do {
            // Each stop is drawn against its own reel's strip, since strips may differ in length.
            for (size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] = static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
            // The window is judged on the lines selected now, so pin after choosing lines: another
            // selection could turn a loss into a win. Windows that give free spins are drawn again
            // even when they pay as wanted, as they would start a series the test did not ask for.
            math.Spin(stops, i_slot->controls.selectedLines, true, result);
        } while (result.HasAnyWin() != i_win || result.freeSpins > 0);
        // The reels get only the accepted draw. The pin belongs to this slot's reels, so another
        // machine needs its own call.
        for (size_t reel = 0; reel < stops.size(); ++reel) {
            i_slot->slotGroupsBeh[reel]->simulate = true;
            i_slot->slotGroupsBeh[reel]->simPos = stops[reel];
        }
    }

    // Waits for the start, then for the stop. The start wait is not asserted, and a spin that is
    // already turning satisfies it.
    void SpinAndWait(SlotController* i_slot)
    {
        loop->RunUntil([i_slot] { return i_slot->slotsRunned(); }, 1.0);
        ASSERT_TRUE(loop->RunUntil([i_slot] { return !i_slot->slotsRunned(); }, 20.0));
        loop->RunFor(0.3);
    }
};

TEST_F(MachineScenes, TheBetButtonsWalkTheBetStepsAndStopAtTheirEnds)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    const std::vector<int> steps = slot->controls.betIncrements;
    // With three steps or more, the second step and the last are different bets, so one press of
    // plus cannot be mistaken for max bet.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(slot->controls.TotalBet(), steps.front());
    EXPECT_FALSE(Interactable("BetMinusButton")) << "nothing below the first step";
    Tap("BetMinusButton");
    EXPECT_EQ(slot->controls.TotalBet(), steps.front());
    Tap("BetPlusButton");
    EXPECT_EQ(slot->controls.TotalBet(), steps[1]);
    Tap("BetMinusButton");
    EXPECT_EQ(slot->controls.TotalBet(), steps[0]);
    // Pressed from the lowest step, so it has to jump over at least one step.
    Tap("MaxBetButton");
    EXPECT_EQ(slot->controls.TotalBet(), steps.back());
    Tap("BetPlusButton");
    EXPECT_EQ(slot->controls.TotalBet(), steps.back());
    EXPECT_EQ(Engine::GameObject::Find("BetLabel")->GetComponent<Engine::Label>()->text,
              "BET " + Vantor::SlotLabels::Grouped(steps.back()));
}

TEST_F(MachineScenes, TheLineButtonsKeepBetweenOneLineAndAllOfThem)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    const int all = slot->controls.LinesCount();
    ASSERT_EQ(slot->controls.SelectedLinesCount(), all);
    Tap("LinesPlusButton");
    EXPECT_EQ(slot->controls.SelectedLinesCount(), all);
    // With 20 lines, 19 taps reach one line and the remaining 4 of the 23 push against the lower
    // end.
    for (int k = 0; k < all + 3; ++k)
        Tap("LinesMinusButton");
    EXPECT_EQ(slot->controls.SelectedLinesCount(), 1);
    EXPECT_EQ(slot->controls.selectedLines, std::vector<uint16_t>{0});
    Tap("LinesPlusButton");
    EXPECT_EQ(slot->controls.SelectedLinesCount(), 2);
    // Max bet raises the lines too, here from two back to all.
    Tap("MaxBetButton");
    EXPECT_EQ(slot->controls.SelectedLinesCount(), all);
}

TEST_F(MachineScenes, TheControlsAnswerNoPressWhileTheReelsTurn)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    PinStops(slot, true);
    Tap("SpinButton");
    // Without turning reels the dim buttons below would prove nothing about the lock.
    ASSERT_TRUE(slot->slotsRunned());
    for (const char* name : {"BetPlusButton", "MaxBetButton", "LinesMinusButton", "SwitchMachineButton"})
        EXPECT_FALSE(Interactable(name)) << name;
    const int bet = slot->controls.TotalBet();
    Tap("BetPlusButton");
    EXPECT_EQ(slot->controls.TotalBet(), bet);
    SpinAndWait(slot);
    EXPECT_TRUE(Interactable("BetPlusButton"));
    EXPECT_TRUE(Interactable("SwitchMachineButton"));
}

TEST_F(MachineScenes, TheSwitchReachesMachine2AndBackWithThePurseIntact)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    // A losing spin first moves the purse off its starting value, so a switch that reset it would
    // show.
    PinStops(slot, false);
    Tap("SpinButton");
    SpinAndWait(slot);
    const int coins = SlotPlayer::Instance()->Coins();
    const float progress = SlotPlayer::Instance()->LevelProgress();

    Tap("SwitchMachineButton");
    ASSERT_TRUE(loop->RunUntil([] { return MachineReady(Vantor::MachineDefinition::Machine2()); }, 5.0));
    // Machine 2 plays in the Gameplay scene and machine 1 in MainMenu; both indices are checked,
    // one on each leg of the trip.
    EXPECT_EQ(Engine::SceneManager::GetActiveSceneIndex(), static_cast<int>(SceneIndex::Gameplay));
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), coins);
    EXPECT_FLOAT_EQ(SlotPlayer::Instance()->LevelProgress(), progress);
    EXPECT_EQ(Engine::GameObject::Find("BonusSpinButton"), nullptr) << "the bonus reel is machine 1's";
    loop->RunFrames(1);

    SlotController* machine2 = SlotController::CurrentSlot();
    PinStops(machine2, false);
    Tap("SpinButton");
    SpinAndWait(machine2);
    const int afterMachine2 = SlotPlayer::Instance()->Coins();
    // The pinned loss makes the cost exact: 5,000 coins at a bet of 100 leave 4,900.
    EXPECT_EQ(afterMachine2, coins - machine2->controls.TotalBet());

    Tap("SwitchMachineButton");
    ASSERT_TRUE(loop->RunUntil([] { return MachineReady(Vantor::MachineDefinition::Machine1()); }, 5.0));
    EXPECT_EQ(Engine::SceneManager::GetActiveSceneIndex(), static_cast<int>(SceneIndex::MainMenu));
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), afterMachine2);
}

TEST_F(MachineScenes, TheBonusReelSpinsOnlyOnASpinEarnedByAFreeSpinSeries)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    auto* offer = Engine::GameObject::Find("SlotScreen")->GetComponent<Vantor::BonusSpinOffer>();
    ASSERT_TRUE(offer);
    SlotController* bonus = offer->bonusSlot;
    EXPECT_EQ(offer->EarnedSpins(), 0);
    EXPECT_FALSE(Interactable("BonusSpinButton"));
    Tap("BonusSpinButton");
    EXPECT_FALSE(bonus->slotsRunned());
    // Calls the offer directly, past the dim button, so the refusal has to come from the offer
    // itself.
    EXPECT_FALSE(offer->SpinBonusSlot()) << "no earned spin, no spin";

    // A series of one free spin that ends on a losing spin earns one bonus spin.
    const int coins = SlotPlayer::Instance()->Coins();
    // The free spin is added by hand because PinStops rejects windows that win any.
    slot->controls.AddFreeSpins(1);
    PinStops(slot, false);
    slot->SpinPress();
    SpinAndWait(slot);
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), coins) << "a free spin costs nothing";
    EXPECT_FALSE(slot->controls.HasFreeSpin());
    EXPECT_EQ(offer->EarnedSpins(), 1);
    // The default is 0, so reading 1 shows that the earned spin was stored in the preferences.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(Vantor::BonusSpinOffer::spinsKey, 0), 1);
    ASSERT_TRUE(Interactable("BonusSpinButton"));

    const int beforeBonus = SlotPlayer::Instance()->Coins();
    Tap("BonusSpinButton");
    ASSERT_TRUE(bonus->slotsRunned());
    // The earned spin is used up when the bonus reel starts, not when it stops.
    EXPECT_EQ(offer->EarnedSpins(), 0);
    EXPECT_FALSE(Interactable("SpinButton")) << "one machine turns at a time";
    SpinAndWait(bonus);
    // The bonus reel is not pinned, so its win is read back from the slot: 2,000 coins and 300
    // paid must give 2,300.
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), beforeBonus + bonus->lastCoinsPaid()) << "the bonus spin bets nothing";
    EXPECT_FALSE(Interactable("BonusSpinButton"));
    EXPECT_TRUE(Interactable("SpinButton"));
    Tap("BonusSpinButton");
    EXPECT_FALSE(bonus->slotsRunned());
}

} // namespace

namespace {

TEST_F(MachineScenes, TheLevelUpPopupPaysOnceAndClosesByItsButton)
{
    ASSERT_TRUE(EnterMachine1());
    SlotPlayer* player = SlotPlayer::Instance();
    const int coins = player->Coins();
    // The preferences were wiped, so this progress lifts a new player to the level 1 read below.
    player->AddLevelProgress(100);
    loop->RunFor(0.5);
    ASSERT_FALSE(Vantor::SlotGuiController::NoPopUp());
    EXPECT_EQ(Engine::GameObject::Find("LevelLabel")->GetComponent<Engine::Label>()->text, "LEVEL 1");
    Tap("YesButton");
    loop->RunFor(0.5);
    EXPECT_TRUE(Vantor::SlotGuiController::NoPopUp());
    // Compared after the popup has closed, so a reward paid both on opening and on closing would
    // show up as twice the amount.
    EXPECT_EQ(player->Coins(), coins + player->levelUpReward);
}

TEST_F(MachineScenes, AutomaticSpinningWaitsWhileAPopupIsOpen)
{
    SlotController* slot = EnterMachine1();
    ASSERT_TRUE(slot);
    // With a loss pinned, no win show can be what delays the next spin.
    PinStops(slot, false);
    slot->controls.AutoSpin_Click();
    ASSERT_TRUE(slot->slotsRunned());
    Vantor::SlotGuiController::Instance()->ShowMessageWithCloseButton("Wait", "A popup", nullptr);
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 20.0));
    // Counted once the reels have stopped, so the spin that was turning when the popup opened is
    // not taken for a new one.
    const int spins = slot->spinCounts();
    loop->RunFor(2.0);
    EXPECT_FALSE(slot->slotsRunned());
    EXPECT_EQ(slot->spinCounts(), spins);
    Tap("CancelButton");
    EXPECT_TRUE(loop->RunUntil([slot, spins] { return slot->spinCounts() > spins; }, 2.0));
    // The popup pauses automatic spinning without switching it off, so no second click is needed.
    EXPECT_TRUE(slot->controls.Auto());
}

} // namespace
