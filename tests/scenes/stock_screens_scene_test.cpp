// The stock screens on machine 1: the spin cycle waiting on a mini game, the chest a run of paid spins
// fills, the deal beside the title and the seven-day list from its button; captured to docs/screens/.
#include "../core/capture_fixture.h"

#include "ads/ad_popups.h"
#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "slot/controls/gui_controller.h"
#include "slot/reels/slot_group_behavior.h"
#include "slot/slot_controller.h"
#include "slot/slot_events.h"
#include "slot/slot_player.h"
#include "slot/stock/chest_mini_game.h"
#include "slot/stock/coin_fountain.h"
#include "slot/stock/daily_reward_popup.h"
#include "slot/stock/deal_sale.h"
#include "ui/popup_factory.h"

#include <functional>
#include <vector>

namespace {

using Vantor::SlotController;

// Each test enters machine 1 with empty preferences. Those that capture a picture start drawing
// after that; the others check state without it.
class StockScreens : public CaptureTest
{
protected:
    StockScreens() { Engine::PlayerPrefs::DeleteAll(); }
    ~StockScreens() override { Engine::PlayerPrefs::DeleteAll(); }

    // A failed entry is recorded but does not stop the test, so callers assert on what comes back
    // before using it.
    SlotController* Machine1()
    {
        EXPECT_TRUE(EnterMachine1());
        loop->RunFrames(1);
        return SlotController::CurrentSlot();
    }

    // Presses and releases the pointer on the named object, as a player's tap does.
    void Tap(const char* i_name)
    {
        Engine::GameObject* object = Engine::GameObject::Find(i_name);
        ASSERT_NE(object, nullptr) << i_name;
        const Engine::RectF r = object->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        loop->RunFrames(2);
    }

    // An object under an inactive parent reads as not active, and so does a missing one.
    static bool Active(const char* i_name)
    {
        Engine::GameObject* object = Engine::GameObject::Find(i_name);
        return object && object->activeInHierarchy();
    }

    // Null means either that the object is missing or that it lacks the component. Callers that
    // use the result directly rely on both being there.
    template <class Kind> static Kind* Find(const char* i_object)
    {
        Engine::GameObject* object = Engine::GameObject::Find(i_object);
        return object ? object->GetComponent<Kind>() : nullptr;
    }

    // Reels pinned to a losing window, so spins follow each other without a win show.
    static void PinLosingStops(SlotController* i_slot)
    {
        const Vantor::MachineMath& math = *i_slot->machineMath();
        // The fixed seed repeats the same draws on each run for the same strips and lines.
        Engine::Xoshiro256 pick(7);
        std::vector<int> stops(i_slot->slotGroupsBeh.size());
        Vantor::SpinResult result;
        do {
            for (size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] =
                    static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
            // The loop goes on until the selected lines pay nothing and the window gives no free
            // spins, so the lines must be set before pinning.
            math.Spin(stops, i_slot->controls.selectedLines, true, result);
        } while (result.HasAnyWin() || result.freeSpins > 0);
        for (size_t reel = 0; reel < stops.size(); ++reel) {
            i_slot->slotGroupsBeh[reel]->simulate = true;
            i_slot->slotGroupsBeh[reel]->simPos = stops[reel];
        }
    }
};

// A wheel that opens and closes when the test says, through the hook the bonus wheel fills.
class OpenableWheel : public Vantor::FortuneWheelCreator
{
public:
    bool IsWheelOpen() const override { return open; }
    void ShowWheel() override { open = true; }
    // Set by ShowWheel and cleared by the test, which stands in for the player finishing the
    // wheel.
    bool open = false;
};

TEST_F(StockScreens, AutomaticSpinningWaitsWhileAMiniGameRuns)
{
    SlotController* slot = Machine1();
    ASSERT_TRUE(slot);
    Vantor::SlotEvents* events = Vantor::SlotEvents::Instance();
    ASSERT_NE(events, nullptr);
    OpenableWheel wheel;
    // Events hold the address of a local object, so it is cleared at the end of the test.
    events->Instantiator = &wheel;
    PinLosingStops(slot);
    slot->controls.AutoSpin_Click();
    ASSERT_TRUE(slot->slotsRunned());
    events->ShowFortuneWheel();
    ASSERT_TRUE(Vantor::SlotGuiController::NoPopUp()) << "the wheel alone holds the spins";
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 20.0));
    // Taken after the stop, so the spin that was under way when the wheel opened is already
    // counted.
    const int spins = slot->spinCounts();
    loop->RunFor(3.0);
    EXPECT_FALSE(slot->slotsRunned());
    EXPECT_EQ(slot->spinCounts(), spins);
    wheel.open = false;
    EXPECT_TRUE(loop->RunUntil([slot, spins] { return slot->spinCounts() > spins; }, 2.0));
    EXPECT_TRUE(slot->controls.Auto());
    // The second click ends the automatic spinning, and the wait lets a spin still turning finish
    // before the wheel is detached.
    slot->controls.AutoSpin_Click();
    loop->RunUntil([slot] { return !slot->slotsRunned(); }, 20.0);
    // The wheel dies with this function; clearing the pointer keeps the teardown from reaching it.
    events->Instantiator = nullptr;
}

TEST_F(StockScreens, PaidSpinsFillTheChestWhichOpensFromItsButtonAndPaysItsCoinsOnce)
{
    SlotController* slot = Machine1();
    ASSERT_TRUE(slot);
    auto* offer = Find<Vantor::ChestOffer>("ChestButton");
    ASSERT_NE(offer, nullptr);
    // Lowered so that the three spins below fill the chest; the progress label at the end counts
    // against the same number.
    offer->spinsPerChest = 3;
    PinLosingStops(slot);
    EXPECT_FALSE(Find<Engine::Button>("ChestButton")->IsInteractable());
    for (int spin = 0; spin < 3; ++spin) {
        slot->SpinPress();
        // The wait follows the press directly, so it needs slotsRunned to be true as soon as
        // SpinPress returns; otherwise it would end before the spin.
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 20.0));
        loop->RunFor(0.3);
    }
    // At a total bet of 100 the full chest holds 500. The bet must stay the same between the spins
    // and this line.
    const int64_t reward = 5 * static_cast<int64_t>(slot->controls.TotalBet());
    EXPECT_TRUE(offer->ready());
    EXPECT_EQ(offer->rewardCoins(), reward);
    EXPECT_TRUE(Active("ChestReady"));
    EXPECT_EQ(Engine::PlayerPrefs::GetString(Vantor::ChestOffer::coinsKey), std::to_string(reward))
        << "a full chest outlasts the run";

    Vantor::SlotPlayer* player = Vantor::SlotPlayer::Instance();
    const int coins = player->Coins();
    Tap("ChestButton");
    EXPECT_TRUE(Vantor::SlotEvents::Instance()->MiniGameStarted());
    loop->RunFor(1.0);
    Tap("Chest");
    loop->RunFor(0.5);
    // The chest is tapped twice but pays once: 1,000 coins and a reward of 500 must give 1,500,
    // not 2,000.
    Tap("Chest");
    loop->RunFor(0.3);
    EXPECT_EQ(player->Coins(), coins + reward);
    EXPECT_FALSE(offer->ready());
    // The coins are already in the purse here, so collecting ends the mini game and must add
    // nothing; the balance is checked again below.
    Tap("ChestCollectButton");
    loop->RunFor(0.5);
    EXPECT_FALSE(Vantor::SlotEvents::Instance()->MiniGameStarted());
    EXPECT_EQ(player->Coins(), coins + reward);
    EXPECT_EQ(Find<Engine::Label>("ChestProgress")->text, "0/3");
    Tap("ChestButton");
    EXPECT_FALSE(Vantor::SlotEvents::Instance()->MiniGameStarted()) << "an empty chest does not open";
}

TEST_F(StockScreens, TheOpenersAnswerOnlyWhileTheScreenTakesInput)
{
    ASSERT_TRUE(Machine1());
    // An empty chest does not open, so without this its case would fail even with interaction on.
    Find<Vantor::ChestOffer>("ChestButton")->Fill(1000);
    struct Case
    {
        const char* button;
        std::function<bool()> opened;
    };
    // Each opened window stays open: each case looks for its own.
    const std::vector<Case> openers{
        {"DailyRewardButton", [] { return Engine::GameObject::Find("DailyRewardPopUp") != nullptr; }},
        {"ChestButton", [] { return Vantor::SlotEvents::Instance()->MiniGameStarted(); }},
        {"DealSaleButton",
         [] { return PopupFactory::instance()->cashAdsPopup->gameObject()->activeInHierarchy(); }},
    };
    GameSettings* settings = GameSettings::instance();
    ASSERT_NE(settings, nullptr);
    for (const Case& c : openers) {
        // Shows that the window was closed to begin with, so a later true comes from this case's
        // own press.
        ASSERT_FALSE(c.opened()) << c.button;
        settings->isInteractEnabled = false;
        // Invoked directly rather than by Tap, because windows opened by earlier cases stay up and
        // could cover the button. The refusal then has to come from what the click calls.
        Find<Engine::Button>(c.button)->onClick.Invoke();
        loop->RunFor(0.5);
        EXPECT_FALSE(c.opened()) << c.button << " with interaction off";
        // Only this flag changes between the two presses, so it alone explains the different
        // outcome. It is left on for the next case.
        settings->isInteractEnabled = true;
        Find<Engine::Button>(c.button)->onClick.Invoke();
        loop->RunFor(0.5);
        EXPECT_TRUE(c.opened()) << c.button;
    }
}

TEST_F(StockScreens, TheChestOpenedWithItsCoins)
{
    // Written after the constructor's wipe and before the boot, so the offer finds a full chest
    // stored and no spins are needed.
    Engine::PlayerPrefs::SetString(Vantor::ChestOffer::coinsKey, "12500");
    ASSERT_TRUE(Machine1());
    ASSERT_TRUE(StartDrawing());
    Tap("ChestButton");
    loop->RunFor(1.0);
    Tap("Chest");
    loop->RunFor(0.55); // opened, the coins in the air
    EXPECT_EQ(Find<Engine::Label>("Coins")->text, "12 500");
    EXPECT_GT(Find<Vantor::CoinFountain>("CoinFountain")->flyingCount(), 5);
    EXPECT_TRUE(Capture("chest.png"));
}

TEST_F(StockScreens, TheDealRunsBesideTheTitle)
{
    ASSERT_TRUE(Machine1());
    ASSERT_TRUE(StartDrawing());
    loop->RunFor(2.2);
    EXPECT_TRUE(Active("DealSaleButton"));
    // Two whole seconds below fifteen minutes. Running 2.2 rather than 2.0 keeps the reading away
    // from the moment the second changes.
    EXPECT_EQ(Find<Engine::Label>("DealSaleTime")->text, "00:14:58");
    EXPECT_TRUE(Capture("deal-sale.png"));
}

TEST_F(StockScreens, TheDailyListOpensFromItsButtonAndItsClaimPaysTheFirstDay)
{
    ASSERT_TRUE(Machine1());
    ASSERT_TRUE(StartDrawing());
    Vantor::SlotPlayer* player = Vantor::SlotPlayer::Instance();
    const int coins = player->Coins();
    Tap("DailyRewardButton");
    loop->RunFor(0.6);
    EXPECT_TRUE(Active("DailyRewardApplyButton"));
    // The wiped preferences hold no earlier claim, so the list starts at its first day.
    EXPECT_EQ(Find<Engine::Label>("Day")->text, "DAY 1");
    EXPECT_TRUE(Capture("daily-reward-list.png"));
    Tap("DailyRewardApplyButton");
    loop->RunFor(0.5);
    // The first day pays 500: a purse of 1,000 becomes 1,500.
    EXPECT_EQ(player->Coins(), coins + 500);
    // Claiming also closes the list, with no separate press.
    EXPECT_TRUE(Vantor::SlotGuiController::NoPopUp());
}

} // namespace
