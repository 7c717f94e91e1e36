#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Engine {

// A UI element's multicast event. Listeners can be replaced wholesale (RemoveAllListeners) and may add
// or remove listeners while it is being raised; those changes apply from the next raise.
template <class... Args> class UiEvent
{
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener i_listener)
    {
        listeners.emplace_back(nextId, std::move(i_listener));
        return nextId++;
    }
    void RemoveListener(int i_id)
    {
        std::erase_if(listeners, [i_id](const auto& i_entry) { return i_entry.first == i_id; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    size_t listenerCount() const { return listeners.size(); }

    void Invoke(Args... i_args) const
    {
        const auto snapshot = listeners;
        for (const auto& [id, listener] : snapshot)
            if (listener) listener(i_args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners;
    int nextId = 1;
};

} // namespace Engine
