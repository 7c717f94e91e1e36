/*
 * Reads the smallest cash-out amount from the General sheet, converts it to vouchers and words the
 * refusal shown to a player below it. Failures travel as an empty optional: a missing or malformed
 * cell is logged in MoneyIn, and Vouchers passes the absence on instead of putting a number in its
 * place.
 */
#include "payout/payout_minimum.h"

#include "config/csv_loader.h"
#include "config/sheet_names.h"
#include "engine/debug.h"
#include "payout/currency.h"
#include "ui/money_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace PayoutMinimum {

namespace {
constexpr const char* kColumn = "MinValueForPPWithdrawal";
}

std::optional<double> Money()
{
    // The cache's own list: the one the boot holds once it has taken the sheets.
    return MoneyIn(CSVLoader::GetCsvSheet(SheetNames::general));
}

std::optional<double> MoneyIn(const CSVLoader::Sheet& i_rows)
{
    const CSVLoader::Sheet& rows = i_rows;
    if (!rows || rows->empty()) {
        Engine::Debug::LogError(std::string("[Payout] no General sheet to read ") + kColumn + " from");
        return std::nullopt;
    }
    // Only the first row is consulted; further rows have no effect.
    const std::optional<std::string> text = rows->front().GetData(kColumn);
    double value = 0;
    // The parse must stop exactly here, so "5.00" is taken while "5.00 USD" is refused, because
    // reading ends at the space.
    const char* end = text ? text->data() + text->size() : nullptr;
    // from_chars reads the invariant form whatever the device's language.
    if (!text || text->empty() || std::from_chars(text->data(), end, value).ptr != end ||
        !std::isfinite(value) || value < 0) {
        Engine::Debug::LogError(std::string("[Payout] the General sheet's ") + kColumn + " is not an amount");
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> ToVouchers(double i_money)
{
    // At 100000 vouchers to the dollar, 5.00 becomes 500000.
    const double vouchers = std::floor(i_money * CurrencyValue::vouchersPerDollar);
    // The range is tested before the cast, since converting a double that does not fit into
    // int32_t is undefined. At that rate 25000.00 would be 2500000000 vouchers, above 2147483647,
    // and gives none.
    if (!std::isfinite(vouchers) || vouchers < 0 || vouchers > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(vouchers);
}

std::optional<int32_t> Vouchers()
{
    const std::optional<double> money = Money();
    return money ? ToVouchers(*money) : std::nullopt;
}

std::string NotEnoughText(double i_money, const std::string& i_currencySymbol)
{
    return MoneyText::Say("payout.need_at_least", "You need at least : %1 to withdraw funds.",
                          MoneyText::Cash(i_money, i_currencySymbol));
}

std::string NotEnoughDescription(double i_money, int32_t i_walletVouchers, double i_rate,
                                 const std::string& i_currencySymbol)
{
    // Only the wallet needs the rate; the minimum is already money.
    const std::string wallet = MoneyText::CashOfVouchers(i_walletVouchers, i_rate, i_currencySymbol);
    const std::string minimum = MoneyText::Cash(i_money, i_currencySymbol);
    return NotEnoughText(i_money, i_currencySymbol) + "\n" +
           MoneyText::Say("money.wallet_progress", "Wallet: %1", MoneyText::Of(wallet, minimum)) + "\n" +
           MoneyText::Say("money.wallet_how", "Break the full piggy bank: its vouchers move into your wallet.");
}

} // namespace PayoutMinimum
