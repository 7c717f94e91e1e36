#pragma once

#include "engine/ui/ui_event.h"

#include <functional>
#include <vector>

// The rewarded video is over, whether or not it paid.
using OnAdClosed = std::function<void()>;
// The rewarded video earned its reward.
using OnAdRewarded = std::function<void()>;
// The interstitial is over or failed to show.
using OnInterstitalVideoFinished = std::function<void()>;

// One ad kind of the ads manager: subscribes to its ad SDK events once the SDK is initialised.
class IAdImplementation
{
public:
    virtual ~IAdImplementation() = default;
    virtual void RegisterCallbacks() = 0;
};

// The SDK event listeners an ad kind added, removed together when it goes (the SDK outlives it).
class AdSdkSubscriptions
{
public:
    AdSdkSubscriptions() = default;
    AdSdkSubscriptions(const AdSdkSubscriptions&) = delete;
    AdSdkSubscriptions& operator=(const AdSdkSubscriptions&) = delete;
    ~AdSdkSubscriptions() { Clear(); }

    template <class... Args, class Listener> void Add(Engine::UiEvent<Args...>& i_event, Listener i_listener)
    {
        const int id = i_event.AddListener(std::move(i_listener));
        removers.push_back([&i_event, id] { i_event.RemoveListener(id); });
    }
    void Clear()
    {
        for (const auto& remove : removers)
            remove();
        removers.clear();
    }
    bool empty() const { return removers.empty(); }

private:
    std::vector<std::function<void()>> removers;
};
