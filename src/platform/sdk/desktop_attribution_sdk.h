#pragma once

#include "engine/task.h"
#include "platform/http/http_client.h"
#include "platform/sdk/ad_mediation_sdk.h"
#include "platform/sdk/attribution_sdk.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// What the desktop attribution needs to reach its stand-in vendor, the back end's install endpoint.
// The key and the token are secrets of the deployment: never logged.
struct DesktopAttributionSettings
{
    std::string serviceRootUrl;
    std::string apiKey;
    std::string appToken;
    std::string caFile;
    // The key this install's ad SDK is initialised with (configuration, not a secret).
    std::string adSdkAppKey;
};

// The desktop build's install attribution. The first run of an install asks the back end's
// POST /attribution/v1/install for a user id and the install's secret, and draws an advertising id from
// the secure random source; the identity is kept in the given store, so later runs answer from it
// without asking again. Once the attribution has answered it initialises the ad SDK it was given (and
// then follows its impressions through the app's adapter); without one, there is nothing to initialise
// and the notice comes as soon as the attribution has answered. Events have no vendor here: they are
// logged by name and counted.
class DesktopAttributionSdk final : public AttributionSdk
{
public:
    static constexpr const char* installPath = "/attribution/v1/install";
    static constexpr double requestTimeoutSeconds = 15;
    // A game runs for hours: only the latest events are kept, the oldest dropped first.
    static constexpr std::size_t publishedEventsKept = 500;

    // A null store keeps the identity for this run only. The client is made on the running engine when
    // none is given.
    DesktopAttributionSdk(DesktopAttributionSettings i_settings,
                          std::shared_ptr<AttributionIdentityStore> i_store,
                          std::shared_ptr<HttpClient> i_http = nullptr);
    ~DesktopAttributionSdk() override;

    // Before the attribution runs: the ad SDK to initialise with settings.adSdkAppKey, and the app's
    // adapter that hands the ad SDK's impressions to ForwardAdImpression.
    void UseAdSdk(std::shared_ptr<AdMediationSdk> i_adSdk,
                  std::shared_ptr<AdImpressionAdapter> i_impressions);

    void GetAttribution(std::function<void(const AttributionResponse&)> i_onInitialized,
                        std::function<void(const std::string&)> i_onError) override;
    void GetAdvertiserIdInfo(std::function<void(const std::string&)> i_onSuccess,
                             std::function<void(const std::string&)> i_onFailure) override;
    void OnAdSdkInitialized(std::function<void()> i_callback) override;

    void PublishEvent(const std::string& i_name) override;
    void PublishEvent(const AttributionEventDetails& i_details) override;
    void PublishEvent(const AttributionUserEvent& i_event) override;
    void ForwardAdImpression(const AdImpression& i_impression) override;

    const std::string& DeviceSecret() const override { return identity.deviceSecret; }

    // The latest events published (at most publishedEventsKept), by name, oldest first: the desktop's only
    // record of them; and the impressions.
    const std::vector<std::string>& publishedEvents() const { return published; }
    std::size_t forwardedImpressions() const { return impressions; }

    // The install endpoint's answer read and checked: 32 hex digits of user id and 64 of secret.
    static std::optional<AttributionIdentityStore::Identity> ReadInstallAnswer(const std::string& i_body);
    // A version-4 UUID text from the secure random source; empty when it cannot be read.
    static std::string NewAdvertisingId();

private:
    Engine::Task<void> Attribute(std::function<void(const AttributionResponse&)> i_onInitialized,
                                 std::function<void(const std::string&)> i_onError);
    void Answer(std::function<void(const AttributionResponse&)> i_onInitialized);
    void InitializeAdSdk();
    void NotifyAdSdk();
    static void Later(std::function<void()> i_work);

    DesktopAttributionSettings settings;
    std::shared_ptr<AttributionIdentityStore> store;
    std::shared_ptr<HttpClient> http;
    AttributionIdentityStore::Identity identity;
    bool attributed = false;
    bool attributing = false;
    bool adSdkInitialized = false;
    std::shared_ptr<AdMediationSdk> adSdk;
    std::shared_ptr<AdImpressionAdapter> impressionAdapter;
    std::vector<std::function<void()>> adSdkListeners;
    std::vector<std::string> published;
    std::size_t impressions = 0;
    std::shared_ptr<char> lifetime = std::make_shared<char>();
};

} // namespace Platform
