#pragma once

#include "core/callback.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Callback lists with explicit register, unregister and notify, and a registry that can empty them all.
// Main thread only: nothing here is locked.
namespace CallbackGenerics {

class RemovableDelegate
{
public:
    RemovableDelegate(const RemovableDelegate&) = delete;
    RemovableDelegate& operator=(const RemovableDelegate&) = delete;

    // A list that dies while registered takes itself out, so UnregisterAllDelegates() never reaches it.
    virtual ~RemovableDelegate();

    virtual void UnregisterAll() = 0;

protected:
    constexpr RemovableDelegate() = default;
};

class CallbacksHolder
{
public:
    CallbacksHolder() = delete;

    // The lists that currently hold at least one callback, in registration order, duplicates kept.
    static const std::vector<RemovableDelegate*>& allDelegates();

    static void RegisterDelegate(RemovableDelegate* i_delegate);
    static void UnregisterDelegate(RemovableDelegate* i_delegate);
    static void UnregisterAllDelegates();

private:
    friend class RemovableDelegate;

    static std::vector<RemovableDelegate*>& Registry();
    static void ForgetEveryOccurrence(RemovableDelegate* i_delegate);
};

// The behaviour shared by EmptyVoidDelegate and GenericVoidDelegate<T>.
template <typename... Args> class VoidDelegateBase : public RemovableDelegate
{
public:
    using OnDelegatedAction = Callback<Args...>;

    // Appends, duplicates allowed; the list joins the registry when it stops being empty.
    void Register(OnDelegatedAction i_callback)
    {
        if (!i_callback) return;
        const bool wasEmpty = !delegateCallback;
        auto next = std::make_shared<Sequence>();
        if (!wasEmpty) {
            next->reserve(delegateCallback->size() + 1);
            *next = *delegateCallback;
        }
        next->push_back(std::move(i_callback));
        if (wasEmpty) CallbacksHolder::RegisterDelegate(this);
        delegateCallback = std::move(next);
    }

    // Removes the last equal occurrence; the list leaves the registry when it becomes empty.
    void Unregister(OnDelegatedAction i_callback)
    {
        if (!i_callback || !delegateCallback) return;
        const Sequence& current = *delegateCallback;
        const auto found = std::find(current.rbegin(), current.rend(), i_callback);
        if (found == current.rend()) return;
        if (current.size() == 1) {
            delegateCallback.reset();
            CallbacksHolder::UnregisterDelegate(this);
            return;
        }
        const auto removed = std::prev(found.base());
        auto next = std::make_shared<Sequence>();
        next->reserve(current.size() - 1);
        next->insert(next->end(), current.begin(), removed);
        next->insert(next->end(), std::next(removed), current.end());
        delegateCallback = std::move(next);
    }

    // Empties the list but leaves it in the registry.
    void UnregisterAll() override { delegateCallback.reset(); }

    std::size_t Count() const { return delegateCallback ? delegateCallback->size() : 0; }
    bool IsEmpty() const { return !delegateCallback; }

protected:
    using Sequence = std::vector<OnDelegatedAction>;

    constexpr VoidDelegateBase() = default;

    // Runs the sequence as it was when the call began: callbacks may change the list, or destroy its owner.
    void Notify(Args... i_args) const
    {
        const std::shared_ptr<const Sequence> running = delegateCallback;
        if (!running) return;
        for (const OnDelegatedAction& callback : *running)
            callback(i_args...);
    }

    // Replaced on every change, never edited in place; null while empty.
    std::shared_ptr<const Sequence> delegateCallback;
};

class EmptyVoidDelegate : public VoidDelegateBase<>
{
public:
    constexpr EmptyVoidDelegate() = default;

    void NotifyAction() const { Notify(); }
    void Invoke() const { Notify(); }
};

template <typename T> class GenericVoidDelegate : public VoidDelegateBase<T>
{
public:
    constexpr GenericVoidDelegate() = default;

    void NotifyAction(T i_message) const { this->Notify(i_message); }
};

} // namespace CallbackGenerics
