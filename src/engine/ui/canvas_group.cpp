/*
 * Answers what the canvas groups over an object make of its alpha, interactability and raycasts,
 * through one shared walk from the object up to the root.
 */
#include "engine/ui/canvas_group.h"

#include "engine/game_object.h"

namespace Engine {

namespace {

template <class Visit> void ForEachGroup(const GameObject* i_object, Visit i_visit)
{
    for (const GameObject* up = i_object; up; up = up->parent())
        for (CanvasGroup* group : up->GetComponents<CanvasGroup>()) {
            if (!group->isActiveAndEnabled()) continue;
            if (!i_visit(*group)) return;
            // Stops at once, so later groups on this same object are skipped too. A disabled group
            // was passed over above, so its flag has no effect.
            if (group->ignoreParentGroups) return;
        }
}

} // namespace

float CanvasGroup::AlphaAt(const GameObject* i_object)
{
    float alpha = 1;
    ForEachGroup(i_object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject* i_object)
{
    bool result = true;
    ForEachGroup(i_object, [&](const CanvasGroup& g) { return result = g.interactable; });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* i_object)
{
    bool result = true;
    ForEachGroup(i_object, [&](const CanvasGroup& g) { return result = g.blocksRaycasts; });
    return result;
}

} // namespace Engine
