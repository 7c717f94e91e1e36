// The developers' panels on a headless engine: the hidden panel's taps and the identity it shows, the
// cheat panel hiding itself, its id, balances and reset, and the sample sheet loader.
#include "../core/boot_fixture.h"
#include "../engine/engine_test_fixture.h"

#include "analytics/tracking_manager.h"
#include "config/app_settings.h"
#include "debug/cheat_menu.h"
#include "debug/debug_menu.h"
#include "debug/debug_panels_layout.h"
#include "debug/load_csv_example.h"
#include "engine/device_screen.h"
#include "engine/game_object.h"
#include "engine/memory_preferences_store.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"

namespace {

using Engine::GameObject;

// Gives each test in-memory preferences and an empty clipboard, so that neither the machine's
// stored values nor an earlier test's copy can decide a result. Panels and services are built by
// hand, through MakeDebugMenu and LogIn.
class DebugPanelsTest : public EngineTest
{
protected:
    DebugPanelsTest()
    {
        Engine::PlayerPrefs::Use(std::make_unique<Engine::MemoryPreferencesStore>());
        Engine::DeviceScreen::SetClipboardText("");
    }
    // The loop and its objects go first, while the in-memory store is still installed for whatever
    // they touch on the way down. The store is removed after that.
    ~DebugPanelsTest() override
    {
        loop.reset();
        Engine::PlayerPrefs::Use(nullptr);
    }

    DebugMenu* MakeDebugMenu()
    {
        // The area and the panel are built between BeginConstruction and EndConstruction, so the
        // tree is complete when construction closes.
        runtime().BeginConstruction();
        GameObject* area = GameObject::Create("DebugArea");
        area->AddComponent<Engine::RectTransform>();
        DebugMenu* menu = BuildDebugMenu(area, Engine::Color::Black());
        runtime().EndConstruction();
        return menu;
    }

    // The services as they stand once the player is logged in, without their start-up routines.
    void LogIn(const std::string& i_userId)
    {
        runtime().BeginConstruction();
        auto* saves = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        auto* online = GameObject::Create("OnlineManager")->AddComponent<OnlineManager>();
        // Disabled before construction ends, which keeps the manager's own login routine from
        // running; the test sets its SDK and state itself below.
        online->SetEnabled(false);
        runtime().EndConstruction();
        auto profile = std::make_unique<SaveObject>();
        // A recognisable balance: the cheat panel has to show it as "AdjoeXP 7".
        profile->PiggyBankSave().AdjoeXP() = 7;
        saves->LoadSaveFromServer(std::move(profile));
        Online::ApiKeys keys;
        keys.version = "2.3.4";
        online->onlineSdk = std::make_unique<Online::OnlineSdk>(i_userId, "", keys);
        // Comes after the save and the SDK are in place, because code that sees LoggedIn may read
        // both.
        online->SetState(OnlineState::LoggedIn);
    }

    // Invokes the click event itself, so taps still reach the menu after the cover has been
    // hidden. The eleventh tap and later ones depend on that.
    static void Tap(DebugMenu* i_menu, int i_times)
    {
        auto* cover = i_menu->coverRef->GetComponent<Engine::Button>();
        for (int tap = 0; tap < i_times; ++tap)
            cover->onClick.Invoke();
    }
};

TEST_F(DebugPanelsTest, TheTenthTapUncoversThePanel)
{
    DebugMenu* menu = MakeDebugMenu();
    Tap(menu, 9);
    EXPECT_TRUE(menu->coverRef->activeSelf()) << "nine taps leave it covered";
    EXPECT_FALSE(menu->uuidTextRef->gameObject()->activeSelf());
    Tap(menu, 1);
    EXPECT_FALSE(menu->coverRef->activeSelf());
    EXPECT_TRUE(menu->uuidTextRef->gameObject()->activeSelf());

    // With these five the button has been invoked 15 times. The counter stands at 11, so one tap
    // past the tenth was counted and the last four were not.
    Tap(menu, 5);
    EXPECT_EQ(menu->tapsCounter, 11) << "taps after the eleventh are not counted";
}

TEST_F(DebugPanelsTest, ShowsAndCopiesTheUserIdOnceLoggedIn)
{
    DebugMenu* menu = MakeDebugMenu();
    // Several frames without a login: the panel has to put up with the managers not existing yet.
    loop->RunFrames(3);
    EXPECT_EQ(menu->uuidTextRef->text, "");
    menu->CopyUserId();
    EXPECT_EQ(Engine::DeviceScreen::clipboardText(), "") << "nothing to copy before the login";

    LogIn("3f2a9c0e-player");
    // The panel was built before the services, so it must pick up the id and the version by itself
    // during these frames.
    loop->RunFrames(2);
    EXPECT_EQ(menu->uuidTextRef->text, "3f2a9c0e-player");
    EXPECT_EQ(menu->buildVersionRef->text, "2.3.4");
    menu->CopyUserId();
    EXPECT_EQ(Engine::DeviceScreen::clipboardText(), "3f2a9c0e-player");
}

TEST_F(DebugPanelsTest, TheCheatPanelHidesWhenItStartsAndShowsWhatIsKnown)
{
    runtime().BeginConstruction();
    GameObject* canvas = GameObject::Create("PopupCanvas");
    canvas->AddComponent<Engine::RectTransform>()->Stretch();
    CheatMenu* cheats = BuildCheatMenu(canvas);
    runtime().EndConstruction();
    // The first frame runs the panel's start, and that is where it hides itself.
    loop->RunFrames(1);
    EXPECT_FALSE(cheats->gameObject()->activeSelf()) << "placed active, hidden as soon as it starts";

    // The managers come to life only after the panel has started, so the values it shows must be
    // read when it is opened and not kept from its start.
    LogIn("player-9");
    ShowCheatMenu(cheats);
    loop->RunFrames(1);
    EXPECT_TRUE(cheats->gameObject()->activeSelf());
    EXPECT_EQ(cheats->vouchersDisplay->text, "Vault unknown")
        << "not initialised: no refresh, no balance yet";
    EXPECT_EQ(cheats->walletDisplay->text, "Wallet unknown");
    EXPECT_EQ(cheats->adjoeXPDisplay->text, "AdjoeXP 7");

    // The player is logged in as "player-9", yet the panel reports no id: it copies the tracking
    // manager's user id, not the one of the online SDK.
    cheats->CopyUserID();
    EXPECT_EQ(cheats->displayId->text, "Id is NULL") << "no attribution user id yet";
    runtime().BeginConstruction();
    auto* tracking = GameObject::Create("TrackingManager")->AddComponent<TrackingManager>();
    // Disabled before construction ends, so that no tracking start-up runs and the id assigned
    // below stays as set.
    tracking->SetEnabled(false);
    runtime().EndConstruction();
    tracking->userId = "attributed-1";
    cheats->CopyUserID();
    EXPECT_EQ(cheats->displayId->text, "attributed-1");
    EXPECT_EQ(Engine::DeviceScreen::clipboardText(), "attributed-1");

    // One integer and one string key, so that the reset is seen to remove both kinds.
    Engine::PlayerPrefs::SetInt("vt_slot_coins", 500);
    Engine::PlayerPrefs::SetString("preferredLocale", "DE");
    cheats->ResetProgress();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("vt_slot_coins"));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("preferredLocale"));
}

// Uses the boot fixture in place of the engine one, because the loader needs sheet files on disk
// and a scene to start in.
class LoadCsvExampleTest : public BootTest
{
};

TEST_F(LoadCsvExampleTest, FinishesOnceEverySheetHasReportedAMissingOneToo)
{
    WriteShippedSheets();
    // The entries are filled in while the scene is being built, so the list is there before the
    // loader starts. The number 9 only has to match the one passed to Start below.
    loop->runtime().RegisterScene(9, "Sample", [](Engine::Scene& i_scene) {
        i_scene.CreateObject("Loader")->AddComponent<LoadCsvExample>()->csvEntries = {"General", "Bonus",
                                                                                      "NoSuchSheet"};
    });
    loop->Start(9);
    auto* loader = runtime().FindObject("Loader")->GetComponent<LoadCsvExample>();
    // Starting the scene does not finish the loading; it goes on over later frames, so the test
    // runs the loop until the flag rises, for at most 2 s.
    EXPECT_FALSE(loader->loadingFinished);
    ASSERT_TRUE(loop->RunUntil([loader] { return loader->loadingFinished; }, 2.0));
    EXPECT_TRUE(loader->csvLoaded);
    // Three reports for three entries: the missing sheet is counted like the two real ones,
    // otherwise loadingFinished would stay false.
    EXPECT_EQ(loader->reportedCount(), 3);
    EXPECT_FALSE(CSVLoader::GetCsvSheet("General")->empty());
}

} // namespace
