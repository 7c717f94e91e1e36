#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Vantor {

// A step of a sequence or group: it starts its work and calls the continuation once that work is done.
using TweenStep = std::function<void(std::function<void()>)>;

// Runs steps one after the other. The chain keeps its own state alive, so a sequence started from a
// local variable runs on after the variable is gone.
class TweenSeq
{
public:
    TweenSeq();

    // Returns a key for Remove (functions cannot be compared).
    int Add(TweenStep i_step);
    void Remove(int i_stepKey);
    void Clear();
    void OnComplete(std::function<void()> i_callback);
    void Start();
    // Runs the steps endlessly until Break.
    void StartCycle();
    // Running steps finish their own work, but nothing after them runs, not even the completion callback.
    void Break();
    bool IsComplete() const;

private:
    struct State;
    static std::function<void()> Continuation(const std::shared_ptr<State>& i_state, int i_run,
                                              size_t i_index);
    static void Restart(const std::shared_ptr<State>& i_state, int i_run);
    void Begin(bool i_cycle);

    std::shared_ptr<State> state;
};

// Runs steps together and calls the completion once every step has called its continuation.
class ParallelTween
{
public:
    void Add(TweenStep i_step);
    void Start(std::function<void()> i_completeAction);
    int count() const;
    int ended() const;

private:
    struct Progress
    {
        int count = 0;
        int ended = 0;
    };

    std::vector<TweenStep> seqL;
    std::shared_ptr<Progress> progress = std::make_shared<Progress>();
};

} // namespace Vantor
