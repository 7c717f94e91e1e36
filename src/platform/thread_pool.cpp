#include "platform/thread_pool.h"

#include "engine/debug.h"

#include <exception>

namespace Platform {

ThreadPool::ThreadPool(unsigned i_threads)
{
    if (i_threads == 0) i_threads = 1;
    workers.reserve(i_threads);
    for (unsigned i = 0; i < i_threads; ++i)
        workers.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (auto& worker : workers)
        worker.join();
}

ThreadPool& ThreadPool::Shared()
{
    // Two workers: saves and loads of the two store files never wait on each other for long.
    static ThreadPool pool(2);
    return pool;
}

void ThreadPool::Enqueue(std::function<void()> i_work)
{
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(i_work));
    }
    wake.notify_one();
}

void ThreadPool::WaitIdle()
{
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && busy == 0; });
}

void ThreadPool::WorkerLoop()
{
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) return; // stopping, and nothing left to run
        auto work = std::move(queue.front());
        queue.pop_front();
        ++busy;
        lock.unlock();
        try {
            work();
        } catch (...) {
            // A throwing job must not take the worker (and with it the process) down.
            Engine::Debug::LogException(std::current_exception());
        }
        work = nullptr;
        lock.lock();
        --busy;
        if (queue.empty() && busy == 0) idle.notify_all();
    }
}

} // namespace Platform
