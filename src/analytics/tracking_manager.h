#pragma once

#include "analytics/api.h"
#include "core/singletons.h"
#include "engine/routine.h"
#include "online/payout_messages.h"
#include "online/player_identity.h"
#include "persistence/save_records.h"
#include "platform/sdk/ad_mediation_sdk.h"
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
// advertising id; it also learns when the attribution has initialised the ad SDK. While it lives it is the
// online manager's player identity and reports the online manager's balance and profile events.
class TrackingManager : public PersistentSingleton<TrackingManager>, public Online::PlayerIdentity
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
    // Before the first frame: the ad SDK the desktop attribution initialises, and the app's adapter that
    // hands it the ad SDK's impressions. Without them the attribution has no ad SDK to initialise.
    void UseAdSdk(std::shared_ptr<Platform::AdMediationSdk> i_adSdk,
                  std::shared_ptr<Platform::AdImpressionAdapter> i_impressions);

    Ledra::Api& analyticsApi() { return *api; }
    Platform::AttributionSdk* attributionSdk() { return sdk.get(); }
    // Online::PlayerIdentity.
    const std::optional<std::string>& PlayerId() const override { return userId; }
    bool AdvertisingIdSettled() const override { return advertisingIdRetrieved; }
    std::string AdvertisingIdOrEmpty() const override { return advertisingId.value_or(""); }
    // The install's secret the services ask for; empty until the attribution answered. Never logged.
    std::string DeviceSecret() const override;

    void SendUserEvent();
    void TrackVault();
    void TrackWallet(int32_t i_changeValue);

    // The features' reports; each builds its record, enqueues it and/or publishes to the attribution.
    void TrackUserCurrencyEvent(const std::string& i_currencyType, int32_t i_currencyValue,
                                int32_t i_changeValue);
    void TrackAdjoeOpened();
    void TrackAdRewardedShowEvent(const std::string& i_gamePlacement);
    void TrackAdRewardedClickEvent(const std::string& i_gamePlacement);
    void TrackAdRewardedCancelEvent(const std::string& i_gamePlacement, int64_t i_durationMs);
    void TrackAdRewardedFinishedEvent(const std::string& i_gamePlacement, int64_t i_durationMs);
    void TrackPayoutStatus(const std::vector<Online::WalletLog::Entry>& i_entries);
    void TrackPayoutStatus(const std::vector<Online::PayoutStatus>& i_statuses);
    // The milestones below count in the save's tracking record; without a loaded save they send nothing,
    // as a milestone that cannot be kept would be sent again at every start.
    void TrackFtueUserSpin();
    void TrackFtueWinNumber();
    void TrackFirstPiggyCoinFill();
    void TrackFirstAdjoePress();
    void TrackFirstPiggyVouchersFill();
    void TrackFirstPiggyBreak();
    void TrackOnPiggyBreak();
    void OnPayoutRedeem(float i_costIs, float i_valueIs);
    void TrackPayoutRedeems(float i_costIs, float i_valueIs);
    void TrackUserScreenTimeInMinutes(int32_t i_minutes);

    // Attribution only.
    void TrackTutorialFTUE(const std::string& i_step);
    void TrackCoinsFromAdjoe(int32_t i_coinValue);
    void TrackPuzzlePieceWon();
    void TrackCoins(double i_valueChange);
    void TrackDollars(double i_valueChange);
    void TrackScissors(double i_valueChange);
    void TrackCards(int32_t i_valueChange);
    void TrackMinutes(int32_t i_minute);

    void TrackEvent(const std::string& i_event);
    void TrackEvent(const std::string& i_name, const std::string& i_category, const std::string& i_element,
                    const std::string& i_action);
    void TrackEvent(const Platform::AttributionEventDetails& i_details);
    void TrackEvent(const Platform::AttributionUserEvent& i_event);

protected:
    void OnAwake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool i_paused) override;
    void OnDestroy() override;

private:
    Engine::Routine Initialize();
    void OnJustTrackInitialized(const Platform::AttributionResponse& i_attributionResponse);
    void OnJustTrackInitializedError(const std::string& i_errorMessage);
    void OnIronSourceInitialized();
    void FlushMissedEvents();
    void EnsureSetUp();
    void TrackFtueCount(int32_t TrackingSave::*i_counter, const char* i_suffix);
    bool TrackFirstTime(bool TrackingSave::*i_flag, const char* i_name, Ledra::EventType i_type);
    void TrackResource(const std::string& i_type, const std::string& i_name, double i_valueChange,
                       bool i_isSource);

    std::unique_ptr<Config::AppSettings> settings;
    std::unique_ptr<Ledra::Api> api;
    std::unique_ptr<Platform::AttributionSdk> sdk;
    std::shared_ptr<Platform::AdMediationSdk> adSdk;
    std::shared_ptr<Platform::AdImpressionAdapter> adImpressions;
};
