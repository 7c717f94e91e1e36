// The currency vocabulary and the number and date texts of the payout screens.
#include "online/date_time_text.h"
#include "payout/balance_labels.h"
#include "payout/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the texts built from amounts, rates and dates by calling the formatters directly, with no
// engine loop and no server. Tables pair an input with its exact expected text, and a failing row
// streams its text or input so it can be told from the others. They cover rounding, trimming and
// the inputs that have no sensible number to show.
TEST(CurrencyValueExtensions, ShowsTheIconTagAndTheAmountInTheCurrencysFormat)
{
    // Dollars are divided and shown with two decimals, the other currencies as the plain count.
    // Energy and SlotsMinigameItem carry the same sprite index as Dollar, so the tag alone does
    // not tell the currency.
    const struct
    {
        CurrencyValue value;
        const char* text;
    } cases[] = {
        {{Currency::Dollar, 150000}, "<sprite index=0>1.50"}, // vouchers, 100000 to the dollar
        {{Currency::Dollar, 0}, "<sprite index=0>0.00"},
        {{Currency::Coin, 2500}, "<sprite index=1>2500"},
        {{Currency::AdjoeToken, 12}, "<sprite index=7>12"},
        {{Currency::Energy, 3}, "<sprite index=0>3"},
        {{Currency::SlotsMinigameItem, 1}, "<sprite index=0>1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyValueExtensions::GetString(c.value), c.text) << c.text;
    EXPECT_EQ(CurrencyValue().currency, Currency::Coin);
    EXPECT_EQ(static_cast<int>(Currency::MaxCurrencies), 6);
}

TEST(CurrencyText, FormatsFixedAndTrimmedDecimalsWithAPoint)
{
    EXPECT_EQ(CurrencyText::Fixed(5, 2), "5.00");
    EXPECT_EQ(CurrencyText::Fixed(std::numeric_limits<double>::quiet_NaN(), 2), "-");
    EXPECT_EQ(CurrencyText::Formatted(2.345, "F1"), "2.3");
    EXPECT_EQ(CurrencyText::Formatted(2.5, "f"), "2.50") << "a bare f has two decimals";
    EXPECT_EQ(CurrencyText::Formatted(2.5, "nonsense"), "2.50");

    const struct
    {
        // 0.1f widens to about 0.1000000015 and must still read 0.1. 12.999 rounds to 13.00 and
        // then loses its zeros, and -0.001 rounds to zero without keeping a minus sign.
        double value;
        const char* text;
    } trimmed[] = {{3.5, "3.5"},   {3.0, "3"}, {0.1f, "0.1"}, {2.25, "2.25"},
                   {12.999, "13"}, {0, "0"},   {-0.001, "0"}};
    for (const auto& c : trimmed)
        EXPECT_EQ(CurrencyText::UpToTwoDecimals(c.value), c.text) << c.value;
    EXPECT_EQ(CurrencyText::Shortest(5), "5");
    EXPECT_EQ(CurrencyText::Shortest(2.5), "2.5");
}

TEST(CurrencyText, WritesDatesMonthFirstAndDayFirst)
{
    const auto date = Online::ParseDateTimeText("2024-05-01T12:34:56Z");
    ASSERT_TRUE(date);
    EXPECT_EQ(CurrencyText::MonthFirstDateTime(*date), "05/01/2024 12:34:56");
    EXPECT_EQ(CurrencyText::DayFirstDateTime(*date), "01/05/2024 12:34:56");
    // The year is padded to four digits, so the text keeps its width.
    EXPECT_EQ(CurrencyText::MonthFirstDateTime(Online::kSmallestDate), "01/01/0001 00:00:00");
}

TEST(WalletBalance, ShowsTheWalletInMoneyAndAnUnknownWalletAsUnknown)
{
    const struct
    {
        // An infinite rate would divide to 0 and look like an empty wallet, so it shows as unknown
        // too.
        int32_t vouchers;
        float rate;
        const char* symbol;
        const char* text;
    } cases[] = {
        {250000, 100000, "$", "$2.50"},
        {0, 100000, "$", "$0.00"},
        {1234567, 250000, "\u00A3", "\u00A34.93"}, // 4.938: a balance is rounded down
        {500000, 100000, "", "5.00"},
        {-1, 100000, "$", "$--"}, // not loaded yet
        {250000, 0, "$", "$--"},  // a rate of 0 would divide by zero
        {250000, -5, "$", "$--"},
        {250000, std::numeric_limits<float>::infinity(), "$", "$--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WalletBalance::WalletText(c.vouchers, c.rate, c.symbol), c.text)
            << c.vouchers << " @" << c.rate;
}

} // namespace
