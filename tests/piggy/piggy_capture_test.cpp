// The piggy bank's popup over machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/boot_fixture.h"

#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "piggy/piggy_bank_new_controller.h"
#include "piggy/piggy_celebration.h"
#include "slot/slot_controller.h"
#include "ui/popup_factory.h"

#include <cstdlib>

namespace {

// Boots the game without a service, opens machine 1 and draws on demand into an off-screen
// display. The checks cover popup state and that a picture was written; nothing compares the
// pictures themselves.
class PiggyCapture : public BootTest
{
protected:
    // The loop goes first, while the screen and display it may still reach exist. The screen goes
    // before the display because it was built on the display's render device.
    ~PiggyCapture() override
    {
        loop.reset();
        screen.reset();
    }

    // Call this first in each test: it boots the game and creates the display and screen that
    // Capture uses. A failed ASSERT returns from this helper only.
    void OpenMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        // The slot appears before it is ready, so both are awaited, for at most 5 seconds.
        ASSERT_TRUE(loop->RunUntil(
            [] {
                return Vantor::SlotController::CurrentSlot() &&
                       Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0));
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        ASSERT_TRUE(display->ready());
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
        // Frames run without being drawn; Capture draws the one frame it needs, which keeps the
        // long frame runs cheap.
        screen->drawEveryFrame = false;
        loop->RunFrames(2);
    }

    // Draws the current frame if that hasn't happened yet, then writes it under the source tree,
    // so a run replaces the pictures there. The result is false when the file can't be written.
    bool Capture(const char* i_name)
    {
        const auto file = std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" / "screens" / i_name;
        screen->DrawIfNotDrawn();
        return display->renderDevice()->CapturePng(file);
    }

    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(PiggyCapture, AFullGoldBarWaitingForVouchers)
{
    OpenMachine1();
    // Without a service the boot loads no profile: a fresh one stands in.
    ASSERT_NE(SaveManager::instance(), nullptr);
    SaveManager::instance()->LoadSaveFromServer(std::make_unique<SaveObject>());
    PopupFactory* factory = PopupFactory::instance();
    ASSERT_NE(factory, nullptr);
    PiggyBankNewController* piggy = factory->piggyController();
    ASSERT_NE(piggy, nullptr) << "machine 1 holds the points piggy";
    ASSERT_TRUE(piggy->configured());

    PiggyBankSave& record = SaveManager::instance()->saveObject()->PiggyBankSave();
    record.od = true;
    // Taken from the controller and not written as a number, because the settings come from the
    // shipped sheet here and not from SmallPiggy.
    record.pib = piggy->maxPoints;
    record.axp = 64000;
    // The record was changed directly, behind the controller's back, so it has to be told to
    // redraw.
    piggy->UpdateVisualsExternally();
    factory->ShowPiggyBankMainMenu();
    loop->RunFrames(60);
    // Fatal, so that no picture is saved of a popup that didn't open.
    ASSERT_TRUE(factory->piggybankMain->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Capture("piggy-bank.png"));

    // With the vouchers in, the break; without a service the vault is unknown and only coins are paid.
    record.axp = 100000;
    // Shown again so the popup takes in the new voucher count; its yes button then leads to the
    // break menu.
    factory->ShowPiggyBankMainMenu();
    factory->piggybankMain->yesAction->onClick.Invoke();
    loop->RunFrames(60);
    ASSERT_TRUE(factory->piggyBreakMenu->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Capture("piggy-break-menu.png"));

    // The break itself: the broken piggy in its glow, and the coins on their way to the purse.
    factory->piggyBreakMenu->yesAction->onClick.Invoke();
    ASSERT_NE(piggy->celebration, nullptr);
    // The break doesn't have to begin within the click itself, so its start is awaited and the 0.7
    // seconds below count from there.
    ASSERT_TRUE(loop->RunUntil([&] { return piggy->celebration->breaking(); }, 2));
    loop->RunFor(0.7);
    EXPECT_TRUE(Capture("piggy-break.png"));
    // Waiting for the end proves the celebration finishes without further input and takes its
    // broken piggy out of the scene.
    EXPECT_TRUE(loop->RunUntil([&] { return !piggy->celebration->breaking(); }, 10));
    EXPECT_FALSE(Engine::GameObject::Find("PiggyBroken")) << "the moment ends by itself";
}

TEST_F(PiggyCapture, OfferwallVouchersLandingInThePiggy)
{
    OpenMachine1();
    SaveManager::instance()->LoadSaveFromServer(std::make_unique<SaveObject>());
    PiggyBankNewController* piggy = PopupFactory::instance()->piggyController();
    ASSERT_NE(piggy, nullptr);
    ASSERT_NE(piggy->celebration, nullptr);
    SaveManager::instance()->saveObject()->PiggyBankSave().od = true;
    SaveManager::instance()->saveObject()->PiggyBankSave().axp = 9000; // collected just now
    piggy->UpdateVisualsExternally();
    // Plays the landing directly with the amount already in the record; no offerwall takes part.
    piggy->celebration->VouchersLanded(9000);
    // Stops partway, while the vouchers are still on their way.
    loop->RunFor(0.6);
    EXPECT_TRUE(Capture("piggy-vouchers-landing.png"));
}

TEST_F(PiggyCapture, TappingTheIconOnMachine1OpensTheOnboardingPopup)
{
    OpenMachine1();
    SaveManager::instance()->LoadSaveFromServer(std::make_unique<SaveObject>());
    PopupFactory* factory = PopupFactory::instance();
    Engine::GameObject* icon = Engine::GameObject::Find("PiggyButton");
    ASSERT_NE(icon, nullptr);
    const Engine::RectF r = icon->GetComponent<Engine::RectTransform>()->CanvasRect();
    // The middle of the icon's canvas rectangle: x 400 and width 100 give 450.
    const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
    // Down and up at the same point go through the real input path, so this also fails if
    // something covers the icon, which invoking onClick directly would miss.
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
    loop->RunFrames(2);
    // The profile is fresh, so the tap must lead to the first-time popup and not the main one.
    // Both are checked before the longer run that only serves the picture.
    EXPECT_TRUE(factory->piggyBankFirstPopup->gameObject()->activeInHierarchy());
    EXPECT_FALSE(factory->piggybankMain->gameObject()->activeInHierarchy());
    loop->RunFrames(60);
    EXPECT_TRUE(Capture("piggy-onboarding.png"));
}

} // namespace
