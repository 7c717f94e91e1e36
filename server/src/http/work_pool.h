#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ReelvaultServer {

// The threads that run request handlers, so a slow storage call never holds an I/O thread. The queue is
// bounded: a request that finds it full is answered 503 at once instead of waiting without limit.
// An idle thread is handed its task directly, the most recently idle first: under load a few warm threads
// do the work and the rest stay asleep, instead of every task waking an arbitrary one of them all.
class WorkPool
{
public:
    WorkPool(int i_threads, int i_queueLimit);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    void Start();
    // False when no thread is idle and the queue already holds its limit of waiting tasks (or the pool
    // stopped); i_task is then dropped and the caller answers for it.
    bool TryPost(std::function<void()> i_task);
    // Waits for the running tasks and drops the waiting ones. Safe to repeat.
    void Stop();

private:
    struct Worker
    {
        std::condition_variable wake;
        std::function<void()> task; // handed over while the worker sleeps
        std::thread thread;
    };
    void Work(Worker& i_self);

    const int threadCount;
    const std::size_t queueLimit;
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
    std::vector<Worker*> idle; // a stack: the last to fall idle is woken first
    std::vector<std::unique_ptr<Worker>> workers;
    bool stopping = false;
};

} // namespace ReelvaultServer
