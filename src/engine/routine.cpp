/*
 * Runs coroutines in steps across frames. A co_await passes through await_transform, which records
 * the wait in the promise and in the shared RoutineState; the scheduler's passes test it with
 * IsDue and resume the innermost frame through Step. Nested children go on the same stack of
 * frames, so one state stands for the whole chain and owns its frames. Stopping marks a state
 * finished at once, but its frames are destroyed only when none of them is executing, and the
 * state leaves the list in Reap.
 */
#include "engine/routine.h"

#include "engine/component.h"
#include "engine/debug.h"
#include "engine/routine_scheduler.h"
#include "engine/runtime.h"
#include "engine/task.h"

#include <algorithm>

namespace Engine {

// --- Routine --------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& i_other) noexcept
{
    // Without this test a self-move would destroy the frame and then keep the dead handle.
    if (this != &i_other) {
        if (handle) handle.destroy();
        handle = std::exchange(i_other.handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    // Release empties the handle, so a frame handed over to a RoutineState is not destroyed here
    // as well.
    if (handle) handle.destroy();
}

bool RoutineHandle::IsRunning() const
{
    // A state that no longer exists counts as not running, and so does an empty handle.
    auto locked = state.lock();
    return locked && !locked->finished;
}

// --- awaitables -----------------------------------------------------------------------------------

void Routine::promise_type::SetWait(RoutineWait i_wait)
{
    wait = std::move(i_wait);
    if (state) {
        // IsDue reads this copy. The frame number keeps a wait from ending in the frame it began
        // in; the tick does the same for end-of-frame waits within one pass.
        state->wait = wait;
        Runtime& runtime = Runtime::Get();
        state->waitFrame = runtime.time().frameCount;
        state->waitTick = runtime.routines().Tick();
    }
}

namespace {
RoutineWait MakeWait(RoutineWait::Kind i_kind)
{
    RoutineWait wait;
    wait.kind = i_kind;
    return wait;
}
} // namespace

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds i_wait)
{
    RoutineWait wait = MakeWait(RoutineWait::Kind::Seconds);
    // An absolute deadline: 2 seconds asked for at game time 3.5 gives 5.5. A wait of zero still
    // lasts until the next frame.
    wait.until = Runtime::Get().time().time + i_wait.seconds;
    SetWait(std::move(wait));
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime i_wait)
{
    RoutineWait wait = MakeWait(RoutineWait::Kind::RealtimeSeconds);
    // Taken from the clock but compared with time().realtime in IsDue, so both must count from the
    // same origin.
    wait.until = Runtime::Get().clock().Now() + i_wait.seconds;
    SetWait(std::move(wait));
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil i_wait)
{
    RoutineWait wait = MakeWait(RoutineWait::Kind::Condition);
    wait.condition = std::move(i_wait.condition);
    SetWait(std::move(wait));
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitWhile i_wait)
{
    RoutineWait wait = MakeWait(RoutineWait::Kind::Condition);
    // Negated here, so the scheduler needs only one kind of condition, which is due when it
    // returns true.
    wait.condition = [condition = std::move(i_wait.condition)] { return !condition(); };
    SetWait(std::move(wait));
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForEndOfFrame)
{
    SetWait(MakeWait(RoutineWait::Kind::EndOfFrame));
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame)
{
    SetWait(MakeWait(RoutineWait::Kind::NextFrame));
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForRoutine i_wait)
{
    RoutineWait wait = MakeWait(RoutineWait::Kind::Routine);
    // Held weakly: waiting does not keep the other routine's state alive, and a vanished state
    // counts as ended.
    wait.routine = i_wait.routine.State();
    SetWait(std::move(wait));
    return {};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForTaskCompletion i_wait)
{
    RoutineWait wait = MakeWait(RoutineWait::Kind::Task);
    // Shared ownership keeps the task's state alive for as long as this routine waits on it.
    wait.task = std::move(i_wait.task);
    SetWait(std::move(wait));
    return {};
}

std::coroutine_handle<> Routine::promise_type::NestedAwaiter::await_suspend(std::coroutine_handle<>) noexcept
{
    // The child's frame now belongs to the state's stack, and its promise points to the same
    // state, so its waits are recorded where the scheduler looks. The parent's old wait is cleared
    // because the child's waits now decide when the chain resumes.
    Routine::Handle inner = child.Release();
    inner.promise().state = parent->state;
    parent->wait = RoutineWait{};
    if (parent->state) {
        parent->state->wait = RoutineWait{};
        parent->state->frames.push_back(inner);
    }
    // Symmetric transfer: the child runs now, until its first wait.
    return inner;
}

// --- RoutineState ---------------------------------------------------------------------------------

RoutineState::~RoutineState() { DestroyFrames(); }

void RoutineState::DestroyFrames()
{
    // Innermost first: an outer frame's locals may be referred to by the inner one.
    while (!frames.empty()) {
        // Taken off the stack before it is destroyed, so a local's destructor that leads back here
        // does not destroy the same frame twice.
        Routine::Handle frame = frames.back();
        frames.pop_back();
        frame.destroy();
    }
}

// --- RoutineScheduler -----------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(); }

// Takes over the coroutine's frame. An invalid routine gives an empty handle and is not listed.
// The routine may already have ended when this returns; its state then stays listed as finished
// until the next Reap.
RoutineHandle RoutineScheduler::Start(Component* i_owner, Routine i_routine)
{
    if (!i_routine.valid()) return {};
    auto state = std::make_shared<RoutineState>();
    state->owner = i_owner;
    // A routine without an owner has no life token, so ResumePass does not end it on an owner's
    // account.
    state->ownerLife = i_owner ? i_owner->Life() : nullptr;
    Routine::Handle frame = i_routine.Release();
    frame.promise().state = state.get();
    state->frames.push_back(frame);
    states.push_back(state);
    // Like a direct call: the routine runs at once until its first wait.
    Step(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Finish(RoutineState& i_state)
{
    if (i_state.finished) return;
    i_state.finished = true;
    // A routine can stop itself, directly or through code it calls. Its frame is then still
    // executing, so Step destroys it after control returns.
    if (!i_state.running) i_state.DestroyFrames();
}

void RoutineScheduler::Stop(const RoutineHandle& i_routine)
{
    if (auto state = i_routine.State().lock()) Finish(*state);
}

void RoutineScheduler::StopAllOwnedBy(const Component* i_owner)
{
    // States are only marked here, not removed, so a call from inside ResumePass does not shift
    // the entries it is walking through.
    for (auto& state : states)
        if (state->owner == i_owner) Finish(*state);
}

void RoutineScheduler::StopAll()
{
    for (auto& state : states) Finish(*state);
    Reap();
}

// Resumes the innermost frame and works outward as frames end, until one suspends on a wait or the
// chain is over.
void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& i_state)
{
    RoutineState& state = *i_state;
    if (state.finished || state.frames.empty()) return;
    state.running = true;
    // Drops the wait that just ended, along with the condition or task it held, so that IsDue sees
    // only what this step records.
    state.wait = RoutineWait{};
    while (!state.finished && !state.frames.empty()) {
        Routine::Handle top = state.frames.back();
        top.resume();
        // The frame on top may have changed: a nested child was pushed and ran to its first wait.
        Routine::Handle current = state.frames.back();
        // Suspended, not ended: the routine waits for a later pass. With a parent P awaiting C,
        // the stack goes from [P] to [P, C] and stops here at C's first wait; when C ends it is
        // popped and the loop resumes P.
        if (!current.done()) break;
        // Copied out first, because the promise holding it goes away with the frame.
        std::exception_ptr error = current.promise().error;
        state.frames.pop_back();
        current.destroy();
        // An exception in a nested child ends the whole chain: it is logged, not rethrown into the
        // parent.
        if (error) {
            Debug::LogException(error);
            state.finished = true;
            break;
        }
        if (state.frames.empty()) {
            state.finished = true;
            break;
        }
        // A nested child ended: its parent continues right away.
    }
    state.running = false;
    // Also covers a stop requested while the frame was executing, which Finish left for this
    // point.
    if (state.finished) state.DestroyFrames();
}

bool RoutineScheduler::IsDue(const RoutineState& i_state, bool i_endOfFrame, uint64_t i_passTick) const
{
    const RoutineWait& wait = i_state.wait;
    // The end-of-frame pass looks at this kind alone. A wait with tick 7 is due in a pass with
    // tick 8; one with tick 9, begun during that pass, is left for a later one.
    if (i_endOfFrame) return wait.kind == RoutineWait::Kind::EndOfFrame && i_state.waitTick < i_passTick;
    if (wait.kind == RoutineWait::Kind::EndOfFrame || wait.kind == RoutineWait::Kind::None) return false;
    // Nothing resumes in the frame its wait began in.
    if (i_state.waitFrame >= runtime.time().frameCount) return false;
    switch (wait.kind) {
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::Seconds: return runtime.time().time >= wait.until;
    case RoutineWait::Kind::RealtimeSeconds: return runtime.time().realtime >= wait.until;
    // An empty condition counts as met, so it cannot hold the routine forever.
    case RoutineWait::Kind::Condition: return !wait.condition || wait.condition();
    case RoutineWait::Kind::Routine: {
        auto other = wait.routine.lock();
        return !other || other->finished;
    }
    case RoutineWait::Kind::Task: return !wait.task || wait.task->done;
    default: return false;
    }
}

void RoutineScheduler::ResumeDue() { ResumePass(false); }

void RoutineScheduler::ResumeEndOfFrame() { ResumePass(true); }

void RoutineScheduler::ResumePass(bool i_endOfFrame)
{
    const uint64_t passTick = Tick();
    // Routines started during this pass wait for the next one: they are appended after these, and
    // nothing leaves the list before the pass ends.
    const size_t count = states.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because a routine started during Step can make the vector reallocate.
        const std::shared_ptr<RoutineState> state = states[i];
        if (state->finished || state->running) continue;
        // Checked just before each step, so a routine whose owner died earlier in this pass is
        // ended without running again.
        if (state->ownerLife && !state->ownerLife->alive) {
            Finish(*state);
            continue;
        }
        if (IsDue(*state, i_endOfFrame, passTick)) Step(state);
    }
    Reap();
}

void RoutineScheduler::Reap()
{
    // A finished routine that is still executing stays listed for a later Reap. The others keep
    // their order, so routines resume in the order they were started.
    std::erase_if(states, [](const std::shared_ptr<RoutineState>& state) {
        if (!state->finished || state->running) return false;
        state->DestroyFrames();
        return true;
    });
}

size_t RoutineScheduler::RunningCount() const
{
    // Finished states not yet reaped are left out of the count.
    return static_cast<size_t>(std::count_if(states.begin(), states.end(),
                                             [](const auto& state) { return !state->finished; }));
}

} // namespace Engine
