/*
 * A mutex-guarded queue of callbacks that Drain empties in posting order.
 */
#include "engine/main_thread_queue.h"

namespace Engine {

void MainThreadQueue::Post(std::function<void()> i_work)
{
    std::lock_guard lock(mutex);
    queue.push_back(std::move(i_work));
}

size_t MainThreadQueue::Drain()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex);
        // Taking the batch out lets callbacks run without the lock, so they can call Post without
        // deadlock.
        batch.swap(queue);
    }
    for (auto& work : batch) work();
    return batch.size();
}

bool MainThreadQueue::Empty() const
{
    std::lock_guard lock(mutex);
    return queue.empty();
}

} // namespace Engine
