// The machine screens drawn headless and written to docs/screens/ to look at: SPIN held on its way to
// automatic spins, and machine 2 standing ready with the way to its pay table beside SPIN.
#include "../core/capture_fixture.h"

#include "core/scene_index.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "slot/controls/spin_button.h"
#include "slot/slot_controller.h"

namespace {

class MachineScreenCapture : public CaptureTest
{
};

TEST_F(MachineScreenCapture, SpinHeldShowsItsRingFilling)
{
    ASSERT_TRUE(EnterMachine1());
    ASSERT_TRUE(StartDrawing());
    loop->RunFrames(2);
    Engine::GameObject* button = Engine::GameObject::Find("SpinButton");
    ASSERT_NE(button, nullptr);
    const Engine::RectF r = button->GetComponent<Engine::RectTransform>()->CanvasRect();
    const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
    // Just outside the button's rim: at its right (a quarter of the way round) and its left (three quarters).
    const int rightX = static_cast<int>((r.x + r.w + 15) / 2), leftX = static_cast<int>((r.x - 15) / 2);
    const int midY = static_cast<int>(center.y / 2);
    const float rightBefore = Brightness(Frame().At(rightX, midY));

    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
    loop->RunFor(0.8); // about half of the hold
    const Engine::FramePixels held = Frame();
    EXPECT_GT(Brightness(held.At(rightX, midY)), rightBefore + 0.2f) << "the ring has passed the right";
    EXPECT_LT(Brightness(held.At(leftX, midY)), 0.5f) << "and not yet the left";
    EXPECT_TRUE(Capture("spin-hold.png"));
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
    loop->RunFrames(2);
    EXPECT_NEAR(Brightness(Frame().At(rightX, midY)), rightBefore, 0.05f) << "a release empties it";
}

TEST_F(MachineScreenCapture, Machine2StandingReady)
{
    ASSERT_TRUE(EnterMachine1());
    Engine::SceneManager::LoadScene(static_cast<int>(SceneIndex::Gameplay));
    ASSERT_TRUE(loop->RunUntil(
        [] {
            return Engine::SceneManager::GetActiveSceneIndex() == static_cast<int>(SceneIndex::Gameplay) &&
                   Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        },
        5.0));
    ASSERT_TRUE(StartDrawing());
    loop->RunFor(1.0);
    EXPECT_TRUE(Capture("machine2-spin.png"));

    // Where machine 1 has its bonus reel, machine 2's corner opens the pay table (its button and its plate).
    EXPECT_EQ(Engine::GameObject::Find("BonusReelArea"), nullptr);
    for (const char* name : {"PayTableButton", "PayTableSymbol"}) {
        Engine::GameObject* popups = Engine::GameObject::Find("PopupCanvas");
        Engine::GameObject* payTable = popups ? popups->FindChild("PayTable") : nullptr;
        ASSERT_NE(payTable, nullptr);
        Engine::GameObject* page = payTable->GetChild(0); // the window the pay table shows
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->activeInHierarchy()) << name;
        Engine::GameObject* corner = Engine::GameObject::Find(name);
        ASSERT_NE(corner, nullptr) << name;
        const Engine::RectF r = corner->GetComponent<Engine::RectTransform>()->CanvasRect();
        EXPECT_LT(r.x + r.w, 540) << name << " lies in the lower-left quarter";
        EXPECT_GT(r.y, 960) << name;
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        loop->RunFor(0.6);
        EXPECT_TRUE(page->activeInHierarchy()) << name << " opens the pay table";
        Engine::UiInput::PushKey(Engine::UiKey::Escape);
        loop->RunFor(0.5);
        EXPECT_FALSE(page->activeInHierarchy()) << "the back key closes it";
    }
}

} // namespace
