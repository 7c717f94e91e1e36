#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

class Component;
struct RoutineState;
struct TaskStateBase;
template <class T> class Task;

// What a suspended routine waits for. The scheduler tests it each frame in the matching phase.
struct RoutineWait
{
    enum class Kind
    {
        None,
        NextFrame,
        Seconds,
        RealtimeSeconds,
        Condition,
        EndOfFrame,
        Routine,
        Task,
    };
    Kind kind = Kind::None;
    double until = 0;
    std::function<bool()> condition;
    std::weak_ptr<RoutineState> routine;
    std::shared_ptr<TaskStateBase> task;
};

// A stepped routine: a coroutine that a component runs across frames. It reads as the behaviour it
// implements: `co_await WaitForSeconds(2.0f);`.
class [[nodiscard]] Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle i_handle) : handle(i_handle) {}
    Routine(Routine&& i_other) noexcept : handle(std::exchange(i_other.handle, {})) {}
    Routine& operator=(Routine&& i_other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

// Resumes on the first frame whose scaled game time has reached the deadline.
struct [[nodiscard]] WaitForSeconds
{
    explicit WaitForSeconds(double i_seconds) : seconds(i_seconds) {}
    double seconds;
};

// Resumes once that much unscaled real time has passed; ignores the time scale.
struct [[nodiscard]] WaitForSecondsRealtime
{
    explicit WaitForSecondsRealtime(double i_seconds) : seconds(i_seconds) {}
    double seconds;
};

namespace detail {
// g++ 12 destroys a lambda written inside a co_await expression twice when its captures have
// destructors (a shared_ptr, a string): name such a condition before the co_await.
template <class F> constexpr bool SafeInCoAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
} // namespace detail

// Resumes on the first later frame where the condition holds; tested once per frame.
struct [[nodiscard]] WaitUntil
{
    template <class F> explicit WaitUntil(F&& i_condition) : condition(std::forward<F>(i_condition))
    {
        static_assert(detail::SafeInCoAwait<F>, "Name a condition that captures by value before co_await");
    }
    std::function<bool()> condition;
};

// Resumes on the first later frame where the condition no longer holds.
struct [[nodiscard]] WaitWhile
{
    template <class F> explicit WaitWhile(F&& i_condition) : condition(std::forward<F>(i_condition))
    {
        static_assert(detail::SafeInCoAwait<F>, "Name a condition that captures by value before co_await");
    }
    std::function<bool()> condition;
};

// Resumes after this frame has rendered, before destroyed objects are removed.
struct [[nodiscard]] WaitForEndOfFrame
{
};

// Resumes in the routine phase of the next frame.
struct [[nodiscard]] NextFrame
{
};

// A routine started elsewhere, seen from outside: running until it ends or is stopped.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> i_state) : state(std::move(i_state)) {}
    bool IsRunning() const;
    const std::weak_ptr<RoutineState>& State() const { return state; }

private:
    std::weak_ptr<RoutineState> state;
};

// Resumes on the first frame after the other routine has ended or been stopped.
struct [[nodiscard]] WaitForRoutine
{
    explicit WaitForRoutine(RoutineHandle i_routine) : routine(std::move(i_routine)) {}
    RoutineHandle routine;
};

// Resumes in the routine phase of the first frame in which the task has finished.
struct [[nodiscard]] WaitForTaskCompletion
{
    template <class T> explicit WaitForTaskCompletion(const Task<T>& i_task);
    std::shared_ptr<TaskStateBase> task;
};

struct Routine::promise_type
{
    RoutineState* state = nullptr;
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Suspend
    {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    Suspend await_transform(WaitForSeconds i_wait);
    Suspend await_transform(WaitForSecondsRealtime i_wait);
    Suspend await_transform(WaitUntil i_wait);
    Suspend await_transform(WaitWhile i_wait);
    Suspend await_transform(WaitForEndOfFrame i_wait);
    Suspend await_transform(NextFrame i_wait);
    Suspend await_transform(WaitForRoutine i_wait);
    Suspend await_transform(WaitForTaskCompletion i_wait);

    // `co_await Child()` runs the child inside this routine and continues when it ends.
    struct NestedAwaiter
    {
        Routine child;
        promise_type* parent;
        bool await_ready() const noexcept { return !child.valid(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter await_transform(Routine i_child) { return NestedAwaiter{std::move(i_child), this}; }

    // `auto value = co_await task;` waits like WaitForTaskCompletion and then yields the result.
    template <class T> struct TaskAwaiter
    {
        Task<T> task;
        promise_type* self;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<>) noexcept;
        T await_resume();
    };
    template <class T> TaskAwaiter<T> await_transform(Task<T> i_task)
    {
        return TaskAwaiter<T>{std::move(i_task), this};
    }

    void SetWait(RoutineWait i_wait);
};

} // namespace Engine
