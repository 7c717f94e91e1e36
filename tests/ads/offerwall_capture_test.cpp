// The desktop offerwall's overlay and face check over machine 1, drawn headless and written to
// docs/screens/ to look at.
#include "../core/capture_fixture.h"

#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"

namespace {

// Each test enters machine 1, opens one of the SDK's overlays and writes the drawn frame to a
// file. Only the first also checks pixels; the other checks that the right overlay is open and its
// picture gets written.
class OfferwallCapture : public CaptureTest
{
protected:
    // The SDK goes before the base fixture takes down the engine it draws on.
    ~OfferwallCapture() override { sdk.reset(); }

    void OpenMachine1()
    {
        ASSERT_TRUE(EnterMachine1());
        ASSERT_TRUE(StartDrawing());
        Platform::DesktopOfferwallSettings settings;
        settings.serviceRootUrl = "http://127.0.0.1:1";
        settings.partnerSecret = "s";
        sdk = std::make_unique<Platform::DesktopOfferwallSdk>(settings);
        sdk->Init("0123456789abcdef0123456789abcdef", {"player-1"}, {}, {});
        loop->RunFrames(2);
        ASSERT_TRUE(sdk->IsInitialized());
    }

    std::unique_ptr<Platform::DesktopOfferwallSdk> sdk;
};

TEST_F(OfferwallCapture, TheOffersOverMachine1WithOneBeingPlayed)
{
    OpenMachine1();
    // Measured before the overlay opens, as the reference for the backdrop check. A machine of
    // brightness 0.4 would allow at most 0.25 under the backdrop.
    const float machine = Brightness(Frame().At(270, 760));
    sdk->ShowOfferwall();
    loop->RunFrames(2);
    ASSERT_NE(sdk->overlay(), nullptr);
    EXPECT_TRUE(Capture("offerwall-terms.png"));
    // The terms come first; the offers can be played only after them.
    sdk->overlay()->acceptButton->onClick.Invoke();
    sdk->overlay()->playButtons[1]->onClick.Invoke();
    // The picture is taken while the offer is still being played, as its progress and the other
    // offers' state are what it should show.
    loop->RunFor(3.5);
    const Engine::FramePixels shown = Frame();
    EXPECT_LT(Brightness(shown.At(30, 930)), machine * 0.5f + 0.05f) << "the backdrop covers the machine";
    EXPECT_GT(shown.At(270, 740).r, 0.6f) << "the close button is drawn, red";
    EXPECT_LT(shown.At(405, 349).g, 0.5f) << "no other offer can be played meanwhile";
    EXPECT_TRUE(Capture("offerwall.png"));
}

TEST_F(OfferwallCapture, TheFaceCheck)
{
    OpenMachine1();
    sdk->AcceptTerms();
    // Empty callbacks will do, since only the drawing matters here.
    sdk->FaceVerification({});
    loop->RunFrames(2);
    ASSERT_NE(sdk->overlay(), nullptr);
    ASSERT_TRUE(sdk->overlay()->isFaceCheck());
    EXPECT_TRUE(Capture("offerwall-face-check.png"));
}

} // namespace
