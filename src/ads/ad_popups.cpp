/*
 * Runs the offer of coins for a rewarded video and the popup that pays them. The offer compares
 * the purse with the smallest bet to choose its wording. It then covers the screen with a blocking
 * popup while the ads manager is asked for a video, and its callbacks either uncover the offer or
 * close it and launch the income popup. Coins are added in one place, AdRewardsCoinPopup::Reset.
 * Both popups take their numbers from the first row of the General sheet.
 */
#include "ads/ad_popups.h"

#include "ads/ads_manager.h"
#include "config/csv_loader.h"
#include "config/sheet_names.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "slot/slot_player.h"
#include "ui/localized_text.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"

#include <charconv>

// Gives no value, and logs why, when the sheet is absent or empty or the cell is not a number.
// Callers must handle that case instead of reading it as 0.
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
    // The number must reach the end of the cell: "25" is accepted, but "25x" and "25 " stop early
    // and are refused.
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
    // Without a purse the offer counts 0 coins.
    const int coins = purse ? purse->Coins() : 0;
    if (description)
        description->text = MoneyText::Say("ads.you_have_coins", "You have %1 coins.", MoneyText::Coins(coins)) + "\n" +
                            MoneyText::Say("ads.watch_for_coins", "Watch a video to get more coins.");
    const std::optional<int> firstBet = FirstGeneralRowInt("BetSteps");
    // With a first bet of 100, 99 coins count as out and 100 do not. If the bet cannot be read,
    // the player is not told that coins have run out.
    const bool outOfCoins = firstBet && coins < *firstBet;
    if (lowCoinsVisual) lowCoinsVisual->SetActive(outOfCoins);
    // "OUT OF COINS" only while not even the smallest bet can be paid; else the same offer, plainly.
    if (title) {
        const std::string caption = outOfCoins ? "OUT OF COINS" : "FREE COINS";
        title->text = caption; // the English stays while there are no translations
        if (auto* localized = title->GetComponent<LocalizedText>()) {
            // The caption is part of the key, giving "popup.title.OUT OF COINS" or
            // "popup.title.FREE COINS", so changing the English also changes the key.
            localized->textId = "popup.title." + caption;
            localized->Refresh();
        }
    }
}

void CashAdsPopup::WatchAdForCash()
{
    DestroyBlockingPopup();
    // Shown before the video is requested, so a callback that comes at once already finds the
    // blocker to remove.
    if (PopupFactory* factory = PopupFactory::instance())
        blockingPopup = factory->ShowBlockingPopup(loadingText);
    // The callbacks can arrive after this popup is gone, so they hold a handle and test it first;
    // a plain this would then dangle.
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
    // No video was started, so no callback will clean up: the denial is launched here, and Close
    // also takes the blocker away.
    if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdDenialPopup();
    Close();
}

void CashAdsPopup::ClosedWindow()
{
    // Leaves the offer open, so a player whose video earned nothing can try again.
    DestroyBlockingPopup();
}

void CashAdsPopup::VideoFinished()
{
    // Adds no coins itself. The offer and its blocker go first, so they do not stay behind the
    // income popup.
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
    // Does nothing when there is no blocker or it has already gone, which lets every path call it,
    // even twice.
    if (BlockingPopupBehaviour* blocking = blockingPopup.get()) blocking->Close();
    blockingPopup.Reset();
}

// --- AdRewardsCoinPopup ---

void AdRewardsCoinPopup::Reset()
{
    ResidentPopup::Reset();
    reward = FirstGeneralRowInt("CoinsForAds");
    // A negative amount is dropped, since adding it would take coins away. The text then shows 0.
    if (reward && *reward < 0) {
        Engine::Debug::LogError("[Ads] the General sheet's CoinsForAds is negative: nothing is paid");
        reward.reset();
    }
    if (description)
        description->text = MoneyText::Say("ads.reward_coins", "Coins : %1", MoneyText::Coins(reward.value_or(0)));
    if (!reward) return;
    // Paid while the popup is being prepared, so the coins do not depend on the player pressing
    // COLLECT.
    if (Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance())
        purse->AddCoins(*reward);
    else
        Engine::Debug::LogError("[Ads] no purse to pay the video's " + std::to_string(*reward) +
                                " coins into");
}
