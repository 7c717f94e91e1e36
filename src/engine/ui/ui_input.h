#pragma once

#include "engine/math.h"

#include <string>
#include <vector>

namespace Engine {

enum class PointerPhase
{
    Down,
    Move,
    Up,
};

enum class UiKey
{
    Backspace,
    Enter,
    Escape,
};

// One thing the player did to the UI, in canvas coordinates.
struct UiInputEvent
{
    enum class Kind
    {
        Pointer,
        Text,
        Key,
        Scroll,
    };
    Kind kind = Kind::Pointer;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position;
    std::string text;
    UiKey key = UiKey::Enter;
    Vec2 scroll; // wheel notches, at position
};

// The queue between the platform (the window, or a test) and the event system, which drains it each
// frame. One pointer: a second finger is not a second press.
class UiInput
{
public:
    static void PushPointer(PointerPhase i_phase, Vec2 i_canvasPoint);
    static void PushText(std::string i_utf8);
    static void PushKey(UiKey i_key);
    // The mouse wheel turned by i_notches (y > 0: up) with the pointer at i_canvasPoint.
    static void PushScroll(Vec2 i_canvasPoint, Vec2 i_notches);
    static std::vector<UiInputEvent> Take();
    static void Clear();

    // Whether an input field has the focus; the window turns the platform's text entry on and off by it.
    static bool textEntryWanted();
    static void SetTextEntryWanted(bool i_wanted);
};

} // namespace Engine
