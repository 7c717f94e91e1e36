#pragma once

#include "engine/component.h"

// Keeps the popup canvas alive across scene loads and, after each load, last among its siblings, so
// popups draw above the new scene's UI.
class CanvasControlForFactory : public Engine::Component
{
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int listener = 0;
};
