#pragma once

#include "engine/math.h"

#include <optional>
#include <string_view>

namespace Engine {
class GameObject;
}

// The bot's finger: finds the game's buttons by object name and touches them through the engine's UI
// input queue, at the button's place on the canvas, as a player's touch arrives from the window. What
// the touch does is up to the event system and the button, as for a player.
class BotTouch
{
public:
    // The first active object of that name that a touch can reach (it has a rect on the canvas).
    static Engine::GameObject* Find(std::string_view i_name);
    // Whether the button would take a touch now (it and the canvas groups above it are interactable).
    static bool Interactable(std::string_view i_name);
    // The canvas point a touch of that object lands on: the middle of its rect.
    static std::optional<Engine::Vec2> Where(std::string_view i_name);

    // Finger down on the object; false when there is no such object.
    static bool Down(std::string_view i_name);
    // Finger up where it went down.
    static void Up();

private:
    static inline Engine::Vec2 lastDown;
};
