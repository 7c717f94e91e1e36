#include "engine/tween/tween_system.h"

#include "engine/runtime.h"

#include <algorithm>
#include <cassert>

namespace Engine {
namespace {

struct CurrentSystem
{
    // Owned by the engine's frame hook, so it goes with the engine that advanced it.
    std::weak_ptr<TweenSystem> system;
    const Runtime* runtime = nullptr;
};

CurrentSystem& Slot()
{
    static CurrentSystem slot;
    return slot;
}

} // namespace

TweenSystem& TweenSystem::Current()
{
    Runtime& runtime = Runtime::Get();
    CurrentSystem& slot = Slot();
    if (auto live = slot.system.lock(); live && slot.runtime == &runtime) return *live;
    auto made = std::make_shared<TweenSystem>(runtime);
    runtime.AddFrameHook(FramePhase::Tweens, [made] { made->Advance(); });
    slot.system = made;
    slot.runtime = &runtime;
    return *made;
}

TweenHandle TweenSystem::Add(std::shared_ptr<TweenState> i_tween)
{
    assert(i_tween && i_tween->ownerLife && "A tween needs an owner to live and die with");
    i_tween->createdFrame = runtime.time().frameCount;
    TweenHandle handle(i_tween);
    tweens.push_back(std::move(i_tween));
    return handle;
}

int TweenSystem::Cancel(const Object& i_owner, CancelMode i_mode)
{
    // A copy: completion callbacks may add or cancel tweens while this runs.
    const auto matching = tweens;
    int cancelled = 0;
    for (const auto& tween : matching) {
        if (tween->finished || tween->owner != &i_owner || !tween->OwnerAlive()) continue;
        tween->Cancel(i_mode);
        ++cancelled;
    }
    return cancelled;
}

bool TweenSystem::IsTweening(const Object& i_owner) const
{
    return std::any_of(tweens.begin(), tweens.end(), [&](const auto& tween) {
        return !tween->finished && tween->owner == &i_owner && tween->OwnerAlive();
    });
}

size_t TweenSystem::activeCount() const
{
    return static_cast<size_t>(std::count_if(tweens.begin(), tweens.end(), [](const auto& tween) {
        return !tween->finished && tween->OwnerAlive();
    }));
}

void TweenSystem::Advance()
{
    const TimeState& time = runtime.time();
    // By index over the tweens present now: callbacks may append (those wait for the next frame)
    // or cancel (they are only marked finished until the sweep below).
    const size_t present = tweens.size();
    for (size_t i = 0; i < present; ++i) {
        const std::shared_ptr<TweenState> tween = tweens[i];
        if (tween->finished || tween->createdFrame == time.frameCount) continue;
        tween->Advance(tween->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }
    // A tween whose owner died is ended by its next Advance, so whoever awaits it hears of it.
    std::erase_if(tweens, [](const auto& tween) { return tween->finished; });
}

} // namespace Engine
