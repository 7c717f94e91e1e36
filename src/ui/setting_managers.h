#pragma once

#include "engine/component.h"

// Keeps the screen awake while the game runs, when the layout asks for it: automatic spins play
// for minutes without a touch.
class SettingManagers : public Engine::Component
{
public:
    bool turnOffSleep = false; // scene-set

protected:
    void Start() override;
};
