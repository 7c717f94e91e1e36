// How amounts are written: each unit in each shipped language, with the rounding, grouping, zero, large
// and unknown values that labels meet.
#include "ui/money_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct WholeCase
{
    int64_t amount;
    const char* language;
    const char* coins;
    const char* vouchers;
};

// Coins read "# ### ### ### ###" in every language; vouchers group in the language's style.
TEST(MoneyText, CoinsGroupBySpacesVouchersInTheLanguagesStyle)
{
    const WholeCase cases[] = {
        {0, "EN-US", "0", "0"},
        {999, "EN-US", "999", "999"},
        {1000, "EN-US", "1\u00a0000", "1,000"},
        {1000, "DE", "1\u00a0000", "1.000"},
        {1000, "ES", "1\u00a0000", "1000"}, // Spanish groups vouchers from five digits on
        {16000, "ES", "16\u00a0000", "16.000"},
        {100000, "DE", "100\u00a0000", "100.000"},
        {2147483647, "EN-US", "2\u00a0147\u00a0483\u00a0647", "2,147,483,647"},
        {9223372036854775807, "DE", "9\u00a0223\u00a0372\u00a0036\u00a0854\u00a0775\u00a0807", "9.223.372.036.854.775.807"},
        {1234, "FR", "1\u00a0234", "1,234"}, // a language without a style of its own writes as EN-US
        // The purse never holds less than nothing; a voucher balance below zero is one not known yet.
        {-1, "EN-US", "0", "--"},
        {-5000, "DE", "0", "--"},
    };
    for (const WholeCase& c : cases) {
        EXPECT_EQ(MoneyText::Coins(c.amount, c.language), c.coins) << c.amount << " " << c.language;
        EXPECT_EQ(MoneyText::Vouchers(c.amount, c.language), c.vouchers) << c.amount << " " << c.language;
    }
}

struct CashCase
{
    double amount;
    const char* symbol;
    const char* language;
    const char* text;
};

TEST(MoneyText, CashIsWrittenToTheCentWithTheSymbolWhereTheLanguagePutsIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CashCase cases[] = {
        {1, "$", "EN-US", "$1.00"},
        {1, "$", "ES", "1,00 $"},
        {1, "€", "DE", "1,00 €"},
        {2.5, "€", "EN-US", "€2.50"},
        {5, "CHF", "EN-US", "CHF 5.00"},
        {5, "CHF", "DE", "5,00 CHF"},
        {5, "", "EN-US", "5.00"},
        {0, "$", "EN-US", "$0.00"},
        {0.004, "$", "EN-US", "$0.00"},
        {0.005, "$", "EN-US", "$0.01"},
        {0.285, "$", "EN-US", "$0.29"}, // stored a hair below the half cent
        {3.2, "$", "EN-US", "$3.20"},
        {1234567.891, "$", "EN-US", "$1,234,567.89"},
        {1234567.891, "€", "DE", "1.234.567,89 €"},
        {21474.83647, "$", "ES", "21.474,84 $"},
        // Nothing owed is ever shown as money: below zero or not a number reads unknown.
        {-1, "$", "EN-US", "$--"},
        {-0.01, "€", "ES", "-- €"},
        {nan, "$", "EN-US", "$--"},
        {inf, "$", "DE", "-- $"},
        {1e300, "$", "EN-US", "$--"},
    };
    for (const CashCase& c : cases)
        EXPECT_EQ(MoneyText::Cash(c.amount, c.symbol, c.language), c.text) << c.amount << " " << c.language;
}

struct VoucherCashCase
{
    int64_t vouchers;
    double rate;
    const char* language;
    const char* text;
};

TEST(MoneyText, VouchersAsCashRoundDownSoABalanceNeverReadsMoreThanItHolds)
{
    const VoucherCashCase cases[] = {
        {250000, 100000, "EN-US", "$2.50"},
        {749999, 100000, "EN-US", "$7.49"},
        {320000, 100000, "ES", "3,20 $"},
        {999, 100000, "EN-US", "$0.00"},
        {1000, 100000, "EN-US", "$0.01"},
        {2147483647, 100000, "EN-US", "$21,474.83"},
        {300000, 150000, "EN-US", "$2.00"},
        {299999, 150000, "DE", "1,99 $"},
        {500, 1000, "EN-US", "$0.50"},
        {-1, 100000, "EN-US", "$--"}, // the wallet before its first answer
        {100, 0, "EN-US", "$--"},
        {100, -5, "DE", "-- $"},
        {100, std::numeric_limits<double>::quiet_NaN(), "EN-US", "$--"},
    };
    for (const VoucherCashCase& c : cases)
        EXPECT_EQ(MoneyText::CashOfVouchers(c.vouchers, c.rate, "$", c.language), c.text)
            << c.vouchers << " at " << c.rate << " " << c.language;
}

struct GemsCase
{
    double gems;
    const char* language;
    const char* text;
};

TEST(MoneyText, GemsShowUpToTwoDecimalsAndNoCurrency)
{
    const GemsCase cases[] = {
        {0.14, "EN-US", "0.14"},
        {3.5, "EN-US", "3.5"},
        {3.0, "EN-US", "3"},
        {0.14, "DE", "0,14"},
        {1234.5, "EN-US", "1,234.5"},
        {1234.5, "ES", "1234,5"},
        {0.005, "EN-US", "0.01"},
        {0.004, "EN-US", "0"},
        {0, "EN-US", "0"},
        {-2, "EN-US", "0"},
        {std::numeric_limits<double>::quiet_NaN(), "EN-US", "0"},
    };
    for (const GemsCase& c : cases)
        EXPECT_EQ(MoneyText::Gems(c.gems, c.language), c.text) << c.gems << " " << c.language;
}

TEST(MoneyText, WithoutTranslationsTheEnglishTextTakesEveryAmount)
{
    EXPECT_EQ(MoneyText::Of("$3.20", "$5.00"), "$3.20 of $5.00");
    EXPECT_EQ(MoneyText::Say("x", "%1 coins cannot pay a bet of %2: the bet is now %3.", "1,600", "10,000",
                             "1,000"),
              "1,600 coins cannot pay a bet of 10,000: the bet is now 1,000.");
    EXPECT_EQ(MoneyText::Language(), "EN-US");
}

} // namespace
