/*
 * Drives coroutine tasks by hand and checks when they resume. Completing a TaskCompletionSource
 * runs the awaiting chain inside the TrySetResult call, while posted work and Delay need the frame
 * loop to be stepped, so several tests check state on both sides of a run. The last two cover
 * coroutine state that is freed with the loop and a lock that passes from one waiter to the next.
 */
#include "engine_test_fixture.h"

#include "engine/async_lock.h"
#include "engine/task.h"

#include <thread>

using namespace Engine;

namespace {

Task<int> AddOneLater(Task<int> i_input)
{
    const int value = co_await i_input;
    co_return value + 1;
}

Task<void> Fails()
{
    co_await Yield();
    throw std::runtime_error("async failure");
}

} // namespace

TEST_F(EngineTest, WorkFromAnotherThreadResumesOnTheMainThread)
{
    TaskCompletionSource<int> source;
    std::thread::id resumedOn;
    // A coroutine copies its parameters into its own frame, while a lambda's captures stay in the
    // lambda object, so the pointer is passed as a parameter to outlast the wait.
    auto doubler = [](Task<int> i_input, std::thread::id* o_resumedOn) -> Task<int> {
        const int value = co_await i_input;
        *o_resumedOn = std::this_thread::get_id();
        co_return value * 2;
    };
    Task<int> chain = doubler(source.GetTask(), &resumedOn);
    // Joining before the checks makes sure the post has happened, so the chain is incomplete only
    // because no frame has run.
    std::thread worker([&] { runtime().Post([&source] { source.TrySetResult(21); }); });
    worker.join();
    EXPECT_FALSE(chain.IsCompleted()) << "nothing resumes outside the frame loop";
    loop->RunFrames(1);
    ASSERT_TRUE(chain.IsCompleted());
    EXPECT_EQ(chain.Result(), 42);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST_F(EngineTest, TaskChainsAndErrorsTravelThroughAwaits)
{
    TaskCompletionSource<int> source;
    // 1 goes in, the inner call returns 2 and the outer one 3, with no frame run in between.
    Task<int> result = AddOneLater(AddOneLater(source.GetTask()));
    source.TrySetResult(1);
    ASSERT_TRUE(result.IsCompletedSuccessfully());
    EXPECT_EQ(result.Result(), 3);

    bool caught = false;
    auto catching = [](bool* o_caught) -> Task<void> {
        try {
            co_await Fails();
        } catch (const std::runtime_error&) {
            *o_caught = true;
        }
    };
    Task<void> catcher = catching(&caught);
    loop->RunFrames(2);
    EXPECT_TRUE(catcher.IsCompletedSuccessfully());
    EXPECT_TRUE(caught);
}

TEST_F(EngineTest, DelayRunsOnTheEngineClock)
{
    Task<void> delay = Delay(625.0);
    loop->RunFor(624.9);
    EXPECT_FALSE(delay.IsCompleted());
    loop->RunFor(0.2);
    EXPECT_TRUE(delay.IsCompleted());
}

TEST_F(EngineTest, PendingTasksEndWithTheEngineAndReleaseTheirState)
{
    auto captured = std::make_shared<int>(1);
    std::weak_ptr<int> watch = captured;
    TaskCompletionSource<void> never;
    auto waiter = [](Task<void> i_wait, std::shared_ptr<int> i_keep) -> Task<void> {
        // Nothing completes the source, so i_keep is released only when the suspended coroutine
        // itself is destroyed.
        co_await i_wait;
        (void)i_keep;
    }(never.GetTask(), std::move(captured));
    EXPECT_FALSE(watch.expired());
    loop.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(TaskRegistry::Count(), 0u);
}

TEST_F(EngineTest, AsyncLockServesWaitersFirstComeFirstServed)
{
    AsyncLock lock;
    std::vector<int> order;
    std::vector<TaskCompletionSource<void>> gates(3);
    std::vector<Task<void>> workers;
    for (int i = 0; i < 3; ++i) {
        workers.push_back([](AsyncLock& l, std::vector<int>& o, Task<void> gate, int id) -> Task<void> {
            auto held = co_await l.LockAsync();
            o.push_back(id);
            co_await gate;
        }(lock, order, gates[i].GetTask(), i));
    }
    EXPECT_EQ(order, std::vector<int>{0});
    EXPECT_EQ(lock.WaitingCount(), 2u);
    gates[0].TrySetResult();
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    // Worker 2 still waits for the lock, so its open gate has no effect yet. Once worker 1 lets
    // go, worker 2 takes the lock, finds its gate already done and finishes within the same call.
    gates[2].TrySetResult(); // the third cannot jump the queue
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    gates[1].TrySetResult();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(lock.IsLocked());
    for (auto& worker : workers) EXPECT_TRUE(worker.IsCompletedSuccessfully());
}
