#pragma once

#include <set>

namespace Engine {

// What the player is holding down right now, as the platform backend last reported it.
struct InputState
{
    std::set<int> keysHeld;
    int touchCount = 0;
    bool mouseButtons[3] = {false, false, false};
};

class Input
{
public:
    static bool anyKey();
    static int touchCount();
    static bool GetMouseButton(int i_button);
    static bool GetKey(int i_key);
    // Backends (and headless tests) report the state here.
    static void SetState(const InputState& i_state);
    static const InputState& State();
};

} // namespace Engine
