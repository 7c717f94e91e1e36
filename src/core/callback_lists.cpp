#include "core/callback_lists.h"

namespace CallbackGenerics {

RemovableDelegate::~RemovableDelegate()
{
    CallbacksHolder::ForgetEveryOccurrence(this);
}

std::vector<RemovableDelegate*>& CallbacksHolder::Registry()
{
    // Never destroyed: static lists destroyed at exit still take themselves out of it.
    static auto* const registry = new std::vector<RemovableDelegate*>();
    return *registry;
}

const std::vector<RemovableDelegate*>& CallbacksHolder::allDelegates()
{
    return Registry();
}

void CallbacksHolder::RegisterDelegate(RemovableDelegate* i_delegate)
{
    if (i_delegate != nullptr) Registry().push_back(i_delegate);
}

void CallbacksHolder::UnregisterDelegate(RemovableDelegate* i_delegate)
{
    std::vector<RemovableDelegate*>& registry = Registry();
    const auto found = std::find(registry.begin(), registry.end(), i_delegate);
    if (found != registry.end()) registry.erase(found);
}

void CallbacksHolder::UnregisterAllDelegates()
{
    std::vector<RemovableDelegate*>& registry = Registry();
    const std::vector<RemovableDelegate*> lists = registry;
    for (RemovableDelegate* list : lists) {
        // Dropping a callback can destroy what it captured, and with it another list of this snapshot.
        if (std::find(registry.begin(), registry.end(), list) != registry.end()) list->UnregisterAll();
    }
    registry.clear();
}

void CallbacksHolder::ForgetEveryOccurrence(RemovableDelegate* i_delegate)
{
    std::vector<RemovableDelegate*>& registry = Registry();
    registry.erase(std::remove(registry.begin(), registry.end(), i_delegate), registry.end());
}

} // namespace CallbackGenerics
