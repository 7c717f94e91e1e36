#pragma once

#include <concepts>
#include <functional>
#include <utility>

namespace CallbackGenerics {

// A callable that remembers what it is bound to, so a list can find it again to unregister it.
// Bound methods are the same callback when target and method are the same; plain functions when the
// pointer is the same. Anonymous callbacks have no identity and so can never be unregistered.
template <typename... Args> class Callback
{
public:
    using Function = void (*)(Args...);

    Callback() = default;

    Callback(Function i_function)
    {
        if (i_function != nullptr) Bind(i_function);
    }

    // C may be a base of T, so a method inherited from a base binds to the derived object.
    template <typename C, std::derived_from<C> T> Callback(T* i_target, void (C::*i_method)(Args...))
    {
        if (i_target != nullptr && i_method != nullptr)
            Bind(MemberBinding<C, decltype(i_method)>{i_target, i_method});
    }

    template <typename C, std::derived_from<C> T>
    Callback(const T* i_target, void (C::*i_method)(Args...) const)
    {
        if (i_target != nullptr && i_method != nullptr) {
            Bind(MemberBinding<const C, decltype(i_method)>{i_target, i_method});
        }
    }

    static Callback Anonymous(std::function<void(Args...)> i_function)
    {
        Callback callback;
        callback.invoke = std::move(i_function);
        return callback;
    }

    void operator()(Args... i_args) const { invoke(std::forward<Args>(i_args)...); }

    explicit operator bool() const { return static_cast<bool>(invoke); }

    friend bool operator==(const Callback& i_left, const Callback& i_right)
    {
        if (!i_left && !i_right) return true;
        // Both sides need an identity: an anonymous callback may wrap the very same function pointer.
        return i_left.sameBinding != nullptr && i_right.sameBinding != nullptr &&
               i_left.sameBinding(i_left.invoke, i_right.invoke);
    }

private:
    using Invoker = std::function<void(Args...)>;

    template <typename C, typename Method> struct MemberBinding
    {
        C* target;
        Method method;

        void operator()(Args... i_args) const { (target->*method)(std::forward<Args>(i_args)...); }
        bool operator==(const MemberBinding&) const = default;
    };

    template <typename Binding> static bool SameBinding(const Invoker& i_left, const Invoker& i_right)
    {
        const Binding* left = i_left.template target<Binding>();
        const Binding* right = i_right.template target<Binding>();
        return left != nullptr && right != nullptr && *left == *right;
    }

    template <typename Binding> void Bind(Binding i_binding)
    {
        invoke = std::move(i_binding);
        sameBinding = &SameBinding<Binding>;
    }

    Invoker invoke;
    bool (*sameBinding)(const Invoker&, const Invoker&) = nullptr;
};

} // namespace CallbackGenerics
