#pragma once

#include "engine/math.h"
#include "engine/ui/ui_input.h"

#include <string>

namespace Engine {

struct PointerEventData
{
    Vec2 position;      // canvas units
    Vec2 pressPosition; // where the press began
    Vec2 delta;         // since the previous event of this press
};

// A UI component that takes presses. The event system gives a press to the topmost such element under
// the pointer; a release on it clicks, leaving it first cancels the press (OnPointerExit).
class PointerHandler
{
public:
    virtual ~PointerHandler() = default;
    // A non-interactable element still takes the press (it covers what lies below) but ignores it.
    virtual bool IsInteractable() const = 0;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
};

// A UI component that can be dragged (a scroll list, a slider). Once the pointer moves past the drag
// threshold, the drag takes over from any press below it.
class DragHandler
{
public:
    virtual ~DragHandler() = default;
    virtual bool AcceptsDrag() const = 0;
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

// The focused element of text entry (an input field).
class TextEntryHandler
{
public:
    virtual ~TextEntryHandler() = default;
    virtual void OnFocus() {}
    virtual void OnBlur() {}
    virtual void OnTextInput(const std::string& i_utf8) = 0;
    virtual void OnKey(UiKey i_key) = 0;
};

} // namespace Engine
