#pragma once

#include <cassert>
#include <memory>

namespace Engine {

// Shared by an object and every handle to it; cleared the moment the object is destroyed.
struct LifeToken
{
    bool alive = true;
};

// Base of game objects and components: something the game can hold a handle to and destroy.
class Object
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life->alive = false; }

    // False from the moment Destroy() is called, though the memory lives until the end of the frame.
    bool IsAlive() const { return life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life; }

protected:
    Object() = default;

private:
    friend class Runtime;
    void MarkDestroyed() { life->alive = false; }

    std::shared_ptr<LifeToken> life = std::make_shared<LifeToken>();
};

// A non-owning reference that reports a destroyed object as absent, as every game handle must.
template <class T> class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* i_object) : object(i_object), life(i_object ? i_object->Life() : nullptr) {}

    bool exists() const { return object && life && life->alive; }
    explicit operator bool() const { return exists(); }
    T* get() const { return exists() ? object : nullptr; }
    T* operator->() const
    {
        assert(exists() && "Handle used after its object was destroyed: test exists() first");
        return object;
    }
    T& operator*() const { return *operator->(); }
    // Identity, whether or not the object still lives.
    bool Is(const T* i_object) const { return object == i_object; }
    void Reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }

private:
    T* object = nullptr;
    std::shared_ptr<LifeToken> life;
};

} // namespace Engine
