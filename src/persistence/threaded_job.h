#pragma once

#include <functional>
#include <memory>

namespace Platform {
class ThreadPool;
}

// One piece of work run once on a pool thread. The queued job keeps itself alive until it has run.
class ThreadedJob : public std::enable_shared_from_this<ThreadedJob>
{
public:
    using OnJobCompleted = std::function<void()>;

    virtual ~ThreadedJob() = default;

    // Stores the callback and queues Run on the pool; returns at once. The job must be owned by a
    // shared_ptr. The callback runs on the pool thread, so it must not touch main-thread state.
    virtual void Start(OnJobCompleted i_jobCompletedCB);
    void Start(OnJobCompleted i_jobCompletedCB, Platform::ThreadPool& i_pool);

    // ThreadFunction, then Callback, on the calling thread.
    void Run();

    OnJobCompleted Callback;

protected:
    virtual void ThreadFunction() = 0;
};
