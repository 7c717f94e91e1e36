#pragma once

#include "engine/component.h"

#include <string>

// The piggy bank's onboarding overlay: gone for good once the onboarding is done.
class DismissOverlay : public Engine::Component
{
public:
    void OnOverlayClicked();

protected:
    void Awake() override;
};

// Shown until the player dismisses it once per installation; the preference remembers it.
class FtueOverlay : public Engine::Component
{
public:
    std::string prefKey = "ftueOverlayShown";

    void Close();

protected:
    void Start() override;
};
