// The debug panel at the bottom of the settings menu over machine 1, uncovered, and the cheat panel of a
// developer run, drawn headless and written to docs/screens/; a player's run has no cheat panel.
#include "../core/capture_fixture.h"

#include "debug/cheat_menu.h"
#include "debug/debug_menu.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "ui/settings_sub_menu.h"

namespace {

// Adds to the capture fixture what both tests need: entering machine 1 and finding its panels by
// type or its buttons by name.
class DebugPanelsCapture : public CaptureTest
{
protected:
    // The loop goes down while the developer flag still has the value the test ran with. Clearing
    // the flag afterwards keeps it from leaking into the next test of the same process, where a
    // player's run is expected.
    ~DebugPanelsCapture() override
    {
        loop.reset();
        SetDeveloperPanelsWanted(false);
    }

    void OpenMachine1() { ASSERT_TRUE(EnterMachine1()); }

    // Walks the root objects in turn and takes the first match. Passing true includes inactive
    // objects, which is how the cheat panel is found while it is still hidden. Gives null when no
    // root holds a T.
    template <class T> static T* Find()
    {
        for (Engine::GameObject* root : Engine::Runtime::Current()->RootObjects())
            if (auto* found = root->GetComponentInChildren<T>(true)) return found;
        return nullptr;
    }

    // Null both when no object has the name and when the object has no Button.
    static Engine::Button* ButtonNamed(const char* i_name)
    {
        Engine::GameObject* object = Engine::Runtime::Current()->FindObject(i_name);
        return object ? object->GetComponent<Engine::Button>() : nullptr;
    }
};

TEST_F(DebugPanelsCapture, TenTapsUnderTheLinksUncoverTheIdAndTheCheats)
{
    // Set before machine 1 is entered, because the cheat panel and its button belong to what that
    // entry builds.
    SetDeveloperPanelsWanted(true);
    OpenMachine1();
    ASSERT_TRUE(StartDrawing());

    // No service in the tests: the player is logged in by hand, as the online manager would.
    ASSERT_TRUE(OnlineManager::instance() && SaveManager::instance());
    SaveManager::instance()->LoadSaveFromServer(std::make_unique<SaveObject>());
    Online::ApiKeys keys;
    keys.version = "1.4.0";
    OnlineManager::instance()->onlineSdk =
        std::make_unique<Online::OnlineSdk>("6f1d2a7e-0c4b-4e1a-9d3f-2b8c5e7a9f10", "", keys);
    // The state changes last, so the save and the SDK are in place by the time the login shows.
    OnlineManager::instance()->SetState(OnlineState::LoggedIn);

    ButtonNamed("SettingsButton")->onClick.Invoke();
    loop->RunFor(0.6);
    DebugMenu* debug = Find<DebugMenu>();
    ASSERT_NE(debug, nullptr);
    // The clicks are invoked on the cover's button directly, without pointer input. Ten is the
    // number that uncovers the panel; nine leave it covered.
    for (int tap = 0; tap < 10; ++tap)
        debug->coverRef->GetComponent<Engine::Button>()->onClick.Invoke();
    loop->RunFrames(2);
    EXPECT_EQ(debug->uuidTextRef->text, "6f1d2a7e-0c4b-4e1a-9d3f-2b8c5e7a9f10");
    EXPECT_EQ(debug->buildVersionRef->text, "1.4.0");
    EXPECT_TRUE(Capture("debug-panel.png"));

    CheatMenu* cheats = Find<CheatMenu>();
    ASSERT_NE(cheats, nullptr);
    // The panel exists but has hidden itself, so the click on its button is what brings it up.
    EXPECT_FALSE(cheats->gameObject()->activeSelf());
    ButtonNamed("CheatsButton")->onClick.Invoke();
    loop->RunFrames(2);
    EXPECT_TRUE(cheats->gameObject()->activeSelf());
    EXPECT_TRUE(Capture("cheat-panel.png"));
}

TEST_F(DebugPanelsCapture, APlayersRunHasNoCheatPanel)
{
    OpenMachine1();
    // The settings menu's own panel is there without the developer flag; the cheat panel and the
    // button that opens it are both absent.
    EXPECT_NE(Find<DebugMenu>(), nullptr);
    EXPECT_EQ(Find<CheatMenu>(), nullptr);
    EXPECT_EQ(runtime().FindObject("CheatsButton"), nullptr);
}

} // namespace
