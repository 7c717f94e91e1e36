#include "ads/ad_popups.h"

#include "ads/ads_manager.h"
#include "config/csv_loader.h"
#include "config/sheet_names.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "slot/slot_player.h"
#include "ui/popup_factory.h"

#include <charconv>

namespace {

std::string WithThousands(long long i_value)
{
    std::string digits = std::to_string(i_value < 0 ? -i_value : i_value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return (i_value < 0 ? "-" : "") + digits;
}

} // namespace

std::optional<int> FirstGeneralRowInt(const std::string& i_column)
{
    // The cache's own list: the one the boot holds once it has taken the sheets.
    const CSVLoader::Sheet rows = CSVLoader::GetCsvSheet(SheetNames::general);
    if (!rows || rows->empty()) {
        Engine::Debug::LogError(std::string("[Ads] no General sheet to read ") + i_column + " from");
        return std::nullopt;
    }
    const std::optional<std::string> text = rows->front().GetData(i_column);
    int value = 0;
    const char* end = text ? text->data() + text->size() : nullptr;
    if (!text || text->empty() || std::from_chars(text->data(), end, value).ptr != end) {
        Engine::Debug::LogError("[Ads] the General sheet's " + i_column + " is not a whole number");
        return std::nullopt;
    }
    return value;
}

// --- CashAdsPopup ---

void CashAdsPopup::Reset()
{
    ResidentPopup::Reset();
    DestroyBlockingPopup();
    const Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance();
    const int coins = purse ? purse->Coins() : 0;
    if (description)
        description->text = "You have " + WithThousands(coins) + " coins.\nWatch a video to get more coins.";
    if (lowCoinsVisual) {
        const std::optional<int> firstBet = FirstGeneralRowInt("BetSteps");
        lowCoinsVisual->SetActive(firstBet && coins < *firstBet);
    }
}

void CashAdsPopup::WatchAdForCash()
{
    DestroyBlockingPopup();
    if (PopupFactory* factory = PopupFactory::instance())
        blockingPopup = factory->ShowBlockingPopup(loadingText);
    Engine::Handle<CashAdsPopup> self(this);
    const bool started = AdsManager::exists() && AdsManager::instance()->RequestRewardedAd(
                                                     [self] {
                                                         if (self) self->ClosedWindow();
                                                     },
                                                     [self] {
                                                         if (self) self->VideoFinished();
                                                     });
    if (started) {
        AdsManager::instance()->ShowBanner();
        return;
    }
    if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdDenialPopup();
    Close();
}

void CashAdsPopup::ClosedWindow()
{
    DestroyBlockingPopup();
}

void CashAdsPopup::VideoFinished()
{
    Close();
    if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdIncomeReceivedPopup();
}

void CashAdsPopup::Close()
{
    ResidentPopup::Close();
    DestroyBlockingPopup();
}

void CashAdsPopup::DestroyBlockingPopup()
{
    if (BlockingPopupBehaviour* blocking = blockingPopup.get()) blocking->Close();
    blockingPopup.Reset();
}

// --- AdRewardsCoinPopup ---

void AdRewardsCoinPopup::Reset()
{
    ResidentPopup::Reset();
    reward = FirstGeneralRowInt("CoinsForAds");
    if (reward && *reward < 0) {
        Engine::Debug::LogError("[Ads] the General sheet's CoinsForAds is negative: nothing is paid");
        reward.reset();
    }
    if (description) description->text = "Coins : " + std::to_string(reward.value_or(0));
    if (!reward) return;
    if (Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance())
        purse->AddCoins(*reward);
    else
        Engine::Debug::LogError("[Ads] no purse to pay the video's " + std::to_string(*reward) +
                                " coins into");
}
