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
// "You need at least : 5$ to withdraw funds."
std::string NotEnoughText(double i_money, const std::string& i_currencySymbol);

} // namespace PayoutMinimum
