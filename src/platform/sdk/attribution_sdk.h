#pragma once

#include "platform/sdk/ad_impression.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Platform {

// The install attribution's answer: who this install is and where it came from.
struct AttributionResponse
{
    std::string userId;
    std::string installId;
    std::optional<std::string> campaignName;
    std::optional<std::string> channelName;
    std::optional<std::string> networkName;
    std::string sourceId;
    std::string sourcePlacement;
};

// A free-form event of the attribution SDK: name, category, element, action.
struct AttributionEventDetails
{
    std::string name;
    std::string category;
    std::string element;
    std::string action;
};

// One of the attribution SDK's standard user events, with what it carries.
struct AttributionUserEvent
{
    enum class Kind
    {
        AdOfferwallShowEvent,
        ProgressionLevelStartEvent,
        ProgressionResourceSourceEvent,
        ProgressionResourceSinkEvent,
        AdRewardedShowEvent,
        AdRewardedClickEvent,
        AdRewardedStopEvent,
        AdRewardedCloseEvent,
    };
    Kind kind = Kind::AdOfferwallShowEvent;
    std::string placement;  // the ad or progression element
    std::string resource;   // resource events: what moved (the item type)
    double amount = 0;      // resource events: how much
    std::string sdkName;    // ad events: the SDK that showed the ad
    std::string network;    // ad events: the ad network
    std::string itemName;   // resource events: the item; level events: the level's name
    std::string itemId;     // resource events
    int64_t durationMs = 0; // a stopped ad: how long it ran
};

// What the app hands the attribution so that it can follow the ad SDK's impressions: the attribution
// gives it its own handler, which then receives every impression unchanged.
class AdImpressionAdapter
{
public:
    virtual ~AdImpressionAdapter() = default;
    virtual void SetIronSourceOnImpressionHandler(std::function<void(const AdImpression&)> i_proxy) = 0;
};

// The install-attribution SDK: the attribution (the user id every service knows the player by), the
// advertising id, the notice that it has initialised the ad SDK, event publishing (fire-and-forget) and
// ad-impression forwarding. Callbacks arrive on the main thread, in a later frame.
class AttributionSdk
{
public:
    virtual ~AttributionSdk() = default;

    virtual void GetAttribution(std::function<void(const AttributionResponse&)> i_onInitialized,
                                std::function<void(const std::string&)> i_onError) = 0;
    virtual void GetAdvertiserIdInfo(std::function<void(const std::string&)> i_onSuccess,
                                     std::function<void(const std::string&)> i_onFailure) = 0;
    // Called once the ad SDK is initialised (at once, in a later frame, if it already is).
    virtual void OnAdSdkInitialized(std::function<void()> i_callback) = 0;

    virtual void PublishEvent(const std::string& i_name) = 0;
    virtual void PublishEvent(const AttributionEventDetails& i_details) = 0;
    virtual void PublishEvent(const AttributionUserEvent& i_event) = 0;
    virtual void ForwardAdImpression(const AdImpression& i_impression) = 0;

    // The install's secret the services ask for beside the user id; empty until the attribution answered.
    // Never logged.
    virtual const std::string& DeviceSecret() const = 0;
};

// Where the desktop attribution keeps the install's identity between runs. The identity holds a secret,
// so a store keeps it protected (the game's keyed file store); a store that cannot keep it answers none.
class AttributionIdentityStore
{
public:
    struct Identity
    {
        std::string userId;
        std::string deviceSecret;
        std::string advertisingId;
    };
    virtual ~AttributionIdentityStore() = default;
    virtual std::optional<Identity> Load() = 0;
    virtual void Save(const Identity& i_identity) = 0;
};

} // namespace Platform
