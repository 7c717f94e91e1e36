#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace Engine {

// Work handed to the main thread from any thread; drained once per frame.
class MainThreadQueue
{
public:
    void Post(std::function<void()> i_work);
    // Runs what was queued before the call; work posted while draining waits for the next frame.
    size_t Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex;
    std::deque<std::function<void()>> queue;
};

} // namespace Engine
