/*
 * Drives an idle manager on a headless loop and checks when it asks for the symbols' animation. A
 * fake target stores the game time of each request, and the tests compare those times with
 * 5-second marks, allowing a few frames of delay. Input and the spin flag are shared state outside
 * the fixture, so each activity that sets one also clears it.
 */
#include "core/game_settings.h"
#include "core/idle_manager.h"
#include "engine/debug.h"
#include "engine/headless/headless_loop.h"
#include "engine/input.h"
#include "engine/time.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

struct Machine : Component, IdleAnimationTarget
{
    std::vector<double> playedAt;
    void PlayVisibleSymbolsAnimationOnce() override { playedAt.push_back(Time::timeAsDouble()); }
};

class IdleTest : public ::testing::Test
{
protected:
    IdleTest()
    {
        Debug::SetConsoleOutput(false);
        // Start runs this builder, which is what fills machine, so the registration has to come
        // first.
        loop.runtime().RegisterScene(1, "Game", [this](Scene& scene) {
            scene.CreateObject("GameSettings")->AddComponent<GameSettings>();
            GameObject* slot = scene.CreateObject("Slot");
            machine = slot->AddComponent<Machine>();
            slot->AddComponent<IdleManager>();
        });
        loop.Start(1);
    }
    HeadlessLoop loop;
    Machine* machine = nullptr;
};

} // namespace

TEST_F(IdleTest, PlaysEveryFiveSecondsWhileNothingHappens)
{
    // 16 s cover the marks at 5, 10 and 15 s with a second to spare for late frames, and end well
    // before a fourth at 20 s.
    loop.RunFor(16.0);
    ASSERT_EQ(machine->playedAt.size(), 3u);
    const double frame = loop.frameSeconds();
    for (size_t i = 0; i < machine->playedAt.size(); ++i) {
        // Strictly more than 5 s after the last activity: the first frame past each 5-second mark.
        EXPECT_GT(machine->playedAt[i], 5.0 * (i + 1) - 1e-6);
        // Each interval starts at the frame that ended the one before, so the delay adds up: two
        // frames are allowed at 5 s, four at 15 s.
        EXPECT_LT(machine->playedAt[i], 5.0 * (i + 1) + (i + 2) * frame);
    }
}

TEST_F(IdleTest, TouchesAndSpinsRestartTheInterval)
{
    struct Activity
    {
        const char* name;
        void (*begin)();
        void (*end)();
    };
    const Activity activities[] = {
        {"touch", [] { InputState s; s.touchCount = 1; Input::SetState(s); }, [] { Input::SetState({}); }},
        {"mouse", [] { InputState s; s.mouseButtons[0] = true; Input::SetState(s); }, [] { Input::SetState({}); }},
        {"key", [] { InputState s; s.keysHeld.insert(32); Input::SetState(s); }, [] { Input::SetState({}); }},
        {"spin", [] { GameSettings::instance()->SetIsSpinning(true); },
         [] { GameSettings::instance()->SetIsSpinning(false); }},
    };
    for (const Activity& activity : activities) {
        SCOPED_TRACE(activity.name);
        machine->playedAt.clear();
        activity.begin();
        // Two whole intervals, so a count that ran on during the activity would show up.
        loop.RunFor(10.0); // held: never idle
        EXPECT_TRUE(machine->playedAt.empty());
        activity.end();
        const double released = Time::timeAsDouble();
        loop.RunFor(5.5);
        ASSERT_EQ(machine->playedAt.size(), 1u);
        EXPECT_NEAR(machine->playedAt[0] - released, 5.0, 3 * loop.frameSeconds());
        // Stops about 6.5 s after the release, so the next activity begins in the middle of an
        // interval.
        loop.RunFor(1.0);
    }
}
