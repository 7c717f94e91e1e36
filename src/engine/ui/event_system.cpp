/*
 * Turns queued input events into calls on UI components. Update hands pointer events to Down, Move
 * and Up, which share the pressed component, the component that may take over as a drag, and the
 * press and last positions. Down fills both handles, Move may cancel the press or start the drag,
 * and Up clears them before deciding on a click. Keys and text go to the focused text entry; Down
 * and OnDisable can take the focus away, while gaining it is up to a caller of SetFocus.
 */
#include "engine/ui/event_system.h"

#include "engine/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {

std::vector<EventSystem*>& Live()
{
    static std::vector<EventSystem*> live;
    return live;
}

// Returns the component rather than the interface, so callers can keep it in a Handle and compare
// it with a stored target.
template <class Interface> Component* NearestHandler(GameObject* i_from)
{
    for (GameObject* up = i_from; up; up = up->parent())
        for (const auto& component : up->components())
            if (component->IsAlive() && component->enabled() && dynamic_cast<Interface*>(component.get()))
                return component.get();
    return nullptr;
}

bool StillOver(Component* i_target, Vec2 i_point)
{
    // Without a RectTransform the answer is no, so such a target gets no click.
    const RectTransform* rect = i_target->GetComponent<RectTransform>();
    return rect && rect->ContainsCanvasPoint(i_point);
}

// Later children are drawn over earlier ones, and an object's children over the object itself.
Component* TopmostBackHandlerUnder(GameObject* i_object)
{
    if (!i_object->activeSelf()) return nullptr;
    // The test runs before the decrement: three children are visited as 2, 1, 0, and with none the
    // unsigned index is not used.
    for (size_t i = i_object->childCount(); i-- > 0;)
        if (Component* found = TopmostBackHandlerUnder(i_object->GetChild(i))) return found;
    for (const auto& component : i_object->components())
        if (component->IsAlive() && component->enabled())
            if (auto* handler = dynamic_cast<BackHandler*>(component.get()); handler && handler->TakesBack())
                return component.get();
    return nullptr;
}

} // namespace

EventSystem* EventSystem::Current()
{
    // Enabling appends, so the newest enabled system is current; once it is disabled, the one
    // enabled before it takes over again.
    return Live().empty() ? nullptr : Live().back();
}

void EventSystem::OnEnable()
{
    Live().push_back(this);
}

void EventSystem::OnDisable()
{
    std::erase(Live(), this);
    // A focused text entry hears of this through OnBlur; the press and drag are dropped without a
    // callback.
    SetFocus(nullptr);
    press.Reset();
    drag.Reset();
    pointerDown = dragActive = false;
}

GameObject* EventSystem::RaycastAll(Vec2 i_canvasPoint)
{
    for (Canvas* canvas : Canvas::RootCanvasesTopFirst())
        if (GameObject* hit = canvas->Raycast(i_canvasPoint)) return hit;
    return nullptr;
}

void EventSystem::Update()
{
    // Only the newest event system reads the queue; others would see it empty anyway.
    if (Current() != this) return;
    for (const UiInputEvent& event : UiInput::Take()) {
        switch (event.kind) {
        case UiInputEvent::Kind::Pointer:
            if (event.phase == PointerPhase::Down)
                Down(event.position);
            else if (event.phase == PointerPhase::Move)
                Move(event.position);
            else
                Up(event.position);
            break;
        case UiInputEvent::Kind::Text:
            if (auto* entry = dynamic_cast<TextEntryHandler*>(focus.get())) entry->OnTextInput(event.text);
            break;
        case UiInputEvent::Kind::Key:
            Key(event.key);
            break;
        case UiInputEvent::Kind::Scroll:
            Scroll(event.position, event.scroll);
            break;
        }
    }
}

Component* EventSystem::TopmostBackHandler()
{
    for (Canvas* canvas : Canvas::RootCanvasesTopFirst())
        if (Component* found = TopmostBackHandlerUnder(canvas->gameObject())) return found;
    return nullptr;
}

void EventSystem::Key(UiKey i_key)
{
    // A focused text entry takes the key whatever it is, so back handlers are not asked meanwhile.
    if (auto* entry = dynamic_cast<TextEntryHandler*>(focus.get())) {
        // Back first puts the keyboard away, as a phone does.
        entry->OnKey(i_key);
        return;
    }
    if (i_key != UiKey::Escape) return;
    if (auto* handler = dynamic_cast<BackHandler*>(TopmostBackHandler())) handler->OnBack();
}

void EventSystem::Scroll(Vec2 i_point, Vec2 i_notches)
{
    // A list being dragged is the finger's, not the wheel's.
    if (dragActive) return;
    GameObject* hit = RaycastAll(i_point);
    for (GameObject* up = hit; up; up = up->parent())
        for (const auto& component : up->components()) {
            auto* handler = component->IsAlive() && component->enabled()
                                ? dynamic_cast<ScrollHandler*>(component.get())
                                : nullptr;
            // A handler that declines is passed over and the climb goes on, so an outer list can
            // still take the wheel. Drags differ: Down asks just the nearest handler.
            if (handler && handler->AcceptsScroll()) {
                handler->OnScroll(i_notches);
                return;
            }
        }
}

PointerEventData EventSystem::Data(Vec2 i_point)
{
    // The third value is the movement since the previous call, so call this once per event: after
    // a press at (10, 10), a move to (14, 10) gives (4, 0), and a second call for the same point
    // would give zero.
    PointerEventData data{i_point, pressPosition, i_point - lastPosition};
    lastPosition = i_point;
    return data;
}

void EventSystem::SetFocus(Component* i_textEntry)
{
    if (focus.get() == i_textEntry) return;
    Component* previous = focus.get();
    // The new focus is stored before the callbacks run, so OnBlur already sees it through
    // focused(), and an OnBlur that asks for the same focus again returns at the check above.
    focus = Handle<Component>(i_textEntry);
    if (auto* entry = dynamic_cast<TextEntryHandler*>(previous)) entry->OnBlur();
    if (auto* entry = dynamic_cast<TextEntryHandler*>(i_textEntry)) entry->OnFocus();
    UiInput::SetTextEntryWanted(focus.exists());
}

void EventSystem::Down(Vec2 i_point)
{
    // A second press without a release (a lost release event) ends the first one quietly.
    if (pointerDown) Up(lastPosition);
    pointerDown = true;
    dragActive = false;
    pressPosition = lastPosition = i_point;
    press.Reset();
    drag.Reset();

    GameObject* hit = RaycastAll(i_point);
    Component* target = hit ? NearestHandler<PointerHandler>(hit) : nullptr;
    // A handler that is not interactable still ends the search: no ancestor gets the press in its
    // place. The drag below depends on the hit alone and can still be set.
    if (target && !dynamic_cast<PointerHandler*>(target)->IsInteractable()) target = nullptr;
    if (focus.exists() && target != focus.get()) SetFocus(nullptr);
    if (hit) {
        Component* draggable = NearestHandler<DragHandler>(hit);
        if (draggable && dynamic_cast<DragHandler*>(draggable)->AcceptsDrag())
            drag = Handle<Component>(draggable);
    }
    if (!target) return;
    press = Handle<Component>(target);
    dynamic_cast<PointerHandler*>(target)->OnPointerDown(Data(i_point));
}

void EventSystem::CancelPress(const PointerEventData& i_data)
{
    Component* target = press.get();
    // Cleared before the callback, so the later release finds no target and sends neither
    // OnPointerUp nor a click.
    press.Reset();
    if (auto* handler = dynamic_cast<PointerHandler*>(target)) handler->OnPointerExit(i_data);
}

void EventSystem::Move(Vec2 i_point)
{
    if (!pointerDown) return;
    const PointerEventData data = Data(i_point);
    // With the default threshold of 16, a move of (9, 12) from the press is 15 long and stays a
    // press; (12, 16) is 20 long and starts the drag. A component that is both pressed and dragged
    // keeps its press.
    if (!dragActive && drag.exists() && (i_point - pressPosition).Length() >= dragThreshold) {
        dragActive = true;
        if (press.exists() && !press.Is(drag.get())) CancelPress(data);
        dynamic_cast<DragHandler*>(drag.get())->OnBeginDrag(data);
    }
    // The move that starts a drag also reaches here, so OnBeginDrag is followed at once by an
    // OnDrag with the same data.
    if (dragActive) {
        if (auto* handler = dynamic_cast<DragHandler*>(drag.get())) handler->OnDrag(data);
        return;
    }
    if (press.exists() && !StillOver(press.get(), i_point)) CancelPress(data);
}

void EventSystem::Up(Vec2 i_point)
{
    if (!pointerDown) return;
    pointerDown = false;
    const PointerEventData data = Data(i_point);
    if (dragActive) {
        dragActive = false;
        if (auto* handler = dynamic_cast<DragHandler*>(drag.get())) handler->OnEndDrag(data);
    }
    drag.Reset();
    Component* target = press.get();
    press.Reset();
    auto* handler = dynamic_cast<PointerHandler*>(target);
    if (!handler) return;
    // Sent whether or not a click follows; a drag's OnEndDrag has already run by now.
    handler->OnPointerUp(data);
    // A click needs the release on the element it began on, with nothing opened over it since.
    GameObject* hit = RaycastAll(i_point);
    const bool onTarget = hit && NearestHandler<PointerHandler>(hit) == target;
    if (onTarget && StillOver(target, i_point) && target->IsAlive() && handler->IsInteractable())
        handler->OnPointerClick(data);
}

} // namespace Engine
