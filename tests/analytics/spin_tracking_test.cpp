// The spin button's reports on the real game scene: the player's first ten spins, and nothing at all when
// the scene has no tracking manager.
#include "../core/boot_fixture.h"

#include "analytics/tracking_manager.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "slot/slot_controller.h"

#include <algorithm>

namespace {

using Vantor::SlotController;

class SpinTracking : public BootTest
{
protected:
    // Preferences are cleared before and after each test, so nothing stored by an earlier one
    // changes the boot and nothing is left for a later one.
    SpinTracking() { Engine::PlayerPrefs::DeleteAll(); }
    ~SpinTracking() override { Engine::PlayerPrefs::DeleteAll(); }

    SlotController* EnterMachine()
    {
        WriteShippedSheets();
        StartBoot();
        loop->RunUntil([] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); },
                       5.0);
        SlotController* slot = SlotController::CurrentSlot();
        // Fatal assertions work only in functions returning void, so this one merely records the
        // failure. That is why callers assert the slot again before using it.
        EXPECT_TRUE(slot && slot->ready());
        // Offline the boot hands over no profile; the one the service would send.
        if (!SaveManager::exists() && SaveManager::instance())
            SaveManager::instance()->LoadSaveFromServer(
                std::make_unique<SaveObject>(*SaveObject::FromJson("{}")));
        return slot;
    }

    // A tap on the spin button, then the spin to its end.
    void SpinOnce(SlotController* i_slot)
    {
        Engine::GameObject* button = Engine::GameObject::Find("SpinButton");
        ASSERT_NE(button, nullptr);
        const Engine::RectF r = button->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::Vec2 center{r.x + r.w / 2, r.y + r.h / 2};
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        loop->RunFrames(1);
        // This returns at once if the tap started no spin. The tests notice that through their own
        // count of StartSpinEvent.
        ASSERT_TRUE(loop->RunUntil([i_slot] { return !i_slot->slotsRunned(); }, 15.0));
        loop->RunFor(1.0);
    }

    static TrackingSave& Milestones() { return SaveManager::instance()->saveObject()->trackingSave(); }

    // Picks the spin milestones out of the raw event texts, in cache order, and skips other ftue
    // events such as wins.
    static std::vector<std::string> SpinEvents()
    {
        std::vector<std::string> names;
        for (const std::string& text : TrackingManager::instance()->analyticsApi().EventCache()) {
            const size_t at = text.find(R"("event_name":"ftue.)");
            if (at == std::string::npos || text.find("_spin.user", at) == std::string::npos) continue;
            // The search text up to and including the quote before the name, "event_name":", is 14
            // characters long. The name therefore starts at at + 14 and runs to the next quote.
            const size_t start = at + 14;
            names.push_back(text.substr(start, text.find('"', start) - start));
        }
        return names;
    }
};

TEST_F(SpinTracking, TheFirstTenSpinsAreReportedInOrderAndNoMore)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    ASSERT_TRUE(TrackingManager::exists());
    ASSERT_TRUE(SaveManager::exists()) << "the game scene is entered with a profile";
    int started = 0;
    slot->StartSpinEvent.AddListener([&started] { ++started; });
    SpinOnce(slot);
    SpinOnce(slot);
    EXPECT_EQ(SpinEvents(), (std::vector<std::string>{"ftue.1st_spin.user", "ftue.2nd_spin.user"}));
    EXPECT_EQ(Milestones().ftueSpinNumber, 2);

    // Written straight into the save through the returned reference. The next spin is then the
    // 10th and the one after it the 11th, so four real spins are enough to reach the limit.
    Milestones().ftueSpinNumber = 9;
    SpinOnce(slot);
    SpinOnce(slot);
    const std::vector<std::string> names = SpinEvents();
    EXPECT_EQ(names.back(), "ftue.10th_spin.user");
    // Together with back() this rules out both another milestone after the 10th and a second
    // report of the 10th itself.
    EXPECT_EQ(std::count(names.begin(), names.end(), "ftue.10th_spin.user"), 1)
        << "the 11th spin is not reported";
    EXPECT_EQ(Milestones().ftueSpinNumber, 10);
    EXPECT_EQ(started, 4) << "every tap spun";
}

TEST_F(SpinTracking, ASceneWithoutTheTrackingManagerTracksNothing)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->ready());
    ASSERT_TRUE(TrackingManager::exists());
    Engine::Destroy(TrackingManager::instance()->gameObject());
    // Gives the destruction a frame to take effect before exists() is asked.
    loop->RunFrames(1);
    ASSERT_FALSE(TrackingManager::exists());
    int started = 0;
    slot->StartSpinEvent.AddListener([&started] { ++started; });
    SpinOnce(slot);
    // Shows that the tap did start a spin. Otherwise a counter still at 0 would prove nothing.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Milestones().ftueSpinNumber, 0) << "the spin ran untracked";
}

} // namespace
