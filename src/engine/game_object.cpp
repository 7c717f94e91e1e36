/*
 * Keeps the scene tree, in which each parent owns its children and the Runtime's list owns the
 * root objects, while raw parent pointers lead back up. Structural edits are made here and the
 * Runtime is told of them; creation and destruction are left to it. Activity, root and scene are
 * worked out by walking the parent pointers on each call, so a move has no cached answers to
 * refresh.
 */
#include "engine/game_object.h"

#include "engine/debug.h"
#include "engine/runtime.h"

#include <algorithm>

namespace Engine {

GameObject::GameObject(std::string i_name, Runtime& i_runtime) : objectName(std::move(i_name)), runtime(&i_runtime)
{
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string i_name, GameObject* i_parent)
{
    return Runtime::Get().CreateObject(std::move(i_name), i_parent);
}

GameObject* GameObject::Find(std::string_view i_name) { return Runtime::Get().FindObject(i_name); }

Component* GameObject::Attach(std::unique_ptr<Component> i_component)
{
    if (!IsAlive()) {
        Debug::LogError("AddComponent on destroyed object '" + objectName + "'");
        return nullptr;
    }
    Component* raw = i_component.get();
    // The owner and the list entry must be in place before the Runtime hears of the component.
    raw->owner = this;
    componentList.push_back(std::move(i_component));
    runtime->ComponentAttached(raw);
    return raw;
}

GameObject* GameObject::GetChild(size_t i_index) const
{
    return i_index < childObjects.size() ? childObjects[i_index].get() : nullptr;
}

// Looks at direct children only, inactive ones included; among equal names the first in sibling
// order wins.
GameObject* GameObject::FindChild(std::string_view i_name) const
{
    for (const auto& child : childObjects)
        if (child->IsAlive() && child->objectName == i_name) return child.get();
    return nullptr;
}

GameObject* GameObject::root()
{
    GameObject* node = this;
    while (node->parentObject) node = node->parentObject;
    return node;
}

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* node = this; node; node = node->parentObject)
        if (!node->activeFlag) return false;
    return true;
}

int GameObject::sceneIndex() const
{
    const GameObject* node = this;
    while (node->parentObject) node = node->parentObject;
    // Only the root's mark and scene number count; a child's own are ignored.
    return node->persistent ? -1 : node->scene;
}

bool GameObject::survivesSceneLoads() const { return sceneIndex() == -1; }

void GameObject::SetActive(bool i_active)
{
    if (activeFlag == i_active || !IsAlive()) return;
    // Taken before the flag flips, since the old state cannot be worked out afterwards. Under an
    // inactive parent it is false whichever way the flag goes.
    const bool wasActive = activeInHierarchy();
    activeFlag = i_active;
    runtime->ActiveChanged(this, wasActive);
}

void GameObject::SetName(std::string i_name)
{
    objectName = std::move(i_name);
    runtime->TreeChanged();
}

void GameObject::SetParent(GameObject* i_parent)
{
    if (i_parent == parentObject || !IsAlive()) return;
    // The walk starts at the new parent itself, so it also refuses an object as its own parent.
    // With B under A, moving A under B visits B, then A, and stops.
    for (GameObject* node = i_parent; node; node = node->parentObject)
        if (node == this) {
            Debug::LogError("SetParent would make '" + objectName + "' its own ancestor");
            return;
        }
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == this; });
        if (found == list.end()) return;
        // Ownership moves to self before the erase; erasing a filled entry would destroy this
        // object in the middle of its own method.
        self = std::move(*found);
        list.erase(found);
    };
    if (parentObject) {
        take(parentObject->childObjects);
    } else {
        for (auto& rootObject : runtime->roots) {
            if (rootObject.get() == this) {
                take(runtime->roots);
                // The erase has invalidated the loop's iterators, so the walk must end here.
                break;
            }
        }
    }
    if (!self) return;
    runtime->TreeChanged();
    // A move drops the object's own mark: under a parent the root's decides, and as a root it
    // joins the active scene.
    persistent = false;
    parentObject = i_parent;
    if (i_parent) {
        i_parent->childObjects.push_back(std::move(self));
    } else {
        scene = runtime->activeSceneIndex();
        runtime->roots.push_back(std::move(self));
    }
    // Compared only once the object is in its new place; an active object moved under an inactive
    // parent goes from true to false and is reported.
    if (wasActive != activeInHierarchy()) runtime->ActiveChanged(this, wasActive);
}

namespace {
std::vector<std::unique_ptr<GameObject>>::iterator Locate(std::vector<std::unique_ptr<GameObject>>& i_list,
                                                         const GameObject* i_object)
{
    return std::find_if(i_list.begin(), i_list.end(), [&](const auto& item) { return item.get() == i_object; });
}
} // namespace

void GameObject::SetAsLastSibling()
{
    if (!IsAlive()) return;
    auto& list = parentObject ? parentObject->childObjects : runtime->roots;
    auto found = Locate(list, this);
    // Shifts later siblings forward one place and keeps their order: moving A in A, B, C gives B,
    // C, A.
    if (found != list.end()) std::rotate(found, found + 1, list.end());
    runtime->TreeChanged();
}

size_t GameObject::GetSiblingIndex() const
{
    auto& list = parentObject ? parentObject->childObjects : runtime->roots;
    // An object missing from the list would give the list's size.
    return static_cast<size_t>(Locate(list, this) - list.begin());
}

void Destroy(GameObject* i_object)
{
    if (i_object) Runtime::Get().Destroy(i_object);
}

void Destroy(Component* i_component)
{
    if (i_component) Runtime::Get().Destroy(i_component);
}

void DontDestroyOnLoad(GameObject* i_object)
{
    if (i_object) Runtime::Get().MarkPersistent(i_object);
}

} // namespace Engine
