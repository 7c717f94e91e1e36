/*
 * Resumes the coroutines waiting on a task slot and lists the live task coroutines so shutdown can
 * destroy them. Delay and Yield hand the runtime a callback that completes a slot, and Finish then
 * resumes whoever awaited it. The registry has no lock, so it belongs to one thread.
 */
#include "engine/task.h"

#include "engine/runtime.h"

#include <algorithm>
#include <unordered_set>

namespace Engine {
namespace {

struct Registry
{
    std::vector<std::coroutine_handle<>> handles;
    bool shuttingDown = false;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry(); // outlives every static that may still hold a task
    return *registry;
}

} // namespace

void TaskStateBase::AddContinuation(std::coroutine_handle<> i_handle, const void* i_token)
{
    continuations.push_back({i_handle, i_token});
}

void TaskStateBase::RemoveContinuation(const void* i_token)
{
    std::erase_if(continuations, [&](const Continuation& c) { return c.token == i_token; });
}

void TaskStateBase::Finish()
{
    assert((!Runtime::Current() || Runtime::Current()->IsMainThread()) &&
           "Tasks finish on the main thread: hand results over with Runtime::Post");
    done = true;
    // Swapped out first because a resumed coroutine may add or remove continuations on this same
    // slot, which would invalidate the loop.
    std::vector<Continuation> waiting;
    waiting.swap(continuations);
    // Destroying a frame can finish other slots; their waiters must not run while DestroyAll is
    // tearing them down.
    if (TaskRegistry::ShuttingDown()) return;
    for (const Continuation& continuation : waiting) continuation.handle.resume();
}

void TaskRegistry::Add(std::coroutine_handle<> i_handle) { TheRegistry().handles.push_back(i_handle); }

void TaskRegistry::Remove(std::coroutine_handle<> i_handle)
{
    auto& handles = TheRegistry().handles;
    auto found = std::find(handles.rbegin(), handles.rend(), i_handle);
    // A reverse iterator's base() is one element past it, hence the std::next: in {a, b, c},
    // finding b erases b.
    if (found != handles.rend()) handles.erase(std::next(found).base());
}

void TaskRegistry::DestroyAll()
{
    Registry& registry = TheRegistry();
    registry.shuttingDown = true;
    // Newest first: a newer task is usually awaited by an older one.
    while (!registry.handles.empty()) {
        std::coroutine_handle<> handle = registry.handles.back();
        // Popped before destroy(), which skips final_suspend and so never calls Remove.
        registry.handles.pop_back();
        handle.destroy();
    }
    registry.shuttingDown = false;
}

bool TaskRegistry::ShuttingDown() { return TheRegistry().shuttingDown; }
size_t TaskRegistry::Count() { return TheRegistry().handles.size(); }

Task<void> Delay(double i_seconds)
{
    TaskCompletionSource<void> source;
    Runtime& runtime = Runtime::Get();
    // The captured copy shares the slot, keeping it alive after this function returns. Negative
    // delays count as 0.
    runtime.AddTimer(runtime.time().realtime + std::max(0.0, i_seconds), [source]() mutable { source.TrySetResult(); });
    return source.GetTask();
}

Task<void> Yield()
{
    TaskCompletionSource<void> source;
    Runtime::Get().Post([source]() mutable { source.TrySetResult(); });
    return source.GetTask();
}

} // namespace Engine
