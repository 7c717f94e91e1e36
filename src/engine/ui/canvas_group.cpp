/*
 * Works out what the canvas groups on an object and above it add up to. ForEachGroup climbs the
 * parents and hands enabled groups to a visitor until the visitor returns false or a group ignores
 * its parents; the three queries differ in what their visitor collects. HoldsGroup spares the
 * climb a component search on objects already looked at.
 */
#include "engine/ui/canvas_group.h"

#include "engine/game_object.h"
#include "engine/runtime.h"

#include <unordered_map>

namespace Engine {

namespace {

// Whether the object has a canvas group, remembered while the tree stands: every button asks for each
// object above it every frame.
bool HoldsGroup(const GameObject* i_object)
{
    static uint64_t version = 0;
    static std::unordered_map<const GameObject*, bool> holds;
    const auto look = [i_object] {
        for (const auto& component : i_object->components())
            if (dynamic_cast<const CanvasGroup*>(component.get())) return true;
        return false;
    };
    const Runtime* runtime = Runtime::Current();
    if (!runtime) return look();
    // A changed tree version empties the whole map, so an answer is reused only within the version
    // it was found in.
    if (runtime->treeVersion() != version) {
        holds.clear();
        version = runtime->treeVersion();
    }
    auto [entry, added] = holds.try_emplace(i_object, false);
    if (added) entry->second = look();
    return entry->second;
}

template <class Visit> void ForEachGroup(const GameObject* i_object, Visit i_visit)
{
    for (const GameObject* up = i_object; up; up = up->parent()) {
        if (!HoldsGroup(up)) continue;
        for (CanvasGroup* group : up->GetComponents<CanvasGroup>()) {
            if (!group->isActiveAndEnabled()) continue;
            if (!i_visit(*group)) return;
            if (group->ignoreParentGroups) return;
        }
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
    // The assignment is also the visitor's answer: the first group holding false ends the climb,
    // and without groups the result stays true.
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
