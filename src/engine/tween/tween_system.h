#pragma once

#include "engine/tween/tween.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

class Runtime;

// Advances every live tween once per frame, in the tween phase (after the routines, before
// LateUpdate). One system per running engine, made on first use and gone with the engine.
class TweenSystem
{
public:
    // The system of the running engine, made and hooked into its frame on first use.
    static TweenSystem& Current();

    explicit TweenSystem(Runtime& i_runtime) : runtime(i_runtime) {}

    // A tween added now first moves in the next frame's tween phase.
    TweenHandle Add(std::shared_ptr<TweenState> i_tween);
    // Cancels the tweens owned by exactly this object; returns how many were running.
    int Cancel(const Object& i_owner, CancelMode i_mode);
    bool IsTweening(const Object& i_owner) const;
    size_t activeCount() const;

    void Advance();

private:
    Runtime& runtime;
    std::vector<std::shared_ptr<TweenState>> tweens;
};

} // namespace Engine
