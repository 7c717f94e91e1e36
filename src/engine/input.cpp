/*
 * Answers input queries from one shared snapshot, which SetState replaces as a whole.
 */
#include "engine/input.h"

namespace Engine {
namespace {
// Built on first use, so it is ready even for calls made during static initialisation.
InputState& Current()
{
    static InputState state;
    return state;
}
} // namespace

bool Input::anyKey()
{
    const InputState& state = Current();
    return !state.keysHeld.empty() || state.touchCount > 0 || state.mouseButtons[0] || state.mouseButtons[1] ||
           state.mouseButtons[2];
}

int Input::touchCount() { return Current().touchCount; }

bool Input::GetMouseButton(int i_button)
{
    // The range check comes first, so buttons outside 0..2 read as not held.
    return i_button >= 0 && i_button < 3 && Current().mouseButtons[i_button];
}

bool Input::GetKey(int i_key) { return Current().keysHeld.count(i_key) > 0; }
void Input::SetState(const InputState& i_state) { Current() = i_state; }
const InputState& Input::State() { return Current(); }

} // namespace Engine
