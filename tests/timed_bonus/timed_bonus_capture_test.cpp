// The timed boost on machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/boot_fixture.h"

#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "slot/slot_controller.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "timed_bonus/timed_bonus_panel.h"

#include <cstdlib>

namespace {

class TimedBonusCapture : public BootTest
{
protected:
    ~TimedBonusCapture() override
    {
        loop.reset();
        screen.reset();
        TimedBonusController::bonusReward = ETimedBonusReward::None;
    }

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

    bonus->ChangeState(ETimedBonusState::Waiting);
    loop->RunFor(1.5);
    ASSERT_TRUE(bonus->visuals->activeSelf());
    EXPECT_FALSE(bonus->timerText->text.empty());

    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    screen->drawEveryFrame = false;
    loop->RunFrames(2);
    const auto screens = std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" / "screens";
    screen->DrawIfNotDrawn();
    EXPECT_TRUE(display->renderDevice()->CapturePng(screens / "timed-bonus.png"));

    // The icon opens the offer, which holds the countdown while it is open.
    bonus->OpenPanel();
    loop->RunFor(1.0);
    EXPECT_TRUE(TimedBonusPanel::isOpen);
    EXPECT_EQ(bonus->timerText->color, bonus->pauseColor);
    screen->DrawIfNotDrawn();
    EXPECT_TRUE(display->renderDevice()->CapturePng(screens / "timed-bonus-offer.png"));
    bonus->timedBonusPanel->ClosePanel();
    loop->RunFor(1.0);
    EXPECT_FALSE(TimedBonusPanel::isOpen);
}
