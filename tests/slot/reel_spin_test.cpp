// The spin cycle on the real game scene: the reels turn to the drawn stops and the purse is paid what the
// shared evaluation gives for them.
#include "../core/boot_fixture.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "slot/controls/spin_button.h"
#include "slot/reels/slot_group_behavior.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using Vantor::SlotController;
using Vantor::SlotGroupBehavior;
using Vantor::SlotPlayer;

// Fixture that boots the whole game and drives its machine from outside. A test first enters the
// machine, then starts spins by pointer events on the button or by calling the controller, and
// runs the loop until slotsRunned() turns false. Results are read after that point, since the
// stops, the payout and the purse belong to a finished spin. The preferences are wiped before and
// after each test, so coins won in one test can't change the sums in the next.
class ReelSpin : public BootTest
{
protected:
    // The scene keeps its purse in the preferences, which outlive one test in memory.
    ReelSpin() { Engine::PlayerPrefs::DeleteAll(); }
    // Wiped again at the end because a later test of another fixture shares the same in-memory
    // preferences.
    ~ReelSpin() override { Engine::PlayerPrefs::DeleteAll(); }

    // Looked up at each call and dereferenced unchecked, so a test may use it only once the game
    // scene has booted.
    static SlotPlayer& Purse() { return *SlotPlayer::Instance(); }

    // Boots into the game scene and returns its machine, built and standing.
    SlotController* EnterMachine()
    {
        // The sheets have to be on disk before StartBoot, which is why a test that alters one does
        // so between these two calls.
        WriteShippedSheets();
        StartBoot();
        // CurrentSlot() is tested first because there is no machine until the game scene has
        // loaded. The wait ends after 5 seconds at the latest.
        loop->RunUntil([] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); },
                       5.0);
        SlotController* slot = SlotController::CurrentSlot();
        // An ASSERT can't be used in a function that returns a value, so a failed boot is recorded
        // here and each caller asserts on the returned pointer before using it.
        EXPECT_TRUE(slot && slot->ready());
        return slot;
    }

    // Sends a full press and release through the input queue, so the button's own handling is
    // tested along with the controller. A failed ASSERT in here leaves just this helper, not the
    // test that called it.
    void TapSpinButton()
    {
        Engine::GameObject* button = Engine::GameObject::Find("SpinButton");
        ASSERT_NE(button, nullptr);
        const Engine::RectF r = button->GetComponent<Engine::RectTransform>()->CanvasRect();
        // The middle of the rectangle: with x 100 and width 60 the tap lands at x 130.
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        // Pushed pointer events wait for a frame to handle them. After this one frame callers may
        // check slotsRunned() at once.
        loop->RunFrames(1);
    }

    // Pins the reels to stops that pay coins on lines and win no free spins.
    static void PinWinningStops(SlotController* i_slot)
    {
        const Vantor::MachineMath& math = *i_slot->machineMath();
        // A fixed seed makes the search end at the same stops in each run.
        Engine::Xoshiro256 pick(11);
        std::vector<int> stops(5);
        Vantor::SpinResult result;
        // Draws whole sets of stops until one has a winning line and no free spins. The stops are
        // evaluated with the lines now selected on the machine, so the selection must stay the
        // same until the spins are done.
        do {
            for (size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] =
                    static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
            math.Spin(stops, i_slot->controls.selectedLines, true, result);
        } while (result.winLinesCount == 0 || result.freeSpins > 0);
        for (size_t reel = 0; reel < stops.size(); ++reel) {
            // The pins are set once and left on. A caller that spins twice relies on both spins
            // landing on these same stops.
            i_slot->slotGroupsBeh[reel]->simulate = true;
            i_slot->slotGroupsBeh[reel]->simPos = stops[reel];
        }
    }
};

TEST_F(ReelSpin, TheReelsStopAtTheDrawnStopsAndThePurseGetsWhatTheEvaluationPays)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    slot->controls.autoPlayFreeSpins = false; // one tap, one spin: won free spins wait
    std::vector<int> drawn;
    // Copies the stops at the moment a spin starts and overwrites those of the spin before, so the
    // checks below compare against what was drawn, not against what the controller reports
    // afterwards.
    slot->StartSpinEvent.AddListener([&] { drawn = slot->randomStops()->GetRandSymbols(); });

    bool sawWin = false, sawLoss = false;
    // Ends as soon as one win and one loss have been checked; 60 spins is the limit for finding
    // both.
    for (int spin = 0; spin < 60 && !(sawWin && sawLoss); ++spin) {
        // Coins and bet are read before the tap because the bet leaves the purse when the spin
        // starts, while the win arrives when it ends.
        const int64_t before = Purse().Coins();
        const int64_t bet = slot->controls.TotalBet();
        TapSpinButton();
        ASSERT_TRUE(slot->slotsRunned()) << "the button starts a spin";
        ASSERT_EQ(Purse().Coins(), before - bet);
        // A second tap in mid-spin must neither take another bet nor start another spin.
        TapSpinButton();
        EXPECT_EQ(Purse().Coins(), before - bet) << "a press while the reels turn takes no second bet";
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));

        ASSERT_EQ(slot->lastStops(), drawn);
        const Vantor::MachineMath& math = *slot->machineMath();
        Vantor::Window window;
        // The window is worked out from the stops alone and then compared with each reel's three
        // visible rows, so a reel that stops one entry off fails here even if the payout is right.
        math.MakeWindow(drawn, window);
        for (size_t reel = 0; reel < slot->slotGroupsBeh.size(); ++reel)
            for (int row = 0; row < 3; ++row)
                ASSERT_EQ(slot->slotGroupsBeh[reel]->SymbolInRow(row), window.At(static_cast<int>(reel), row))
                    << "reel " << reel << " row " << row;

        Vantor::SpinResult expected;
        // The drawn stops are evaluated afresh instead of reading the controller's last result, so
        // an error in the controller can't confirm itself.
        math.Spin(drawn, Vantor::FirstLines(20), Purse().Dollars() < 40, expected);
        const int64_t paid = math.CoinsPaid(expected, bet);
        EXPECT_EQ(slot->lastCoinsPaid(), paid);
        EXPECT_EQ(Purse().Coins(), before - bet + paid);
        // The counter holds at most 10 free spins: a result that wins 12 leaves 10, one that wins
        // 5 leaves 5.
        EXPECT_EQ(slot->controls.FreeSpins(), std::min(10, expected.freeSpins));
        slot->controls.SetFreeSpinsCount(0); // each round checks one paid spin
        (paid > 0 ? sawWin : sawLoss) = true;
        loop->RunFrames(1);
    }
    EXPECT_TRUE(sawWin && sawLoss) << "the seeded session shows both a win and a loss";
    // The variable still holds the stops of the last round, which must be the newest entry in the
    // history.
    EXPECT_EQ(slot->history().spins().back().stops, drawn);
}

// Spins until the first loss and checks that it earns one point and one event, while each winning
// spin before it earns neither.
TEST_F(ReelSpin, ALosingSpinEarnsThePointsForJustSpinning)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    std::vector<int> awarded;
    // The event is static and outlives this test's machine, and the listener writes to a local
    // vector. It is therefore removed both before the early return and before the final failure.
    const int listener = SlotController::OnPiggyPointsForJustSpinningAwarded.AddListener(
        [&awarded](int i_points) { awarded.push_back(i_points); });
    for (int spin = 0; spin < 60; ++spin) {
        const int pointsBefore = slot->piggyPointsForJustSpinning();
        // Emptied before each spin so that what it holds afterwards came from this spin alone.
        awarded.clear();
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
        // Free spins that were won are dropped, so the next press is a paid spin again.
        slot->controls.SetFreeSpinsCount(0);
        if (!slot->lastResult().HasAnyWin()) {
            EXPECT_EQ(slot->piggyPointsForJustSpinning(), pointsBefore + 1) << "General PointForJustSpinning";
            EXPECT_EQ(awarded, std::vector<int>{1});
            SlotController::OnPiggyPointsForJustSpinningAwarded.RemoveListener(listener);
            return;
        }
        EXPECT_EQ(slot->piggyPointsForJustSpinning(), pointsBefore);
        EXPECT_TRUE(awarded.empty());
    }
    SlotController::OnPiggyPointsForJustSpinningAwarded.RemoveListener(listener);
    // Reached when all 60 spins won something, which leaves the rule untested and so counts as a
    // failure.
    FAIL() << "no losing spin";
}

TEST_F(ReelSpin, PointsForJustSpinningPastTheirRangeEarnNothingInsteadOfOverflowing)
{
    // The General sheet in its text form only, row 0 promising the largest int for every losing spin.
    WriteShippedSheets();
    // With the binary form gone, the boot has to take the values from the edited text.
    std::filesystem::remove(sheets / "GeneralBinary.bytes");
    std::string general;
    {
        std::ifstream in(sheets / "General.csv");
        // The text holds no zero character, so reading up to one takes in the whole file. The
        // inner block closes the stream before the same file is written again.
        std::getline(in, general, '\0');
    }
    // When the row is missing, find gives npos, and adding 1 wraps it to 0, which the next line
    // catches. When it is found, the 1 steps over the line break to the first character of the
    // row.
    const std::size_t row0 = general.find("\n1,1,") + 1;
    ASSERT_NE(row0, 0u);
    // Replaces exactly the four characters "1,1," and keeps the rest of the row.
    general.replace(row0, 4, "1,2147483647,");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the boot reads it.
    std::ofstream(sheets / "General.csv") << general;
    StartBoot();
    loop->RunUntil([] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); },
                   5.0);
    SlotController* slot = SlotController::CurrentSlot();
    ASSERT_TRUE(slot && slot->ready());
    // Two losses are needed: 0 + 2147483647 still fits an int, and the second addition would be
    // the one to overflow.
    int losses = 0;
    for (int spin = 0; spin < 80 && losses < 2; ++spin) {
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
        slot->controls.SetFreeSpinsCount(0);
        if (!slot->lastResult().HasAnyWin()) ++losses;
    }
    ASSERT_EQ(losses, 2);
    // The value is refused when the sheet is read, so losing spins add nothing at all instead of a
    // clipped amount.
    EXPECT_EQ(slot->piggyPointsForJustSpinning(), 0);
    EXPECT_TRUE(Engine::Debug::HasLine("column \"PointForJustSpinning\": \"2147483647\" is above 1000000"));
}

TEST_F(ReelSpin, AutomaticModeGoesOnByItselfUntilATapEndsIt)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    slot->controls.AutoSpin_Click();
    int started = 0;
    // Added after the click, so a start raised inside the click is not counted. Reaching two then
    // takes at least one spin that the machine began by itself.
    slot->StartSpinEvent.AddListener([&started] { ++started; });
    ASSERT_TRUE(loop->RunUntil([&started] { return started >= 2; }, 30.0))
        << "the next spin starts by itself";
    // This tap falls into a running spin: automatic mode ends at once, but the spin itself still
    // turns to its end.
    TapSpinButton();
    EXPECT_FALSE(slot->controls.Auto());
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    // Leaves two seconds in which a wrongly scheduled next spin would show up.
    loop->RunFor(2.0);
    EXPECT_FALSE(slot->slotsRunned()) << "no spin after automatic mode ended";
}

TEST_F(ReelSpin, HoldingTheSpinButtonSwitchesAutomaticModeOn)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    Engine::GameObject* button = Engine::GameObject::Find("SpinButton");
    ASSERT_NE(button, nullptr);
    const Engine::RectF r = button->GetComponent<Engine::RectTransform>()->CanvasRect();
    const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
    int started = 0;
    slot->StartSpinEvent.AddListener([&started] { ++started; });
    // No release is pushed yet, so the pointer counts as held while the loop runs.
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
    loop->RunFor(1.0);
    EXPECT_FALSE(slot->controls.Auto()) << "not yet after 1 s";
    // Together with the first second this makes 1.3 s, so the hold time has to lie between 1.0 and
    // 1.3 s.
    loop->RunFor(0.3);
    EXPECT_TRUE(slot->controls.Auto());
    EXPECT_TRUE(slot->slotsRunned()) << "the hold spins";
    EXPECT_EQ(started, 1) << "switched on once";
    // If this release counted as a tap, it would end the automatic mode that the hold has just
    // switched on.
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
    loop->RunFrames(1);
    EXPECT_TRUE(slot->controls.Auto()) << "the release of the hold is no tap";
    EXPECT_EQ(started, 1);
}

TEST_F(ReelSpin, HoldingSpinFillsItsRingTowardAutomaticModeAndAReleaseEmptiesIt)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    Engine::GameObject* button = Engine::GameObject::Find("SpinButton");
    ASSERT_NE(button, nullptr);
    auto* spin = button->GetComponent<Vantor::SpinButtonBehavior>();
    // Checked here because the lambda below uses the ring without a test of its own.
    ASSERT_TRUE(spin && spin->holdRing);
    const Engine::RectF r = button->GetComponent<Engine::RectTransform>()->CanvasRect();
    const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
    // Compares the progress value and the drawn fill with one expected figure. The tolerance of
    // 0.04 allows for time advancing in whole frames. At zero the ring must be hidden, not merely
    // empty.
    const auto ringShows = [spin](float i_progress) {
        EXPECT_NEAR(spin->holdProgress(), i_progress, 0.04f);
        EXPECT_NEAR(spin->holdRing->fillAmount, i_progress, 0.04f);
        EXPECT_EQ(spin->holdRing->isActiveAndEnabled(), i_progress > 0);
    };
    ringShows(0);

    // Held half the hold time, then released: no spin yet, so the release is a tap and the ring empties.
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
    loop->RunFor(0.5);
    ringShows(0.5f / spin->holdSeconds);
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
    loop->RunFrames(1);
    ringShows(0);
    EXPECT_TRUE(slot->slotsRunned());
    EXPECT_FALSE(slot->controls.Auto());
    // Waits for the button rather than for the reels, because the next press has to be accepted by
    // the button.
    ASSERT_TRUE(loop->RunUntil([spin] { return spin->button->IsInteractable(); }, 15.0));

    // Held through: the ring fills, then empties as automatic mode goes on.
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
    loop->RunFor(1.0);
    ringShows(1.0f / spin->holdSeconds);
    loop->RunFor(0.3);
    EXPECT_TRUE(slot->controls.Auto());
    // The ring is already empty although the pointer is still down: progress ends when the mode
    // switches, not at the release.
    ringShows(0);
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
    loop->RunFrames(1);
    ringShows(0);

    // A press that stops automatic mode is no hold.
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
    loop->RunFor(0.5);
    // Automatic mode is off while the pointer is still down, so this press acts before its
    // release, and holding it on must not start filling the ring.
    EXPECT_FALSE(slot->controls.Auto());
    ringShows(0);
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
    loop->RunFrames(1);
}

TEST_F(ReelSpin, RefusedBetKeepsTheCoinsAndEndsAutomaticMode)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    // Leaves the purse 20 coins short of one bet.
    Purse().SetCoinsCount(slot->controls.TotalBet() - 20);
    slot->controls.AutoSpin_Click();
    // No frame runs between the click and these checks: the refusal has to happen within the
    // click, with neither a deduction nor a spin pending.
    EXPECT_FALSE(slot->slotsRunned());
    EXPECT_EQ(Purse().Coins(), slot->controls.TotalBet() - 20);
    EXPECT_FALSE(slot->controls.Auto());
}

TEST_F(ReelSpin, ALargerBetStepScalesTheLinePaysAndTheLevelProgress)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    // Both spins land on the same winning stops, so the bet is the one thing that differs between
    // them.
    PinWinningStops(slot);
    std::vector<int> coinsAwarded;
    const int listener = SlotController::OnGlobalCoinsAwarded.AddListener(
        [&coinsAwarded](int i_coins) { coinsAwarded.push_back(i_coins); });
    int64_t paidAt[2] = {};
    float progressAt[2] = {};
    const int steps[2] = {0, 2}; // 100 and 1000
    for (int k = 0; k < 2; ++k) {
        slot->controls.SetLineBet(steps[k]);
        // Progress adds up over spins, so each spin is measured as a difference.
        const float progressBefore = Purse().LevelProgress();
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
        paidAt[k] = slot->lastCoinsPaid();
        progressAt[k] = Purse().LevelProgress() - progressBefore;
        // In the second round this equals the second payout alone, so the figure is per spin and
        // not a running total.
        EXPECT_EQ(Purse().WinCoins(), paidAt[k]);
    }
    SlotController::OnGlobalCoinsAwarded.RemoveListener(listener);
    // Without this, two payouts of zero would pass the tenfold check.
    ASSERT_GT(paidAt[0], 0);
    EXPECT_EQ(paidAt[1], 10 * paidAt[0]);
    EXPECT_EQ(coinsAwarded, (std::vector<int>{static_cast<int>(paidAt[0]), static_cast<int>(paidAt[1])}));
    // Each winning line gives 2 at the lowest bet, so three lines give 6, and 60 at ten times the
    // bet. The last result serves both spins because their stops are equal.
    const float perLine = 2.0f * static_cast<float>(slot->lastResult().winLinesCount);
    EXPECT_FLOAT_EQ(progressAt[0], perLine);
    EXPECT_FLOAT_EQ(progressAt[1], 10 * perLine);
}

TEST_F(ReelSpin, EverySeventhPaidSpinRequestsAnInterstitialAndAnAdPausesAutomaticMode)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    slot->controls.autoPlayFreeSpins = false;
    std::vector<int> requestedAt;
    bool showAd = false;
    // Notes the spin count at each request and answers whether an ad is shown. The flag is
    // captured by reference, so changing it later changes the answer.
    slot->requestInterstitial = [&] {
        requestedAt.push_back(slot->spinCounts());
        return showAd;
    };
    for (int spin = 0; spin < 14; ++spin) {
        // Cleared before each press so that every one of these spins is paid and counts toward the
        // seventh.
        slot->controls.SetFreeSpinsCount(0);
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    }
    EXPECT_EQ(requestedAt, (std::vector<int>{7, 14}));

    // An ad that shows stops the automatic run; its close resumes it.
    showAd = true;
    // Six more spins bring the count to 20, so the spin begun by the automatic click is the 21st
    // and makes the third request.
    for (int spin = 0; spin < 6; ++spin) {
        slot->controls.SetFreeSpinsCount(0);
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    }
    slot->controls.SetFreeSpinsCount(0);
    slot->controls.AutoSpin_Click();
    ASSERT_TRUE(loop->RunUntil([&] { return requestedAt.size() == 3 && !slot->slotsRunned(); }, 15.0));
    EXPECT_FALSE(slot->controls.Auto());
    // Stands in for the ad's close, which must restore automatic mode and start a spin at once,
    // without a frame in between.
    slot->VideoFinished();
    EXPECT_TRUE(slot->controls.Auto());
    EXPECT_TRUE(slot->slotsRunned());
    slot->controls.ResetAutoSpinsMode();
}

// One reel on its own: where it turns, how far and through which swings.
class ReelRotation : public ::testing::Test
{
protected:
    // Starts a loop with an empty scene in place of the game, so nothing but the reel under test
    // moves. The scene is registered before Start asks for it.
    ReelRotation()
    {
        Engine::Debug::SetConsoleOutput(false);
        Engine::RuntimeOptions options;
        options.randomSeed = 3;
        loop = std::make_unique<Engine::HeadlessLoop>(std::move(options));
        loop->runtime().RegisterScene(0, "Empty", [](Engine::Scene&) {});
        loop->Start(0);
    }
    std::unique_ptr<Engine::HeadlessLoop> loop;
};

TEST_F(ReelRotation, TurnsForwardToItsTargetWithBackSwingAndOvershoot)
{
    struct Case
    {
        int start;
        int target;
        int extraTurns;
        // Turning forward lowers the position. From 5 to 2 is 3 entries; from 2 to 5 passes the
        // strip's start, 2 - 5 + 10 = 7. Equal stops count as 10, not 0. Each extra turn adds
        // another 10.
        int forward; // strip entries travelled, the extra turns included
    };
    const Case cases[] = {
        {5, 2, 1, 3 + 10},  // target before: straight there
        {2, 5, 1, 7 + 10},  // target after: round the strip's end
        {4, 4, 1, 10 + 10}, // its own stop: a whole strip
        {4, 4, 0, 10},      // no extra turns
        {0, 9, 2, 1 + 20},
    };
    for (const Case& c : cases) {
        auto* reel = Engine::GameObject::Create("Reel")->AddComponent<SlotGroupBehavior>();
        reel->spinSpeedMultiplier = c.extraTurns;
        reel->simulate = true;
        reel->simPos = c.start;
        // Each symbol equals its index on the strip, so a symbol read from a row tells the
        // position directly.
        reel->CreateSlotCylinder(Vantor::ReelData({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 3, 30);
        // Written with its namespace because the fixture has the same name and would be found
        // first.
        Vantor::ReelRotation rotation;
        rotation.mainRotTime = 1.0f;
        rotation.mainRotateTimeRandomize = 0;
        if (c.start != 0) {
            // The pin overrides the 0 passed here, so this first turn brings the reel to the
            // case's start. A start of 0 needs no turn.
            reel->NextRotateCylinderEase(rotation, 0, {});
            loop->RunUntil([reel] { return !reel->isRotating(); }, 5.0);
        }
        ASSERT_EQ(reel->CurrOrderPosition, c.start);
        // From here on the reel must follow the target it is given instead of the pin.
        reel->simulate = false;
        bool done = false;
        double highest = reel->shownPosition(), lowest = reel->shownPosition();
        reel->NextRotateCylinderEase(rotation, c.target, [&done] { done = true; });
        for (int frame = 0; !done && frame < 2000; ++frame) {
            loop->RunFrames(1);
            if (done) break; // a stopped reel's position is its stop, wrapped onto the strip
            highest = std::max(highest, reel->shownPosition());
            lowest = std::min(lowest, reel->shownPosition());
        }
        ASSERT_TRUE(done);
        const double perTile = reel->anglePerTileDeg();
        EXPECT_EQ(reel->CurrOrderPosition, c.target) << c.start << " -> " << c.target;
        // The position rises above the start before the reel runs forward. Dividing the angle by
        // the degrees per tile turns it into strip entries.
        EXPECT_NEAR(highest - c.start, rotation.inRotAngle / perTile, 0.02) << "back swing";
        // While turning, the position is not wrapped: the case from 5 to 2 travels 13 entries to
        // -8, and the overshoot goes a little below that.
        EXPECT_NEAR(c.start - lowest, c.forward + rotation.outRotAngle / perTile, 0.02) << "overshoot";
        EXPECT_EQ(reel->SymbolInRow(0), c.target);
        // Rows below the stop wrap too: target 9 shows entry 1 in row 2.
        EXPECT_EQ(reel->SymbolInRow(2), (c.target + 2) % 10);
        Engine::Destroy(reel->gameObject());
        loop->RunFrames(1);
    }
}

// A symbol placed over a strip entry for one stop: written and given back only where the reel does not
// show it, so no tile the player sees changes, and the strip is its own again once released and turned.
TEST_F(ReelRotation, APlacedSymbolChangesNoTileInSightAndLeavesTheStripAfterItsTurn)
{
    std::vector<int> own(20);
    for (int i = 0; i < 20; ++i)
        own[static_cast<size_t>(i)] = i;
    auto* reel = Engine::GameObject::Create("Reel")->AddComponent<SlotGroupBehavior>();
    reel->CreateSlotCylinder(Vantor::ReelData(own), 3, 30);
    Vantor::ReelRotation rotation;
    rotation.mainRotTime = 1.0f;
    rotation.mainRotateTimeRandomize = 0;
    // Not among the symbols 0 to 19, so it can't be mistaken for an entry's own.
    constexpr int kWild = 99;
    // Every drawn entry keeps its symbol from one frame to the next while it stays drawn.
    const auto turnTo = [&](int i_target) {
        std::map<int, int> drawn;
        bool done = false;
        reel->NextRotateCylinderEase(rotation, i_target, [&done] { done = true; });
        for (int frame = 0; !done && frame < 2000; ++frame) {
            std::map<int, int> now;
            // Checks eight entries, the window's three rows and a margin on both sides. At
            // position -0.4 they are -3 to 4.
            const int first = static_cast<int>(std::floor(reel->shownPosition())) - 2;
            for (int entry = first; entry <= first + 3 + 4; ++entry) {
                // The remainder of a negative number is negative in C++, so 20 is added: -3
                // becomes 17.
                const int at = ((entry % 20) + 20) % 20;
                now[at] = reel->SymbolAt(at);
                // An entry that was out of range in the last frame is not compared, as it may be
                // rewritten there.
                if (drawn.contains(at)) {
                    EXPECT_EQ(now[at], drawn[at]) << "entry " << at << " changed in sight";
                }
            }
            drawn = std::move(now);
            loop->RunFrames(1);
        }
        ASSERT_TRUE(done);
    };

    reel->PlaceSymbol(11, kWild); // out of sight: written now
    reel->PlaceSymbol(2, kWild);  // in the window: written once the turn has taken it away
    EXPECT_EQ(reel->SymbolAt(11), kWild);
    EXPECT_EQ(reel->SymbolAt(2), 2);
    // At stop 10 the window shows entries 10, 11 and 12, which puts the placed symbol in row 1.
    turnTo(10);
    EXPECT_EQ(reel->SymbolInRow(1), kWild);
    EXPECT_EQ(reel->SymbolAt(2), kWild) << "written by the time the reel stands";

    reel->ReleasePlacedSymbols();
    EXPECT_EQ(reel->SymbolInRow(1), kWild) << "the standing reel keeps what it shows";
    turnTo(0);
    // Compares the whole strip, so both entry 2 and entry 11 must have their own symbols back.
    EXPECT_EQ(reel->strip().symbOrder, own);
    Engine::Destroy(reel->gameObject());
    loop->RunFrames(1);
}

} // namespace
