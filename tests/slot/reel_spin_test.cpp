// The spin cycle on the real game scene: the reels turn to the drawn stops and the purse is paid what the
// shared evaluation gives for them.
#include "../core/boot_fixture.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "slot/slot_controller.h"
#include "slot/slot_group_behavior.h"

#include <cmath>

namespace {

using Vantor::SlotController;
using Vantor::SlotGroupBehavior;

class ReelSpin : public BootTest
{
protected:
    // Boots into the game scene and returns its machine, built and standing.
    SlotController* EnterMachine()
    {
        WriteShippedSheets();
        StartBoot();
        loop->RunUntil([] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); },
                       5.0);
        SlotController* slot = SlotController::CurrentSlot();
        EXPECT_TRUE(slot && slot->ready());
        return slot;
    }

    void TapSpinButton()
    {
        Engine::GameObject* button = Engine::GameObject::Find("SpinButton");
        ASSERT_NE(button, nullptr);
        const Engine::RectF r = button->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        loop->RunFrames(1);
    }
};

TEST_F(ReelSpin, TheReelsStopAtTheDrawnStopsAndThePurseGetsWhatTheEvaluationPays)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    slot->controls.autoPlayFreeSpins = false; // one tap, one spin: won free spins wait
    std::vector<int> drawn;
    slot->StartSpinEvent.AddListener([&] { drawn = slot->randomStops()->GetRandSymbols(); });

    bool sawWin = false, sawLoss = false;
    for (int spin = 0; spin < 60 && !(sawWin && sawLoss); ++spin) {
        const int64_t before = slot->controls.coins;
        const int64_t bet = slot->controls.TotalBet();
        TapSpinButton();
        ASSERT_TRUE(slot->slotsRunned()) << "the button starts a spin";
        ASSERT_EQ(slot->controls.coins, before - bet);
        TapSpinButton();
        EXPECT_EQ(slot->controls.coins, before - bet) << "a press while the reels turn takes no second bet";
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));

        ASSERT_EQ(slot->lastStops(), drawn);
        const Vantor::MachineMath& math = *slot->machineMath();
        Vantor::Window window;
        math.MakeWindow(drawn, window);
        for (size_t reel = 0; reel < slot->slotGroupsBeh.size(); ++reel)
            for (int row = 0; row < 3; ++row)
                ASSERT_EQ(slot->slotGroupsBeh[reel]->SymbolInRow(row), window.At(static_cast<int>(reel), row))
                    << "reel " << reel << " row " << row;

        Vantor::SpinResult expected;
        math.Spin(drawn, Vantor::FirstLines(20), slot->controls.dollars < 40, expected);
        const int64_t paid = math.CoinsPaid(expected, bet);
        EXPECT_EQ(slot->lastCoinsPaid(), paid);
        EXPECT_EQ(slot->controls.coins, before - bet + paid);
        EXPECT_EQ(slot->controls.freeSpins, std::min(10, expected.freeSpins));
        slot->controls.SetFreeSpinsCount(0); // each round checks one paid spin
        (paid > 0 ? sawWin : sawLoss) = true;
        loop->RunFrames(1);
    }
    EXPECT_TRUE(sawWin && sawLoss) << "the seeded session shows both a win and a loss";
    EXPECT_EQ(slot->history().spins().back().stops, drawn);
}

TEST_F(ReelSpin, ALosingSpinEarnsThePointsForJustSpinning)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    for (int spin = 0; spin < 60; ++spin) {
        const int pointsBefore = slot->piggyPointsForJustSpinning();
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
        slot->controls.SetFreeSpinsCount(0);
        if (!slot->lastResult().HasAnyWin()) {
            EXPECT_EQ(slot->piggyPointsForJustSpinning(), pointsBefore + 1) << "General PointForJustSpinning";
            return;
        }
        EXPECT_EQ(slot->piggyPointsForJustSpinning(), pointsBefore);
    }
    FAIL() << "no losing spin";
}

TEST_F(ReelSpin, AutomaticModeGoesOnByItselfUntilATapEndsIt)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    slot->controls.autoSpin = true;
    slot->SpinPress();
    int started = 0;
    slot->StartSpinEvent.AddListener([&started] { ++started; });
    ASSERT_TRUE(loop->RunUntil([&started] { return started >= 2; }, 30.0))
        << "the next spin starts by itself";
    TapSpinButton();
    EXPECT_FALSE(slot->controls.autoSpin);
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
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
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
    loop->RunFor(1.0);
    EXPECT_TRUE(slot->controls.autoSpin);
    EXPECT_TRUE(slot->slotsRunned()) << "the hold spins";
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
    loop->RunFrames(1);
    EXPECT_TRUE(slot->controls.autoSpin) << "the release of the hold is no tap";
}

TEST_F(ReelSpin, RefusedBetKeepsTheCoinsAndEndsAutomaticMode)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    slot->controls.coins = slot->controls.TotalBet() - 1;
    slot->controls.autoSpin = true;
    slot->SpinPress();
    EXPECT_FALSE(slot->slotsRunned());
    EXPECT_EQ(slot->controls.coins, slot->controls.TotalBet() - 1);
    EXPECT_FALSE(slot->controls.autoSpin);
}

// One reel on its own: where it turns, how far and through which swings.
class ReelRotation : public ::testing::Test
{
protected:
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
        reel->CreateSlotCylinder(Vantor::ReelData({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 3, 30);
        Vantor::ReelRotation rotation;
        rotation.mainRotTime = 1.0f;
        rotation.mainRotateTimeRandomize = 0;
        if (c.start != 0) {
            reel->NextRotateCylinderEase(rotation, 0, {});
            loop->RunUntil([reel] { return !reel->isRotating(); }, 5.0);
        }
        ASSERT_EQ(reel->CurrOrderPosition, c.start);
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
        EXPECT_NEAR(highest - c.start, rotation.inRotAngle / perTile, 0.02) << "back swing";
        EXPECT_NEAR(c.start - lowest, c.forward + rotation.outRotAngle / perTile, 0.02) << "overshoot";
        EXPECT_EQ(reel->SymbolInRow(0), c.target);
        EXPECT_EQ(reel->SymbolInRow(2), (c.target + 2) % 10);
        Engine::Destroy(reel->gameObject());
        loop->RunFrames(1);
    }
}

} // namespace
