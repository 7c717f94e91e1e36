#pragma once

#include "engine/math.h"

#include <functional>

namespace Engine {
class GameObject;
}
class CheatMenu;
class DebugMenu;

// The hidden panel, filling i_area: the build version, the user id and a copy button under a cover
// of the area's own colour. i_openCheats, when given, adds a CHEATS button that runs it.
DebugMenu* BuildDebugMenu(Engine::GameObject* i_area, Engine::Color i_coverColor,
                          std::function<void()> i_openCheats = {});

// The cheat panel over the screen, as a child of i_parent (a popup canvas). It is placed active and
// hides itself when it starts; ShowCheatMenu brings it back on top.
CheatMenu* BuildCheatMenu(Engine::GameObject* i_parent);
void ShowCheatMenu(CheatMenu* i_menu);
