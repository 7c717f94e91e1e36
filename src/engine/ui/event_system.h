#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/pointer_handler.h"

namespace Engine {

class GameObject;

// Routes the UI input of each frame: a press goes to the topmost interactable element under it; a
// press and release on the same element click it; leaving the element before the release cancels the
// press; moving past dragThreshold hands the press to the nearest draggable element. A click on a
// text-entry element focuses it; a press anywhere else takes the focus away. The back key goes to the
// focused text entry, else to the topmost back handler shown; the wheel to the scroll handler under it.
class EventSystem : public Component
{
public:
    float dragThreshold = 16; // canvas units

    static EventSystem* Current();

    // The topmost raycast-target object under a canvas point, over all canvases.
    static GameObject* RaycastAll(Vec2 i_canvasPoint);
    // The back handler drawn on top of all others, over all canvases; none when nothing shown has one.
    static Component* TopmostBackHandler();
    void SetFocus(Component* i_textEntry);
    Component* focused() const { return focus.get(); }
    Component* pressed() const { return press.get(); }
    bool dragging() const { return dragActive; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Down(Vec2 i_point);
    void Move(Vec2 i_point);
    void Up(Vec2 i_point);
    void Key(UiKey i_key);
    void Scroll(Vec2 i_point, Vec2 i_notches);
    void CancelPress(const PointerEventData& i_data);
    PointerEventData Data(Vec2 i_point);

    Handle<Component> press;
    Handle<Component> drag;
    Handle<Component> focus;
    bool pointerDown = false;
    bool dragActive = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
};

} // namespace Engine
