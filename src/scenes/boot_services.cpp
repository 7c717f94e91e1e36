// The process-wide service objects of the boot scene: the save manager, the tracking manager, the online
// manager, the payout tiers, the welcome bonus, the ads manager, the offerwall manager, the local
// notifications and the image cache, and the no-internet cover when the settings name a service to be
// online with.
#include "ads/adjoe_manager.h"
#include "ads/ads_manager.h"
#include "ads/iron_source_adapter_impl.h"
#include "analytics/tracking_manager.h"
#include "analytics/tracking_master.h"
#include "config/app_settings.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "online/api_keys.h"
#include "online/no_internet_listener.h"
#include "online/online_manager.h"
#include "payout/payout_tiers_holder.h"
#include "persistence/save_manager.h"
#include "platform/sdk/desktop_ad_mediation_sdk.h"
#include "scenes/game_scenes.h"
#include "ui/local_notifications_manager.h"
#include "ui/sprite_downloader.h"
#include "ui/ui_need_logic.h"
#include "welcome_bonus/welcome_bonus_manager.h"

#include <filesystem>

namespace {
bool noInternetCoverWanted = true;
} // namespace

void SetNoInternetCoverWanted(bool i_wanted)
{
    noInternetCoverWanted = i_wanted;
}

bool AddBootServices(Engine::Scene& i_scene)
{
    const std::optional<Config::AppSettings> settings = Config::LoadDefaultAppSettings();
    SaveManager* saves = i_scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
    if (saves && settings) saves->SetCypher(settings->profilePassPhrase);
    TrackingManager* tracking = i_scene.CreateObject("TrackingManager")->AddComponent<TrackingManager>();
    if (tracking && settings) tracking->UseSettings(*settings);
    // Beside the tracking manager for the whole run, so play time counts across machine switches.
    Engine::GameObject* playTime = i_scene.CreateObject("TrackingMaster");
    playTime->AddComponent<TrackingMaster>();
    Engine::DontDestroyOnLoad(playTime);
    // One ad SDK for the process: the attribution initialises it, the ads manager plays its ads, its
    // stand-in network reports the rewarded ones to the service, and the impression bridge hands its
    // impressions to the attribution.
    Platform::DesktopAdMediationSettings adNetwork;
    if (settings) {
        adNetwork.serviceRootUrl = settings->serviceRootUrl;
        adNetwork.networkSecret = settings->adsNetworkSecret;
        adNetwork.caFile = settings->serviceCaFile.string();
    }
    auto adSdk = std::make_shared<Platform::DesktopAdMediationSdk>(adNetwork);
    if (tracking) tracking->UseAdSdk(adSdk, std::make_shared<IronSourceAdapterImpl>(adSdk));
    AdsManager* ads = i_scene.CreateObject("AdsManager")->AddComponent<AdsManager>();
    UiNeedLogic::SetAdsProbe([] { return AdsManager::exists(); });
    if (ads) {
        ads->UseAdSdk(adSdk);
        if (settings) ads->androidAppKey = settings->adsAppKey;
    }
    OnlineManager* online = i_scene.CreateObject("OnlineManager")->AddComponent<OnlineManager>();
    if (online && settings) online->UseApiKeys(Online::ApiKeys::FromSettings(*settings));
    // The payout options, for the machines' progress bar: loaded once the online manager is up.
    i_scene.CreateObject("PayoutTiersHolder")->AddComponent<PayoutTiersHolder>();
    // Asks for the welcome bonus once the online manager is up and the profile is held.
    i_scene.CreateObject("WelcomeBonusManager")->AddComponent<WelcomeBonusManager>();
    AdjoeManager* offerwall = i_scene.CreateObject("AdjoeManager")->AddComponent<AdjoeManager>();
    if (offerwall && settings) offerwall->UseSettings(*settings);
    // Hands the features' reminders to the device whenever the app goes to the background.
    i_scene.CreateObject("LocalNotificationsManager")->AddComponent<LocalNotificationsManager>();
    SpriteDownloader* images = i_scene.CreateObject("SpriteDownloader")->AddComponent<SpriteDownloader>();
    if (images && settings) images->caFile = settings->serviceCaFile.string();
    // Without a service (tests, offline runs) there is nothing to wait for, and the machines stay playable.
    const bool hasService = settings && !settings->serviceRootUrl.empty();
    if (noInternetCoverWanted && hasService)
        i_scene.CreateObject("NoInternetListener")->AddComponent<NoInternetListener>()->BuildBlockingCover();
    return hasService;
}
