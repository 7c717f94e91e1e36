#pragma once

#include "engine/routine.h"

#include <cassert>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

// The shared result slot of one asynchronous operation. Main thread only: work finished on another
// thread reaches it through Runtime::Post.
struct TaskStateBase
{
    virtual ~TaskStateBase() = default;

    bool done = false;
    std::exception_ptr error;

    void AddContinuation(std::coroutine_handle<> i_handle, const void* i_token);
    void RemoveContinuation(const void* i_token);
    // Marks the slot finished and resumes every awaiting coroutine, in the order they awaited.
    void Finish();

private:
    struct Continuation
    {
        std::coroutine_handle<> handle;
        const void* token;
    };
    std::vector<Continuation> continuations;
};

template <class T> struct TaskState : TaskStateBase
{
    std::optional<T> value;
};

template <> struct TaskState<void> : TaskStateBase
{
};

// Keeps track of every suspended task coroutine so the engine can end them at shutdown.
class TaskRegistry
{
public:
    static void Add(std::coroutine_handle<> i_handle);
    static void Remove(std::coroutine_handle<> i_handle);
    // Destroys every task coroutine still waiting; their awaited results are never delivered.
    static void DestroyAll();
    static bool ShuttingDown();
    static size_t Count();
};

namespace detail {

template <class T> struct TaskPromiseBase
{
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    template <class U> void return_value(U&& i_value) { state->value.emplace(std::forward<U>(i_value)); }
};

template <> struct TaskPromiseBase<void>
{
    std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
    void return_void() {}
};

// Awaits a task's slot; unregisters itself if its coroutine is destroyed while still waiting.
template <class T> struct SlotAwaiter
{
    std::shared_ptr<TaskState<T>> state;
    bool registered = false;

    SlotAwaiter(std::shared_ptr<TaskState<T>> i_state) : state(std::move(i_state)) {}
    SlotAwaiter(SlotAwaiter&& i_other) noexcept
        : state(std::move(i_other.state)), registered(std::exchange(i_other.registered, false))
    {
    }
    ~SlotAwaiter()
    {
        if (registered && state) state->RemoveContinuation(this);
    }

    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> i_handle)
    {
        registered = true;
        state->AddContinuation(i_handle, this);
    }
    T await_resume()
    {
        registered = false;
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::is_copy_constructible_v<T>)
                return *state->value;
            else
                return std::move(*state->value);
        }
    }
};

} // namespace detail

// An asynchronous operation, started at once (like a hot task): its continuations run on the main
// thread. `co_await` it from another Task, or wait for it from a routine.
template <class T = void> class [[nodiscard]] Task
{
public:
    struct promise_type : detail::TaskPromiseBase<T>
    {
        Task get_return_object()
        {
            TaskRegistry::Add(std::coroutine_handle<promise_type>::from_promise(*this));
            return Task(this->state);
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        void unhandled_exception() { this->state->error = std::current_exception(); }

        struct FinalAwaiter
        {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> i_handle) noexcept
            {
                auto state = i_handle.promise().state;
                TaskRegistry::Remove(i_handle);
                i_handle.destroy();
                state->Finish();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
    };

    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> i_state) : state(std::move(i_state)) {}

    bool valid() const { return static_cast<bool>(state); }
    bool IsCompleted() const { return state && state->done; }
    bool IsFaulted() const { return IsCompleted() && state->error; }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !state->error; }
    std::exception_ptr Exception() const { return state ? state->error : nullptr; }

    // The result of a finished task; rethrows the task's error.
    decltype(auto) Result() const
    {
        assert(IsCompleted() && "Result() of a task that has not finished");
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state->value);
    }

    detail::SlotAwaiter<T> operator co_await() const { return detail::SlotAwaiter<T>(state); }

    const std::shared_ptr<TaskState<T>>& State() const { return state; }

    template <class U = T>
        requires(!std::is_void_v<U>)
    static Task FromResult(U i_value)
    {
        auto slot = std::make_shared<TaskState<T>>();
        slot->value.emplace(std::move(i_value));
        slot->done = true;
        return Task(slot);
    }
    static Task CompletedTask()
        requires std::is_void_v<T>
    {
        auto slot = std::make_shared<TaskState<void>>();
        slot->done = true;
        return Task(slot);
    }

private:
    std::shared_ptr<TaskState<T>> state;
};

// The producing side of a task that no coroutine computes: HTTP answers, timers, locks.
template <class T = void> class TaskCompletionSource
{
public:
    TaskCompletionSource() : state(std::make_shared<TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state); }
    bool IsCompleted() const { return state->done; }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U i_value)
    {
        if (state->done) return false;
        state->value.emplace(std::move(i_value));
        state->Finish();
        return true;
    }
    bool TrySetResult()
        requires std::is_void_v<T>
    {
        if (state->done) return false;
        state->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr i_error)
    {
        if (state->done) return false;
        state->error = std::move(i_error);
        state->Finish();
        return true;
    }

private:
    std::shared_ptr<TaskState<T>> state;
};

// Finishes after that many seconds of the engine's real time (unscaled, runs while paused).
Task<void> Delay(double i_seconds);
// Finishes at the asynchronous-work step of the next frame.
Task<void> Yield();

// --- routine-side waiting on tasks -------------------------------------------------------------

template <class T>
WaitForTaskCompletion::WaitForTaskCompletion(const Task<T>& i_task) : task(i_task.State())
{
}

template <class T> bool Routine::promise_type::TaskAwaiter<T>::await_ready() const noexcept
{
    return task.IsCompleted();
}

template <class T> void Routine::promise_type::TaskAwaiter<T>::await_suspend(std::coroutine_handle<>) noexcept
{
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Task;
    wait.task = task.State();
    self->SetWait(std::move(wait));
}

template <class T> T Routine::promise_type::TaskAwaiter<T>::await_resume()
{
    if (task.State()->error) std::rethrow_exception(task.State()->error);
    if constexpr (!std::is_void_v<T>) return *task.State()->value;
}

} // namespace Engine
