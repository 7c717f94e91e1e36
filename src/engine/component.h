#pragma once

#include "engine/object.h"
#include "engine/routine.h"

namespace Engine {

class GameObject;

// A behaviour attached to a game object. The engine calls the hooks in this order: Awake and
// OnEnable when the object is (or becomes) active, Start before the first Update, then Update and
// LateUpdate every frame; OnApplicationPause and OnApplicationQuit as the application tells;
// OnDisable when deactivated or disabled, OnDestroy at the end of the frame it was destroyed in.
class Component : public Object
{
public:
    GameObject* gameObject() const { return owner; }
    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool i_enabled);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;

    // Runs the routine until its first wait; it then resumes frame by frame until it ends, is
    // stopped, or this component is destroyed or its object deactivated.
    RoutineHandle StartCoroutine(Routine i_routine);
    void StopCoroutine(const RoutineHandle& i_routine);
    void StopAllCoroutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine's own forms mark the component as having none, and stop calling it.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnApplicationPause(bool i_paused) { (void)i_paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Runtime;
    friend class GameObject;

    GameObject* owner = nullptr;
    bool enabledFlag = true;
    bool awoken = false;
    bool started = false;
    bool enableDelivered = false; // OnEnable sent and not yet balanced by OnDisable
    bool noUpdate = false;        // Update is not overridden
    bool noLateUpdate = false;    // LateUpdate is not overridden
};

} // namespace Engine

#include "engine/game_object.h"

template <class T> T* Engine::Component::GetComponent() const
{
    return owner ? owner->GetComponent<T>() : nullptr;
}
