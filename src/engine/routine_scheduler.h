#pragma once

#include "engine/object.h"
#include "engine/routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Component;
class Runtime;

// One running routine: the stack of nested routine frames (innermost last) and its owner.
struct RoutineState
{
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;
    std::vector<Routine::Handle> frames;
    RoutineWait wait;
    int64_t waitFrame = 0;     // frame in which the current wait began
    uint64_t waitTick = 0;     // scheduler tick at which the current wait began
    bool running = false;      // a frame of this routine is on the call stack
    bool finished = false;

    ~RoutineState();
    void DestroyFrames();
};

// Runs the routines of every component: resumes each in the frame phase its wait belongs to.
class RoutineScheduler
{
public:
    explicit RoutineScheduler(Runtime& i_runtime) : runtime(i_runtime) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component* i_owner, Routine i_routine);
    void Stop(const RoutineHandle& i_routine);
    void StopAllOwnedBy(const Component* i_owner);
    void StopAll();

    // Step 4 of the frame: time, condition, next-frame, routine and task waits.
    void ResumeDue();
    // Step 6 of the frame: end-of-frame waits.
    void ResumeEndOfFrame();

    size_t RunningCount() const;
    uint64_t Tick() { return ++tick; }

private:
    void ResumePass(bool i_endOfFrame);
    bool IsDue(const RoutineState& i_state, bool i_endOfFrame, uint64_t i_passTick) const;
    // Resumes the innermost frame and unwinds finished nested frames.
    void Step(const std::shared_ptr<RoutineState>& i_state);
    void Finish(RoutineState& i_state);
    void Reap();

    Runtime& runtime;
    std::vector<std::shared_ptr<RoutineState>> states;
    uint64_t tick = 0;
};

} // namespace Engine
