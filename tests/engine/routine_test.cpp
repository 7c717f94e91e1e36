/*
 * Steps coroutine routines through the fixture's loop and checks when a wait resumes, what ends a
 * routine and what it then releases. Most tests hand a lambda to Host::Run, which stores it and
 * gives the coroutine it returns to StartCoroutine; two tests pass coroutine parameters instead
 * and call StartCoroutine directly. Code ahead of the first wait has run by the time the start
 * call returns, while the rest moves only as the loop is stepped. The lambdas write to test locals
 * by reference, so those locals must outlive the frames being run.
 */
#include "engine_test_fixture.h"

#include "engine/routine_scheduler.h"
#include "engine/task.h"
#include "engine/time.h"

using namespace Engine;
using Journal = std::vector<std::string>;

namespace {

// Runs routines written as lambdas. A lambda coroutine reads its captures through the lambda object,
// so the host keeps each lambda alive as long as itself.
class Host : public Component
{
public:
    template <class F> RoutineHandle Run(F i_routine)
    {
        // The coroutine must be made from this heap copy. Calling i_routine itself would tie the
        // coroutine to a parameter that dies when Run returns, and the first resume would read
        // captures from a dead object.
        auto kept = std::make_shared<F>(std::move(i_routine));
        lambdas.push_back(kept);
        return StartCoroutine((*kept)());
    }

private:
    // shared_ptr<void> hides each closure's type but keeps its deleter, so one vector can own
    // unrelated lambdas. Entries stay even after their routine has finished.
    std::vector<std::shared_ptr<void>> lambdas;
};

Host* MakeHost(const char* i_name = "Host") { return GameObject::Create(i_name)->AddComponent<Host>(); }

} // namespace

TEST_F(EngineTest, WaitForSecondsResumesOnFirstFrameAtItsDeadline)
{
    double resumedAt = -1;
    int64_t resumedFrame = -1;
    loop->RunFrames(1);
    MakeHost()->Run([&]() -> Routine {
        co_await WaitForSeconds(2.0);
        resumedAt = Time::timeAsDouble();
        resumedFrame = Time::frameCount();
    });
    // The two runs bracket the deadline: 1.99 s falls short of 2.0 and the further 0.02 s passes
    // it.
    loop->RunFor(1.99);
    EXPECT_LT(resumedAt, 0);
    loop->RunFor(0.02);
    // A wait can end only on a frame, so resuming up to one frame late is accepted. The next check
    // rules out resuming early, leaving 1e-9 for rounding in summed frame times.
    EXPECT_NEAR(resumedAt, 2.0, loop->frameSeconds());
    EXPECT_GE(resumedAt, 2.0 - 1e-9);
    const int64_t frameAtDeadline = resumedFrame;
    // A body that ran a second time would overwrite resumedFrame with a later frame number.
    loop->RunFrames(1);
    EXPECT_EQ(resumedFrame, frameAtDeadline);
}

TEST_F(EngineTest, ScaledWaitsFreezeAtTimeScaleZeroButRealtimeWaitsGoOn)
{
    bool scaledDone = false, realDone = false;
    Host* host = MakeHost();
    host->Run([&]() -> Routine {
        co_await WaitForSeconds(1.0);
        scaledDone = true;
    });
    host->Run([&]() -> Routine {
        co_await WaitForSecondsRealtime(1.0);
        realDone = true;
    });
    // Both waits have already begun, so this checks that a wait under way freezes, not just one
    // started at scale zero.
    Time::SetTimeScale(0);
    loop->RunFor(5.0);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);
    Time::SetTimeScale(1);
    // The 5 s spent at scale zero counted for nothing, so the scaled wait still needs its whole
    // second.
    loop->RunFor(1.1);
    EXPECT_TRUE(scaledDone);
}

TEST_F(EngineTest, ConditionIsTestedOncePerFrameFromTheNextFrame)
{
    int tests = 0;
    bool open = false, done = false;
    MakeHost()->Run([&]() -> Routine {
        co_await WaitUntil([&] {
            ++tests;
            return open;
        });
        done = true;
    });
    // Starting the routine reaches the wait but does not call the condition, so three frames give
    // exactly three tests.
    EXPECT_EQ(tests, 0);
    loop->RunFrames(3);
    EXPECT_EQ(tests, 3);
    // The fourth test sees true and the body goes on within that same frame, so done is set while
    // tests stands at 4.
    open = true;
    loop->RunFrames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(tests, 4);
}

TEST_F(EngineTest, FramePhasesOrderUpdateRoutinesLateUpdateAndEndOfFrame)
{
    auto journal = std::make_shared<Journal>();
    struct Phases : Component
    {
        std::shared_ptr<Journal> journal;
        void Update() override { journal->push_back("Update"); }
        void LateUpdate() override { journal->push_back("LateUpdate"); }
    };
    auto* phases = GameObject::Create("P")->AddComponent<Phases>();
    // Must be set before the first frame, because Update and LateUpdate dereference it unchecked.
    phases->journal = journal;
    Host* host = MakeHost();
    host->Run([&]() -> Routine {
        co_await NextFrame();
        journal->push_back("NextFrame");
    });
    host->Run([&]() -> Routine {
        co_await WaitForEndOfFrame();
        journal->push_back("EndOfFrame");
        co_await WaitForEndOfFrame();
        journal->push_back("EndOfFrame2");
    });
    loop->RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"Update", "NextFrame", "LateUpdate", "EndOfFrame"}));
    // Clearing lets the second frame be compared on its own. NextFrame is missing from it because
    // that routine has already finished.
    journal->clear();
    loop->RunFrames(1);
    EXPECT_EQ(*journal, (Journal{"Update", "LateUpdate", "EndOfFrame2"}))
        << "an end-of-frame wait begun at the end of a frame waits for the next one";
}

TEST_F(EngineTest, NestedAndAwaitedRoutinesContinueTheirCaller)
{
    Journal journal;
    Host* host = MakeHost();
    // Called by another routine rather than through Host::Run, so Host does not keep this lambda.
    // It works because the local outlives every frame run here.
    auto child = [&]() -> Routine {
        journal.push_back("child starts");
        co_await WaitForSeconds(0.5);
        journal.push_back("child ends");
    };
    RoutineHandle other = host->Run([&]() -> Routine { co_await WaitForSeconds(1.0); });
    host->Run([&]() -> Routine {
        // Awaiting a Routine starts it in place, which is why "child starts" is recorded before
        // any frame runs.
        co_await child();
        journal.push_back("after child");
        co_await WaitForRoutine(other);
        journal.push_back("after other");
    });
    EXPECT_EQ(journal, Journal{"child starts"}) << "a started routine runs at once to its first wait";
    // At 0.6 s the child's 0.5 s wait is over but the other routine's 1.0 s wait is not. The
    // second run reaches 1.2 s, past both.
    loop->RunFor(0.6);
    EXPECT_EQ(journal, (Journal{"child starts", "child ends", "after child"}));
    EXPECT_TRUE(other.IsRunning());
    loop->RunFor(0.6);
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(journal.back(), "after other");
}

TEST_F(EngineTest, RoutinesStopWithTheirOwnerAndReleaseWhatTheyCaptured)
{
    struct Case
    {
        const char* name;
        void (*end)(GameObject*);
    };
    // Captureless lambdas convert to the plain function pointer in Case. The last case removes
    // just the Host and leaves its GameObject in place.
    const Case cases[] = {
        {"destroyed", [](GameObject* o) { Destroy(o); }},
        {"deactivated", [](GameObject* o) { o->SetActive(false); }},
        {"component destroyed", [](GameObject* o) { Destroy(o->GetComponent<Host>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto captured = std::make_shared<int>(5);
        std::weak_ptr<int> watch = captured;
        int steps = 0;
        Host* host = MakeHost(c.name);
        // Parameters live in the routine's own frame.
        auto counting = [](int* o_steps, std::shared_ptr<int> i_kept) -> Routine {
            // i_kept is never reset, so the loop has no end of its own and only losing the owner
            // can stop it.
            while (i_kept) {
                ++*o_steps;
                co_await NextFrame();
            }
        };
        // Moving the pointer leaves the routine's frame as sole owner of the int, so the weak
        // pointer expires exactly when that frame is destroyed.
        host->StartCoroutine(counting(&steps, std::move(captured)));
        loop->RunFrames(2);
        // One step at the start, then one for each of the two frames.
        EXPECT_EQ(steps, 3);
        c.end(host->gameObject());
        // No frame runs between ending the owner and this check, so the release has to happen
        // within the call itself.
        EXPECT_TRUE(watch.expired()) << "the routine's frame is destroyed with it";
        loop->RunFrames(2);
        EXPECT_EQ(steps, 3);
    }
}

TEST_F(EngineTest, RoutineThatStopsItselfMidStepEndsCleanly)
{
    bool after = false;
    Host* host = MakeHost();
    host->Run([&]() -> Routine {
        co_await NextFrame();
        // The body is still executing when its owner goes, so its frame has to last until the next
        // co_await suspends it; after that it must not be resumed.
        Destroy(host->gameObject());
        co_await NextFrame();
        after = true;
    });
    loop->RunFrames(4);
    EXPECT_FALSE(after);
    EXPECT_EQ(runtime().routines().RunningCount(), 0u);
}

TEST_F(EngineTest, ThrowingRoutineIsLoggedAndStopped)
{
    MakeHost()->Run([&]() -> Routine {
        // Waiting first puts the throw inside a loop frame rather than inside Run, so the
        // exception must be caught there for RunFrames to return.
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    });
    loop->RunFrames(3);
    EXPECT_TRUE(Debug::HasLine("routine failed"));
    EXPECT_EQ(runtime().routines().RunningCount(), 0u);
}

TEST_F(EngineTest, RoutineWaitsForATask)
{
    TaskCompletionSource<int> source;
    int got = 0;
    bool waited = false;
    Host* host = MakeHost();
    host->Run([&]() -> Routine {
        got = co_await source.GetTask();
        // The task is already finished here, yet this wait still costs a frame: got is set in one
        // frame and waited in the next.
        co_await WaitForTaskCompletion(source.GetTask());
        waited = true;
    });
    loop->RunFrames(2);
    EXPECT_EQ(got, 0);
    source.TrySetResult(41);
    loop->RunFrames(1);
    EXPECT_EQ(got, 41);
    EXPECT_FALSE(waited) << "like every wait, waiting for a finished task lasts until the next frame";
    loop->RunFrames(1);
    EXPECT_TRUE(waited);
}

TEST_F(EngineTest, WaitConditionsOwnTheirCaptures)
{
    auto kept = std::make_shared<int>(3);
    std::weak_ptr<int> watch = kept;
    bool done = false;
    auto waiting = [](std::shared_ptr<int> i_kept, bool* o_done) -> Routine {
        // The closure holds its own share of the int and is used by both waits. Values 3, 4 and 5
        // walk through them: 3 holds WaitUntil, 4 passes it but holds WaitWhile, and 5 lets the
        // routine finish.
        auto isFour = [i_kept] { return *i_kept == 4; };
        co_await WaitUntil(isFour);
        co_await WaitWhile(isFour);
        *o_done = true;
    };
    MakeHost()->StartCoroutine(waiting(kept, &done));
    loop->RunFrames(2);
    *kept = 4;
    loop->RunFrames(2);
    *kept = 5;
    loop->RunFrames(2);
    EXPECT_TRUE(done);
    // With the test's share gone, expiry shows that the finished routine and both conditions have
    // dropped theirs, though the Host still exists.
    kept.reset();
    EXPECT_TRUE(watch.expired());
}
