#pragma once

#include "engine/component.h"

// Keeps the sound player on its object at the slot kit's master volume, silent while the master's
// sound is off. Without a master on screen the player is left as it is.
class SetAudioClipVolume : public Engine::Component
{
protected:
    void Update() override;
};
