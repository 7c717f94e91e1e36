// The machine scenes drawn headless: each machine mid-spin and after a winning spin, and the slot screen's
// popups, written as PNGs to look at.
#include "../core/boot_fixture.h"

#include "core/scene_index.h"
#include "engine/headless/headless_display.h"
#include "engine/random.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <cstdlib>

namespace {

// Boots a machine scene first and only then attaches a display and a screen, so the boot itself
// runs undrawn. Pictures are taken on request, after the loop has been advanced to the wanted
// moment.
class MachineSceneCapture : public BootTest
{
protected:
    // The loop goes first and the screen second. The display is a member and so outlives this
    // body, which keeps the render device alive until the screen built on it is gone.
    ~MachineSceneCapture() override
    {
        loop.reset();
        screen.reset();
    }

    // Boots into scene 1, or on to scene 2, and starts drawing once the scene's machine is ready.
    Vantor::SlotController* OpenMachine(SceneIndex i_scene)
    {
        WriteShippedSheets();
        StartBoot();
        // No slot exists while the boot scene is active, so the pointer is tested before ready()
        // is asked.
        const auto ready = [] {
            return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        };
        EXPECT_TRUE(loop->RunUntil(ready, 5.0));
        if (i_scene != SceneIndex::MainMenu) {
            Engine::SceneManager::LoadScene(static_cast<int>(i_scene));
            // The scene index is checked together with ready(), because the first scene's machine
            // was already ready and would satisfy the wait too early.
            EXPECT_TRUE(loop->RunUntil(
                [ready, i_scene] {
                    return Engine::SceneManager::GetActiveSceneIndex() == static_cast<int>(i_scene) && ready();
                },
                5.0));
        }
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        // Half the canvas scale in both directions, which is why ExpectReelsDrawn divides its
        // canvas coordinates by two.
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        EXPECT_TRUE(display->ready());
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
        // Drawing is left to the explicit DrawIfNotDrawn calls, so long waits do not paint frames
        // that nobody reads.
        screen->drawEveryFrame = false;
        loop->RunFrames(2);
        // The EXPECT checks above do not stop the helper, so this may be null and callers assert
        // it before use.
        return Vantor::SlotController::CurrentSlot();
    }

    // A failed read yields default pixels instead of an error.
    Engine::FramePixels Frame()
    {
        screen->DrawIfNotDrawn();
        return display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{});
    }

    // The reel window's cells are lit plate and art, not the dark background, in every reel column.
    void ExpectReelsDrawn(const Engine::FramePixels& i_frame)
    {
        // The window spans canvas x 80..1000, y 370..946; the frame is drawn at half size.
        for (int reel = 0; reel < 5; ++reel) {
            // Neighbouring reels are 192 canvas units apart. Reel 0 gives x = (80 + 96) / 2 = 88
            // and reel 4 gives 472; sampling 40 pixels to the left reads columns 48 and 432.
            const int x = (80 + 96 + 192 * reel) / 2;
            float light = 0;
            // Every fourth pixel from 185 up to 472 is sampled and the brightest kept, so one lit
            // spot in the column is enough and dark art elsewhere does not matter.
            for (int y = 370 / 2; y < 946 / 2; y += 4) {
                const Engine::Color c = i_frame.At(x - 40, y);
                light = std::max(light, (c.r + c.g + c.b) / 3);
            }
            EXPECT_GT(light, 0.7f) << "reel " << reel << " shows its plate";
        }
    }

    // Pins the reels' debug stops on a winning window, spins, and captures the turning and the win.
    void SpinToAWin(Vantor::SlotController* i_slot, const std::string& i_name)
    {
        // The win is found with the machine's own math before the reels turn, which gives both the
        // stops to pin and the payout to expect.
        const Vantor::MachineMath& math = *i_slot->machineMath();
        // The fixed seed makes the search try the same stops in every run, so the pictures show
        // the same win.
        Engine::Xoshiro256 pick(11);
        std::vector<int> stops(5);
        Vantor::SpinResult result;
        // Draws one stop per reel within that reel's strip length until at least two lines win.
        // The lines selected in the controls are used, since the real spin is played on them too.
        do {
            for (size_t reel = 0; reel < stops.size(); ++reel)
                stops[reel] = static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
            math.Spin(stops, i_slot->controls.selectedLines, true, result);
        } while (result.winLinesCount < 2);
        for (size_t reel = 0; reel < stops.size(); ++reel) {
            i_slot->slotGroupsBeh[reel]->simulate = true;
            i_slot->slotGroupsBeh[reel]->simPos = stops[reel];
        }
        // A quicker turn than the scene's keeps the test short; the frames are the same kind.
        i_slot->rotation.mainRotTime = 0.9f;
        // The extra time grows by 0.1 s with each slotID, so the reels do not all stop together.
        for (Vantor::SlotGroupBehavior* reel : i_slot->slotGroupsBeh)
            reel->addRotateTime = 0.1f * static_cast<float>(reel->slotID);
        i_slot->SpinPress();
        // 0.7 s lies inside the 0.9 s main rotation, so the middle reel must still be turning when
        // the picture is taken.
        loop->RunFor(0.7);
        ASSERT_TRUE(i_slot->slotGroupsBeh[2]->isRotating());
        ExpectReelsDrawn(Frame());
        screen->DrawIfNotDrawn();
        EXPECT_TRUE(display->renderDevice()->CapturePng(Out("reelvault-" + i_name + "-mid-spin.png")));
        ASSERT_TRUE(loop->RunUntil([i_slot] { return !i_slot->slotsRunned(); }, 15.0));
        // The reels must land on the pinned stops and pay what the math gave for them; a payout of
        // 0 would make the picture of a win meaningless.
        EXPECT_EQ(i_slot->lastStops(), stops);
        EXPECT_EQ(i_slot->lastCoinsPaid(), math.CoinsPaid(result, i_slot->controls.TotalBet()));
        ASSERT_GT(i_slot->lastCoinsPaid(), 0);
        loop->RunFor(0.5);
        ExpectReelsDrawn(Frame());
        screen->DrawIfNotDrawn();
        EXPECT_TRUE(display->renderDevice()->CapturePng(Out("reelvault-" + i_name + "-after-win.png")));
    }

    static std::filesystem::path Out(const std::string& i_name)
    {
        return std::filesystem::temp_directory_path() / i_name;
    }

    // Declared before the screen so that it is destroyed after it.
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(MachineSceneCapture, Machine1MidSpinAndAfterAWin)
{
    Vantor::SlotController* slot = OpenMachine(SceneIndex::MainMenu);
    ASSERT_TRUE(slot);
    // Compares addresses: the slot must use this very definition, not an equal copy.
    EXPECT_EQ(slot->machine, &Vantor::MachineDefinition::Machine1());
    ExpectReelsDrawn(Frame());
    SpinToAWin(slot, "machine1");
}

TEST_F(MachineSceneCapture, Machine2MidSpinAndAfterAWin)
{
    Vantor::SlotController* slot = OpenMachine(SceneIndex::Gameplay);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->machine, &Vantor::MachineDefinition::Machine2());
    ExpectReelsDrawn(Frame());
    SpinToAWin(slot, "machine2");
}

TEST_F(MachineSceneCapture, LevelUpPopupAndTimedMessage)
{
    Vantor::SlotController* slot = OpenMachine(SceneIndex::MainMenu);
    ASSERT_TRUE(slot);
    Vantor::SlotPlayer* player = Vantor::SlotPlayer::Instance();
    // Read before the progress is added, so the reward can be checked as a difference.
    const int coins = player->Coins();
    player->AddLevelProgress(100);
    loop->RunFor(0.6);
    ASSERT_FALSE(Vantor::SlotGuiController::NoPopUp());
    EXPECT_EQ(player->Coins(), coins + player->levelUpReward);
    // Over the dimmed screen: the panel is lit, the reels around it are darkened.
    const Engine::FramePixels frame = Frame();
    // Frame point (60, 300) is canvas point (120, 600), inside the reel window.
    const Engine::Color reel = frame.At(60, 300);
    EXPECT_LT((reel.r + reel.g + reel.b) / 3, 0.5f);
    screen->DrawIfNotDrawn();
    // Unlike the other captures, this one overwrites a picture in the source tree's docs folder.
    EXPECT_TRUE(display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                    "screens" / "level-up.png"));
    ASSERT_TRUE(loop->RunUntil([] { return Vantor::SlotGuiController::NoPopUp(); }, 6.0)) << "closes by itself";

    // With no line selected, a press on spin must raise a message and leave the reels still; the
    // message then has 2.5 s to close by itself.
    slot->controls.SetSelectedLinesCount(0, false);
    slot->SpinPress();
    loop->RunFor(0.5);
    EXPECT_FALSE(Vantor::SlotGuiController::NoPopUp());
    EXPECT_FALSE(slot->slotsRunned());
    screen->DrawIfNotDrawn();
    EXPECT_TRUE(display->renderDevice()->CapturePng(Out("reelvault-select-a-line.png")));
    EXPECT_TRUE(loop->RunUntil([] { return Vantor::SlotGuiController::NoPopUp(); }, 2.5));
}

} // namespace
