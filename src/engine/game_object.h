#pragma once

#include "engine/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class Component;
class Runtime;

// A node of the scene: a name, an active flag, a parent, children and components. Root objects
// belong to the scene they were made in, unless marked to survive scene loads.
class GameObject final : public Object
{
public:
    // A new active object in the running engine, under i_parent or at the root of the active scene.
    static GameObject* Create(std::string i_name, GameObject* i_parent = nullptr);
    // The first active object of that name, or none.
    static GameObject* Find(std::string_view i_name);

    const std::string& name() const { return objectName; }
    void SetName(std::string i_name);

    template <class T, class... Args> T* AddComponent(Args&&... i_args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool i_includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool i_includeInactive = false) const;

    GameObject* parent() const { return parentObject; }
    size_t childCount() const { return childObjects.size(); }
    GameObject* GetChild(size_t i_index) const;
    GameObject* FindChild(std::string_view i_name) const;
    void SetParent(GameObject* i_parent);
    // Moves the object after its siblings (after the other root objects when it has no parent), so
    // that it draws above them and answers presses first.
    void SetAsLastSibling();
    // The object's position among its siblings (among the root objects when it has no parent).
    size_t GetSiblingIndex() const;
    GameObject* root();

    void SetActive(bool i_active);
    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const;

    // The scene number the object belongs to; -1 once it survives scene loads.
    int sceneIndex() const;
    bool survivesSceneLoads() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }

    GameObject(std::string i_name, Runtime& i_runtime);
    ~GameObject() override;

private:
    friend class Runtime;

    Component* Attach(std::unique_ptr<Component> i_component);
    template <class T>
    void CollectInChildren(std::vector<T*>& o_found, bool i_includeInactive, bool i_first) const;

    std::string objectName;
    Runtime* runtime;
    GameObject* parentObject = nullptr;
    std::vector<std::unique_ptr<GameObject>> childObjects;
    std::vector<std::unique_ptr<Component>> componentList;
    bool activeFlag = true;
    bool persistent = false;
    int scene = 0;
};

void Destroy(GameObject* i_object);
void Destroy(Component* i_component);
// Moves the object's root out of its scene so that scene loads keep it.
void DontDestroyOnLoad(GameObject* i_object);

} // namespace Engine

#include "engine/component.h"

namespace Engine {

template <class T, class... Args> T* GameObject::AddComponent(Args&&... i_args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>() needs a Component");
    auto component = std::make_unique<T>(std::forward<Args>(i_args)...);
    T* raw = component.get();
    return Attach(std::move(component)) ? raw : nullptr;
}

template <class T> T* GameObject::GetComponent() const
{
    for (const auto& component : componentList)
        if (component->IsAlive())
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> found;
    for (const auto& component : componentList)
        if (component->IsAlive())
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    return found;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& o_found, bool i_includeInactive, bool i_first) const
{
    if (!IsAlive() || (!i_includeInactive && !activeInHierarchy())) return;
    for (const auto& component : componentList) {
        if (!component->IsAlive()) continue;
        if (auto* match = dynamic_cast<T*>(component.get())) {
            o_found.push_back(match);
            if (i_first) return;
        }
    }
    for (const auto& child : childObjects) {
        child->CollectInChildren(o_found, i_includeInactive, i_first);
        if (i_first && !o_found.empty()) return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool i_includeInactive) const
{
    std::vector<T*> found;
    CollectInChildren(found, i_includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool i_includeInactive) const
{
    std::vector<T*> found;
    CollectInChildren(found, i_includeInactive, false);
    return found;
}

} // namespace Engine
