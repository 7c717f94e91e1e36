// The over-18 confirmation over machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/boot_fixture.h"

#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/ui/toggle.h"
#include "slot/slot_controller.h"
#include "ui/popup_factory.h"

#include <cstdlib>

namespace {

class AgeVerificationCapture : public BootTest
{
protected:
    ~AgeVerificationCapture() override
    {
        loop.reset();
        screen.reset();
    }

    Engine::FramePixels Frame()
    {
        return display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{});
    }

    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(AgeVerificationCapture, TheBoxUntickedThenTickedOverMachine1)
{
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] {
            return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        },
        5.0));
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());

    Engine::Handle<AgeVerificationPopup> popup = PopupFactory::instance()->ShowAgeVerificationPopup();
    ASSERT_TRUE(popup.exists());
    loop->RunFor(0.6);
    // Continue (right) is drawn disabled, cancel (left) red.
    const Engine::Color continueOff = Frame().At(380, 595);
    const Engine::Color cancel = Frame().At(160, 595);
    EXPECT_GT(cancel.r, cancel.g + 0.2f) << "cancel is red";
    EXPECT_LT(continueOff.g, continueOff.r + 0.2f) << "continue is not lit before the box is ticked";

    popup->checkBox->SetIsOn(true);
    loop->RunFrames(2);
    const Engine::Color continueOn = Frame().At(380, 595);
    EXPECT_GT(continueOn.g, continueOn.r + 0.2f) << "continue lights green once the box is ticked";
    EXPECT_TRUE(display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                    "screens" / "age-verification.png"));
}

} // namespace
