// The over-18 confirmation over machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/capture_fixture.h"

#include "engine/ui/toggle.h"
#include "ui/popup_factory.h"

namespace {

class AgeVerificationCapture : public CaptureTest
{
};

TEST_F(AgeVerificationCapture, TheBoxUntickedThenTickedOverMachine1)
{
    ASSERT_TRUE(EnterMachine1());
    ASSERT_TRUE(StartDrawing());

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
    EXPECT_TRUE(Capture("age-verification.png"));
}

} // namespace
