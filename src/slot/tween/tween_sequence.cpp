/*
 * Chains asynchronous steps by handing each one a function that starts the next, and runs groups
 * of steps side by side by counting those that have finished. A sequence keeps its progress in a
 * shared state that the pending functions hold, and each start gets a new run number so that
 * functions from an earlier start do nothing. A group gives each start its own tally in the same
 * spirit.
 */
#include "slot/tween/tween_sequence.h"

#include "engine/tween/tweens.h"
#include "slot/tween/tween_simple.h"

#include <algorithm>

namespace Vantor {

struct TweenSeq::State
{
    std::vector<std::pair<int, TweenStep>> seqL;
    // Add, Remove and Clear change only seqL, so they take effect at the next start.
    std::vector<TweenStep> callBackL; // the steps of the running chain, fixed when it starts
    std::function<void()> complCallBack;
    bool breakSeq = false;
    bool isComplete = false;
    bool cycle = false;
    // Number of the latest start; a continuation that carries another number stops.
    int run = 0;
    int nextKey = 0;
    int depth = 0; // step calls on the stack
};

TweenSeq::TweenSeq() : state(std::make_shared<State>()) {}

int TweenSeq::Add(TweenStep i_step)
{
    // Keys only count up, so removing a step does not change the keys of the others.
    const int key = ++state->nextKey;
    state->seqL.emplace_back(key, std::move(i_step));
    return key;
}

void TweenSeq::Remove(int i_stepKey)
{
    std::erase_if(state->seqL, [i_stepKey](const auto& i_entry) { return i_entry.first == i_stepKey; });
}

void TweenSeq::Clear()
{
    state->seqL.clear();
}

void TweenSeq::OnComplete(std::function<void()> i_callback)
{
    state->complCallBack = std::move(i_callback);
}

void TweenSeq::Start()
{
    Begin(false);
}

void TweenSeq::StartCycle()
{
    Begin(true);
}

void TweenSeq::Break()
{
    state->breakSeq = true;
    state->seqL.clear();
    state->callBackL.clear();
    state->isComplete = true;
}

bool TweenSeq::IsComplete() const
{
    return state->isComplete;
}

void TweenSeq::Begin(bool i_cycle)
{
    state->breakSeq = false;
    state->isComplete = false;
    state->cycle = i_cycle;
    const int run = ++state->run;
    state->callBackL.clear();
    for (const auto& [key, step] : state->seqL)
        state->callBackL.push_back(step);
    if (state->callBackL.empty()) {
        state->isComplete = true;
        // An empty cycle would spin for ever; it simply ends without a completion.
        if (!i_cycle)
            if (auto complete = state->complCallBack) complete();
        return;
    }
    Continuation(state, run, 0)();
}

// Builds the function that runs step i_index. With two steps, index 0 runs the first and passes it
// index 1, and index 2 finds no step left and completes or restarts the chain.
std::function<void()> TweenSeq::Continuation(const std::shared_ptr<State>& i_state, int i_run, size_t i_index)
{
    return [i_state, i_run, i_index] {
        State& s = *i_state;
        // Broken or started again: this chain is over.
        if (s.breakSeq || s.run != i_run) return;
        if (i_index >= s.callBackL.size()) {
            if (s.cycle) {
                Restart(i_state, i_run);
                return;
            }
            s.isComplete = true;
            if (auto complete = s.complCallBack) complete();
            return;
        }
        // A copy, because the step may call Break or Start, which clears the list while the step
        // still runs.
        auto step = s.callBackL[i_index];
        auto next = Continuation(i_state, i_run, i_index + 1);
        ++s.depth;
        if (step) {
            step(next);
        } else {
            next();
        }
        --s.depth;
    };
}

void TweenSeq::Restart(const std::shared_ptr<State>& i_state, int i_run)
{
    // Zero means that the last step called back later, from outside any step, so the stack does
    // not grow with the rounds.
    if (i_state->depth == 0) {
        Continuation(i_state, i_run, 0)();
        return;
    }
    // Steps that finish at once would recurse without end: start the next round next frame.
    Engine::DelayedCall(*SimpleTween::Instance(), 0, [i_state, i_run] { Continuation(i_state, i_run, 0)(); });
}

void ParallelTween::Add(TweenStep i_step)
{
    seqL.push_back(std::move(i_step));
}

void ParallelTween::Start(std::function<void()> i_completeAction)
{
    if (seqL.empty()) {
        if (i_completeAction) i_completeAction();
        return;
    }
    // A fresh tally per start: the steps may outlive this group.
    progress = std::make_shared<Progress>();
    // Set before any step runs, so a step that finishes at once cannot complete the group while
    // others have yet to start.
    progress->count = static_cast<int>(seqL.size());
    auto complete = std::make_shared<std::function<void()>>(std::move(i_completeAction));
    // A copy, so a step that adds to this group does not disturb the loop.
    const auto steps = seqL;
    for (const auto& step : steps) {
        auto counted = std::make_shared<bool>(false);
        auto tally = progress;
        auto continuation = [tally, complete, counted] {
            // A step that calls back twice must not complete the group early.
            if (*counted) return;
            *counted = true;
            if (++tally->ended == tally->count && *complete) (*complete)();
        };
        if (step) {
            step(continuation);
        } else {
            // An empty step counts as finished; otherwise the tally would never reach the count.
            continuation();
        }
    }
}

int ParallelTween::count() const
{
    return progress->count;
}

int ParallelTween::ended() const
{
    return progress->ended;
}

} // namespace Vantor
