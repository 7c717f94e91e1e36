/*
 * Runs posted tasks on a fixed set of threads. A task goes straight to an idle worker or else into
 * the bounded queue, and is refused when no worker is idle and the queue is full, or after Stop,
 * which is final.
 */
#include "http/work_pool.h"

namespace ReelvaultServer {

WorkPool::WorkPool(int i_threads, int i_queueLimit)
    : threadCount(i_threads), queueLimit(static_cast<std::size_t>(i_queueLimit))
{
}

WorkPool::~WorkPool()
{
    Stop();
}

void WorkPool::Start()
{
    std::lock_guard lock(mutex);
    if (stopping || !workers.empty()) return;
    for (int i = 0; i < threadCount; ++i) {
        // Each Worker has its own allocation, so the reference its thread keeps survives the
        // vector's growth.
        auto& worker = *workers.emplace_back(std::make_unique<Worker>());
        worker.thread = std::thread([this, &worker] { Work(worker); });
    }
}

bool WorkPool::TryPost(std::function<void()> i_task)
{
    std::unique_lock lock(mutex);
    if (stopping) return false;
    if (!idle.empty()) {
        Worker* worker = idle.back();
        // Off the list under the lock, so no second post can overwrite its task.
        idle.pop_back();
        worker->task = std::move(i_task);
        lock.unlock();
        worker->wake.notify_one();
        return true;
    }
    if (queue.size() >= queueLimit) return false;
    queue.push_back(std::move(i_task));
    return true;
}

void WorkPool::Stop()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        dropped.swap(queue);
    }
    // The lock is free by now, as workers need it to see stopping and return.
    for (auto& worker : workers)
        worker->wake.notify_one();
    for (auto& worker : workers)
        if (worker->thread.joinable()) worker->thread.join();
    // Destroyed here, outside the lock and before the caller's I/O contexts: a task's captures may
    // release a connection.
    dropped.clear();
    // A worker may have seen stopping before it took the task handed to it.
    for (auto& worker : workers)
        worker->task = nullptr;
}

void WorkPool::Work(Worker& i_self)
{
    std::unique_lock lock(mutex);
    for (;;) {
        if (stopping) return;
        std::function<void()> task;
        if (i_self.task) {
            task = std::move(i_self.task);
            i_self.task = nullptr;
        } else if (!queue.empty()) {
            task = std::move(queue.front());
            queue.pop_front();
        } else {
            idle.push_back(&i_self);
            // A spurious wakeup fails the predicate, so the worker is not listed twice.
            i_self.wake.wait(lock, [&] { return stopping || i_self.task; });
            continue;
        }
        lock.unlock();
        task();
        task = nullptr; // its captures go before the lock is taken again
        lock.lock();
    }
}

} // namespace ReelvaultServer
