/*
 * Sends the game's events down two routes: records handed to the analytics client in api, and
 * events published to the attribution sdk. EnsureSetUp builds settings, api and sdk on first need,
 * so a report made before Start still finds them. Start then launches a coroutine that waits for
 * internet and asks for the attribution, whose answer sets userId. Until that id is there, the
 * TrackEvent overloads park their events in the missed lists, and FlushMissedEvents publishes them
 * once it arrives. The api route doesn't wait for the id.
 */
#include "analytics/tracking_manager.h"

#include "analytics/install_identity_file.h"
#include "analytics/tracking_events.h"
#include "config/app_settings.h"
#include "online/online_manager.h"
#include "persistence/save_manager.h"
#include "platform/device_info.h"
#include "platform/sdk/desktop_attribution_sdk.h"

#include <filesystem>

namespace {

Config::AppSettings DefaultSettings()
{
    // A settings file that doesn't load gives default-constructed settings, so the callers get a
    // usable object either way.
    return Config::LoadDefaultAppSettings().value_or(Config::AppSettings{});
}

bool OnlineManagerHasInternet()
{
    // Polled by Initialize's wait. A missing online manager counts as offline, so the wait goes on
    // instead of touching an absent instance.
    return OnlineManager::exists() && OnlineManager::instance()->HasInternet();
}

} // namespace

// Takes effect for api and sdk only before EnsureSetUp has built them, as neither is built again
// from later settings.
void TrackingManager::UseSettings(const Config::AppSettings& i_settings)
{
    settings = std::make_unique<Config::AppSettings>(i_settings);
}

void TrackingManager::UseAttributionSdk(std::unique_ptr<Platform::AttributionSdk> i_sdk)
{
    sdk = std::move(i_sdk);
}

// Both are only stored here. EnsureSetUp hands them to the desktop SDK it creates, so they don't
// reach an SDK given through UseAttributionSdk, nor one already built.
void TrackingManager::UseAdSdk(std::shared_ptr<Platform::AdMediationSdk> i_adSdk,
                               std::shared_ptr<Platform::AdImpressionAdapter> i_impressions)
{
    adSdk = std::move(i_adSdk);
    adImpressions = std::move(i_impressions);
}

// Can be called repeatedly: each part is built only while its pointer is null, which also keeps
// whatever the Use methods supplied. Settings come first because both other parts are made from
// them.
void TrackingManager::EnsureSetUp()
{
    if (!settings) settings = std::make_unique<Config::AppSettings>(DefaultSettings());
    if (!api) api = std::make_unique<Ledra::Api>(Ledra::ApiSettings::FromSettings(*settings));
    if (!sdk) {
        Platform::DesktopAttributionSettings attribution{settings->serviceRootUrl, settings->apiKey,
                                                         settings->appToken, settings->serviceCaFile.string(),
                                                         settings->adsAppKey};
        auto desktop = std::make_unique<Platform::DesktopAttributionSdk>(
            std::move(attribution), std::make_shared<InstallIdentityFile>(settings->profilePassPhrase));
        // Done while the pointer still has its desktop type, before it moves into the general sdk
        // member.
        if (adSdk) desktop->UseAdSdk(adSdk, adImpressions);
        sdk = std::move(desktop);
    }
}

void TrackingManager::OnAwake()
{
    OnlineManager::UseIdentity(this);
    OnlineManager::OnVaultRefreshed.Register({this, &TrackingManager::TrackVault});
    OnlineManager::OnWalletRefreshed.Register({this, &TrackingManager::TrackWallet});
    OnlineManager::OnProfileLoaded.Register({this, &TrackingManager::SendUserEvent});
}

void TrackingManager::OnDestroy()
{
    // Each pair matches one registered in OnAwake. A registration left behind would call into a
    // destroyed object.
    OnlineManager::OnVaultRefreshed.Unregister({this, &TrackingManager::TrackVault});
    OnlineManager::OnWalletRefreshed.Unregister({this, &TrackingManager::TrackWallet});
    OnlineManager::OnProfileLoaded.Unregister({this, &TrackingManager::SendUserEvent});
    OnlineManager::ForgetIdentity(this);
}

void TrackingManager::Start()
{
    EnsureSetUp();
    // The engine reports no resume when the app starts, as the phones do: this is that first resume,
    // which initialises the analytics client (and sends no resume event).
    if (!api->IsInitialized()) api->SetPaused(false);
    StartCoroutine(Initialize());
}

Engine::Routine TrackingManager::Initialize()
{
    // The attribution is asked for only once there is a connection, because a failed request isn't
    // repeated.
    co_await Engine::WaitUntil(OnlineManagerHasInternet);
    sdk->GetAttribution(
        [this](const Platform::AttributionResponse& i_response) { OnJustTrackInitialized(i_response); },
        [this](const std::string& i_error) { OnJustTrackInitializedError(i_error); });
    sdk->OnAdSdkInitialized([this] { OnIronSourceInitialized(); });
}

void TrackingManager::OnJustTrackInitialized(const Platform::AttributionResponse& i_attributionResponse)
{
    attributionResponse = i_attributionResponse;
    // Set before the flush at the end, which does nothing while isInitialized() is false. An empty
    // id from the SDK also leaves the events parked.
    userId = i_attributionResponse.userId;
    api->SetUserId(*userId);
    // Success and failure both set advertisingIdRetrieved, so whoever polls AdvertisingIdSettled()
    // is released even without an id and then reads an empty string.
    sdk->GetAdvertiserIdInfo(
        [this](const std::string& i_id) {
            advertisingIdRetrieved = true;
            advertisingId = i_id;
        },
        [this](const std::string&) { advertisingIdRetrieved = true; });
    FlushMissedEvents();
}

void TrackingManager::OnJustTrackInitializedError(const std::string&)
{
    // Nothing retries: whoever waits for the user id keeps waiting.
}

void TrackingManager::OnIronSourceInitialized()
{
    ironsourceInitialized = true;
}

std::string TrackingManager::DeviceSecret() const
{
    return sdk ? sdk->DeviceSecret() : std::string();
}

// Order is kept within each list but not across them: plain names go out first, then the detailed
// events, then the user events. Each list is emptied after its loop, so a second call doesn't
// publish the same events again.
void TrackingManager::FlushMissedEvents()
{
    if (!isInitialized()) return;
    for (const std::string& name : missedStringEvents)
        sdk->PublishEvent(name);
    missedStringEvents.clear();
    for (const Platform::AttributionEventDetails& details : missedDetailsEvents)
        sdk->PublishEvent(details);
    missedDetailsEvents.clear();
    for (const Platform::AttributionUserEvent& event : missedUserEvents)
        sdk->PublishEvent(event);
    missedUserEvents.clear();
}

void TrackingManager::Update()
{
    if (api) api->Tick();
}

void TrackingManager::OnApplicationPause(bool i_paused)
{
    // A pause can be reported before anything called EnsureSetUp; then there is no client to tell.
    if (!api) return;
    // Enqueued before the client hears of the pause, so the pause event is part of its backup.
    if (api->IsInitialized())
        api->AddEvent(i_paused ? "app.pause.user" : "app.resume.system", Ledra::EventType::core_platform,
                      InterruptEvent{});
    api->SetPaused(i_paused);
}

void TrackingManager::SendUserEvent()
{
    // The profile can load before Start has run, so api and settings may still be missing here.
    EnsureSetUp();
    TrackUserEvent event;
    // Whatever is known at this moment is sent: without an advertising id the field is empty, and
    // without an attribution answer the attribution fields keep their defaults. The event isn't
    // held back for either.
    event.advertiser_id = advertisingId.value_or("");
    event.build_version = settings->version;
    event.device_model = Platform::DeviceInfo::Model();
    event.device_name = Platform::DeviceInfo::Name();
    event.language = Platform::DeviceInfo::LanguageName();
    if (SaveManager::exists()) event.location = SaveManager::instance()->saveObject()->countryIso;
    if (attributionResponse) {
        event.attribution_campaign = attributionResponse->campaignName.value_or("");
        event.attribution_channel = attributionResponse->channelName.value_or("");
        event.attribution_network = attributionResponse->networkName.value_or("");
        event.attribution_installId = attributionResponse->installId;
        event.attribution_source = attributionResponse->sourceId;
        event.attribution_placement = attributionResponse->sourcePlacement;
    }
    api->AddEvent("app.start.system", Ledra::EventType::core_platform, event);
}

void TrackingManager::TrackVault()
{
    EnsureSetUp();
    VaultEvent event;
    // -1 marks an absent online manager, which a balance of 0 can't be confused with.
    event.vault_amount = OnlineManager::exists() ? OnlineManager::instance()->VaultAmount() : -1;
    api->AddEvent("vault.refresh.system", Ledra::EventType::monetization, event);
}

void TrackingManager::TrackWallet(int32_t i_changeValue)
{
    EnsureSetUp();
    WalletEvent event;
    event.wallet_amount = OnlineManager::exists() ? OnlineManager::instance()->WalletAmount() : -1;
    // The change lands in one field by its sign, and sink keeps the minus: -50 gives sink -50 and
    // source 0, while 20 gives sink 0 and source 20. A change of 0 leaves both at 0.
    event.sink = i_changeValue < 0 ? i_changeValue : 0;
    event.source = i_changeValue > 0 ? i_changeValue : 0;
    api->AddEvent("wallet.refresh.system", Ledra::EventType::monetization, event);
}

void TrackingManager::TrackEvent(const std::string& i_event)
{
    EnsureSetUp();
    // Parked events live only in memory, in the list for their type, until the user id arrives.
    if (isInitialized())
        sdk->PublishEvent(i_event);
    else
        missedStringEvents.push_back(i_event);
}

void TrackingManager::TrackEvent(const std::string& i_name, const std::string& i_category,
                                 const std::string& i_element, const std::string& i_action)
{
    // Packs the four strings into one record, so the overload below decides between publishing and
    // parking.
    TrackEvent(Platform::AttributionEventDetails{i_name, i_category, i_element, i_action});
}

void TrackingManager::TrackEvent(const Platform::AttributionEventDetails& i_details)
{
    EnsureSetUp();
    if (isInitialized())
        sdk->PublishEvent(i_details);
    else
        missedDetailsEvents.push_back(i_details);
}

void TrackingManager::TrackEvent(const Platform::AttributionUserEvent& i_event)
{
    EnsureSetUp();
    if (isInitialized())
        sdk->PublishEvent(i_event);
    else
        missedUserEvents.push_back(i_event);
}
