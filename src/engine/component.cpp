/*
 * Forwards a component's state changes and routines to the running Runtime, which acts on them.
 */
#include "engine/component.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/routine_scheduler.h"
#include "engine/runtime.h"

namespace Engine {

// The flag flips before the Runtime is told, so it sees the new state; a destroyed component
// changes its flag silently.
void Component::SetEnabled(bool i_enabled)
{
    if (enabledFlag == i_enabled) return;
    enabledFlag = i_enabled;
    if (IsAlive()) Runtime::Get().EnabledChanged(this);
}

// An override must not call this base form, which would mark it as having none.
void Component::Update()
{
    noUpdate = true;
}

void Component::LateUpdate()
{
    noLateUpdate = true;
}

bool Component::isActiveAndEnabled() const
{
    return IsAlive() && enabledFlag && owner && owner->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine i_routine)
{
    // The enabled flag is not tested: a disabled component on an active object may still start
    // routines.
    if (!IsAlive() || !owner || !owner->activeInHierarchy()) {
        Debug::LogError("Routine not started: its component is destroyed or its object '" +
                        (owner ? owner->name() : std::string("?")) + "' is inactive");
        return {};
    }
    return Runtime::Get().routines().Start(this, std::move(i_routine));
}

void Component::StopCoroutine(const RoutineHandle& i_routine) { Runtime::Get().routines().Stop(i_routine); }

void Component::StopAllCoroutines() { Runtime::Get().routines().StopAllOwnedBy(this); }

} // namespace Engine
