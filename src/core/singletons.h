#pragma once

#include "engine/game_object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace detail {
// The readable full name of a type, for objects made on demand.
template <class T> std::string FullTypeName()
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
}
} // namespace detail

// One instance of T for the whole process, surviving scene loads. A second copy created while the
// first lives destroys its own object at once and never runs OnAwake().
template <class T> class PersistentSingleton : public Engine::Component
{
public:
    // The live instance, or none; never creates one.
    static T* instance() { return _instance.get(); }
    static bool exists() { return _instance.exists(); }

    static T* SpawnInstance()
    {
        if (exists()) return instance();
        Engine::GameObject* object = Engine::GameObject::Create(detail::FullTypeName<T>());
        return object->AddComponent<T>();
    }

protected:
    virtual void OnAwake() {}

    void Awake() final
    {
        if (exists()) {
            Engine::Destroy(gameObject());
            return;
        }
        _instance = static_cast<T*>(this);
        Engine::DontDestroyOnLoad(gameObject());
        OnAwake();
    }

private:
    static inline Engine::Handle<T> _instance;
};

// One instance of T per scene; the newest wins and the object of the older one is destroyed.
template <class T> class SceneSingleton : public Engine::Component
{
public:
    static T* instance() { return _instance.get(); }
    static bool exists() { return _instance.exists(); }

protected:
    virtual void OnAwake() {}

    void Awake() final
    {
        if (exists()) Engine::Destroy(_instance->gameObject());
        _instance = static_cast<T*>(this);
        OnAwake();
    }

private:
    static inline Engine::Handle<T> _instance;
};
