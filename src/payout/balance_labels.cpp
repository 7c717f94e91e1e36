/*
 * Keeps balance labels in step with their sources by polling every frame. The wallet label
 * compares the amount, the language and the manager's presence with what it last showed, while the
 * coin or cash label compares against a remembered snapshot. Both leave number formatting to
 * MoneyText and write only when something differs.
 */
#include "payout/balance_labels.h"

#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "payout/currency.h"
#include "slot/slot_player.h"
#include "ui/money_text.h"

#include <cmath>

void WalletBalance::Awake()
{
    _instance = this;
}

void WalletBalance::OnEnable()
{
    RefreshText();
}

void WalletBalance::Update()
{
    if (!OnlineManager::exists()) return;
    const int32_t amount = OnlineManager::instance()->WalletAmount();
    if (amount == lastAmmount && !shownWithoutManager && shownLanguage == MoneyText::Language()) return;
    // Stored before the refresh because RefreshText takes its amount from here, not from the
    // manager.
    lastAmmount = amount;
    RefreshText();
}

float WalletBalance::voucherConvertionRate()
{
    return OnlineManager::exists() ? OnlineManager::instance()->VouchersToCurrency
                                   : static_cast<float>(CurrencyValue::vouchersPerDollar);
}

std::string WalletBalance::WalletText(int32_t i_vouchers, float i_rate, const std::string& i_symbol)
{
    // The wallet before its first answer reads -1: shown as unknown, not as a debt of 0.00.
    return MoneyText::CashOfVouchers(i_vouchers, i_rate, i_symbol);
}

void WalletBalance::RefreshText()
{
    if (!dollarText) return;
    const OnlineManager* online = OnlineManager::exists() ? OnlineManager::instance() : nullptr;
    const std::string symbol = online ? online->CurrencySymbol().value_or("") : "";
    shownWithoutManager = !online;
    shownLanguage = MoneyText::Language();
    dollarText->text = WalletText(online ? lastAmmount : -1, voucherConvertionRate(), symbol);
}

std::string BalanceScreen::CoinsText(int i_coins)
{
    return MoneyText::Coins(i_coins);
}

std::string BalanceScreen::CashText(float i_dollars)
{
    return MoneyText::Gems(i_dollars);
}

void BalanceScreen::Update()
{
    // The handle stops existing when its player goes, so the lookup is repeated each frame until
    // there is one again.
    if (!slotPlayer.exists()) slotPlayer = Vantor::SlotPlayer::Instance();
    if (!_balanceText || !slotPlayer.exists()) return;
    const int coins = slotPlayer->Coins();
    const float dollars = slotPlayer->Dollars();
    // Formatting every frame was a fair share of a headless frame; text written by others is put right.
    const std::string language = MoneyText::Language();
    if (shown && shown->coins == coins && shown->dollars == dollars && shown->language == language &&
        _balanceText->text == shown->text)
        return;
    // With both flags set the cash text overwrites the coin text.
    if (isCoinBalance) _balanceText->text = CoinsText(coins);
    if (isCashBalance) _balanceText->text = CashText(dollars);
    // The text is read back from the label, so the snapshot holds whichever of the two was
    // written, or the label's own text when neither flag is set.
    shown = Shown{coins, dollars, language, _balanceText->text};
}
