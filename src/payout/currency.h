#pragma once

#include "core/currency_value.h"
#include "core/timer_utility.h"

#include <cstdint>
#include <string>

// How each currency is shown: its inline icon in the reward texts and its number format.
struct CurrencyExtensions
{
    static int SpriteIndex(Currency i_currency);
    // "f2" for Dollar, "f0" for every other.
    static const char* FormatString(Currency i_currency);
};

struct CurrencyValueExtensions
{
    // The icon tag and the amount: "<sprite index=0>1.50" for 150000 vouchers, "<sprite index=1>2500" for
    // 2500 coins.
    static std::string GetString(const CurrencyValue& i_value);
};

// Number and date texts of the payout screens, always with "." as the decimal point.
namespace CurrencyText {

// i_decimals fixed decimals ("f2", "F2", "f0"); "-" for a value that is not a number or infinite.
std::string Fixed(double i_value, int i_decimals);
// By a format string of the "f<digits>" family ("f", "F2", "f0"); an unknown one gives two decimals.
std::string Formatted(double i_value, const std::string& i_format);
// Up to two decimals, no trailing zeros ("0.##"): 3.5 gives "3.5", 3.0 gives "3".
std::string UpToTwoDecimals(double i_value);
// The shortest text that reads back as the same number: 5 gives "5", 2.5 gives "2.5".
std::string Shortest(double i_value);
// "MM/dd/yyyy HH:mm:ss", the default date-time text of the payout list.
std::string MonthFirstDateTime(TimerUtility::DateTime i_dateTime);
// "dd/MM/yyyy HH:mm:ss".
std::string DayFirstDateTime(TimerUtility::DateTime i_dateTime);

} // namespace CurrencyText
