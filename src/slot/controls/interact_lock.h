#pragma once

#include "engine/component.h"

namespace Vantor {

// While GameSettings' isInteractEnabled is off (a big win covers the machine), no button under this
// object clicks: every opener of the slot screen waits, whoever built it. Buttons elsewhere (the popups'
// own canvas) still answer.
class InteractLock : public Engine::Component
{
protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Vantor
