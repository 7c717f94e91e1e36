#pragma once

#include "engine/component.h"

namespace Engine {

class GameObject;

// Alpha and interactability for a whole subtree. Groups multiply down the tree unless one ignores its
// parents'.
class CanvasGroup : public Component
{
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the group alphas over the object and its ancestors.
    static float AlphaAt(const GameObject* i_object);
    // False when a group over the object is not interactable.
    static bool InteractableAt(const GameObject* i_object);
    // False when a group over the object lets presses through to what lies below.
    static bool BlocksRaycastsAt(const GameObject* i_object);
};

// Clips the object's children (not the object's own graphics) to its rectangle.
class RectMask : public Component
{
};

} // namespace Engine
