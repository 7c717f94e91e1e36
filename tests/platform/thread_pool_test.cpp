/*
 * Checks that a pool runs jobs on its own workers, finishes queued work before its destructor
 * returns, and carries on after a job throws.
 */
#include "platform/thread_pool.h"

#include "engine/debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

TEST(ThreadPool, RunsEveryJobOffTheCallingThreadAndDrainsOnDestruction)
{
    std::atomic<int> done{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    {
        // Declared after the counter, mutex and set that its jobs capture, and closed by the inner
        // block, so the workers are done before the final reads.
        Platform::ThreadPool pool(2);
        EXPECT_EQ(pool.threadCount(), 2u);
        for (int i = 0; i < 50; ++i) {
            pool.Enqueue([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
                ++done;
            });
        }
        pool.WaitIdle();
        EXPECT_EQ(done.load(), 50);
        for (int i = 0; i < 20; ++i)
            pool.Enqueue([&] { ++done; });
    } // the destructor runs what is still queued
    EXPECT_EQ(done.load(), 70);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_LE(threads.size(), 2u);
}

TEST(ThreadPool, ThrowingJobIsLoggedAndTheWorkerLivesOn)
{
    Engine::Debug::SetConsoleOutput(false);
    Engine::Debug::ClearCaptured();
    // With a single worker, the second job runs only if the pool gets past the exception.
    Platform::ThreadPool pool(1);
    pool.Enqueue([] { throw std::runtime_error("job failed on purpose"); });
    bool ranAfter = false;
    pool.Enqueue([&] { ranAfter = true; });
    // Orders the write to the plain bool before the read, and ends the job before ranAfter, which
    // is destroyed ahead of the pool.
    pool.WaitIdle();
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(Engine::Debug::HasLine("job failed on purpose"));
}
