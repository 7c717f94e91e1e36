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

// A UI component that answers the back key (Escape, the phone's back button) while it is the topmost
// one shown. It takes the key whether it acts on it or not: nothing under it hears the key.
class BackHandler
{
public:
    virtual ~BackHandler() = default;
    // False while the element is present but not shown (a panel scaled away): the key passes it by.
    virtual bool TakesBack() const { return true; }
    virtual void OnBack() = 0;
};

// A UI component that the mouse wheel scrolls: the nearest one up from the element under the pointer.
class ScrollHandler
{
public:
    virtual ~ScrollHandler() = default;
    virtual bool AcceptsScroll() const = 0;
    // i_delta in wheel notches: y > 0 away from the player (up), x > 0 to the right.
    virtual void OnScroll(Vec2 i_delta) = 0;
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
