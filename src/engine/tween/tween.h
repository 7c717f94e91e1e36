#pragma once

#include "engine/object.h"
#include "engine/task.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

// How a repeating tween starts its next play: from the start again, or back the way it came.
enum class LoopMode
{
    Restart,
    PingPong,
};

// What cancelling does to a running tween: leave the value where it is, or jump to the end value
// and run the completion callbacks.
enum class CancelMode
{
    Leave,
    Complete,
};

// One running tween as the tween system advances it. The typed kinds (value, path, delayed call)
// derive from it and say how a fraction of the way becomes a value.
class TweenState
{
public:
    virtual ~TweenState() = default;

    // The tween's owner: cancel-by-object matches it, and its destruction ends the tween silently.
    const Object* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;

    double duration = 0;
    double delay = 0;
    Ease ease = Ease::Linear;
    bool unscaledTime = false;
    int plays = 1; // -1 repeats until cancelled
    LoopMode loopMode = LoopMode::Restart;
    std::vector<std::function<void()>> onComplete;

    int64_t createdFrame = 0;
    bool finished = false;

    bool OwnerAlive() const { return ownerLife && ownerLife->alive; }
    // Moves the tween on by one frame's seconds; false once it has ended.
    bool Advance(double i_seconds);
    void Cancel(CancelMode i_mode);
    Task<void> Completion();

protected:
    // Reads what the tween starts from (a getter), when the delay has run out.
    virtual void Begin() {}
    // Writes the value at eased fraction i_eased; 0 and 1 are exactly the start and the end.
    virtual void Write(float i_eased) = 0;

private:
    void WriteAt(double i_fraction);
    bool Guarded(const std::function<void()>& i_step);
    void End(bool i_runCallbacks);

    double delayLeft = -1; // below 0 until the first advance reads the delay
    double elapsed = 0;
    int playsDone = 0;
    bool started = false;
    bool forward = true;
    bool completing = false;
    std::optional<TaskCompletionSource<void>> completion;
};

// A tween as its creator sees it: configure it right after creating it, cancel it, wait for it. A
// handle to a tween that has ended (or never existed) is inert; every call on it is safe.
class TweenHandle
{
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> i_state) : state(std::move(i_state)) {}

    TweenHandle& SetEase(Ease i_ease);
    TweenHandle& SetDelay(float i_seconds);
    // Unscaled time keeps running while the game's time scale is 0 (pause menus, popups).
    TweenHandle& SetUnscaledTime(bool i_unscaled = true);
    // i_plays is the number of plays in all; -1 repeats until cancelled.
    TweenHandle& SetLoops(int i_plays, LoopMode i_mode = LoopMode::Restart);
    // Adds a callback run once the tween reaches its end (not when cancelled with Leave or when its
    // owner is destroyed).
    TweenHandle& OnComplete(std::function<void()> i_callback);

    bool IsPlaying() const;
    void Cancel(CancelMode i_mode = CancelMode::Leave);
    // Finishes when the tween stops playing for any reason; already finished for an ended tween.
    Task<void> Completion() const;

private:
    std::weak_ptr<TweenState> state;
};

} // namespace Engine
