#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

// A small fixed set of worker threads running queued work first come, first served. Work that must
// reach the main thread again goes through Engine::Runtime::Post.
class ThreadPool
{
public:
    explicit ThreadPool(unsigned i_threads);
    // Runs what is still queued, then joins: a save queued just before quitting still lands.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process pool of the file store's jobs.
    static ThreadPool& Shared();

    void Enqueue(std::function<void()> i_work);
    // Blocks until the queue is empty and no worker is busy.
    void WaitIdle();
    std::size_t threadCount() const { return workers.size(); }

private:
    void WorkerLoop();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    std::size_t busy = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
};

} // namespace Platform
