/*
 * Plays one interstitial at a time and reports its end to the caller through a one-shot callback.
 * A show moves the state from NotPlaying to WillPlay, the opened event to Playing, and a close or
 * failed show back to NotPlaying, where the next load starts. RegisterCallbacks must run first,
 * since shows are refused in NotInitialized.
 */
#include "ads/interstital_videos.h"

InterstitalVideos::InterstitalVideos(std::shared_ptr<Platform::AdMediationSdk> i_sdk) : sdk(std::move(i_sdk))
{
}

void InterstitalVideos::RegisterCallbacks()
{
    // Registers once: the state leaves NotInitialized at the end of the first call, so a second
    // call adds no duplicate handlers.
    if (state != PlayState::NotInitialized) return;
    using Platform::AdError;
    subscriptions.Add(sdk->onInterstitialAdReady, [] {});
    subscriptions.Add(sdk->onInterstitialAdLoadFailed, [](const AdError&) {});
    subscriptions.Add(sdk->onInterstitialAdShowSucceeded, [] {});
    subscriptions.Add(sdk->onInterstitialAdShowFailed, [this](const AdError&) { InterstitialOnAdEnded(); });
    subscriptions.Add(sdk->onInterstitialAdClicked, [] {});
    subscriptions.Add(sdk->onInterstitialAdOpened, [this] { InterstitialOnAdOpenedEvent(); });
    subscriptions.Add(sdk->onInterstitialAdClosed, [this] { InterstitialOnAdEnded(); });
    subscriptions.Add(sdk->onInterstitialAdReadyDemandOnly, [](const std::string&) {});
    subscriptions.Add(sdk->onInterstitialAdLoadFailedDemandOnly, [](const std::string&, const AdError&) {});
    subscriptions.Add(sdk->onInterstitialAdShowFailedDemandOnly, [](const std::string&, const AdError&) {});
    subscriptions.Add(sdk->onInterstitialAdClickedDemandOnly, [](const std::string&) {});
    subscriptions.Add(sdk->onInterstitialAdOpenedDemandOnly, [](const std::string&) {});
    subscriptions.Add(sdk->onInterstitialAdClosedDemandOnly, [](const std::string&) {});
    // Comes last because leaving NotInitialized starts the first preload, whose answer should find
    // the handlers in place.
    SetPlayState(PlayState::NotPlaying);
}

void InterstitalVideos::SetPlayState(PlayState i_state)
{
    if (i_state == state) return;
    state = i_state;
    if (state != PlayState::NotPlaying) return;
    videoResultCallback = nullptr;
    // A failed preload is tried again only here, when the next show has ended.
    sdk->loadInterstitial();
}

bool InterstitalVideos::ShowInterstitialAd(OnInterstitalVideoFinished i_callback,
                                           const std::optional<std::string>& i_placementName)
{
    if (!sdk->isInterstitialReady() || state != PlayState::NotPlaying) return false;
    // State and callback are set before the SDK is asked to show, so an event raised during that
    // call already finds them.
    SetPlayState(PlayState::WillPlay);
    videoResultCallback = std::move(i_callback);
    if (!i_placementName || i_placementName->empty())
        sdk->showInterstitial();
    else
        sdk->showInterstitial(*i_placementName);
    return true;
}

void InterstitalVideos::InterstitialOnAdOpenedEvent()
{
    if (state == PlayState::WillPlay) SetPlayState(PlayState::Playing);
}

void InterstitalVideos::InterstitialOnAdEnded()
{
    // Taken out first: the callback may ask for the next ad, and must not replace itself while it runs.
    OnInterstitalVideoFinished finished = std::move(videoResultCallback);
    videoResultCallback = nullptr;
    if (finished) finished();
    // The state changes only after the callback, so ShowInterstitialAd called inside it returns
    // false.
    SetPlayState(PlayState::NotPlaying);
}
