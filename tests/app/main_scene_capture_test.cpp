// The game scene drawn headless: machine 1 mid-spin and after a winning spin, written as PNGs to look at.
#include "../core/boot_fixture.h"

#include "engine/headless/headless_display.h"
#include "engine/random.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "slot/slot_controller.h"

#include <cstdlib>

namespace {

class MainSceneCapture : public BootTest
{
protected:
    void Open()
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        ASSERT_TRUE(display->ready());
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    }
    ~MainSceneCapture() override
    {
        loop.reset();
        screen.reset();
    }

    // The reel window's cells are lit plate and art, not the dark background, in every reel column.
    void ExpectReelsDrawn(const Engine::FramePixels& i_frame)
    {
        // The window spans canvas x 80..1000, y 390..966; the frame is drawn at half size.
        for (int reel = 0; reel < 5; ++reel) {
            const int x = (80 + 96 + 192 * reel) / 2;
            float light = 0;
            for (int y = 390 / 2; y < 966 / 2; y += 4) {
                const Engine::Color c = i_frame.At(x - 40, y);
                light = std::max(light, (c.r + c.g + c.b) / 3);
            }
            EXPECT_GT(light, 0.7f) << "reel " << reel << " shows its plate";
        }
    }

    std::filesystem::path Out(const char* i_name) const
    {
        return std::filesystem::temp_directory_path() / i_name;
    }

    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(MainSceneCapture, MidSpinAndAfterAWin)
{
    WriteShippedSheets();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] {
            return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        },
        5.0));
    Open(); // drawing starts here: the boot's frames are not looked at
    Vantor::SlotController* slot = Vantor::SlotController::CurrentSlot();
    loop->RunFrames(2);
    ExpectReelsDrawn(display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{}));

    // The reels' debug stops pin a winning window, so one spin shows both the turning and a win.
    const Vantor::MachineMath& math = *slot->machineMath();
    Engine::Xoshiro256 pick(11);
    std::vector<int> stops(5);
    Vantor::SpinResult result;
    do {
        for (size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
        math.Spin(stops, slot->controls.selectedLines, true, result);
    } while (result.winLinesCount == 0);
    for (size_t reel = 0; reel < stops.size(); ++reel) {
        slot->slotGroupsBeh[reel]->simulate = true;
        slot->slotGroupsBeh[reel]->simPos = stops[reel];
    }

    // A quicker turn than the scene's keeps the test short; the frames are the same kind.
    slot->rotation.mainRotTime = 0.9f;
    for (Vantor::SlotGroupBehavior* reel : slot->slotGroupsBeh)
        reel->addRotateTime = 0.1f * static_cast<float>(reel->slotID);
    slot->SpinPress();
    loop->RunFor(0.7);
    ASSERT_TRUE(slot->slotGroupsBeh[2]->isRotating());
    ExpectReelsDrawn(display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{}));
    EXPECT_TRUE(display->renderDevice()->CapturePng(Out("reelvault-machine1-mid-spin.png")));
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    EXPECT_EQ(slot->lastStops(), stops);
    EXPECT_EQ(slot->lastCoinsPaid(), math.CoinsPaid(result, slot->controls.TotalBet()));
    ASSERT_GT(slot->lastCoinsPaid(), 0);
    loop->RunFor(0.5);
    ExpectReelsDrawn(display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{}));
    EXPECT_TRUE(display->renderDevice()->CapturePng(Out("reelvault-machine1-after-win.png")));
}

} // namespace
