/*
 * Steps a headless engine frame by frame and checks what tweens write, when they end and who may
 * stop them. A test makes a component, starts tweens that it owns, advances the loop by exact
 * amounts of time and then looks at the fields, the handles and the completion counters. Owner,
 * handle and loop are three separate ways for a tween to end early, and each has its own tests.
 * Many lambdas capture locals by reference, so their tweens must have ended, or the loop must not
 * run again, once those locals are gone.
 */
#include "engine/debug.h"
#include "engine/time.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

#include "engine_test_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::CancelMode;
using Engine::Color;
using Engine::CubicBezier;
using Engine::Ease;
using Engine::Field;
using Engine::Vec2;
using Engine::Vec3;

// Length of one step of the loop; the tests add or subtract it to stop just before or just after a
// deadline.
constexpr double kFrame = Engine::HeadlessLoop::kDefaultFrameSeconds;

// What a tween animates: plain fields on a component, so a destroyed owner takes them with it.
class Target : public Engine::Component
{
public:
    Vec3 position{};
    Vec2 point{};
    Vec3 scale{1, 1, 1};
    Color color = Color::White();
    float alpha = 1;
    int writes = 0;
};

// Adds a started clock and a target factory to the engine fixture, so that one frame run by a test
// is one full step of time.
class TweenTest : public EngineTest
{
protected:
    TweenTest()
    {
        // The first frame measures no time; start every test from a running clock.
        loop->RunFrames(1);
    }

    Target* MakeTarget(const std::string& i_name = "Target")
    {
        // The pointer is only borrowed: the component lives with its GameObject, and destroying
        // that object ends both.
        return Engine::GameObject::Create(i_name)->AddComponent<Target>();
    }
};

TEST_F(TweenTest, MoveToLandsExactlyOnItsTargetAtItsDuration)
{
    Target* target = MakeTarget();
    target->position = {0.1f, 0.2f, 0.3f};
    const Vec3 goal{10.7f, -3.3f, 0.9f};
    int completed = 0;
    auto tween =
        Engine::MoveTo(*target, Field(target->position), goal, 0.5f).OnComplete([&] { ++completed; });

    loop->RunFrames(1); // the frame it was made in has passed; this is its first step
    // The distance is 10.7 - 0.1 = 10.6, and one frame covers kFrame / 0.5 of it, as the tween is
    // linear unless SetEase says otherwise.
    EXPECT_NEAR(target->position.x, 0.1f + (10.6f * kFrame / 0.5), 1e-4);
    // With the frame already run this makes 0.5 - kFrame in total, so the tween is one step short
    // of its end.
    loop->RunFor(0.5 - 2 * kFrame);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_NE(target->position, goal);
    EXPECT_EQ(completed, 0);
    loop->RunFrames(1);
    // Compared without a tolerance: the last step has to give the goal itself, since a sum of
    // start and scaled difference could be off by a rounding error.
    EXPECT_EQ(target->position, goal);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(completed, 1);
    // Running on past the end shows that the callback does not fire a second time.
    loop->RunFor(1.0);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EveryKindEndsOnItsEndValueWhateverTheEase)
{
    Target* target = MakeTarget();
    for (Ease ease : Engine::AllEases()) {
        // Each ease starts from the same values, otherwise later rounds would begin at their goals
        // and prove nothing.
        target->position = {};
        target->point = {};
        target->scale = {1, 1, 1};
        target->color = Color::White();
        target->alpha = 1;
        float value = 0;
        Vec2 pathPoint{};
        Engine::MoveTo(*target, Field(target->position), {0.3f, 7.1f, -2.2f}, 0.37f).SetEase(ease);
        Engine::ScaleTo(*target, Field(target->scale), {1.35f, 1.35f, 1}, 0.29f).SetEase(ease);
        Engine::ColorTo(*target, Field(target->color), Color(0.1f, 0.2f, 0.3f, 0.7f), 0.41f).SetEase(ease);
        Engine::AlphaTo(*target, Field(target->alpha), 0.05f, 0.23f).SetEase(ease);
        Engine::TweenValue(*target, 3.3f, 250.7f, 0.5f, [&](float v) { value = v; }).SetEase(ease);
        const CubicBezier<Vec2> path{{10.1f, 20.3f}, {-7.7f, 100.9f}, {300.3f, -5.5f}, {540.7f, 960.3f}};
        Engine::MoveAlongPath(
            *target, [&](Vec2 p) { pathPoint = p; }, path, 0.61f)
            .SetEase(ease);
        // The durations differ, from 0.23 to 0.61, so the tweens end on different frames. The wait
        // must last until the final one is done, because two setters write to locals of this loop
        // body.
        loop->RunUntil([&] { return !Engine::IsTweening(*target); }, 1.0);
        SCOPED_TRACE(std::string(Engine::EaseName(ease)));
        EXPECT_EQ(target->position, Vec3(0.3f, 7.1f, -2.2f));
        EXPECT_EQ(target->scale, Vec3(1.35f, 1.35f, 1));
        EXPECT_EQ(target->color, Color(0.1f, 0.2f, 0.3f, 0.7f));
        EXPECT_EQ(target->alpha, 0.05f);
        EXPECT_EQ(value, 250.7f);
        EXPECT_EQ(pathPoint, path.end);
    }
}

TEST_F(TweenTest, BezierPathFollowsTheCurveFromStartToEnd)
{
    // At t = 0.5 the two inner points weigh 0.375 each and the end point 0.125, so y is 0.375 +
    // 0.375 = 0.75 and x is 0.375 + 0.125 = 0.5. At t = 0.25, x is 0.140625 + 0.015625 = 0.15625.
    const CubicBezier<Vec2> arch{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(arch.Evaluate(0), arch.start);
    EXPECT_EQ(arch.Evaluate(1), arch.end);
    EXPECT_NEAR(arch.Evaluate(0.5f).x, 0.5f, 1e-6);
    EXPECT_NEAR(arch.Evaluate(0.5f).y, 0.75f, 1e-6);
    EXPECT_NEAR(arch.Evaluate(0.25f).x, 0.15625f, 1e-6);

    Target* target = MakeTarget();
    const CubicBezier<Vec3> path{{0, 0, 0}, {0, 600, 0}, {400, 600, 0}, {400, 0, 5}};
    std::vector<Vec3> visited;
    Engine::MoveAlongPath(
        *target, [&](Vec3 p) { visited.push_back(p); }, path, 1.0f)
        .SetEase(Ease::InOutCirc);
    // Half of the duration of 1.0, where the path stands at its middle: x is 200 and y is 0.75 *
    // 600 = 450.
    loop->RunFor(0.5);
    ASSERT_FALSE(visited.empty());
    const Vec3 middle = path.Evaluate(0.5f); // InOutCirc is at 0.5 at half time
    EXPECT_NEAR(visited.back().x, middle.x, 0.01);
    EXPECT_NEAR(visited.back().y, middle.y, 0.01);
    loop->RunFor(0.6);
    EXPECT_EQ(visited.back(), path.end);
    // An arch, not the straight chord: the middle is lifted well above both ends.
    EXPECT_GT(middle.y, 400);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheDurationCountsFromItsEnd)
{
    Target* target = MakeTarget();
    std::vector<float> written;
    // A getter and setter pair in place of Field, so that the test can record each write and tell
    // when the first one comes.
    auto tween = Engine::AlphaTo(*target,
                                 {[&] { return target->alpha; },
                                  [&](float a) {
                                      target->alpha = a;
                                      written.push_back(a);
                                  }},
                                 0, 1.0f)
                     .SetDelay(0.5f);
    loop->RunFor(0.25);
    EXPECT_TRUE(written.empty());
    target->alpha = 0.5f; // the start is read when the delay runs out, not when the tween was made
    // Ends one frame after the delay, so the first write is only slightly below the new start of
    // 0.5; a start read at creation would give a value near 1.
    loop->RunFor(0.25 + kFrame);
    ASSERT_FALSE(written.empty());
    EXPECT_LE(written.front(), 0.5f);
    EXPECT_GT(written.front(), 0.49f);
    // Time so far adds up to 0.5 + 1.0 - kFrame, one step before the delay and the duration have
    // both passed.
    loop->RunFor(1.0 - 2 * kFrame);
    EXPECT_TRUE(tween.IsPlaying());
    loop->RunFrames(1);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(target->alpha, 0.0f);
}

TEST_F(TweenTest, ScaledTweensStopAtTimeScaleZeroAndUnscaledOnesGoOn)
{
    Target* target = MakeTarget();
    auto scaled = Engine::MoveTo(*target, Field(target->point), {100, 0}, 0.5f);
    auto unscaled = Engine::ScaleTo(*target, Field(target->scale), {2, 2, 2}, 0.5f).SetUnscaledTime();
    Engine::Time::SetTimeScale(0);
    loop->RunFor(1.0);
    EXPECT_EQ(target->point, Vec2(0, 0));
    EXPECT_TRUE(scaled.IsPlaying());
    EXPECT_EQ(target->scale, Vec3(2, 2, 2));
    EXPECT_FALSE(unscaled.IsPlaying());
    Engine::Time::SetTimeScale(1);
    // The stopped tween made no progress during the second at scale zero, so it still needs its
    // full 0.5.
    loop->RunFor(0.5 + kFrame);
    EXPECT_EQ(target->point, Vec2(100, 0));
}

TEST_F(TweenTest, CancelByObjectStopsOnlyThatObjectsTweens)
{
    // Both modes go through the same steps with fresh objects; only the values and callbacks of
    // the cancelled owner should differ.
    for (CancelMode mode : {CancelMode::Leave, CancelMode::Complete}) {
        Target* a = MakeTarget("A");
        Target* b = MakeTarget("B");
        Engine::GameObject* aObject = a->gameObject();
        int aDone = 0;
        int bDone = 0;
        Engine::MoveTo(*a, Field(a->point), {100, 100}, 1.0f).OnComplete([&] { ++aDone; });
        // With a delay of 2.0 this tween has not written anything by the time of the cancel at
        // 0.5, yet it has to be counted.
        Engine::AlphaTo(*a, Field(a->alpha), 0, 1.0f).SetDelay(2.0f).OnComplete([&] { ++aDone; });
        // Owned by A's object, not by A: a different owner.
        auto objectTween = Engine::ScaleTo(*aObject, Field(a->scale), {3, 3, 3}, 1.0f);
        Engine::MoveTo(*b, Field(b->point), {100, 100}, 1.0f).OnComplete([&] { ++bDone; });
        loop->RunFor(0.5);
        const Vec2 halfway = a->point;

        // The count is 2, the moving tween and the delayed one; the scale tween has the object as
        // its owner and goes on.
        EXPECT_EQ(Engine::CancelTweens(*a, mode), 2);
        EXPECT_FALSE(Engine::IsTweening(*a));
        EXPECT_TRUE(Engine::IsTweening(*b));
        EXPECT_TRUE(objectTween.IsPlaying());
        if (mode == CancelMode::Leave) {
            EXPECT_EQ(a->point, halfway);
            EXPECT_EQ(a->alpha, 1.0f);
            EXPECT_EQ(aDone, 0);
        } else {
            EXPECT_EQ(a->point, Vec2(100, 100));
            EXPECT_EQ(a->alpha, 0.0f); // still in its delay, it jumps to its end all the same
            EXPECT_EQ(aDone, 2);
        }
        EXPECT_EQ(Engine::CancelTweens(*a, mode), 0); // a second cancel finds nothing
        // 0.5 + 0.6 passes the duration of 1.0, so the tweens that were not cancelled reach their
        // ends.
        loop->RunFor(0.6);
        EXPECT_EQ(b->point, Vec2(100, 100));
        EXPECT_EQ(bDone, 1);
        EXPECT_EQ(a->scale, Vec3(3, 3, 3));
        EXPECT_EQ(aDone, mode == CancelMode::Leave ? 0 : 2);
    }
}

TEST_F(TweenTest, CancelThroughTheHandleIsSafeToRepeat)
{
    Target* target = MakeTarget();
    int completed = 0;
    auto tween =
        Engine::MoveTo(*target, Field(target->point), {10, 0}, 1.0f).OnComplete([&] { ++completed; });
    loop->RunFor(0.5);
    // The first call writes the end value and fires the callback; the two after it find a finished
    // tween and must change nothing.
    tween.Cancel(CancelMode::Complete);
    tween.Cancel(CancelMode::Complete);
    tween.Cancel();
    EXPECT_EQ(target->point, Vec2(10, 0));
    EXPECT_EQ(completed, 1);
    // A handle that refers to no tween answers as a finished one does, so code can cancel it or
    // wait for it without checking first.
    Engine::TweenHandle none;
    none.Cancel();
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_TRUE(none.Completion().IsCompleted());
}

TEST_F(TweenTest, DestroyedOwnerEndsItsTweensSilently)
{
    Target* target = MakeTarget();
    int writes = 0;
    int completed = 0;
    int elsewhere = 0;
    auto tween = Engine::TweenValue(*target, 0.0f, 1.0f, 1.0f, [&](float) { ++writes; }).OnComplete([&] {
        ++completed;
    });
    // Writes into the owner's memory, which goes at the end of the frame (ASan sees a late write).
    Engine::MoveTo(*target, Field(target->point), {9, 9}, 1.0f);
    // Taken while the tween plays, to show that a waiter is released even when the owner's
    // destruction ends the tween without calling OnComplete.
    auto completion = tween.Completion();
    loop->RunFor(0.25);
    const int before = writes;
    EXPECT_GT(before, 0);
    Engine::Destroy(target->gameObject());
    EXPECT_FALSE(tween.IsPlaying()); // at once, not at the end of the frame
    // A tween started just after the destruction must run normally, so clearing out the dead ones
    // may not disturb it.
    Engine::TweenValue(*MakeTarget("Other"), 0.0f, 1.0f, 0.1f, [&](float) { ++elsewhere; });
    loop->RunFor(1.5);
    EXPECT_EQ(writes, before);
    EXPECT_EQ(completed, 0);
    EXPECT_GT(elsewhere, 0);
    EXPECT_TRUE(completion.IsCompleted());
    // The short tween has run its 0.1 by now and the other two ended with their owner, which
    // leaves the system empty.
    EXPECT_EQ(Engine::TweenSystem::Current().activeCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweensWhileTheSystemAdvances)
{
    Target* target = MakeTarget();
    Target* other = MakeTarget("Other");
    Engine::TweenHandle second;
    // Made after the first, so it sits behind it in the system's list when the first one ends.
    Engine::TweenHandle later;
    // Runs while the system walks its tweens, and does three things to them at once: adds one,
    // cancels one that comes later, and completes one of another owner.
    Engine::MoveTo(*target, Field(target->point), {1, 0}, 0.2f).OnComplete([&] {
        second = Engine::MoveTo(*target, Field(target->point), {2, 0}, 0.2f);
        later.Cancel();
        Engine::CancelTweens(*other, CancelMode::Complete);
    });
    later = Engine::TweenValue(*target, 0.0f, 1.0f, 1.0f, [&](float) { ++target->writes; });
    Engine::ScaleTo(*other, Field(other->scale), {5, 5, 5}, 10.0f);
    loop->RunFor(0.2);
    // The callback has fired by now, so this count must stay as it is although the cancelled tween
    // had most of its time left.
    const int writesAtCancel = target->writes;
    EXPECT_EQ(target->point, Vec2(1, 0));
    EXPECT_EQ(other->scale, Vec3(5, 5, 5));
    EXPECT_FALSE(later.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    loop->RunFor(0.2 + kFrame);
    EXPECT_EQ(target->point, Vec2(2, 0));
    EXPECT_EQ(target->writes, writesAtCancel);

    // A setter that completes its own tween early: one more write of the end value, then silence.
    std::vector<float> seen;
    Engine::TweenHandle self;
    int selfDone = 0;
    // The setter captures self by reference because the handle is assigned only after TweenValue
    // returns. Completing writes 1.0 through this same setter, which calls Cancel again, so the
    // nested call has to do nothing.
    self = Engine::TweenValue(*target, 0.0f, 1.0f, 1.0f, [&](float v) {
               seen.push_back(v);
               if (v > 0.5f) self.Cancel(CancelMode::Complete);
           }).OnComplete([&] { ++selfDone; });
    loop->RunFor(1.0);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.back(), 1.0f);
    // The last value but one is the write that crossed 0.5 and asked for completion; the last is
    // the end value it caused.
    EXPECT_GT(seen[seen.size() - 2], 0.5f);
    EXPECT_EQ(selfDone, 1);
}

TEST_F(TweenTest, LoopsRestartOrPingPongAndCompleteAfterTheLastPlay)
{
    Target* target = MakeTarget();
    int restartDone = 0;
    int pingPongDone = 0;
    std::vector<float> restart;
    // Three plays of 0.5 end at 1.5, while the two plays of the ping-pong tween below end at 1.0.
    Engine::TweenValue(*target, 0.0f, 1.0f, 0.5f, [&](float v) { restart.push_back(v); })
        .SetLoops(3)
        .OnComplete([&] { ++restartDone; });
    Engine::AlphaTo(*target, Field(target->alpha), 0.0f, 0.5f)
        .SetLoops(2, Engine::LoopMode::PingPong)
        .SetEase(Ease::OutQuad)
        .OnComplete([&] { ++pingPongDone; });
    auto forever = Engine::MoveTo(*target, Field(target->point), {1, 1}, 0.1f).SetLoops(-1);

    loop->RunFor(0.5);
    // The first of the two ping-pong plays has reached its end value, and the second now leads
    // back to 1.
    EXPECT_EQ(target->alpha, 0.0f);
    loop->RunFor(0.25);
    EXPECT_GT(target->alpha, 0.0f);
    EXPECT_LT(target->alpha, 1.0f);
    loop->RunFor(0.25);
    EXPECT_EQ(target->alpha, 1.0f); // back where it began
    EXPECT_EQ(pingPongDone, 1);
    EXPECT_EQ(restartDone, 0);
    loop->RunFor(0.5);
    EXPECT_EQ(restartDone, 1);
    EXPECT_EQ(restart.back(), 1.0f);
    int restarts = 0;
    // Within a play the values only rise, so a drop marks a new play: three plays give two drops.
    for (size_t i = 1; i < restart.size(); ++i)
        restarts += restart[i] < restart[i - 1];
    EXPECT_EQ(restarts, 2);

    EXPECT_TRUE(forever.IsPlaying());
    // With endless loops there is no last play to wait for, and completing puts the field on the
    // end value.
    forever.Cancel(CancelMode::Complete);
    EXPECT_EQ(target->point, Vec2(1, 1));
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsTime)
{
    Target* target = MakeTarget();
    int calls = 0;
    Engine::DelayedCall(*target, 0.5f, [&] { ++calls; });
    auto unscaled = Engine::DelayedCall(*target, 0.5f, [&] { calls += 10; }).SetUnscaledTime();
    // At half speed the scaled call needs 1.0 of loop time and the unscaled one 0.5. They add 1
    // and 10, so the sum tells which has fired: 0, then 10, then 11.
    Engine::Time::SetTimeScale(0.5f);
    loop->RunFor(0.5 - kFrame);
    EXPECT_EQ(calls, 0);
    loop->RunFrames(1);
    EXPECT_EQ(calls, 10);
    loop->RunFor(0.5);
    EXPECT_EQ(calls, 11);
    loop->RunFor(1.0);
    EXPECT_EQ(calls, 11);
}

TEST_F(TweenTest, AlphaOfAColourKeepsItsLiveColourChannels)
{
    Target* target = MakeTarget();
    target->color = Color(1, 0, 0, 1);
    Engine::AlphaTo(*target, Field(target->color), 0.0f, 0.5f);
    loop->RunFor(0.25);
    target->color.g = 1; // another writer changes the colour mid-fade
    loop->RunFor(0.25 + kFrame);
    // Green stays at 1, so the fade may write only alpha; writing back a whole colour saved at the
    // start would undo the other change.
    EXPECT_EQ(target->color, Color(1, 1, 0, 0));
}

TEST_F(TweenTest, ThrowingSetterIsLoggedAndEndsOnlyItsTween)
{
    Target* target = MakeTarget();
    auto bad = Engine::TweenValue(*target, 0.0f, 1.0f, 1.0f,
                                  [](float) { throw std::runtime_error("setter broke"); });
    auto good = Engine::MoveTo(*target, Field(target->point), {4, 4}, 0.2f);
    loop->RunFor(0.3);
    EXPECT_FALSE(bad.IsPlaying());
    // Exactly one line, although the loop ran for many frames: after the throw the setter is not
    // called again.
    EXPECT_EQ(Engine::Debug::CountLines("setter broke"), 1u);
    EXPECT_EQ(target->point, Vec2(4, 4));
}

// A routine that waits for its tween, as popups and effects do.
class Waiter : public Engine::Component
{
public:
    Engine::TweenHandle tween;
    bool arrived = false;
    bool sawEnd = false;

    void Start() override { StartCoroutine(WaitForSlide()); }

    Engine::Routine WaitForSlide()
    {
        // OutBack swings past 500 and comes back, so the exact comparison after the wait holds
        // only if the routine resumed at the true end.
        tween = Engine::MoveTo(*this, Field(position), {0, 500}, 0.5f).SetEase(Ease::OutBack);
        co_await Engine::WaitForTaskCompletion(tween.Completion());
        arrived = position == Vec2(0, 500);
        auto slide = Engine::MoveTo(*this, Field(position), {0, 0}, 0.5f);
        // The reference to slide stays valid because the local lives in the coroutine's frame,
        // which is kept while the routine waits.
        co_await Engine::WaitWhile([&slide] { return slide.IsPlaying(); });
        sawEnd = position == Vec2(0, 0);
    }

    Vec2 position{};
};

TEST_F(TweenTest, RoutinesWaitForATweensEnd)
{
    auto* waiter = Engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
    loop->RunFor(0.5);
    EXPECT_FALSE(waiter->arrived);
    // The routine makes its tween while the loop runs, later than the start of the first run, so a
    // little more than 0.5 is needed.
    loop->RunFor(2 * kFrame);
    EXPECT_TRUE(waiter->arrived);
    EXPECT_TRUE(loop->RunUntil([&] { return waiter->sawEnd; }, 1.0));
}

// Does without the fixture, because it needs two engines one after the other. The tween of 10
// seconds is still playing when the first engine goes, and must not turn up in the second.
TEST(TweenSystem, BelongsToOneEngine)
{
    Engine::Debug::SetConsoleOutput(false);
    auto first = std::make_unique<Engine::HeadlessLoop>();
    first->runtime().RegisterScene(0, "Empty", [](Engine::Scene&) {});
    first->Start(0);
    Engine::TweenValue(*Engine::GameObject::Create("A"), 0.0f, 1.0f, 10.0f, [](float) {});
    EXPECT_EQ(Engine::TweenSystem::Current().activeCount(), 1u);
    first.reset();
    Engine::HeadlessLoop second;
    EXPECT_EQ(Engine::TweenSystem::Current().activeCount(), 0u);
}

} // namespace
