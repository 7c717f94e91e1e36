/*
 * Turns amounts and date-times into the texts of the payout screens.
 * CurrencyValueExtensions::GetString scales a value, picks an icon and a format by currency, and
 * passes the number through Formatted to Fixed, where the rounding happens. The date functions
 * share PartsOf, which splits a time point into calendar and clock numbers, and differ only in the
 * order of day and month.
 */
#include "payout/currency.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

int CurrencyExtensions::SpriteIndex(Currency i_currency)
{
    switch (i_currency) {
    case Currency::Dollar:
        return 0;
    case Currency::Coin:
        return 1;
    case Currency::AdjoeToken:
        return 7;
    // Energy, LuckySpin and the others without a case share index 0 with Dollar.
    default:
        return 0;
    }
}

const char* CurrencyExtensions::FormatString(Currency i_currency)
{
    return i_currency == Currency::Dollar ? "f2" : "f0";
}

std::string CurrencyValueExtensions::GetString(const CurrencyValue& i_value)
{
    // Only Dollar is scaled, since its value counts vouchers; other currencies are shown as they
    // are stored.
    const double amount = i_value.currency == Currency::Dollar
                              ? i_value.value / CurrencyValue::vouchersPerDollar
                              : i_value.value;
    return "<sprite index=" + std::to_string(CurrencyExtensions::SpriteIndex(i_value.currency)) + ">" +
           CurrencyText::Formatted(amount, CurrencyExtensions::FormatString(i_value.currency));
}

namespace CurrencyText {

std::string Fixed(double i_value, int i_decimals)
{
    if (!std::isfinite(i_value)) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", i_decimals, i_value);
    return text;
}

std::string Formatted(double i_value, const std::string& i_format)
{
    int decimals = 2;
    if (i_format.size() > 1 && (i_format[0] == 'f' || i_format[0] == 'F')) {
        const char* first = i_format.data() + 1;
        const char* last = i_format.data() + i_format.size();
        int parsed = 0;
        const auto [end, error] = std::from_chars(first, last, parsed);
        // The whole rest of the format must be a number from 0 to 15. "f3" gives three decimals,
        // while "f", "f2x", "f-1" and "f16" keep the two set above.
        if (error == std::errc() && end == last && parsed >= 0 && parsed <= 15) decimals = parsed;
    }
    return Fixed(i_value, decimals);
}

std::string UpToTwoDecimals(double i_value)
{
    std::string text = Fixed(i_value, 2);
    if (text == "-") return text;
    // Fixed wrote two decimals, so the loop stops at the point at the latest and cannot eat zeros
    // of the whole part: "100.00" becomes "100." and then "100".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    // A small negative value such as -0.001 is rounded to "-0.00" and trimmed to "-0"; the sign is
    // dropped.
    return text == "-0" ? "0" : text;
}

std::string Shortest(double i_value)
{
    if (!std::isfinite(i_value)) return "-";
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, i_value);
    // to_chars writes no terminating zero, so the string is built from the range up to end.
    return error == std::errc() ? std::string(text, end) : Fixed(i_value, 2);
}

namespace {

struct DateParts
{
    int year, month, day, hour, minute, second;
};

DateParts PartsOf(TimerUtility::DateTime i_dateTime)
{
    using namespace std::chrono;
    // floor rounds towards the past, also before 1970, so the time left over within the day is
    // never negative.
    const auto day = floor<days>(i_dateTime);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(i_dateTime - day)};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

} // namespace

std::string MonthFirstDateTime(TimerUtility::DateTime i_dateTime)
{
    const DateParts p = PartsOf(i_dateTime);
    char text[48];
    // 5 March 2024, 07:08:09 gives "03/05/2024 07:08:09"; DayFirstDateTime gives "05/03/2024
    // 07:08:09".
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", p.month, p.day, p.year, p.hour,
                  p.minute, p.second);
    return text;
}

std::string DayFirstDateTime(TimerUtility::DateTime i_dateTime)
{
    const DateParts p = PartsOf(i_dateTime);
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour,
                  p.minute, p.second);
    return text;
}

} // namespace CurrencyText
