#pragma once

#include "analytics/api.h"
#include "core/singletons.h"
#include "engine/routine.h"
#include "platform/sdk/attribution_sdk.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Config {
struct AppSettings;
}

// The one place the game reports what happens: the analytics events client and the install attribution.
// At start it obtains the identities the rest of the game waits for: the attribution's user id, then the
// advertising id; it also learns when the attribution has initialised the ad SDK.
class TrackingManager : public PersistentSingleton<TrackingManager>
{
public:
    std::optional<std::string> userId;
    std::optional<Platform::AttributionResponse> attributionResponse;
    std::optional<std::string> advertisingId;
    bool advertisingIdRetrieved = false;
    bool ironsourceInitialized = false;
    std::vector<std::string> missedStringEvents;
    std::vector<Platform::AttributionEventDetails> missedDetailsEvents;
    std::vector<Platform::AttributionUserEvent> missedUserEvents;

    bool isInitialized() const { return userId && !userId->empty(); }

    // Before the first frame: the settings (else reelvault.toml is read) and the attribution SDK (else the
    // desktop one on those settings). Tests give theirs.
    void UseSettings(const Config::AppSettings& i_settings);
    void UseAttributionSdk(std::unique_ptr<Platform::AttributionSdk> i_sdk);

    Ledra::Api& analyticsApi() { return *api; }
    Platform::AttributionSdk* attributionSdk() { return sdk.get(); }
    // The install's secret the services ask for; empty until the attribution answered. Never logged.
    std::string DeviceSecret() const;

    void SendUserEvent();
    void TrackVault();
    void TrackWallet(int32_t i_changeValue);

    void TrackEvent(const std::string& i_event);
    void TrackEvent(const std::string& i_name, const std::string& i_category, const std::string& i_element,
                    const std::string& i_action);
    void TrackEvent(const Platform::AttributionEventDetails& i_details);
    void TrackEvent(const Platform::AttributionUserEvent& i_event);

protected:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool i_paused) override;

private:
    Engine::Routine Initialize();
    void OnJustTrackInitialized(const Platform::AttributionResponse& i_attributionResponse);
    void OnJustTrackInitializedError(const std::string& i_errorMessage);
    void OnIronSourceInitialized();
    void FlushMissedEvents();
    void EnsureSetUp();

    std::unique_ptr<Config::AppSettings> settings;
    std::unique_ptr<Ledra::Api> api;
    std::unique_ptr<Platform::AttributionSdk> sdk;
};
