#pragma once

#include "ads/ad_implementation.h"
#include "platform/sdk/ad_mediation_sdk.h"

#include <memory>
#include <optional>
#include <string>

// The interstitials the slot machine shows every few spins. One plays at a time; the next one is
// preloaded whenever the state returns to NotPlaying.
class InterstitalVideos : public IAdImplementation
{
public:
    enum class PlayState : int
    {
        NotInitialized = -1,
        NotPlaying = 0,
        WillPlay = 1,
        Playing = 2,
    };

    explicit InterstitalVideos(std::shared_ptr<Platform::AdMediationSdk> i_sdk);

    void RegisterCallbacks() override;
    // False when none is ready or one is already on its way; then i_callback will not be called. An
    // absent or empty placement shows the default one.
    bool ShowInterstitialAd(OnInterstitalVideoFinished i_callback,
                            const std::optional<std::string>& i_placementName = std::nullopt);

    PlayState playState() const { return state; }
    bool hasCallback() const { return static_cast<bool>(videoResultCallback); }

private:
    // NotPlaying from another state drops the callback and preloads the next interstitial.
    void SetPlayState(PlayState i_state);
    void InterstitialOnAdOpenedEvent();
    void InterstitialOnAdEnded();

    std::shared_ptr<Platform::AdMediationSdk> sdk;
    PlayState state = PlayState::NotInitialized;
    OnInterstitalVideoFinished videoResultCallback;
    AdSdkSubscriptions subscriptions;
};
