#pragma once

#include "engine/component.h"
#include "ui/sound_manager.h"

namespace Engine {
class Button;
}

// Gives the button on its object (or under it) a click sound from the sound manager.
class ButtonSound : public Engine::Component
{
public:
    SoundType soundType = SoundType::NeutralClick; // scene-set

    Engine::Button* button() const { return foundButton; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Button* foundButton = nullptr;
    int clickAction = 0;
};
