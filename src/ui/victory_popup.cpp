/*
 * Shows the won rewards and moves vouchers to the wallet through the online manager. SetRewardData
 * picks the coin or the main panel by the first reward, starts AddVouchers when that one is not
 * coins, and writes one line per reward. AddVouchers loops until a transfer is confirmed, keeping
 * one key across its tries, and then closes the blocking popup. The coins popup instead hands its
 * number to a counting label and closes on its button.
 */
#include "ui/victory_popup.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "online/session_api.h"
#include "ui/localization_manager.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"
#include "ui/visual_value_incrementor.h"

#include <cmath>
#include <memory>

namespace {

void ShowIf(Engine::GameObject* i_object, bool i_shown)
{
    // Skipping an object already in the wanted state avoids a needless SetActive; a null object is
    // ignored, so a layout may lack a panel.
    if (i_object && i_object->activeSelf() != i_shown) i_object->SetActive(i_shown);
}

bool CanTransfer()
{
    const OnlineManager* online = OnlineManager::instance();
    return online && online->HasInternet() && online->IsCurrentTimeValid();
}

} // namespace

void VictoryPopupBehaviour::OnEnable()
{
    BasePopup::OnEnable();
    if (!tapToContinueAction) return;
    // OnEnable can run more than once for a popup, so the old listener goes first; otherwise one
    // tap would invoke OK several times.
    tapToContinueAction->onClick.RemoveAllListeners();
    const Engine::Handle<VictoryPopupBehaviour> self(this);
    tapToContinueAction->onClick.AddListener([self] {
        // The tap passes on to OK only while OK is interactable, so it cannot answer before the
        // button itself could.
        if (self.exists() && self->okAction && self->okAction->interactable) self->okAction->onClick.Invoke();
    });
}

void VictoryPopupBehaviour::CleanUp()
{
    if (okAction) okAction->onClick.RemoveAllListeners();
    if (tapToContinueAction) tapToContinueAction->onClick.RemoveAllListeners();
}

std::optional<int> VictoryPopupBehaviour::NextBackoff(int i_backoff)
{
    // 2^513 + 1 is past any float; here already 2^31 + 1 is past the seconds a wait counts.
    if (i_backoff < 0 || i_backoff >= 31) return std::nullopt;
    return (1 << i_backoff) + 1;
}

std::string VictoryPopupBehaviour::RewardLine(const CurrencyValue& i_reward)
{
    // The fraction is dropped just as AddVouchers drops it, so the line shows the amount that is
    // moved: 150.9 vouchers are shown and sent as 150.
    const auto amount = static_cast<int64_t>(std::trunc(i_reward.value));
    switch (i_reward.currency) {
    case Currency::Dollar: {
        const OnlineManager* online = OnlineManager::instance();
        // Without an online manager the line still reads as money, at the fixed rate and with a
        // dollar sign.
        const double rate = online ? online->VouchersToCurrency : CurrencyValue::vouchersPerDollar;
        const std::string symbol = online ? online->CurrencySymbol().value_or("$") : "$";
        return MoneyText::CashOfVouchers(amount, rate, symbol);
    }
    case Currency::Coin:
        return MoneyText::Say("victory.coins", "%1 coins", MoneyText::Coins(amount));
    default:
        return MoneyText::Coins(amount);
    }
}

void VictoryPopupBehaviour::SetRewardData(std::vector<CurrencyValue> i_rewards)
{
    // An empty list changes nothing, and the calls to front() below depend on this check.
    if (i_rewards.empty()) return;
    const bool coins = i_rewards.front().currency == Currency::Coin;
    // Coins pass even after a move, because they start no transfer. Vouchers are refused both
    // while a transfer runs and after it has succeeded.
    if (!coins && (transfer.IsRunning() || moved)) {
        Engine::Debug::LogError("VictoryPopupBehaviour: this popup has moved its vouchers already; a second "
                                "reward is not moved again");
        return;
    }
    rewards = std::move(i_rewards);
    if (rewardText) rewardText->text.clear();
    if (coinRewardText) coinRewardText->text.clear();
    if (coins) {
        if (mainPanel) ShowIf(mainPanel->gameObject(), false);
        ShowIf(coinWinPanel, true);
    } else {
        if (mainPanel) ShowIf(mainPanel->gameObject(), true);
        ShowIf(coinWinPanel, false);
        BlockingPopupBehaviour* lock = nullptr;
        if (PopupFactory* factory = PopupFactory::instance())
            lock = factory->ShowBlockingPopup(
                LocalizationManager::Text("string_please_wait_connecting", "Please wait, connecting..."));
        // Only the first reward's value is moved; further rewards are just listed. The lock may be
        // null without a factory, and the handle lets the routine test for that and for a lock
        // destroyed meanwhile.
        transfer = StartCoroutine(AddVouchers(rewards.front().value, Engine::Handle<BlockingPopupBehaviour>(lock), 1));
    }
    std::string lines;
    for (const CurrencyValue& reward : rewards)
        lines += RewardLine(reward) + "\n";
    if (!lines.empty()) lines.pop_back(); // the last line feed would only push the text up
    for (Engine::Label* label : {rewardText, coinRewardText})
        if (label) {
            label->text = lines;
            ShowIf(label->gameObject(), true);
        }
}

Engine::Routine VictoryPopupBehaviour::AddVouchers(double i_vouchers,
                                                   Engine::Handle<BlockingPopupBehaviour> i_blockingPopup,
                                                   int i_retryBackoff)
{
    std::optional<int> backoff = i_retryBackoff;
    const auto amount = static_cast<int32_t>(std::trunc(i_vouchers));
    if (moveKey.empty()) moveKey = Online::SessionApi::NewIdempotencyKey();
    for (;;) {
        // This is checked before every try, so a connection lost during the back-off holds the
        // next try until it returns.
        co_await Engine::WaitUntil(CanTransfer);
        // The answer outlives this routine if the popup goes first; it must not reach into it then.
        auto answer = std::make_shared<std::optional<bool>>();
        ++attempts;
        Engine::RoutineHandle call =
            OnlineManager::instance()->TransferToWallet(amount, [answer](bool i_ok) { *answer = i_ok; }, moveKey);
        // The call can also stop without answering. Testing that it still runs keeps this wait
        // from lasting forever, and the missing answer then counts as a failure below.
        const auto answered = [answer, call] { return answer->has_value() || !call.IsRunning(); };
        co_await Engine::WaitUntil(answered);
        if (answer->value_or(false)) {
            moved = true;
            // The routine leaves the lock open through failed tries and closes it only after a
            // success.
            if (BlockingPopupBehaviour* lock = i_blockingPopup.get()) lock->Close();
            co_return;
        }
        if (!backoff) { // beyond a float's range: at once, and from the start again
            backoff = 1;
            continue;
        }
        // A back-off of 0 retries without a wait, and the next one is then 2^0 + 1 = 2 seconds.
        if (*backoff > 0) co_await Engine::WaitForSeconds(static_cast<double>(*backoff));
        backoff = NextBackoff(*backoff);
    }
}

void VictoryCoinsPopup::Start()
{
    if (!okAction) return;
    const Engine::Handle<VictoryCoinsPopup> self(this);
    okAction->onClick.AddListener([self] {
        if (VictoryCoinsPopup* popup = self.get()) popup->DismissPanel();
    });
}

void VictoryCoinsPopup::CleanUp()
{
    if (okAction) okAction->onClick.RemoveAllListeners();
}

void VictoryCoinsPopup::SetCoins(int i_coins)
{
    if (!coinLabelValue) return;
    // The coin itself is an image beside the label, which draws text only.
    if (auto* count = coinLabelValue->gameObject()->GetComponent<VisualValueIncrementor>()) {
        // The incrementor reads its starting number from the label's text, so the zero makes the
        // count start from 0 and not from what the label showed before.
        coinLabelValue->text = "0";
        count->ModifyValueToIn(static_cast<float>(i_coins), countSeconds);
    } else {
        coinLabelValue->text = std::to_string(i_coins);
    }
}

void VictoryCoinsPopup::DismissPanel()
{
    DisableObject();
}
