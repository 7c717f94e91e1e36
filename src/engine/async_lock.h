#pragma once

#include "engine/task.h"

#include <deque>
#include <memory>

namespace Engine {

// A one-slot asynchronous lock. Waiters are served first come, first served.
class AsyncLock
{
public:
    // Releases the lock when destroyed, unless moved from.
    class [[nodiscard]] Releaser
    {
    public:
        Releaser() = default;
        Releaser(Releaser&& i_other) noexcept : core(std::move(i_other.core)) {}
        Releaser& operator=(Releaser&& i_other) noexcept;
        ~Releaser();
        void Release();

    private:
        friend class AsyncLock;
        struct Core;
        explicit Releaser(std::shared_ptr<Core> i_core) : core(std::move(i_core)) {}
        std::shared_ptr<Core> core;
    };

    AsyncLock();

    // Finishes when the caller holds the lock; pair with Release().
    Task<void> WaitAsync();
    void Release();
    // Finishes with a Releaser that frees the lock when it goes out of scope.
    Task<Releaser> LockAsync();

    bool IsLocked() const;
    size_t WaitingCount() const;

private:
    std::shared_ptr<Releaser::Core> core;
};

struct AsyncLock::Releaser::Core
{
    bool locked = false;
    std::deque<TaskCompletionSource<void>> waiters;
    void Release();
};

} // namespace Engine
