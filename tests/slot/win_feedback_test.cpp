// What a win tells the player on the machine scene: the purse counts with WIN, the big win's threshold and
// its one number, line amounts that never stack or cover the symbols that won, the free-spin notices and
// the bonus reel's own win.
#include "../core/boot_fixture.h"
#include "pinned_stops.h"

#include "config/csv_data.h"
#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/controls/bonus_spin_offer.h"
#include "slot/controls/slot_labels.h"
#include "slot/reels/slot_symbol.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "slot/win/free_spins_notice.h"
#include "slot/win/line_behavior.h"
#include "slot/win/victory_effect.h"
#include "slot/win/win_controller.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Vantor::SlotController;
using Vantor::SlotPlayer;
using Vantor::SpinResult;
using Vantor::VictoryEffectController;

// Tests here run the booted game: enter the machine, pin its reels to stops whose result suits the
// test, press spin, then step frames while comparing the purse's numbers with the texts on screen.
// Pinning has to come before the press, and labels are looked up by object name once the scene
// exists.
class WinFeedback : public BootTest
{
protected:
    // Stored preferences are wiped before and after a test, so that nothing saved by one run
    // changes the starting state of the next.
    WinFeedback() { Engine::PlayerPrefs::DeleteAll(); }
    ~WinFeedback() override { Engine::PlayerPrefs::DeleteAll(); }

    // Runs the loop until the machine reports ready or 5 s have passed. The result can be null or
    // a machine that is not ready, so callers assert both before going on.
    SlotController* EnterMachine()
    {
        WriteShippedSheets();
        StartBoot();
        loop->RunUntil([] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); },
                       5.0);
        SlotController* slot = SlotController::CurrentSlot();
        // Lets a free-spin series run on by itself: the free-spin test presses spin once and waits
        // for three spins.
        if (slot) slot->controls.autoPlayFreeSpins = true;
        return slot;
    }

    // Pins i_slot's reels on the first window of a fixed draw whose result the test wants; false when the
    // draw has none.
    static bool Pin(SlotController* i_slot, const std::function<bool(const SpinResult&, int64_t)>& i_wanted)
    {
        return PinStops(i_slot, 9, i_wanted);
    }

    // The found object is used without a null check, so this and WinLabel are for use after the
    // machine scene is up.
    static Engine::Label* CoinsLabel()
    {
        return Engine::GameObject::Find("CoinsLabel")->GetComponent<Engine::Label>();
    }
    static Engine::Label* WinLabel()
    {
        return Engine::GameObject::Find("WinLabel")->GetComponent<Engine::Label>();
    }
    // Cuts the "WIN " prefix so the number can be compared with other labels: "WIN 250" gives
    // "250". Text without the prefix comes back whole, so an empty label gives an empty string.
    static std::string WinNumber()
    {
        const std::string text = WinLabel()->text;
        return text.rfind("WIN ", 0) == 0 ? text.substr(4) : text;
    }

    // The line amounts up now, as canvas rects.
    static std::vector<std::pair<const Vantor::LineBehavior*, Engine::RectF>>
    VisibleAmounts(const Vantor::WinController& i_win)
    {
        // A label counts as shown by activeInHierarchy, so amounts under a switched-off canvas are
        // left out. The rect is taken from the label's parent, the box around the text, and not
        // from the label itself.
        std::vector<std::pair<const Vantor::LineBehavior*, Engine::RectF>> shown;
        for (const Vantor::LineBehavior* line : i_win.linesController->Lines)
            if (const Engine::Label* label = line->winText.get();
                label && label->gameObject()->activeInHierarchy())
                shown.push_back(
                    {line,
                     label->gameObject()->parent()->GetComponent<Engine::RectTransform>()->CanvasRect()});
        return shown;
    }
};

TEST_F(WinFeedback, ThePurseCountsUpWithTheWinAndEndsOnThePaidBalance)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    // At most 999 coins keeps the win under the big-win threshold, and at least 400 gives the
    // count enough steps to be watched over many frames.
    ASSERT_TRUE(Pin(slot, [](const SpinResult& i_result, int64_t i_coins) {
        return i_result.freeSpins == 0 && i_coins >= 400 && i_coins < 1000;
    }));
    SlotPlayer& purse = *SlotPlayer::Instance();
    // Read before the press, because the press takes the bet out of the purse at once.
    const int before = purse.Coins();
    const int bet = slot->controls.TotalBet();
    slot->SpinPress();
    loop->RunFrames(1);
    EXPECT_EQ(purse.ShownCoins(), before - bet) << "the bet leaves the purse at once";
    // WinCoins turns positive with the payment. From here the balance is already final and what
    // still moves is the shown number.
    ASSERT_TRUE(loop->RunUntil([&purse] { return purse.WinCoins() > 0; }, 15.0));
    const int paid = purse.WinCoins();
    ASSERT_EQ(purse.Coins(), before - bet + paid);
    int counted = 0;
    // The cap of 400 frames stops a count that hangs from looping for ever; the equality checks
    // after the loop then fail.
    for (int frame = 0; frame < 400 && !purse.WinCountDone(); ++frame) {
        // Purse and WIN move together: what the purse has gained is what WIN shows, and no more is shown
        // than is paid.
        EXPECT_LE(purse.ShownCoins(), purse.Coins());
        // One coin of difference is allowed for rounding. With 5000 before and a bet of 50, a
        // purse showing 5150 has gained 200, so WIN may read 199 to 201.
        EXPECT_NEAR(purse.ShownCoins() - (before - bet), purse.ShownWinCoins(), 1);
        EXPECT_EQ(CoinsLabel()->text, Vantor::SlotLabels::Grouped(purse.ShownCoins()));
        // Counts the frames on which the shown purse still lags behind the balance. A jump
        // straight to the total would leave this near zero.
        counted += purse.ShownCoins() < purse.Coins() ? 1 : 0;
        loop->RunFrames(1);
    }
    EXPECT_GT(counted, 10) << "it counts, it does not jump";
    // Two more frames let the label texts catch up with the finished count before they are read.
    loop->RunFrames(2);
    EXPECT_EQ(purse.ShownCoins(), purse.Coins());
    EXPECT_EQ(CoinsLabel()->text, Vantor::SlotLabels::Grouped(before - bet + paid));
    EXPECT_EQ(WinNumber(), Vantor::SlotLabels::Grouped(paid));

    // The coins fly from the win label to the purse's coin icon.
    const Engine::GameObject* flying = Engine::GameObject::Find("CoinFlight")->FindChild("Flying");
    ASSERT_TRUE(flying);
    EXPECT_TRUE(flying->activeSelf());
}

TEST_F(WinFeedback, TheBigWinStartsAboveAThousandCoins)
{
    ASSERT_TRUE(EnterMachine());
    const VictoryEffectController* victory = VictoryEffectController::instance();
    ASSERT_TRUE(victory);
    // The values sit on both sides of the limit: 1000 itself is still an ordinary win and 1001 is
    // the first big one.
    for (const auto& [coins, big] :
         std::vector<std::pair<int, bool>>{{999, false}, {1000, false}, {1001, true}, {50000, true}})
        EXPECT_EQ(victory->CoinsCallForVictory(coins), big) << coins;
}

TEST_F(WinFeedback, ABigWinShowsOneNumberAsItCountsAndHidesTheLineAmounts)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    // The line bet is settled before the stops are pinned, since changing it afterwards would
    // change what those stops pay.
    slot->controls.SetLineBet(2);
    ASSERT_TRUE(Pin(slot, [](const SpinResult& i_result, int64_t i_coins) {
        // 3000 coins are well over the 1000 threshold, and two winning lines make sure there are
        // line amounts to hide.
        return i_result.freeSpins == 0 && i_result.winLinesCount >= 2 && i_coins >= 3000 && i_coins < 20000;
    }));
    // Looked up before the spin, while the canvas is active. The same pointer then serves to see
    // it go off and come back.
    const Engine::GameObject* lineAmounts = Engine::GameObject::Find("WinTextCanvas");
    ASSERT_TRUE(lineAmounts);
    slot->SpinPress();
    VictoryEffectController* victory = VictoryEffectController::instance();
    ASSERT_TRUE(loop->RunUntil([victory] { return victory->isVictoryShown; }, 15.0));
    const Engine::Label* amount = victory->victoryEffects[0].effectValue;
    // At 60 frames a second 210 frames are 3.5 s: past the end of the count but before the screen
    // closes, so the final amount can be read right after the loop.
    for (int frame = 0; frame < 210 && victory->isVictoryShown; ++frame) { // the count takes up to 3 s of the 4
        if (amount->gameObject()->activeInHierarchy()) {
            EXPECT_EQ(amount->text, WinNumber());
        }
        EXPECT_FALSE(lineAmounts->activeSelf());
        loop->RunFrames(1);
    }
    EXPECT_EQ(amount->text, Vantor::SlotLabels::Grouped(slot->lastCoinsPaid()));
    ASSERT_TRUE(loop->RunUntil([victory] { return !victory->isVictoryShown; }, 5.0));
    EXPECT_TRUE(lineAmounts->activeSelf());
}

TEST_F(WinFeedback, LineAmountsShowOneAtATimeAndCoverNoSymbolThatWon)
{
    for (const bool automatic : {false, true}) {
        // The second round starts from a fresh world, so the spin, result and line amounts of the
        // first do not leak into it.
        ResetWorld();
        SlotController* slot = EnterMachine();
        ASSERT_TRUE(slot && slot->ready());
        // Four or more lines give amounts that could stack. The limit of 1000 keeps the big win
        // away, which would hide the amounts this test watches.
        ASSERT_TRUE(Pin(slot, [](const SpinResult& i_result, int64_t i_coins) {
            return i_result.freeSpins == 0 && i_result.winLinesCount >= 4 && i_coins <= 1000;
        }));
        if (automatic)
            slot->controls.AutoSpin_Click();
        else
            slot->SpinPress();
        // The check on the stops makes sure a spin has taken place; a machine that has not started
        // yet could satisfy the second condition alone.
        ASSERT_TRUE(
            loop->RunUntil([slot] { return slot->lastStops().size() > 0 && !slot->slotsRunned(); }, 15.0));
        if (automatic) slot->controls.ResetAutoSpinsMode(); // one pass of this win, then no further spin
        const Vantor::WinController& win = *slot->winController;
        const Engine::WorldView view =
            Engine::Screen::Current() ? Engine::Screen::Current()->world : Engine::WorldView{};
        std::map<const Vantor::LineBehavior*, std::string> seen;
        // One turn for each winning line plus a second of slack. Four lines at 1.5 s would give 7
        // s, or 420 frames.
        const float pass = win.lineWinShowTime * static_cast<float>(slot->lastResult().winLinesCount) + 1;
        for (int frame = 0; frame < static_cast<int>(pass * 60); ++frame) {
            const auto shown = VisibleAmounts(win);
            ASSERT_LE(shown.size(), 1u)
                << (automatic ? "automatic" : "by hand") << ": two amounts up at once";
            for (const auto& [line, rect] : shown) {
                seen[line] = line->winText->text;
                // The symbols stand in world space and the amounts on the canvas, so a symbol's
                // position is converted before the two can be compared.
                for (const Vantor::SlotSymbol* cell : line->win->symbols) {
                    const Engine::Vec3 p = cell->GetComponent<Engine::Transform>()->position();
                    const Engine::Vec2 c = view.WorldToCanvas({p.x, p.y});
                    // The symbol's art fills about the middle two thirds of its 184 x 192 cell.
                    const Engine::RectF art{c.x - 60, c.y - 62, 120, 124};
                    // Two rects overlap when they do so on both axes. For a symbol centred at 300,
                    // 200 the art spans x 240 to 360 and y 138 to 262; an amount starting at x 360
                    // merely touches it and passes.
                    EXPECT_FALSE(rect.x < art.x + art.w && art.x < rect.x + rect.w &&
                                 rect.y < art.y + art.h && art.y < rect.y + rect.h)
                        << "line " << line->number << "'s amount covers a symbol of its win";
                }
            }
            loop->RunFrames(1);
        }
        // Every winning line showed its own amount once in the pass.
        int64_t sum = 0;
        // Goes by the lines flagged as winners, not by what was seen, so a line whose amount was
        // skipped fails here.
        for (const Vantor::LineBehavior* line : win.linesController->Lines) {
            if (!line->IsWinningLine()) continue;
            ASSERT_TRUE(seen.count(line)) << "line " << line->number << " showed no amount";
            EXPECT_EQ(seen[line], Vantor::SlotLabels::Grouped(line->WonCoins()));
            sum += line->WonCoins();
        }
        EXPECT_LE(sum, slot->lastCoinsPaid()) << "the lines' amounts are parts of the paid win";
    }
}

TEST_F(WinFeedback, FreeSpinsAreAnnouncedWhenTheyStartAndTheirTotalWhenTheyEnd)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    // Every free spin of the series stops on the same small win.
    ASSERT_TRUE(Pin(slot, [](const SpinResult& i_result, int64_t i_coins) {
        // Wins under 1000 coins keep the big-win screen out of the series.
        return i_result.freeSpins == 0 && i_coins > 0 && i_coins < 1000;
    }));
    auto* notice = Engine::GameObject::Find("VictoryCanvas")->GetComponent<Vantor::FreeSpinsNotice>();
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->showing());
    slot->controls.AddFreeSpins(3);
    // Read before the first free spin, so a bet taken by mistake would show up in the final
    // balance.
    const int coinsBefore = SlotPlayer::Instance()->Coins();
    slot->SpinPress();
    loop->RunFrames(1);
    EXPECT_TRUE(notice->showing());
    EXPECT_EQ(notice->titleText(), "3 FREE SPINS");
    EXPECT_EQ(notice->amountText(), "");

    // The title changes to the total after the last spin, so 60 s must cover three spins with
    // their counts.
    ASSERT_TRUE(loop->RunUntil([notice] { return notice->titleText() == "FREE SPINS WIN"; }, 60.0));
    EXPECT_FALSE(slot->controls.HasFreeSpin());
    EXPECT_EQ(slot->history().spins().size(), 3u);
    int64_t won = 0;
    // The expected total comes from the machine's own history. With pinned reels the spins pay
    // alike: three wins of 40 would make 120.
    for (const auto& spin : slot->history().spins())
        won += spin.paid.coins;
    EXPECT_EQ(SlotPlayer::Instance()->Coins(), coinsBefore + won) << "free spins cost nothing";
    EXPECT_EQ(notice->amountText(), Vantor::SlotLabels::Grouped(won));
    EXPECT_TRUE(SlotPlayer::Instance()->WinCountDone()) << "the total waits for the last win's count";
    ASSERT_TRUE(loop->RunUntil([notice] { return !notice->showing(); }, notice->showTime + 1));
}

TEST_F(WinFeedback, TheBonusReelsWinIsShownAsItsOwnWithoutTheMainMachinesLineAmount)
{
    // Booted directly and not through EnterMachine, which would also switch autoPlayFreeSpins on.
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); }, 5.0));
    SlotController* slot = SlotController::CurrentSlot();
    auto* offer = Engine::GameObject::Find("SlotScreen")->GetComponent<Vantor::BonusSpinOffer>();
    ASSERT_TRUE(offer && offer->bonusSlot && offer->winAmount);
    SlotController* bonus = offer->bonusSlot;
    ASSERT_TRUE(Pin(slot, [](const SpinResult& i_result, int64_t i_coins) {
        return i_result.freeSpins == 0 && i_result.winLinesCount >= 1 && i_coins < 1000;
    }));
    // The bonus reel is a machine of its own and needs its own pinned stops; a win of more than
    // zero is enough here.
    ASSERT_TRUE(Pin(bonus, [](const SpinResult&, int64_t i_coins) { return i_coins > 0; }));
    slot->SpinPress();
    const Vantor::WinController& win = *slot->winController;
    // The main amount has to be up first, otherwise its absence after the bonus spin would prove
    // nothing.
    ASSERT_TRUE(loop->RunUntil([&win] { return !VisibleAmounts(win).empty(); }, 15.0))
        << "the main win's amount";
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));

    // Earning one bonus spin first is what lets SpinBonusSlot start and return true.
    offer->Earn(1);
    ASSERT_TRUE(offer->SpinBonusSlot());
    // No frame runs between the call and this check, so the amounts must be cleared within
    // SpinBonusSlot itself.
    EXPECT_TRUE(VisibleAmounts(win).empty()) << "the main machine's amount leaves with the bonus spin";
    for (const Vantor::LineBehavior* line : win.linesController->Lines)
        EXPECT_FALSE(line->IsWinningLine());
    // Stopped reels alone would also fit a bonus machine that has not spun yet; the paid coins
    // show that its win is in.
    ASSERT_TRUE(
        loop->RunUntil([bonus] { return !bonus->slotsRunned() && bonus->lastCoinsPaid() > 0; }, 15.0));
    EXPECT_TRUE(offer->winAmount->gameObject()->activeInHierarchy());
    for (int frame = 0; frame < 200 && !SlotPlayer::Instance()->WinCountDone(); ++frame) {
        // The amount mirrors the WIN label with a plus sign: "WIN 120" pairs with "+120", and an
        // empty label with an empty amount.
        EXPECT_EQ(offer->winAmount->text, WinNumber().empty() ? "" : "+" + WinNumber())
            << "one number for the bonus reel's win";
        loop->RunFrames(1);
    }
    EXPECT_EQ(offer->winAmount->text, "+" + Vantor::SlotLabels::Grouped(bonus->lastCoinsPaid()));
    // Three more seconds give the main machine's repeating show a chance to return if it was
    // merely paused.
    loop->RunFor(3.0);
    EXPECT_TRUE(VisibleAmounts(win).empty()) << "and does not come back";
    EXPECT_EQ(WinNumber(), Vantor::SlotLabels::Grouped(bonus->lastCoinsPaid()));

    // Releases the main reels from their pinned stops, so the next spin is an ordinary one.
    for (size_t reel = 0; reel < slot->slotGroupsBeh.size(); ++reel)
        slot->slotGroupsBeh[reel]->simulate = false;
    slot->SpinPress();
    EXPECT_FALSE(offer->winAmount->gameObject()->activeInHierarchy()) << "the next spin clears it";
}

} // namespace
