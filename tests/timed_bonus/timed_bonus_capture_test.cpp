// The timed boost on machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/boot_fixture.h"

#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/slot_controller.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "timed_bonus/timed_bonus_panel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The whole game is booted without a window, and the timed boost is moved by hand from its
// cooldown to an offer, its panel and a running boost. One test draws the scene into an off-screen
// display, saves two pictures and measures how far the backdrop dims the top bar; the other checks
// the panel's words and layout from its rectangles, without drawing. The booted game comes first
// in both, since the bonus and its panel are found in it.
class TimedBonusCapture : public BootTest
{
protected:
    ~TimedBonusCapture() override
    {
        // The loop goes first, so that no frame can run during the teardown. The screen follows
        // while the display whose device it draws with, and the runtime it was given, still exist.
        loop.reset();
        screen.reset();
        // The reward is static and would otherwise stay in force for the tests that follow.
        TimedBonusController::bonusReward = ETimedBonusReward::None;
    }

    // The screen uses the display's device, so it is declared after the display and is destroyed
    // before it.
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

} // namespace

TEST_F(TimedBonusCapture, TheOfferBesideTheSpinButtonAndItsPanel)
{
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] {
            return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        },
        5.0));
    Engine::GameObject* holder = runtime().FindObject("TimedBonus");
    ASSERT_NE(holder, nullptr);
    auto* bonus = holder->GetComponent<TimedBonusController>();
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->state, ETimedBonusState::OnCooldown) << "a new player waits a cooldown first";
    EXPECT_FALSE(bonus->visuals->activeSelf());

    // The cooldown is skipped by setting the state directly, instead of running the clock through
    // it.
    bonus->ChangeState(ETimedBonusState::Waiting);
    loop->RunFor(1.5);
    ASSERT_TRUE(bonus->visuals->activeSelf());
    EXPECT_FALSE(bonus->timerText->text.empty());

    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    // With this off, running frames only moves the game on. A picture is made when the test asks
    // for one with DrawIfNotDrawn().
    screen->drawEveryFrame = false;
    loop->RunFrames(2);
    const auto screens = std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" / "screens";
    screen->DrawIfNotDrawn();
    EXPECT_TRUE(display->renderDevice()->CapturePng(screens / "timed-bonus.png"));
    // The corners of the top bar, where the backdrop once left the gear and MACHINE 2 bright.
    const auto cornerBrightness = [this] {
        screen->DrawIfNotDrawn();
        // If the frame can't be read, an empty one stands in for it.
        const Engine::FramePixels frame =
            display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{});
        // The brighter of the two corners counts, so a backdrop that covers only one of them
        // doesn't pass.
        float brightest = 0;
        for (const Engine::GameObject* corner :
             {runtime().FindObject("SettingsButton"), runtime().FindObject("SwitchMachineButton")}) {
            const Engine::RectF r = corner->GetComponent<Engine::RectTransform>()->CanvasRect();
            // The canvas is twice as large as the drawn frame in each direction, hence the
            // halving. A button centred at (1000, 60) on the canvas is sampled at pixel (500, 30).
            const Engine::Color c =
                frame.At(static_cast<int>((r.x + r.w / 2) / 2), static_cast<int>((r.y + r.h / 2) / 2));
            brightest = std::max(brightest, (c.r + c.g + c.b) / 3);
        }
        return brightest;
    };
    // This has to be measured before the panel opens, as it is what the dimmed corners are
    // compared with.
    const float undimmed = cornerBrightness();

    // The icon opens the offer, which holds the countdown while it is open.
    bonus->OpenPanel();
    // The panel and its backdrop get a second to come up before anything is measured.
    loop->RunFor(1.0);
    EXPECT_TRUE(TimedBonusPanel::isOpen);
    EXPECT_EQ(bonus->timerText->color, bonus->pauseColor);
    // The limit is relative to the earlier value, so it doesn't depend on the artwork: from 0.5
    // the corners must fall below 0.2.
    EXPECT_LT(cornerBrightness(), undimmed * 0.4f) << "the backdrop dims the top bar's corners too";
    screen->DrawIfNotDrawn();
    EXPECT_TRUE(display->renderDevice()->CapturePng(screens / "timed-bonus-offer.png"));
    bonus->timedBonusPanel->ClosePanel();
    loop->RunFor(1.0);
    EXPECT_FALSE(TimedBonusPanel::isOpen);
}

TEST_F(TimedBonusCapture, TheOfferNamesEachBoostSaysWhatItDoesAndKeepsItsButtonsInsideItsFrame)
{
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] {
            return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        },
        5.0));
    Engine::GameObject* holder = runtime().FindObject("TimedBonus");
    ASSERT_NE(holder, nullptr);
    auto* bonus = holder->GetComponent<TimedBonusController>();
    TimedBonusPanel* offer = bonus->timedBonusPanel;
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(offer->rewardName, nullptr);
    ASSERT_NE(offer->description, nullptr);
    // Both boosts' words on one panel: which strips the wilds are offered on is the offer's own rule.
    bonus->wildsPayMore = {};

    struct Case
    {
        int lastReward; // the boost given before, which decides the one on offer
        const char* name;
        const char* says;
    };
    // With -1 no boost has been given yet and the doubling comes first; after the doubling it is
    // the wilds' turn.
    for (const Case& c : {Case{-1, "x2 COINS", "double"},
                          Case{static_cast<int>(ETimedBonusReward::DoubleRewards), "WILDS", "wild"}}) {
        SCOPED_TRACE(c.name);
        // The last reward is set before the state changes, because entering Waiting picks the
        // boost on offer from it. In the second round the state is already Waiting, and the change
        // still picks anew.
        bonus->lastReward = c.lastReward;
        bonus->ChangeState(ETimedBonusState::Waiting);
        bonus->OpenPanel();
        loop->RunFor(1.0);
        EXPECT_EQ(offer->rewardName->text, c.name);
        // Only one telling word is looked for, so the description can be reworded without breaking
        // the test.
        EXPECT_NE(offer->description->text.find(c.says), std::string::npos) << offer->description->text;

        // Inside the frame's rim, and the dim reaches every corner of the canvas.
        const Engine::RectF frame = offer->panel->CanvasRect();
        // The rim is in canvas units. For a frame from 400 to 1200 the buttons must lie between
        // 424 and 1176.
        constexpr float kRim = 24;
        for (Engine::Button* button : {offer->getButton, offer->backToGameButton}) {
            const Engine::RectF r = button->GetComponent<Engine::RectTransform>()->CanvasRect();
            EXPECT_GE(r.y, frame.y + kRim) << button->gameObject()->name();
            EXPECT_LE(r.y + r.h, frame.y + frame.h - kRim) << button->gameObject()->name();
        }
        const Engine::RectF dim = offer->bg->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::RectF canvas = Engine::RectTransform::CanvasFrame().rect;
        EXPECT_TRUE(dim.x <= canvas.x && dim.y <= canvas.y && dim.x + dim.w >= canvas.w &&
                    dim.y + dim.h >= canvas.h);
        // The panel is closed and given time to go, so the next round opens it afresh with the
        // other boost's words.
        offer->ClosePanel();
        loop->RunFor(1.0);
    }

    // A running boost reads apart from an offer.
    ASSERT_NE(bonus->activeBadge, nullptr);
    EXPECT_FALSE(bonus->activeBadge->activeSelf()) << "not on an offer";
    // The loop leaves the bonus on an offer, so giving the reward here turns that offer into a
    // running boost, and the badge appears at once.
    bonus->GiveReward();
    EXPECT_TRUE(bonus->activeBadge->activeSelf());
    // The way back leads through the cooldown to a new offer, where a badge left on from the
    // finished boost would show.
    bonus->ChangeState(ETimedBonusState::OnCooldown);
    bonus->ChangeState(ETimedBonusState::Waiting);
    EXPECT_FALSE(bonus->activeBadge->activeSelf());
}
