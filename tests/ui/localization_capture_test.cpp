// Machine 1 in Spanish, drawn headless and written to docs/screens/ to look at.
#include "../core/boot_fixture.h"

#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/player_prefs.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/ui/label.h"
#include "slot/slot_controller.h"
#include "ui/localization_manager.h"
#include "ui/localized_text.h"
#include "ui/settings_sub_menu.h"
#include "engine/ui/button.h"

#include <cstdlib>

namespace {

// Boots the game with the shipped translations and, once a test asks for it, draws it on a
// headless display. The display is made by the tests and not by the fixture, so text can be
// checked before any drawing is set up.
class LocalizedMachine : public BootTest
{
protected:
    ~LocalizedMachine() override
    {
        // The order matters: the loop goes first, then the screen, and the display only afterwards
        // as a member, so the render device outlives the screen that draws on it.
        loop.reset();
        screen.reset();
        // The preference outlives the loop, so it is removed to keep the next boot from starting
        // in this test's language.
        Engine::PlayerPrefs::DeleteKey("preferredLocale");
    }

    void CopyTranslations()
    {
        const auto shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets" / "Data";
        std::filesystem::create_directories(sheets / "Data");
        // copy_file without options fails when the target exists, so this can run only once per
        // sheets directory. It has to come before StartBoot so that the boot finds the files.
        for (const char* file : {"Localization.csv", "LocalizationBinary.bytes"})
            std::filesystem::copy_file(shipped / file, sheets / "Data" / file);
    }

    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(LocalizedMachine, Machine1InSpanishHasEveryTextAndIsCaptured)
{
    // Set before the boot, because this test checks that the saved locale is picked up at start,
    // with no call to ChangeLocale.
    Engine::PlayerPrefs::SetString("preferredLocale", "ES");
    WriteShippedSheets();
    CopyTranslations();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] { return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready(); }, 5.0));
    ASSERT_TRUE(LocalizationManager::exists());
    ASSERT_TRUE(LocalizationManager::instance()->localizationManagerLoaded);

    Engine::GameObject* maxBet = runtime().FindObject("MaxBetButton");
    ASSERT_NE(maxBet, nullptr);
    EXPECT_EQ(maxBet->GetComponentInChildren<Engine::Label>()->text, "APUESTA MÁX.");

    // Every localized label of the machine and of the popups (inactive ones too) has a Spanish text.
    size_t localized = 0;
    for (Engine::GameObject* root : runtime().RootObjects())
        for (LocalizedText* text : root->GetComponentsInChildren<LocalizedText>(true)) {
            // Counted before the optional texts are skipped, so the total covers every localized
            // label found.
            ++localized;
            // A text keyed by its English words keeps them where the sheet has no row; the layout check judges it.
            if (text->optional && !LocalizationManager::instance()->Has(text->textId)) continue;
            const std::string shown = LocalizationManager::instance()->GetString(text->textId);
            // A leading '[' marks an id for which the sheet has no text.
            EXPECT_NE(shown.front(), '[') << text->textId;
        }
    // Keeps the loop above from passing merely because it found few labels or none.
    EXPECT_GT(localized, 20u);
    EXPECT_FALSE(Engine::Debug::HasLine("[Localization]")) << "no text is missing from the shipped sheet";

    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    // With drawing on every frame turned off, the frames below only advance the game.
    // DrawIfNotDrawn then draws the one picture that CapturePng writes, so it has to be called
    // first.
    screen->drawEveryFrame = false;
    loop->RunFrames(2);
    screen->DrawIfNotDrawn();
    EXPECT_TRUE(display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" / "screens" /
                                                    "machine1-es.png"));

    // The label is read with no frame in between: changing the locale must update texts already on
    // screen at once.
    LocalizationManager::instance()->ChangeLocale("EN-US");
    EXPECT_EQ(maxBet->GetComponentInChildren<Engine::Label>()->text, "MAX BET");
}

} // namespace

namespace {

// Machine 1 and the settings menu with its language list, in German and Spanish, to look at.
TEST_F(LocalizedMachine, MachineAndSettingsInGermanAndSpanishAreCaptured)
{
    WriteShippedSheets();
    CopyTranslations();
    StartBoot();
    ASSERT_TRUE(loop->RunUntil(
        [] { return Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready(); }, 5.0));
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    screen->drawEveryFrame = false;
    // Draws before saving, so each picture shows the state reached by the frames run just before
    // the call.
    const auto capture = [&](const std::string& i_name) {
        screen->DrawIfNotDrawn();
        EXPECT_TRUE(display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                        "screens" / i_name));
    };
    for (const char* language : {"DE", "ES"}) {
        LocalizationManager::instance()->ChangeLocale(language);
        // Lets the new texts settle into the layout before anything is drawn.
        loop->RunFrames(2);
        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        const std::string code = language == std::string("DE") ? "de" : "es";
        // Only German is taken here, since the Spanish machine picture comes from the test above.
        if (code == "de") capture("machine1-de.png");
        Engine::GameObject* settings = runtime().FindObject("SettingsButton");
        ASSERT_NE(settings, nullptr);
        settings->GetComponent<Engine::Button>()->onClick.Invoke();
        // Time for the menu to open, so the picture does not catch it halfway.
        loop->RunFor(0.8);
        capture("settings-menu-" + code + ".png");
        // The menu is closed again so that the next language starts from the bare machine and the
        // same button opens it afresh. The 0.6 s that follow let it leave the screen.
        for (Engine::GameObject* root : runtime().RootObjects())
            if (auto* menu = root->GetComponentInChildren<SettingsSubMenu>()) menu->DisableObject();
        loop->RunFor(0.6);
    }
}

} // namespace
