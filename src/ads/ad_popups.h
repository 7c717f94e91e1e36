#pragma once

#include "engine/object.h"
#include "ui/resident_popups.h"

#include <optional>
#include <string>

class BlockingPopupBehaviour;

namespace Engine {
class GameObject;
} // namespace Engine

// The watch-an-ad-for-coins offer (resident): opened from the coins of the top bar and by the slot
// machine when the purse cannot pay the bet. Yes plays a rewarded video behind a blocking popup; a paid
// video opens the ad-reward popup, a video that cannot start the ad-denial popup.
class CashAdsPopup : public ResidentPopup
{
public:
    static constexpr const char* loadingText = "Ad loading, please wait";

    // Shown while the purse holds fewer coins than the first bet step.
    Engine::GameObject* lowCoinsVisual = nullptr;

    void Reset() override;
    void Close() override;
    // Refilled; yes watches a video, no closes.
    void ShowFromFactory() override;
    void WatchAdForCash();
    // The video is over (paid or not).
    void ClosedWindow();
    // The video paid.
    void VideoFinished();

private:
    void DestroyBlockingPopup();

    Engine::Handle<BlockingPopupBehaviour> blockingPopup;
};

// What a watched video paid (resident): each reset adds the "CoinsForAds" coins of the General sheet
// to the purse and says how many.
class AdRewardsCoinPopup : public ResidentPopup
{
public:
    void Reset() override;
    // Refilled (and paid); its button closes.
    void ShowFromFactory() override;

    // The coins of the last reset; none when the sheet held no number (then nothing was paid).
    std::optional<int> lastReward() const { return reward; }

private:
    std::optional<int> reward;
};

// No video to watch (resident): its only button closes it.
class AdDenialPopup : public ResidentPopup
{
public:
    void ShowFromFactory() override;
};

// An integer cell of the first row of the General sheet in the sheet loader's cache; none, logged, when
// the sheet or the cell is missing or is not a number.
std::optional<int> FirstGeneralRowInt(const std::string& i_column);
