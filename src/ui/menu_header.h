#pragma once

#include "engine/component.h"

namespace Engine {
class GameObject;
}

// The header of the menus; the layout wires its settings button to the options menu.
class MenuHeader : public Engine::Component
{
public:
    Engine::GameObject* settingsButton = nullptr;

    static constexpr float kShrinkSeconds = 0.15f;

    void ShowOptionsMenu();
    void GoToMainMenu() {}
};
