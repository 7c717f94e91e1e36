#include "piggy/piggy_texts.h"

#include "online/online_manager.h"
#include "payout/currency.h"
#include "ui/localization_manager.h"

std::string PiggyText(const std::string& i_id, const std::string& i_english)
{
    const LocalizationManager* localization = LocalizationManager::instance();
    if (!localization || !localization->localizationManagerLoaded) return i_english;
    return localization->GetString(i_id);
}

std::string PiggyVouchersAmount(int32_t i_vouchers)
{
    return std::to_string(i_vouchers);
}

std::string PiggyVouchersText(int32_t i_vouchers)
{
    return PiggyVouchersAmount(i_vouchers) + " vouchers";
}

std::string PiggyDollarsText(int32_t i_vouchers)
{
    OnlineManager* online = OnlineManager::instance();
    const float rate = online && online->VouchersToCurrency > 0 ? online->VouchersToCurrency : 100000.0f;
    const std::string symbol = online ? online->CurrencySymbol().value_or("") : "";
    return CurrencyText::Fixed(i_vouchers / static_cast<double>(rate), 2) + symbol;
}
