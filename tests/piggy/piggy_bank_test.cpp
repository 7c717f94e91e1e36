// The points piggy on a headless engine: filling from coin wins and losing spins, the popup that opens
// by itself, the popups' four layouts and a break that moves no vouchers.
#include "../engine/engine_test_fixture.h"
#include "piggy_fixture.h"

#include "ads/adjoe_manager.h"
#include "engine/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "piggy/piggy_celebration.h"
#include "piggy/piggy_popup_pacer.h"
#include "slot/controls/slot_controls.h"
#include "slot/slot_controller.h"

namespace {

using Testing::PiggyWorld;
using Vantor::SlotController;

// Runs the piggy without a real slot machine: tests raise the SlotController events for wins and
// losing spins themselves, then look at the saved record and at which popup is shown. The record
// and the events are static, so they are reached without going through an instance.
class PiggyBankTest : public EngineTest
{
protected:
    // Stored preferences are wiped before the world is built, so that nothing an earlier test
    // saved is picked up while its objects start.
    PiggyBankTest()
    {
        Engine::PlayerPrefs::DeleteAll();
        world.Build(runtime(), true);
        loop->RunFrames(1);
    }
    // Pointer and key events wait in a global queue; one that a test pushed but no frame consumed
    // would otherwise reach the next test.
    ~PiggyBankTest() override
    {
        Engine::UiInput::Clear();
        Engine::PlayerPrefs::DeleteAll();
    }

    // Fills the record before the piggy is added, because the piggy reads it when it starts,
    // within the frame run here. Changes made to the record later need UpdateVisualsExternally or
    // an event to be noticed. The onboarding coins, oc, are not set here.
    PiggyBankNewController* StartPiggy(bool i_onboarded, int i_points = 0, int i_vouchers = 0)
    {
        PiggyBankSave& record = PiggyWorld::Record();
        record.od = i_onboarded;
        record.pib = i_points;
        record.axp = i_vouchers;
        PiggyBankNewController* piggy = world.AddPiggy();
        loop->RunFrames(1);
        return piggy;
    }

    // Closes both popups whichever is open, so a loop can call it without knowing whether one
    // appeared in that round.
    void CloseAll()
    {
        world.factory->piggybankMain->Close();
        world.factory->piggyBankFirstPopup->Close();
        loop->RunFrames(1);
    }

    // Both events are queued before the frame runs, so press and release arrive in the same frame
    // and at the same spot, as a click without a drag.
    void Tap(Engine::Vec2 i_at)
    {
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, i_at);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, i_at);
        loop->RunFrames(1);
    }

    // Works in canvas coordinates, the ones Tap passes on. A rectangle at x 100 with width 40
    // gives 120.
    static Engine::Vec2 Centre(const Engine::GameObject* i_object)
    {
        const Engine::RectF r = i_object->GetComponent<Engine::RectTransform>()->CanvasRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    PiggyWorld world;
};

TEST_F(PiggyBankTest, DuringOnboardingCoinsFillTheBarAndEverySecondAwardChecksIt)
{
    PiggyBankNewController* piggy = StartPiggy(false);
    EXPECT_GT(PiggyWorld::Record().lst, 0); // stamped on the first start

    SlotController::OnGlobalCoinsAwarded.Invoke(600);
    // The running total rises with each award, while the saved oc changes only when a check runs.
    // That is why the two differ until the next event.
    EXPECT_EQ(piggy->coinsFilled, 600);
    EXPECT_EQ(PiggyWorld::Record().oc, 0) << "the first award runs no check";
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggyBankFirstPopup));

    // A losing spin's points count as coins at once, and keep the unchecked win's coins.
    SlotController::OnPiggyPointsForJustSpinningAwarded.Invoke(1);
    // 600 coins from the unchecked win plus 1 for the losing spin. A losing spin writes the record
    // itself and does not wait for a second award.
    EXPECT_EQ(PiggyWorld::Record().oc, 601);
    EXPECT_EQ(piggy->coinsFilled, 601);
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggyBankFirstPopup));

    SlotController::OnGlobalCoinsAwarded.Invoke(600);
    SlotController::OnGlobalCoinsAwarded.Invoke(600);
    // Unclamped, the sum would be 601 + 600 + 600 = 1801.
    EXPECT_EQ(PiggyWorld::Record().oc, 1000) << "clamped to the target";
    ASSERT_TRUE(PiggyWorld::Shown(world.factory->piggyBankFirstPopup));
    PiggyPopupView* view = world.firstView();
    EXPECT_TRUE(PiggyWorld::Shown(view->breakTheBankBTN));
    EXPECT_FALSE(PiggyWorld::Shown(view->getMoreGoldBTN));
    EXPECT_EQ(view->displayInfoText->text, "BREAK!");
    // The groups of digits are split by no-break spaces, so the amount can't wrap in the middle of
    // a number; an ordinary space in the expected text would not match.
    EXPECT_EQ(view->coinsDetailText->text, "1\u00a0000/1\u00a0000");
    EXPECT_FALSE(view->vouchersRow->activeSelf());
}

TEST_F(PiggyBankTest, AfterOnboardingWinsEarnTablePointsAndALosingSpinThatFillsOpensThePopup)
{
    // After onboarding a win is worth points and no longer its coins: 101 coins give 5 and 50
    // coins give 2. They gather in pointsFilled, and the second award's check saves the sum, 7.
    PiggyBankNewController* piggy = StartPiggy(true);
    SlotController::OnGlobalCoinsAwarded.Invoke(101); // 5 points, no check yet
    EXPECT_EQ(piggy->pointsFilled, 5);
    EXPECT_EQ(PiggyWorld::Record().pib, 0);
    SlotController::OnGlobalCoinsAwarded.Invoke(50); // 2 points, checked
    EXPECT_EQ(PiggyWorld::Record().pib, 7);
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggybankMain));

    // 7 + 4 would be 11, so the record stops at 10. The popup opens on this one event, as a losing
    // spin always runs the check.
    SlotController::OnPiggyPointsForJustSpinningAwarded.Invoke(4);
    EXPECT_EQ(PiggyWorld::Record().pib, 10) << "never beyond the target";
    EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggybankMain));
    EXPECT_TRUE(world.mainView()->resourceTracker() != nullptr);
    CloseAll();
    // The main popup holds its resource tracker only while it is open; one left behind after
    // closing would go on showing over the game.
    EXPECT_EQ(world.mainView()->resourceTracker(), nullptr);
}

TEST_F(PiggyBankTest, AFullPiggyOpensByItselfOnTheSecondAndThenEveryFourthCheckAtTheEarliest)
{
    StartPiggy(true, 10); // the start is the first check
    std::vector<int> openedAt;
    // Each pass makes two awards because only the second runs a check, so one pass is one check
    // and the numbering continues from the start's check as number 1.
    for (int check = 2; check <= 10; ++check) {
        SlotController::OnGlobalCoinsAwarded.Invoke(5000);
        SlotController::OnGlobalCoinsAwarded.Invoke(5000);
        if (PiggyWorld::Shown(world.factory->piggybankMain)) openedAt.push_back(check);
        CloseAll();
        loop->RunFor(PiggyPopupPacer::autoOpenIntervalSeconds); // the pacer never holds it back here
    }
    // The gaps are four checks wide: 2, 2 + 4 = 6, 6 + 4 = 10. Closing the popup in between does
    // not restart the count.
    EXPECT_EQ(openedAt, (std::vector<int>{2, 6, 10}));
    EXPECT_EQ(PiggyWorld::Record().pib, 10);
}

TEST_F(PiggyBankTest, ThePopupOffersWhatIsMissingAndTheIconGlowsOnlyAboveTheVoucherTarget)
{
    // One row per combination of full and short bars. The first two rows mark a boundary: at
    // exactly 100,000 vouchers the popup already offers the break, but the icon signals readiness
    // only from 100,001. Vouchers beyond the target are displayed as the target, so 200,000 reads
    // "100,000/100,000".
    struct Case
    {
        int points, vouchers;
        const char* label;
        bool moreGold, moreVouchers, goldFull, vouchersFull, iconReady;
        const char* vouchersText;
    } const cases[] = {
        {10, 100000, "BREAK!", false, false, true, true, false, "100,000/100,000"},
        {10, 100001, "BREAK!", false, false, true, true, true, "100,000/100,000"},
        // The break button says "Get more vouchers" or "Get More Coins": no second button says it again.
        {10, 99999, "Get more vouchers", false, false, true, false, false, "99,999/100,000"},
        {4, 200000, "Get More Coins", false, false, false, true, false, "100,000/100,000"},
        {4, 0, "Get More Coins", false, true, false, false, false, "0/100,000"},
    };
    PiggyBankNewController* piggy = StartPiggy(true);
    for (const Case& c : cases) {
        PiggyWorld::Record().pib = c.points;
        PiggyWorld::Record().axp = c.vouchers;
        // The record was changed behind the piggy's back, so the icon has to be refreshed before
        // its state is compared. The same piggy serves all rows, which also shows that the popup
        // resets what the previous row had switched on.
        piggy->UpdateVisualsExternally();
        world.factory->ShowPiggyBankMainMenu();
        PiggyPopupView* view = world.mainView();
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.vouchers) + " vouchers");
        EXPECT_EQ(view->displayInfoText->text, c.label);
        EXPECT_EQ(PiggyWorld::Shown(view->getMoreGoldBTN), c.moreGold);
        EXPECT_EQ(PiggyWorld::Shown(view->getMoreVouchersBTN), c.moreVouchers);
        EXPECT_EQ(view->fullCoinsInfo->activeSelf(), c.goldFull);
        EXPECT_EQ(view->fullVouchersInfo->activeSelf(), c.vouchersFull);
        EXPECT_EQ(view->vouchersDetailText->text, c.vouchersText);
        EXPECT_EQ(piggy->readyToBreak(), c.iconReady);
        // Readiness is visible to the player as speed: the icon's animation runs at 2.0 when the
        // piggy can be broken and at 0.5 otherwise.
        EXPECT_FLOAT_EQ(piggy->iconAnimationSpeed(), c.iconReady ? 2.0f : 0.5f);
        CloseAll();
    }
}

TEST_F(PiggyBankTest, ABreakWithoutAKnownVaultPaysTheNoDollarCoinsAndEndsOnboarding)
{
    PiggyBankNewController* piggy = StartPiggy(false);
    // The coins are set after the start, so the refresh on the next line is needed before the
    // popup can offer a break.
    PiggyWorld::Record().oc = 1000;
    piggy->UpdateVisualsExternally();
    SlotController::OnGlobalCoinsAwarded.Invoke(1); // count 1: reset by the break menu
    piggy->ClickOnPiggy();
    ASSERT_TRUE(PiggyWorld::Shown(world.factory->piggyBankFirstPopup));
    // One click swaps the popup for the break menu within the call; no frame is run before the
    // checks.
    world.firstView()->breakTheBankBTN->onClick.Invoke();
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggyBankFirstPopup));
    ASSERT_TRUE(PiggyWorld::Shown(world.factory->piggyBreakMenu));
    EXPECT_EQ(piggy->count, 0);
    PiggyBreakMenuView* menu = world.breakView();
    EXPECT_EQ(menu->vaultTransferTarget, 0);
    EXPECT_FALSE(menu->dollarGraphic->activeSelf());
    EXPECT_EQ(menu->goldOutInfoText->text, "500 COINS");

    // Read only now, after the award above, so that the difference measured below is the break's
    // payment alone.
    const int coins = world.player->Coins();
    menu->Withdraw();
    loop->RunFrames(2);
    EXPECT_EQ(world.player->Coins(), coins + 500);
    const PiggyBankSave& record = PiggyWorld::Record();
    // Breaking the piggy is what ends onboarding: od turns true and the three counters go back to
    // 0. From then on wins count as points.
    EXPECT_TRUE(record.od);
    EXPECT_EQ(record.oc, 0);
    EXPECT_EQ(record.pib, 0);
    EXPECT_EQ(record.axp, 0);
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggyBreakMenu));
    EXPECT_EQ(piggy->pointsFilled, 0);

    // From now on the main popup, with its voucher bar.
    piggy->ClickOnPiggy();
    EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggybankMain));
    EXPECT_TRUE(world.mainView()->vouchersRow->activeSelf());
}

TEST_F(PiggyBankTest, TheInfoMenuLeadsBackToThePopupItCameFrom)
{
    StartPiggy(true);
    world.factory->ShowPiggyBankMainMenu();
    // The info menu takes the place of the main popup and must remember it, so that its yes button
    // can bring the same one back.
    world.mainView()->infoBTN->onClick.Invoke();
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggybankMain));
    ASSERT_TRUE(PiggyWorld::Shown(world.factory->piggyInfoMenu));
    world.factory->piggyInfoMenu->yesAction->onClick.Invoke();
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggyInfoMenu));
    EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggybankMain));
}

TEST_F(PiggyBankTest, ATapOnTheIconAndAFullPiggyBothWaitForTheSpinToEnd)
{
    PiggyBankNewController* piggy = StartPiggy(true, 3);
    auto* spin = Engine::GameObject::Create("Spin")->AddComponent<Engine::Button>();
    // A spin button that can't be pressed is how the piggy recognises a spin in progress.
    spin->interactable = false;
    piggy->SetupSpinButton(spin);
    piggy->ClickOnPiggy();
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggybankMain));
    // 3 + 7 = 10 fills the piggy during the spin, so an automatic opening is now waiting along
    // with the tap. Neither may show until the button can be pressed again.
    SlotController::OnPiggyPointsForJustSpinningAwarded.Invoke(7);
    loop->RunFrames(2);
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggybankMain));
    spin->interactable = true;
    loop->RunFrames(1);
    EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggybankMain));
}

TEST_F(PiggyBankTest, OfferwallPayoutsRedrawTheIconWhileThePiggyIsActive)
{
    // Created and given a frame before the piggy, so that the piggy finds it when it starts and
    // can listen for payouts.
    AdjoeManager* adjoe = Engine::GameObject::Create("AdjoeManager")->AddComponent<AdjoeManager>();
    loop->RunFrames(1);
    PiggyBankNewController* piggy = StartPiggy(true, 10);
    EXPECT_FALSE(piggy->readyToBreak());
    PiggyWorld::Record().axp = 150000;
    // The vouchers are written to the record by the test; the notification is what makes the piggy
    // look at them again and redraw.
    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(150000);
    EXPECT_TRUE(piggy->readyToBreak());

    // Listening follows the object's active state. While it is inactive the icon keeps its old
    // answer although the record has dropped to 0, and after reactivation the next payout corrects
    // it.
    piggy->gameObject()->SetActive(false);
    PiggyWorld::Record().axp = 0;
    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(1);
    EXPECT_TRUE(piggy->readyToBreak()) << "no longer listening";
    piggy->gameObject()->SetActive(true);
    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(1);
    EXPECT_FALSE(piggy->readyToBreak());
}

TEST_F(PiggyBankTest, AFullPiggyWithShortVouchersOpensByItselfOncePerIntervalOfPlay)
{
    PiggyBankNewController* piggy = StartPiggy(true, 10);
    int opened = 0;
    // The spins are 10 s apart, so the fourth comes 30 s after the popup first opened, still
    // inside the pacer's interval. The first one opens it; the other three are held back although
    // the piggy is full each time.
    for (int spin = 0; spin < 4; ++spin) {
        SlotController::OnPiggyPointsForJustSpinningAwarded.Invoke(1);
        if (PiggyWorld::Shown(world.factory->piggybankMain)) ++opened;
        CloseAll();
        loop->RunFor(10);
    }
    EXPECT_EQ(opened, 1) << "four losing spins, four closes";

    // A tap still opens it at once, and counts as having been seen.
    piggy->ClickOnPiggy();
    EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggybankMain));
    // The popup stays open for a whole interval before it is closed. If that time counted, the
    // next losing spin would open it again at once.
    loop->RunFor(PiggyPopupPacer::autoOpenIntervalSeconds);
    CloseAll();
    SlotController::OnPiggyPointsForJustSpinningAwarded.Invoke(1);
    EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggybankMain)) << "the time it was open is not play";

    loop->RunFor(PiggyPopupPacer::autoOpenIntervalSeconds);
    SlotController::OnPiggyPointsForJustSpinningAwarded.Invoke(1);
    EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggybankMain)) << "after an interval of play";
}

TEST_F(PiggyBankTest, APopupDueDuringFreeOrAutomaticSpinsWaitsForThemToEndAndStopsNothing)
{
    // The third row has both kinds of spins running, so the end of one must not release the popup
    // while the other goes on.
    struct Case
    {
        const char* name;
        bool automatic;
        int freeSpins;
    } const cases[] = {{"automatic spins", true, 0}, {"free spins", false, 3}, {"both", true, 2}};
    Vantor::SlotControls controls;
    PiggyBankNewController* piggy = StartPiggy(true, 10);
    // Gives the piggy the controls it asks whether automatic or free spins are running; it must
    // read them without switching the automatic mode off.
    piggy->controls = &controls;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.automatic) controls.AutoSpin_Click();
        controls.SetFreeSpinsCount(c.freeSpins);
        SlotController::OnPiggyPointsForJustSpinningAwarded.Invoke(1);
        loop->RunFrames(3);
        EXPECT_FALSE(PiggyWorld::Shown(world.factory->piggybankMain));
        EXPECT_EQ(controls.Auto(), c.automatic) << "automatic spins go on";
        EXPECT_EQ(controls.FreeSpins(), c.freeSpins);

        controls.SetFreeSpinsCount(0);
        loop->RunFrames(2);
        // With the free spins used up, the popup appears if they were the only obstacle. In the
        // rows with automatic spins it keeps waiting until the reset below.
        EXPECT_EQ(PiggyWorld::Shown(world.factory->piggybankMain), !c.automatic);
        if (c.automatic) controls.ResetAutoSpinsMode();
        loop->RunFrames(2);
        EXPECT_TRUE(PiggyWorld::Shown(world.factory->piggybankMain)) << "once the spins have ended";
        CloseAll();
        // Lets the pacer's interval pass, so that a popup missing in the next row can't be blamed
        // on having been shown in this one.
        loop->RunFor(PiggyPopupPacer::autoOpenIntervalSeconds);
    }
}

TEST_F(PiggyBankTest, EveryPiggyPopupClosesByCloseAndByATapOnTheDimmedGame)
{
    struct Case
    {
        const char* name;
        bool onboarded;
        int points;
    } const cases[] = {
        {"onboarding, bar short", false, 0}, {"onboarding, bar full", false, 1000}, {"main popup", true, 4}};
    PiggyBankNewController* piggy = StartPiggy(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The od flag decides which popup the icon opens and also which counter fills it: oc
        // during onboarding, pib afterwards. The points of the row therefore go to one or the
        // other.
        PiggyWorld::Record().od = c.onboarded;
        (c.onboarded ? PiggyWorld::Record().pib : PiggyWorld::Record().oc) = c.points;
        piggy->UpdateVisualsExternally();
        ResidentPopup* popup = c.onboarded ? static_cast<ResidentPopup*>(world.factory->piggybankMain)
                                           : static_cast<ResidentPopup*>(world.factory->piggyBankFirstPopup);
        // Opens the popup and taps beside the panel straight away. That early tap must be ignored;
        // after a second of waiting the popup accepts input. The result tells whether it is still
        // open, so each way of closing starts from a popup that reacts.
        const auto open = [&] {
            piggy->ClickOnPiggy();
            Tap({20, 20});
            EXPECT_TRUE(PiggyWorld::Shown(popup)) << "a tap already on its way when it came";
            loop->RunFor(1); // past the buttons' delay
            return PiggyWorld::Shown(popup);
        };
        ASSERT_TRUE(open());
        ASSERT_NE(popup->noAction, nullptr);
        EXPECT_TRUE(PiggyWorld::Shown(popup->noAction));
        Tap(Centre(popup->noAction->gameObject()));
        EXPECT_FALSE(PiggyWorld::Shown(popup)) << "CLOSE";

        ASSERT_TRUE(open());
        // The title lies on the panel, while {20, 20} lies outside it on the dimmed area. The pair
        // shows that the position of the tap decides.
        Tap(Centre(popup->title->gameObject()));
        EXPECT_TRUE(PiggyWorld::Shown(popup)) << "a tap on the panel keeps it";
        Tap({20, 20});
        EXPECT_FALSE(PiggyWorld::Shown(popup)) << "a tap around it";
        EXPECT_EQ(world.mainView()->resourceTracker(), nullptr);

        ASSERT_TRUE(open());
        Engine::UiInput::PushKey(Engine::UiKey::Escape);
        loop->RunFor(1);
        EXPECT_FALSE(PiggyWorld::Shown(popup)) << "the back key";
    }
}

TEST_F(PiggyBankTest, TheBreakAndLandingVouchersAreShownWithWhatTheyPaidAndEndByThemselves)
{
    AdjoeManager* adjoe = Engine::GameObject::Create("AdjoeManager")->AddComponent<AdjoeManager>();
    PiggyBankNewController* piggy = StartPiggy(true, 10, 100000);
    // Built by hand with two separate objects, one for the break and one for the landing notice,
    // each carrying its own label. The frame run after it is linked to the piggy lets it hide
    // both.
    auto* celebration = Engine::GameObject::Create("Celebration")->AddComponent<PiggyCelebration>();
    celebration->brokenPiggy = Engine::GameObject::Create("Broken");
    celebration->breakLabel = celebration->brokenPiggy->AddComponent<Engine::Label>();
    celebration->landingNotice = Engine::GameObject::Create("Notice");
    celebration->landingLabel = celebration->landingNotice->AddComponent<Engine::Label>();
    piggy->celebration = celebration;
    loop->RunFrames(1);
    EXPECT_FALSE(celebration->brokenPiggy->activeSelf());
    EXPECT_FALSE(celebration->landingNotice->activeSelf());

    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(1500);
    EXPECT_TRUE(celebration->landingNotice->activeSelf());
    EXPECT_EQ(celebration->landingLabel->text, "+1,500 vouchers");

    world.factory->ShowPiggyBreakBank();
    // Taken before the withdrawal and used again after the celebration has ended: the amount on
    // the label is for display, and the celebration must not add it to the balance a second time.
    const int coins = world.player->Coins();
    world.breakView()->Withdraw();
    loop->RunFrames(2);
    EXPECT_EQ(world.player->Coins(), coins + 500) << "paid once, by the break";
    EXPECT_TRUE(celebration->breaking());
    EXPECT_TRUE(celebration->brokenPiggy->activeSelf());
    EXPECT_EQ(celebration->breakLabel->text, "+500 COINS");

    // One second longer than the break is shown, by which time the earlier landing notice has to
    // be gone as well, without a tap.
    loop->RunFor(celebration->breakSeconds + 1);
    EXPECT_FALSE(celebration->brokenPiggy->activeSelf());
    EXPECT_FALSE(celebration->landingNotice->activeSelf());
    EXPECT_EQ(world.player->Coins(), coins + 500);
}

} // namespace
