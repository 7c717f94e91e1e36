// The boot scene's popup canvas over machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/boot_fixture.h"

#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "slot/slot_controller.h"
#include "ui/popup_factory.h"

#include <cstdlib>

namespace {

class PopupCapture : public BootTest
{
protected:
    ~PopupCapture() override
    {
        loop.reset();
        screen.reset();
    }

    void OpenMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        ASSERT_TRUE(loop->RunUntil(
            [] { return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready(); },
            5.0));
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        ASSERT_TRUE(display->ready());
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
        loop->RunFrames(2);
    }

    Engine::FramePixels Frame() { return display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{}); }

    static float Brightness(Engine::Color i_color) { return (i_color.r + i_color.g + i_color.b) / 3; }

    bool Capture(const char* i_name)
    {
        const auto file = std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" / "screens" / i_name;
        return display->renderDevice()->CapturePng(file);
    }

    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(PopupCapture, AMessageAndTheBlockingPopupOverMachine1)
{
    OpenMachine1();
    ASSERT_TRUE(PopupFactory::exists()) << "the boot scene's factory survives the load of machine 1";
    PopupFactory* factory = PopupFactory::instance();
    const float machineSpin = Brightness(Frame().At(270, 760));

    Engine::Handle<SimplePopupBehaviour> message = factory->ShowSimplePopup(
        "", "Your cash-out request was sent. The money reaches your PayPal account within three days.");
    ASSERT_TRUE(message.exists());
    loop->RunFor(0.6);
    const Engine::FramePixels shown = Frame();
    EXPECT_LT(Brightness(shown.At(270, 760)), machineSpin * 0.5f) << "the overlay dims the machine";
    EXPECT_GT(shown.At(270, 565).g, 0.6f) << "the ok button is drawn, lit green";
    EXPECT_TRUE(Capture("popup-message.png"));

    message->DisableObject();
    loop->RunFor(0.3);
    Engine::Handle<BlockingPopupBehaviour> blocking = factory->ShowBlockingPopup("Transferring your vouchers...");
    loop->RunFor(0.6);
    EXPECT_EQ(runtime().RootObjects().back()->name(), "PopupFactoryCanvas");
    EXPECT_TRUE(Capture("popup-blocking.png"));
    blocking->Close();
}

} // namespace
