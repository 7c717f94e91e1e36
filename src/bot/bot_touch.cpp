/*
 * Looks up objects by name and queues pointer events at the middle of their rects. Down keeps its
 * point in one shared static and Up releases there, so a Down needs its Up before the next Down
 * replaces the point. The lookups go through Find, whose rect check lets Where use the
 * RectTransform without a null test.
 */
#include "bot/bot_touch.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"

Engine::GameObject* BotTouch::Find(std::string_view i_name)
{
    Engine::GameObject* object = Engine::GameObject::Find(i_name);
    if (!object || !object->activeInHierarchy() || !object->GetComponent<Engine::RectTransform>())
        return nullptr;
    return object;
}

bool BotTouch::Interactable(std::string_view i_name)
{
    const Engine::GameObject* object = Find(i_name);
    if (!object) return false;
    const auto* button = object->GetComponent<Engine::Selectable>();
    return button && button->isActiveAndEnabled() && button->IsInteractable();
}

std::optional<Engine::Vec2> BotTouch::Where(std::string_view i_name)
{
    const Engine::GameObject* object = Find(i_name);
    if (!object) return std::nullopt;
    const Engine::RectF rect = object->GetComponent<Engine::RectTransform>()->CanvasRect();
    return Engine::Vec2{rect.x + rect.w / 2, rect.y + rect.h / 2};
}

bool BotTouch::Down(std::string_view i_name)
{
    const std::optional<Engine::Vec2> at = Where(i_name);
    if (!at) return false;
    // Kept for Up, which releases here even if the object has moved or vanished since.
    lastDown = *at;
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, *at);
    return true;
}

void BotTouch::Up()
{
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, lastDown);
}
