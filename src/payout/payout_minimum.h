#pragma once

#include "config/csv_loader.h"

#include <cstdint>
#include <optional>
#include <string>

// The least a player may cash out: "MinValueForPPWithdrawal" of the General sheet's first row, in money.
namespace PayoutMinimum {

// The sheet's number; none (logged) when there is no sheet or the cell is not a number of zero or more.
std::optional<double> Money();
// The same from the rows of a General sheet.
std::optional<double> MoneyIn(const CSVLoader::Sheet& i_rows);
// Money() in vouchers, rounded down.
std::optional<int32_t> Vouchers();
// A money amount in vouchers, rounded down; none for one that does not fit.
std::optional<int32_t> ToVouchers(double i_money);
// "You need at least : $5.00 to withdraw funds."
std::string NotEnoughText(double i_money, const std::string& i_currencySymbol);
// That line, how far the wallet is ("Wallet: $3.20 of $5.00") and what fills it.
std::string NotEnoughDescription(double i_money, int32_t i_walletVouchers, double i_rate,
                                 const std::string& i_currencySymbol);

} // namespace PayoutMinimum
