#include "slot/controls/interact_lock.h"

#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"

namespace Vantor {

namespace {

// The lock that set the gate: a later scene's lock replaces it, and only the one that set it clears it.
Engine::Handle<InteractLock>& Owner()
{
    static Engine::Handle<InteractLock> owner;
    return owner;
}

bool Under(const Engine::GameObject* i_object, const Engine::GameObject* i_root)
{
    for (const Engine::GameObject* at = i_object; at; at = at->parent())
        if (at == i_root) return true;
    return false;
}

} // namespace

void InteractLock::OnEnable()
{
    Owner() = this;
    Engine::Button::clickGate = [](const Engine::Button& i_button) {
        const GameSettings* settings = GameSettings::instance();
        if (!settings || settings->isInteractEnabled) return true;
        const InteractLock* lock = Owner().get();
        return !lock || !Under(i_button.gameObject(), lock->gameObject());
    };
}

void InteractLock::OnDisable()
{
    if (!Owner().Is(this)) return;
    Owner().Reset();
    Engine::Button::clickGate = nullptr;
}

} // namespace Vantor
