/*
 * Answers the dollar and coin buttons and writes the not-enough popup's text. Both press handlers
 * go through AcceptPress and share lastTimeClick, so a press on one button also holds back the
 * other for a moment. The dollar handler then weighs the wallet against the payout minimum to
 * choose the popup.
 */
#include "payout/top_popup_buttons.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "payout/currency.h"
#include "payout/payout_minimum.h"
#include "ui/popup_factory.h"

void TopPopupButtons::Awake()
{
    // Counting from now means presses in the first buttonTimeDifference seconds are dropped too.
    lastTimeClick = Engine::Time::time();
}

bool TopPopupButtons::AcceptPress()
{
    const float now = Engine::Time::time();
    // A refused press leaves lastTimeClick alone, so the wait runs from the last accepted one: at
    // 0.15, presses at 1.00, 1.10 and 1.20 count as two, the first and the third.
    if (now - lastTimeClick <= buttonTimeDifference) return false;
    lastTimeClick = now;
    return true;
}

void TopPopupButtons::OnDollarButtonPress()
{
    if (!AcceptPress()) return;
    PopupFactory* factory = PopupFactory::instance();
    if (!factory) return;
    // Without a readable minimum nothing can be cashed out; the reader has said why.
    const std::optional<int32_t> minimum = PayoutMinimum::Vouchers();
    if (!minimum) return;
    // Without an online manager the wallet is -1, below any minimum of zero or more, so the
    // not-enough popup opens.
    const int32_t wallet = OnlineManager::exists() ? OnlineManager::instance()->WalletAmount() : -1;
    if (wallet < *minimum)
        factory->LaunchPayoutNotEnoughDough();
    else
        factory->LaunchPayoutPopup();
}

void TopPopupButtons::OnCoinsButtonPress()
{
    if (!AcceptPress()) return;
    if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdsForCashPopup();
}

void NotEnoughMoneyDescription::OnEnable()
{
    auto* popup = GetComponent<NotEnoughMoneyPayoutPopup>();
    const std::optional<double> minimum = PayoutMinimum::Money();
    // Leaves the label's text as it was when the popup, its description or the minimum is missing.
    if (!popup || !popup->description || !minimum) return;
    const OnlineManager* online = OnlineManager::exists() ? OnlineManager::instance() : nullptr;
    const std::string symbol = online ? online->CurrencySymbol().value_or("") : "";
    popup->description->text =
        PayoutMinimum::NotEnoughDescription(*minimum, online ? online->WalletAmount() : -1,
                                            online ? online->VouchersToCurrency : CurrencyValue::vouchersPerDollar,
                                            symbol);
}
