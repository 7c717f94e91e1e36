/*
 * Formats voucher counts as plain amounts, labelled amounts or cash, the last with the online
 * manager's rate and symbol.
 */
#include "piggy/piggy_texts.h"

#include "online/online_manager.h"
#include "ui/money_text.h"

std::string PiggyVouchersAmount(int32_t i_vouchers)
{
    return MoneyText::Vouchers(i_vouchers);
}

std::string PiggyVouchersText(int32_t i_vouchers)
{
    return PiggyVouchersAmount(i_vouchers) + " vouchers";
}

std::string PiggyDollarsText(int32_t i_vouchers)
{
    OnlineManager* online = OnlineManager::instance();
    // A missing manager or a rate not above 0 falls back to 100000.
    const float rate = online && online->VouchersToCurrency > 0 ? online->VouchersToCurrency : 100000.0f;
    const std::string symbol = online ? online->CurrencySymbol().value_or("") : "";
    return MoneyText::CashOfVouchers(i_vouchers, rate, symbol);
}
