// The rotating bonus display on the manual clock.
#include "../engine/engine_test_fixture.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "timed_bonus/bonus_timer_system.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The tests follow a display that waits, shows one bonus from its list with a countdown, and then
// waits again. The fixture builds three complete entries with a pause of 10 seconds and a showing
// time of 5, and the tests step the clock to just before or after those limits. Which entry gets
// shown isn't assumed; it is read from bonusActiveID or counted with Shown().
class BonusTimerSystemTest : public EngineTest
{
protected:
    BonusTimerSystemTest()
    {
        display = GameObject::Create("Display")->AddComponent<BonusTimerSystem>();
        display->intervalBetweenBonuses = 10;
        for (int i = 0; i < 3; ++i) {
            TimedBonuses entry;
            entry.rootObject = GameObject::Create("Bonus");
            entry.window = GameObject::Create("Window");
            entry._bonusButton = entry.rootObject->AddComponent<Button>();
            entry.getNowAddButton = GameObject::Create("GetNow")->AddComponent<Button>();
            entry._bonusTimer = GameObject::Create("Timer")->AddComponent<Label>();
            entry.spineAnimation = GameObject::Create("Animation")->AddComponent<RectTransform>();
            entry.activeFor = 5;
            display->timedBonusList.push_back(entry);
        }
    }

    int Shown()
    {
        int shown = 0;
        for (const TimedBonuses& entry : display->timedBonusList)
            shown += entry.rootObject->activeSelf() ? 1 : 0;
        return shown;
    }

    BonusTimerSystem* display = nullptr;
};

} // namespace

TEST_F(BonusTimerSystemTest, ShowsOneBonusAfterThePauseCountsItDownAndStartsAgain)
{
    loop->RunFrames(1);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(display->bonusActiveID, BonusTimerSystem::noBonus);
    loop->RunFor(10.05);
    ASSERT_TRUE(display->isBonusActive);
    EXPECT_EQ(Shown(), 1);
    // The reference stays valid because the list isn't changed after the fixture has filled it.
    const TimedBonuses& active = display->timedBonusList[static_cast<size_t>(display->bonusActiveID)];
    EXPECT_TRUE(active.rootObject->activeSelf());
    // Two of the five seconds pass, which leaves the 3 on the timer.
    loop->RunFor(2.0);
    EXPECT_EQ(active._bonusTimer->text, "3");
    active._bonusButton->onClick.Invoke();
    EXPECT_TRUE(active.window->activeSelf());

    // The five seconds are now used up. The bonus is no longer active, but its objects are hidden
    // only when the next cycle begins.
    loop->RunFor(3.0);
    EXPECT_FALSE(display->isBonusActive);
    EXPECT_EQ(active._bonusTimer->text, "0");
    loop->RunFor(1.0);
    EXPECT_EQ(Shown(), 0) << "the next cycle hides everything again";
    EXPECT_FALSE(active.window->activeSelf());
}

TEST_F(BonusTimerSystemTest, GetNowRestartsTheCycleSoOnlyOneRuns)
{
    // The bonus has been up for about two of its five seconds, so the restart has a running
    // countdown to stop.
    loop->RunFor(12.05);
    ASSERT_TRUE(display->isBonusActive);
    display->timedBonusList[0].getNowAddButton->onClick.Invoke();
    EXPECT_FALSE(display->isBonusActive);
    EXPECT_EQ(Shown(), 0);
    // The new pause lasts a full 10 seconds from the click: nothing shows at 9.9, and exactly one
    // bonus shows at 10.1.
    loop->RunFor(9.9);
    EXPECT_EQ(Shown(), 0) << "the old countdown and display are gone";
    loop->RunFor(0.2);
    EXPECT_EQ(Shown(), 1);
}
