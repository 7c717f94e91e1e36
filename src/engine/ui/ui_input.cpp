#include "engine/ui/ui_input.h"

namespace Engine {

namespace {

struct Queue
{
    std::vector<UiInputEvent> events;
    bool textEntry = false;
};

Queue& State()
{
    static Queue queue;
    return queue;
}

// A UI that is not drained (no event system in the scene) must not grow without end.
constexpr size_t kMaxQueued = 512;

void Push(UiInputEvent i_event)
{
    auto& events = State().events;
    // The oldest event makes room: with 512 queued, the next push drops the first.
    if (events.size() >= kMaxQueued) events.erase(events.begin());
    events.push_back(std::move(i_event));
}

} // namespace

void UiInput::PushPointer(PointerPhase i_phase, Vec2 i_canvasPoint)
{
    UiInputEvent event;
    event.kind = UiInputEvent::Kind::Pointer;
    event.phase = i_phase;
    event.position = i_canvasPoint;
    Push(std::move(event));
}

void UiInput::PushText(std::string i_utf8)
{
    UiInputEvent event;
    event.kind = UiInputEvent::Kind::Text;
    event.text = std::move(i_utf8);
    Push(std::move(event));
}

void UiInput::PushKey(UiKey i_key)
{
    UiInputEvent event;
    event.kind = UiInputEvent::Kind::Key;
    event.key = i_key;
    Push(std::move(event));
}

void UiInput::PushScroll(Vec2 i_canvasPoint, Vec2 i_notches)
{
    UiInputEvent event;
    event.kind = UiInputEvent::Kind::Scroll;
    event.position = i_canvasPoint;
    event.scroll = i_notches;
    Push(std::move(event));
}

std::vector<UiInputEvent> UiInput::Take()
{
    std::vector<UiInputEvent> taken;
    // Swapping with an empty vector copies no events and empties the queue; anything pushed while
    // the caller works through the batch waits for the next Take.
    taken.swap(State().events);
    return taken;
}

void UiInput::Clear()
{
    State().events.clear();
}

bool UiInput::textEntryWanted()
{
    return State().textEntry;
}

void UiInput::SetTextEntryWanted(bool i_wanted)
{
    State().textEntry = i_wanted;
}

} // namespace Engine
