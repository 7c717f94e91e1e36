// The boot scene's popup canvas over machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/capture_fixture.h"

#include "engine/runtime.h"
#include "ui/popup_factory.h"

namespace {

class PopupCapture : public CaptureTest
{
protected:
    // Enters the machine before drawing starts, then runs two frames so that the first pixel read
    // sees a drawn picture.
    void OpenMachine1()
    {
        ASSERT_TRUE(EnterMachine1());
        ASSERT_TRUE(StartDrawing());
        loop->RunFrames(2);
    }
};

TEST_F(PopupCapture, AMessageAndTheBlockingPopupOverMachine1)
{
    OpenMachine1();
    ASSERT_TRUE(PopupFactory::exists()) << "the boot scene's factory survives the load of machine 1";
    PopupFactory* factory = PopupFactory::instance();
    // Read before a popup opens, as the reference for the same pixel under the overlay, which must
    // be less than half as bright.
    const float machineSpin = Brightness(Frame().At(270, 760));

    Engine::Handle<SimplePopupBehaviour> message = factory->ShowSimplePopup(
        "", "Your cash-out request was sent. The money reaches your PayPal account within three days.");
    ASSERT_TRUE(message.exists());
    loop->RunFor(0.6);
    const Engine::FramePixels shown = Frame();
    EXPECT_LT(Brightness(shown.At(270, 760)), machineSpin * 0.5f) << "the overlay dims the machine";
    EXPECT_GT(shown.At(270, 565).g, 0.6f) << "the ok button is drawn, lit green";
    EXPECT_TRUE(Capture("popup-message.png"));

    // Closes the message and leaves time for its exit, so the second picture shows the blocking
    // popup alone.
    message->DisableObject();
    loop->RunFor(0.3);
    Engine::Handle<BlockingPopupBehaviour> blocking =
        factory->ShowBlockingPopup("Transferring your vouchers...");
    loop->RunFor(0.6);
    // The popup canvas has to be the last root object to lie above the machine.
    EXPECT_EQ(runtime().RootObjects().back()->name(), "PopupFactoryCanvas");
    EXPECT_TRUE(Capture("popup-blocking.png"));
    // This popup does not close by itself, so the test closes it.
    blocking->Close();
}

} // namespace
