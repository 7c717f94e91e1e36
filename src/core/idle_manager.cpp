/*
 * Plays the visible symbols' animation again whenever the player has been idle for longer than
 * IdleTimeSetting seconds, with input or a running spin restarting the count.
 */
#include "core/idle_manager.h"

#include "core/game_settings.h"
#include "engine/input.h"
#include "engine/time.h"

void IdleManager::Start()
{
    // The slot controller shares this object.
    for (const auto& component : gameObject()->components()) {
        if (!component->IsAlive()) continue;
        if (auto* target = dynamic_cast<IdleAnimationTarget*>(component.get())) {
            sc = target;
            break;
        }
    }
}

void IdleManager::Update()
{
    const bool spinning = GameSettings::instance() && GameSettings::instance()->isSpinning;
    if (Engine::Input::anyKey() || Engine::Input::touchCount() > 0 || Engine::Input::GetMouseButton(0) || spinning)
        LastIdleTime = Engine::Time::time();
    if (IdleCheck()) {
        PlayAnimationOnce();
        // Restarts the count, so the animation comes once per idle period and not on every frame
        // after the limit.
        LastIdleTime = Engine::Time::time();
    }
}

bool IdleManager::IdleCheck() const { return Engine::Time::time() - LastIdleTime > static_cast<float>(IdleTimeSetting); }

void IdleManager::PlayAnimationOnce()
{
    if (sc) sc->PlayVisibleSymbolsAnimationOnce();
}
