// The settings menu: opened from machine 1's top bar (drawn to docs/screens/), its switches acting on
// the slot kit's stored settings, the pay-table link of each scene and where its links lead.
#include "../core/boot_fixture.h"

#include "core/scene_index.h"
#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/player_prefs.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "slot/math/pay_line.h"
#include "slot/paytable/pay_table_pages.h"
#include "slot/paytable/pay_table_system.h"
#include "slot/settings_sub_menu_pay_table.h"
#include "slot/slot_controller.h"
#include "slot/sound/slot_sound_master.h"
#include "ui/settings_sub_menu_layout.h"

#include <cstdlib>

namespace {

using Phase = BasePopup::Phase;

// Drives the settings popup through its buttons, switches and slider while the tests step the
// loop, then checks popup phase, stored preferences and captured log lines. SettingsMenuTest boots
// the whole game and finds the menu and its button by searching the root objects.
// SettingsMenuScenes builds one menu alone in a scene whose name the test picks, as the pay-table
// link depends on that name. Tests that save a picture create the display and screen only after
// the machine is ready, and the frames up to the capture run without drawing. The row rules of the
// pay-table page are checked on a plain list of lines, without an engine.
class SettingsMenuTest : public BootTest
{
protected:
    SettingsMenuTest()
    {
        // Links must not reach a real desktop from the tests.
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (const char* value = std::getenv(variable)) {
                // The value is copied into a string before unsetenv, because the pointer from
                // getenv may not stay valid once the environment changes.
                saved.emplace_back(variable, value);
                ::unsetenv(variable);
            }
        Engine::Debug::ClearCaptured();
    }
    ~SettingsMenuTest() override
    {
        // The loop belongs to a base class and would otherwise be destroyed after the members
        // here. It goes first, then the screen, while the display whose render device the screen
        // was built on still exists.
        loop.reset();
        screen.reset();
        // Removes what the tests store, such as a volume of 0.75, so that a later test can again
        // expect the defaults (sound on, music off, volume 0.4).
        for (const char* key : {"vt_soundon", "vt_musicon", "vt_volume"})
            Engine::PlayerPrefs::DeleteKey(key);
        // Only variables that were set at the start are in the list, so one that was absent stays
        // absent.
        for (const auto& [variable, value] : saved)
            ::setenv(variable.c_str(), value.c_str(), 1);
    }

    // Returns once the current slot reports ready. A failed ASSERT in a helper leaves only the
    // helper: the calling test goes on, which is why the tests check their pointers again.
    void OpenMachine1()
    {
        WriteShippedSheets();
        StartBoot();
        ASSERT_TRUE(loop->RunUntil(
            [] {
                return Vantor::SlotController::CurrentSlot() &&
                       Vantor::SlotController::CurrentSlot()->ready();
            },
            5.0));
    }

    // The true argument takes inactive objects into the search. The tests need that, as they fetch
    // the menu before it has been opened. Gives null when no root holds a menu.
    static SettingsSubMenu* Menu()
    {
        for (Engine::GameObject* root : Engine::Runtime::Current()->RootObjects())
            if (auto* menu = root->GetComponentInChildren<SettingsSubMenu>(true)) return menu;
        return nullptr;
    }

    // The first root with a child of this name decides: its Button is returned, and later roots
    // are not searched.
    static Engine::Button* SettingsButton()
    {
        for (Engine::GameObject* root : Engine::Runtime::Current()->RootObjects())
            if (Engine::GameObject* found = root->FindChild("SettingsButton"))
                return found->GetComponent<Engine::Button>();
        return nullptr;
    }

    std::vector<std::pair<std::string, std::string>> saved;
    // Declared before the screen so that it is destroyed after it, members being destroyed in
    // reverse order.
    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};

TEST_F(SettingsMenuTest, OpensFromTheTopBarOverMachine1)
{
    OpenMachine1();
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    // The video driver is named before the display is built. The 0 passed to setenv keeps a driver
    // that the environment already chose.
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    // Frames run without drawing from here on, so DrawIfNotDrawn must come before the capture.
    screen->drawEveryFrame = false;

    Engine::Button* button = SettingsButton();
    ASSERT_NE(button, nullptr);
    SettingsSubMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->gameObject()->activeSelf()) << "hidden until asked for";

    // Fires the click event directly, so this does not test whether a pointer could hit the
    // button.
    button->onClick.Invoke();
    loop->RunFor(0.6);
    EXPECT_EQ(menu->phase(), Phase::Shown);
    EXPECT_TRUE(menu->soundToggle->isOn()) << "shows the stored settings: sound on by default";
    EXPECT_FALSE(menu->musicToggle->isOn());
    EXPECT_FLOAT_EQ(menu->volumeSlider->value(), 0.4f);
    screen->DrawIfNotDrawn();
    // Writes into the source tree: each run replaces the picture in the docs.
    EXPECT_TRUE(display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                    "screens" / "settings-menu.png"));

    // Closing only deactivates the menu. The same pointer is used after the second opening, so the
    // object has to survive being closed.
    menu->closeButton->onClick.Invoke();
    loop->RunFor(0.4);
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    button->onClick.Invoke();
    loop->RunFor(0.6);
    EXPECT_EQ(menu->phase(), Phase::Shown) << "the menu opens again after closing";
}

TEST_F(SettingsMenuTest, ItsSwitchesChangeTheStoredSoundSettings)
{
    OpenMachine1();
    SettingsSubMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    SettingsButton()->onClick.Invoke();
    loop->RunFor(0.6);

    // Both switches are set to the opposite of their defaults, so the checks below cannot pass if
    // a switch does nothing.
    menu->soundToggle->SetIsOn(false);
    menu->musicToggle->SetIsOn(true);
    menu->volumeSlider->SetValue(0.75f);
    const Vantor::SoundMaster* master = Vantor::SoundMaster::Instance();
    ASSERT_NE(master, nullptr);
    EXPECT_FALSE(master->SoundOn);
    EXPECT_TRUE(master->MusicOn);
    // The fallback is the opposite of the expected value: were the key never written, GetInt would
    // return 1 and the check would fail. The music line does the same with 0.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_soundon", 1), 0);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("vt_musicon", 0), 1);
    EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat("vt_volume", 0), 0.75f);

    // Opened again, it shows what is stored now.
    menu->DisableObject();
    loop->RunFor(0.4);
    // Makes the switch disagree with the stored 0 without telling its listeners. It can only be
    // off again below if opening the menu reads the stored setting anew.
    menu->soundToggle->SetIsOnWithoutNotify(true);
    SettingsButton()->onClick.Invoke();
    loop->RunFrames(1);
    EXPECT_FALSE(menu->soundToggle->isOn());
}

// A menu in a scene of the given name, with a pay-table link.
class SettingsMenuScenes : public BootTest
{
protected:
    // Registers and starts a scene that holds only a canvas and the menu, then opens the menu on
    // that canvas. The result is a static because the lambda captures nothing and still has to
    // write it; the pointer from an earlier call must not be used after ResetWorld.
    SettingsSubMenu* MenuIn(const char* i_sceneName)
    {
        static SettingsSubMenu* built = nullptr;
        runtime().RegisterScene(7, i_sceneName, [](Engine::Scene& i_scene) {
            Engine::GameObject* canvas = i_scene.CreateObject("PopupCanvas");
            canvas->AddComponent<Engine::RectTransform>()->Stretch();
            canvas->AddComponent<Engine::Canvas>();
            SettingsLinks links;
            // Only the identifier is set. The addresses checked by the tests come from the
            // defaults of SettingsLinks.
            links.packageIdentifier = "app.reelvault.game";
            built = BuildSettingsSubMenu(canvas, links, [] {});
        });
        loop->Start(7);
        built->Open(built->gameObject()->parent()->GetComponent<Engine::Canvas>());
        loop->RunFrames(2);
        return built;
    }
};

TEST_F(SettingsMenuScenes, HidesThePayTableLinkOnlyOnTheMainMachine)
{
    for (const auto& [scene, shown] : {std::pair{"MainMenu", false}, std::pair{"Gameplay", true}}) {
        // Both passes register scene number 7, so the world is reset before each one.
        ResetWorld();
        SettingsSubMenu* menu = MenuIn(scene);
        ASSERT_NE(menu->payTableButton, nullptr);
        EXPECT_EQ(menu->payTableButton->activeSelf(), shown) << scene;
    }
}

TEST_F(SettingsMenuScenes, LinksLeadToTheConfiguredAddresses)
{
    SettingsSubMenu* menu = MenuIn("Gameplay");
    EXPECT_EQ(menu->ContactAddress(), "mailto:support@reelvault.app");
    // The package identifier becomes the last part of the path with .app added, which is why the
    // address ends in game.app.
    EXPECT_EQ(menu->TermsOfServiceAddress(), "https://legal.reelvault.app/terms/app.reelvault.game.app");

    // Without a desktop (these tests) the address is logged instead of opened.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // This fixture does not clear the display variables as SettingsMenuTest does, so the call
        // is made only where no desktop could open the address.
        menu->TermsOfService();
        EXPECT_TRUE(Engine::Debug::HasLine("https://legal.reelvault.app/terms/app.reelvault.game.app"));
    }
    menu->links.packageIdentifier.clear();
    // Clears the line logged above, so the next check can only match what the call without an
    // identifier logs.
    Engine::Debug::ClearCaptured();
    menu->TermsOfService();
    EXPECT_TRUE(Engine::Debug::HasLine("no package identifier"));
    menu->links.privacyPolicyAddress = "javascript:alert(1)";
    menu->PrivacyPolicy();
    EXPECT_TRUE(Engine::Debug::HasLine("Refused to open"));
}

} // namespace

namespace {

TEST(PayTablePage, RowsHoldThreeFourAndFiveOfEachSymbolOnly)
{
    const auto line = [](std::array<int, 5> i_cells, int i_pay) {
        Vantor::PayLine payLine;
        payLine.line = i_cells;
        payLine.pay = i_pay;
        return payLine;
    };
    // The scatter pays anywhere, a wild in the middle is not five of a kind, two of a kind has no column
    // and a line with a gap is not read from the left: none of those makes a row.
    const std::vector<Vantor::PayLine> table = {
        line({0, 0, 0, 0, 0}, 100),  line({0, 0, 0, 0, -1}, 30),     line({0, 0, 0, -1, -1}, 10),
        line({1, 1, 1, -1, -1}, 5),  line({10, 10, 10, -1, -1}, 50), line({0, 6, 0, 0, 0}, 80),
        line({2, 2, -1, -1, -1}, 2), line({3, 3, 3, -1, 3}, 9),
    };
    // The 10 names the scatter, so the line of three 10s paying 50 makes no row. Of the eight
    // lines four count: three for symbol 0 and one for symbol 1.
    const std::vector<PayTablePage::Row> rows = PayTablePage::RowsOf(table, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].symbol, 0);
    // Pays are placed by the number of matching symbols less three: 10 for three, 30 for four and
    // 100 for five, although the table lists them the other way round.
    EXPECT_EQ((std::array<int, 3>{rows[0].pays[0], rows[0].pays[1], rows[0].pays[2]}),
              (std::array<int, 3>{10, 30, 100}));
    EXPECT_EQ(rows[1].symbol, 1);
    // Symbol 1 has only a line of three, so its places for four and five stay 0.
    EXPECT_EQ((std::array<int, 3>{rows[1].pays[0], rows[1].pays[1], rows[1].pays[2]}),
              (std::array<int, 3>{5, 0, 0}));
}

TEST_F(SettingsMenuTest, Machine2OpensItsPayTableFromTheMenu)
{
    OpenMachine1();
    Engine::SceneManager::LoadScene(static_cast<int>(SceneIndex::Gameplay));
    ASSERT_TRUE(loop->RunUntil(
        [] {
            // The scene name is part of the condition because machine 1's slot was already ready
            // and could end the wait before the new scene is active.
            return Engine::SceneManager::GetActiveSceneName() == "Gameplay" &&
                   Vantor::SlotController::CurrentSlot() && Vantor::SlotController::CurrentSlot()->ready();
        },
        5.0));
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
    display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
    ASSERT_TRUE(display->ready());
    screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
    screen->drawEveryFrame = false;

    SettingsButton()->onClick.Invoke();
    loop->RunFor(0.6);
    // Looked up only now, after the scene change, so that it is the menu of machine 2's scene.
    SettingsSubMenu* menu = Menu();
    ASSERT_NE(menu->payTableButton, nullptr);
    ASSERT_TRUE(menu->payTableButton->activeSelf()) << "shown beside machine 2";
    menu->payTableButton->GetComponent<Engine::Button>()->onClick.Invoke();
    loop->RunFor(0.6);
    ASSERT_TRUE(Vantor::PayTable_System::exists());
    Vantor::PayTable_System* payTable = Vantor::PayTable_System::instance();
    ASSERT_TRUE(payTable->IsShown());
    // The window sits on the first child, while the component holding the pages is on the pay
    // table's own object.
    EXPECT_EQ(payTable->gameObject()->GetChild(0)->GetComponent<Vantor::PayTableWindow>()->phase(), Phase::Shown);
    auto* pages = payTable->gameObject()->GetComponent<Vantor::PayTablePages>();
    size_t rows = 0;
    // rfind at position 0 tests whether the name starts with "Row". The result adds 1 or 0, so
    // children with other names are not counted.
    for (size_t child = 0; child < pages->symbolsPage->childCount(); ++child)
        rows += pages->symbolsPage->GetChild(child)->name().rfind("Row", 0) == 0;
    EXPECT_EQ(rows, 11u) << "every symbol but the scatter pays on a line";
    screen->DrawIfNotDrawn();
    EXPECT_TRUE(display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                    "screens" / "pay-table.png"));
}

} // namespace
