#include "engine/tween/tween.h"

#include "engine/debug.h"

#include <algorithm>

namespace Engine {
namespace {

// Frame steps summed in floating point, against a duration given as a float, fall a hair short of
// the end they should reach; a microsecond is far below a frame.
constexpr double kEndTolerance = 1e-6;

} // namespace

bool TweenState::Advance(double i_seconds)
{
    if (finished) return false;
    if (!OwnerAlive()) {
        End(false);
        return false;
    }
    if (!started) {
        if (delayLeft < 0) delayLeft = std::max(0.0, delay);
        delayLeft -= i_seconds;
        if (delayLeft > 0) return true;
        // What the frame had left after the delay counts towards the first play.
        i_seconds = -delayLeft;
        started = true;
        if (!Guarded([this] { Begin(); })) return false;
    }
    elapsed += i_seconds;
    if (duration > 0 && elapsed < duration - kEndTolerance) {
        WriteAt(elapsed / duration);
        return !finished;
    }
    WriteAt(1);
    if (finished) return false;
    ++playsDone;
    if (plays >= 0 && playsDone >= plays) {
        End(true);
        return false;
    }
    // One play boundary per frame; a frame longer than a whole play only shortens the next one.
    elapsed = duration > 0 ? std::clamp(elapsed - duration, 0.0, duration * 0.999) : 0;
    if (loopMode == LoopMode::PingPong) forward = !forward;
    if (elapsed > 0) WriteAt(elapsed / duration);
    return !finished;
}

void TweenState::WriteAt(double i_fraction)
{
    const float along = static_cast<float>(forward ? i_fraction : 1 - i_fraction);
    const float eased = Evaluate(ease, along);
    Guarded([&] { Write(eased); });
}

bool TweenState::Guarded(const std::function<void()>& i_step)
{
    try {
        i_step();
        return true;
    } catch (...) {
        // A throwing getter or setter would throw every frame: log it once and end the tween.
        Debug::LogException(std::current_exception());
        End(false);
        return false;
    }
}

void TweenState::Cancel(CancelMode i_mode)
{
    // A setter that cancels its own tween must not write its end value over and over.
    if (finished || completing) return;
    if (i_mode == CancelMode::Leave || !OwnerAlive()) {
        End(false);
        return;
    }
    if (!started) {
        started = true;
        if (!Guarded([this] { Begin(); })) return;
    }
    // The end of the last play; an endless tween ends the play it is in.
    const bool endsForward = loopMode == LoopMode::Restart || (plays < 0 ? forward : plays % 2 == 1);
    completing = true;
    if (Guarded([&] { Write(endsForward ? 1.0f : 0.0f); })) End(true);
    completing = false;
}

void TweenState::End(bool i_runCallbacks)
{
    if (finished) return;
    finished = true;
    if (i_runCallbacks) {
        // Moved out first: a callback may start tweens or drop the last reference to this one.
        auto callbacks = std::move(onComplete);
        onComplete.clear();
        for (auto& callback : callbacks) {
            try {
                if (callback) callback();
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
    }
    if (completion) completion->TrySetResult();
}

Task<void> TweenState::Completion()
{
    if (finished) return Task<void>::CompletedTask();
    if (!completion) completion.emplace();
    return completion->GetTask();
}

TweenHandle& TweenHandle::SetEase(Ease i_ease)
{
    if (auto live = state.lock()) live->ease = i_ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float i_seconds)
{
    if (auto live = state.lock()) live->delay = std::max(0.0f, i_seconds);
    return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool i_unscaled)
{
    if (auto live = state.lock()) live->unscaledTime = i_unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int i_plays, LoopMode i_mode)
{
    if (auto live = state.lock()) {
        live->plays = i_plays < 0 ? -1 : std::max(1, i_plays);
        live->loopMode = i_mode;
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> i_callback)
{
    if (auto live = state.lock(); live && !live->finished) live->onComplete.push_back(std::move(i_callback));
    return *this;
}

bool TweenHandle::IsPlaying() const
{
    auto live = state.lock();
    return live && !live->finished && live->OwnerAlive();
}

void TweenHandle::Cancel(CancelMode i_mode)
{
    if (auto live = state.lock()) live->Cancel(i_mode);
}

Task<void> TweenHandle::Completion() const
{
    auto live = state.lock();
    return live ? live->Completion() : Task<void>::CompletedTask();
}

} // namespace Engine
