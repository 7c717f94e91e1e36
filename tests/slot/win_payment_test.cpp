// The payment effects, the big-win effect and the win labels; on the game scene, a win paid once and
// shown until the next spin.
#include "../core/boot_fixture.h"
#include "../engine/engine_test_fixture.h"

#include "core/game_settings.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/sprites/particle_burst.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/reels/slot_symbol.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "slot/tween/tween_simple.h"
#include "slot/win/line_behavior.h"
#include "slot/win/payment_spawners.h"
#include "slot/win/victory_effect.h"
#include "slot/win/win_controller.h"
#include "slot/win/win_labels.h"

#include <gtest/gtest.h>

namespace {

using Vantor::CashSpawner;
using Vantor::CoinSpawner;
using Vantor::SlotPlayer;
using Vantor::VictoryEffectController;

// Builds the payment parts by hand on bare objects, without the machine scene: a purse, a coin and
// a cash spawner with their effects, and a big-win controller with one entry. Tests call these
// parts directly and move time with the loop, so the timers set here decide the expected moments.
class WinPayment : public EngineTest
{
protected:
    WinPayment()
    {
        settings = Engine::GameObject::Create("GameSettings")->AddComponent<GameSettings>();
        player = Engine::GameObject::Create("Purse")->AddComponent<SlotPlayer>();
        Engine::GameObject* spawners = Engine::GameObject::Create("Spawners");
        coins = spawners->AddComponent<CoinSpawner>();
        // Effect returns the object the spawner switches on and hands out its particle burst
        // through the second argument, so both fields are filled by one call.
        coins->coinEffect = Effect("CoinEffect", &coins->_coinPS);
        coins->disableTimer = 2.0f;
        cash = spawners->AddComponent<CashSpawner>();
        cash->cashEffect = Effect("CashEffect", &cash->dollarPs);
        cash->disableTimer = 1.0f;

        Engine::GameObject* victoryObject = Engine::GameObject::Create("Victory");
        victoryObject->AddComponent<Engine::RectTransform>();
        big = Engine::GameObject::Create("BigWin", victoryObject);
        big->AddComponent<Engine::RectTransform>();
        Engine::GameObject* amountObject = Engine::GameObject::Create("Amount", big);
        amountObject->AddComponent<Engine::RectTransform>();
        amount = amountObject->AddComponent<Engine::Label>();
        victory = victoryObject->AddComponent<VictoryEffectController>();
        // The entry holds the same label as the amount field, which lets tests read what a coin
        // payment writes there.
        victory->victoryEffects = {{"BIG WIN", big, amount, 0, 4}};
        // One frame lets the new components start with their fields already wired before a test
        // uses them.
        loop->RunFrames(1);
    }
    // Cancels running tweens while the world still exists, as the base class is torn down after
    // this body. A tween left over could otherwise call into objects that are gone.
    ~WinPayment() override { Vantor::SimpleTween::ForceCancelAll(); }

    // Makes an effect that starts switched off, so showing it is the spawner's work. Particles
    // live 5 s, longer than the timers of 2 s and 1 s, so an effect that ends does so by its timer
    // and not because the particles ran out.
    static Engine::GameObject* Effect(const char* i_name, Engine::ParticleBurst** o_burst)
    {
        Engine::GameObject* effect = Engine::GameObject::Create(i_name);
        *o_burst = effect->AddComponent<Engine::ParticleBurst>();
        (*o_burst)->count = 10;
        (*o_burst)->lifetimeMin = (*o_burst)->lifetimeMax = 5;
        effect->SetActive(false);
        return effect;
    }

    GameSettings* settings = nullptr;
    SlotPlayer* player = nullptr;
    CoinSpawner* coins = nullptr;
    CashSpawner* cash = nullptr;
    VictoryEffectController* victory = nullptr;
    Engine::GameObject* big = nullptr;
    Engine::Label* amount = nullptr;
};

TEST_F(WinPayment, EachSpawnerPaysOnceAndShowsItsEffectForItsTimerAfterThePayment)
{
    const int coinsBefore = player->Coins();
    coins->SpawnCoins(1500);
    EXPECT_EQ(player->Coins(), coinsBefore + 1500);
    EXPECT_EQ(player->WinCoins(), 1500);
    EXPECT_TRUE(coins->effectShowing());
    EXPECT_EQ(coins->_coinPS->aliveCount(), 10u);
    // Thousands are separated by a no-break space, so the expected text has to be written with
    // that character and not an ordinary blank.
    EXPECT_EQ(amount->text, "1\u00a0500") << "the big-win amount follows the coin payment";

    // The first payment alone would end the effect at 2.0 s. The second comes at 1.5 s and moves
    // the end to 3.5 s, so the effect is still up at 2.5 s and gone at 3.6 s.
    loop->RunFor(1.5);
    coins->SpawnCoins(20); // a second payment keeps the effect up for a whole timer again
    loop->RunFor(1.0);
    EXPECT_TRUE(coins->effectShowing());
    loop->RunFor(1.1);
    EXPECT_FALSE(coins->effectShowing());
    EXPECT_FALSE(coins->_coinPS->isPlaying());
    EXPECT_EQ(player->Coins(), coinsBefore + 1520);

    const float dollarsBefore = player->Dollars();
    cash->SpawnCoins(0.25f);
    EXPECT_FLOAT_EQ(player->Dollars(), dollarsBefore + 0.25f);
    EXPECT_FLOAT_EQ(player->WinDollars(), 0.25f);
    EXPECT_TRUE(cash->effectShowing());
    // 20 is the last coin payment, not the sum of 1520: the label takes the newest payment.
    EXPECT_EQ(amount->text, "20") << "dollars leave the big-win amount alone";
    loop->RunFor(1.1);
    EXPECT_FALSE(cash->effectShowing());
}

TEST_F(WinPayment, TheBigWinShowsForItsDurationWithInteractionOffAndASecondRequestIsIgnored)
{
    victory->ShowVictoryEffectAnimation();
    EXPECT_TRUE(victory->isVictoryShown);
    EXPECT_FALSE(settings->isInteractEnabled);
    EXPECT_TRUE(big->activeSelf());
    // The second request falls at 3.0 s. If it restarted the show, the screen would stay up until
    // 7.0 s; ignored, it is gone at 4.1 s.
    loop->RunFor(3.0);
    victory->ShowVictoryEffectAnimation(); // ignored: it does not start the four seconds again
    loop->RunFor(1.1);
    EXPECT_FALSE(victory->isVictoryShown);
    EXPECT_TRUE(settings->isInteractEnabled);
    EXPECT_FALSE(big->activeSelf());
    loop->RunFor(5.0);
    EXPECT_FALSE(big->activeSelf()) << "no second showing was queued";

    // With the effects turned off a request must leave interaction alone too, since no closing
    // effect would turn it back on.
    victory->useVictoryEffects = false;
    victory->ShowVictoryEffectAnimation();
    EXPECT_FALSE(victory->isVictoryShown);
    EXPECT_TRUE(settings->isInteractEnabled);
}

TEST_F(WinPayment, ABigWinWhoseControllerGoesAwayGivesTheScreenItsInteractionBack)
{
    victory->ShowVictoryEffectAnimation();
    // No frame runs after this, so the switch-off itself has to restore interaction. Otherwise the
    // screen would stay locked with nothing left to unlock it.
    victory->gameObject()->SetActive(false);
    EXPECT_TRUE(settings->isInteractEnabled);
    EXPECT_FALSE(victory->isVictoryShown);
}

TEST_F(WinPayment, TheThresholdsAreStrictlyAbove)
{
    // The fixture sets no limits, so these are the controller's own defaults. A win equal to the
    // limit does not call for the effect: 1000 coins or 5.0 dollars stay below it.
    EXPECT_FALSE(victory->CoinsCallForVictory(1000));
    EXPECT_TRUE(victory->CoinsCallForVictory(1001));
    EXPECT_FALSE(victory->DollarsCallForVictory(5.0));
    EXPECT_TRUE(victory->DollarsCallForVictory(5.01));
}

TEST_F(WinPayment, TheWinLabelsCountUpToTheWinAndClearAtOnceForTheNextSpin)
{
    Engine::GameObject* labels = Engine::GameObject::Create("WinLabels");
    Engine::GameObject* coinObject = Engine::GameObject::Create("WinLabel", labels);
    auto* coinLabel = coinObject->AddComponent<Engine::Label>();
    // The text component sits on the same object as the label it writes to, and the label is added
    // first.
    coinObject->AddComponent<Vantor::WinCoinText>();
    Engine::GameObject* dollarObject = Engine::GameObject::Create("WinDollarLabel", labels);
    auto* dollarLabel = dollarObject->AddComponent<Engine::Label>();
    dollarObject->AddComponent<Vantor::WinDollarText>();
    loop->RunFrames(1);
    EXPECT_EQ(coinLabel->text, "");

    player->SetWinCoinsCount(1234);
    player->SetWinDollarsCount(0.5f);
    // After 0.2 s the count must still be under way; the 3 s that follow are ample for it to
    // finish.
    loop->RunFor(0.2);
    EXPECT_NE(coinLabel->text, "WIN 1\u00a0234") << "it counts rather than jumps";
    loop->RunFor(3.0);
    EXPECT_EQ(coinLabel->text, "WIN 1\u00a0234");
    EXPECT_EQ(dollarLabel->text, "+0.5");
    // A new amount replaces the old one: the label ends on 1.25 and not on the sum of 1.75.
    player->SetWinDollarsCount(1.25f);
    loop->RunFor(3.0);
    EXPECT_EQ(dollarLabel->text, "+1.25");

    // Zero is the signal for a new spin. The texts are checked without running a frame, so the
    // labels must clear inside the setter calls and not count down.
    player->SetWinCoinsCount(0);
    player->SetWinDollarsCount(0);
    EXPECT_EQ(coinLabel->text, "");
    EXPECT_EQ(dollarLabel->text, "");
}

// The machine scene as the game builds it.
class WinOnTheMachine : public BootTest
{
protected:
    // Clears stored preferences on both sides of a test, so that saved values do not carry over.
    WinOnTheMachine() { Engine::PlayerPrefs::DeleteAll(); }
    ~WinOnTheMachine() override { Engine::PlayerPrefs::DeleteAll(); }

    // Waits up to 5 s for a ready machine and returns whatever is current then, possibly null.
    // Free-spin autoplay is left as it is; the tests set it themselves.
    Vantor::SlotController* EnterMachine()
    {
        WriteShippedSheets();
        StartBoot();
        loop->RunUntil(
            [] {
                return Vantor::SlotController::CurrentSlot() &&
                       Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0);
        return Vantor::SlotController::CurrentSlot();
    }

    // Pins the reels to stops that pay i_atLeast coins on two lines or more, without free spins.
    static void PinWinningStops(Vantor::SlotController* i_slot, int64_t i_atLeast)
    {
        // Draws random stops and works out their result with the machine's own math until one
        // fits, then fixes the reels there. The spin that follows therefore pays what was worked
        // out here.
        const Vantor::MachineMath& math = *i_slot->machineMath();
        // The fixed seed gives the same sequence of draws on each run, so a test meets the same
        // stops again.
        Engine::Xoshiro256 pick(3);
        std::vector<int> stops(5);
        Vantor::SpinResult result;
        // The bet is read at this moment, so a test that changes it must do so before pinning.
        const int64_t bet = i_slot->controls.TotalBet();
        // The limit ends the search if nothing fits; the last draw is then pinned as it is, which
        // is why callers check the paid coins themselves where the amount matters.
        for (int tries = 0; tries < 200000; ++tries) {
            for (size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] =
                    static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
            math.Spin(stops, i_slot->controls.selectedLines, true, result);
            // Conditions are tested from cheap to costly: the payout is worked out just for draws
            // that already have two lines and no free spins.
            if (result.winLinesCount >= 2 && result.freeSpins == 0 &&
                math.CoinsPaid(result, bet) >= i_atLeast)
                break;
        }
        for (size_t reel = 0; reel < stops.size(); ++reel) {
            // simulate makes the reel stop at simPos. It stays set for later spins until a test
            // turns it off.
            i_slot->slotGroupsBeh[reel]->simulate = true;
            i_slot->slotGroupsBeh[reel]->simPos = stops[reel];
        }
    }

    // Counts the cells of the 5 by 3 window that carry a win object, from 0 to 15; zero means no
    // winning symbol is playing.
    static int WinObjects(Vantor::WinController& i_win)
    {
        int count = 0;
        for (int reel = 0; reel < 5; ++reel)
            for (int row = 0; row < 3; ++row)
                count += i_win.Symbol(reel, row)->winObject() ? 1 : 0;
        return count;
    }
};

TEST_F(WinOnTheMachine, AWinIsPaidOnceThenShownUntilTheNextSpinClearsIt)
{
    Vantor::SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    ASSERT_NE(slot->winController, nullptr);
    Vantor::WinController& win = *slot->winController;
    slot->controls.autoPlayFreeSpins = false;
    PinWinningStops(slot, 1);
    SlotPlayer& purse = *SlotPlayer::Instance();
    // Taken before the press, so the expected balance is this minus the bet plus the win. A
    // payment made twice would add the win again and miss it.
    const int before = purse.Coins();
    const int64_t bet = slot->controls.TotalBet();
    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    const int64_t paid = slot->lastCoinsPaid();
    ASSERT_GT(paid, 0);
    EXPECT_EQ(purse.Coins(), before - bet + paid) << "paid once, through the coin fountain";
    EXPECT_TRUE(CoinSpawner::instance()->effectShowing());

    // The reels stop and the coins are paid before the symbols start to play, so their show gets a
    // wait of its own.
    ASSERT_TRUE(loop->RunUntil([&win] { return WinOnTheMachine::WinObjects(win) > 0; }, 5.0))
        << "the winning symbols play";
    int winningLines = 0;
    for (const Vantor::LineBehavior* line : win.linesController->Lines)
        winningLines += line->IsWinningLine() ? 1 : 0;
    EXPECT_EQ(winningLines, slot->lastResult().winLinesCount);
    // Long enough for two full rounds and a second more: two lines at 1.5 s would give 2 x 1.5 x 2
    // + 1 = 7 s. A show that paid on repeat would have changed the balance by then.
    loop->RunFor(win.lineWinShowTime * static_cast<float>(winningLines) * 2 + 1);
    EXPECT_EQ(purse.Coins(), before - bet + paid) << "the repeating show pays nothing more";
    EXPECT_GT(win.passesStarted(), 1);

    // Frees the reels, so the second spin does not have to land on the same win.
    for (size_t reel = 0; reel < slot->slotGroupsBeh.size(); ++reel)
        slot->slotGroupsBeh[reel]->simulate = false;
    slot->SpinPress();
    // Checked straight after the press, with no frame between: the press itself must remove the
    // win objects and reset the lines.
    EXPECT_EQ(WinObjects(win), 0) << "the next spin ends the show";
    for (const Vantor::LineBehavior* line : win.linesController->Lines) {
        EXPECT_FALSE(line->IsWinningLine());
        EXPECT_FALSE(line->sLR->lineVisible());
    }
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    // Two presses leave two records, so the repeated show has added none of its own.
    EXPECT_EQ(slot->history().spins().size(), 2u);
}

TEST_F(WinOnTheMachine, WithTheFlashingModeNoneAWinIsPaidButNotShown)
{
    Vantor::SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    slot->controls.autoPlayFreeSpins = false;
    // Set before the spin so that it already holds when the win arrives.
    slot->winLineFlashing = Vantor::WinLineFlashing::None;
    PinWinningStops(slot, 1);
    const int before = SlotPlayer::Instance()->Coins();
    const int64_t bet = slot->controls.TotalBet();
    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    // The payment does not depend on the show: the balance has to match even though no symbol or
    // line will play.
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), before - bet + slot->lastCoinsPaid());
    loop->RunFor(1.0);
    Vantor::WinController& win = *slot->winController;
    EXPECT_EQ(WinObjects(win), 0);
    for (const Vantor::LineBehavior* line : win.linesController->Lines)
        EXPECT_FALSE(line->sLR->lineVisible());
    EXPECT_EQ(slot->winLineFlashing, Vantor::WinLineFlashing::None) << "the mode stays off";
}

TEST_F(WinOnTheMachine, ABigWinCoversTheMachineAndLocksItsButtonsForItsDuration)
{
    Vantor::SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    VictoryEffectController* victory = VictoryEffectController::instance();
    ASSERT_NE(victory, nullptr);
    slot->controls.autoPlayFreeSpins = false;
    // The highest line bet makes a payout over the threshold easier to find, and it comes before
    // pinning because the search reads the current bet.
    slot->controls.SetMaxLineBet();
    // One coin more than the minimum, since the comparison is strict: with a minimum of 1000 the
    // stops must pay 1001 or more.
    PinWinningStops(slot, victory->coinMinimumForVictoryScreen + 1);
    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    ASSERT_GT(slot->lastCoinsPaid(), victory->coinMinimumForVictoryScreen);
    // The effect must already be up when the machine reports its spin as finished, so no moment is
    // left in which the buttons work.
    EXPECT_TRUE(victory->isVictoryShown);
    EXPECT_FALSE(GameSettings::instance()->isInteractEnabled);
    // Waits for the controller's own duration plus a second, so the test still fits if that
    // setting changes.
    ASSERT_TRUE(
        loop->RunUntil([victory] { return !victory->isVictoryShown; }, victory->displayEffectDuration + 1));
    EXPECT_TRUE(GameSettings::instance()->isInteractEnabled);
}

} // namespace
