/*
 * Passes one slot from holder to holder through a shared Core. WaitAsync takes a free lock at once
 * or queues a completion source, which a later Release completes. Releasers share ownership of the
 * Core, so they can still release it after the AsyncLock is gone.
 */
#include "engine/async_lock.h"

#include "engine/debug.h"

namespace Engine {

void AsyncLock::Releaser::Core::Release()
{
    if (!locked) {
        Debug::LogWarning("AsyncLock released while not held");
        return;
    }
    if (waiters.empty()) {
        locked = false;
        return;
    }
    // The lock passes straight to the next waiter: nobody can slip in between.
    TaskCompletionSource<void> next = std::move(waiters.front());
    // Removed before it is completed, so code resumed by TrySetResult finds the queue already up
    // to date. locked stays true throughout.
    waiters.pop_front();
    next.TrySetResult();
}

AsyncLock::Releaser& AsyncLock::Releaser::operator=(Releaser&& i_other) noexcept
{
    if (this != &i_other) {
        Release();
        core = std::move(i_other.core);
    }
    return *this;
}

AsyncLock::Releaser::~Releaser() { Release(); }

void AsyncLock::Releaser::Release()
{
    // Moving core out empties this Releaser, so a second Release, or the destructor after an
    // explicit one, does nothing.
    if (auto held = std::move(core)) held->Release();
}

AsyncLock::AsyncLock() : core(std::make_shared<Releaser::Core>()) {}

Task<void> AsyncLock::WaitAsync()
{
    if (!core->locked) {
        core->locked = true;
        return Task<void>::CompletedTask();
    }
    core->waiters.emplace_back();
    return core->waiters.back().GetTask();
}

void AsyncLock::Release() { core->Release(); }

Task<AsyncLock::Releaser> AsyncLock::LockAsync()
{
    // Copied before the wait so the code after it no longer needs the AsyncLock itself.
    auto held = core;
    co_await WaitAsync();
    co_return Releaser(held);
}

bool AsyncLock::IsLocked() const { return core->locked; }
size_t AsyncLock::WaitingCount() const { return core->waiters.size(); }

} // namespace Engine
