#pragma once

#include <cstdint>

// The currencies the game counts. MaxCurrencies is the number of real currencies before it.
enum class Currency : int32_t
{
    Dollar = 0,
    Coin = 1,
    Energy = 2,
    AdjoeToken = 3,
    LuckySpin = 4,
    LuckySlots = 5,
    MaxCurrencies = 6,
    SlotsMinigameItem = 7,
};

// An amount of one currency. A Dollar amount counts vouchers, vouchersPerDollar to the dollar.
struct CurrencyValue
{
    static constexpr double vouchersPerDollar = 100000;

    Currency currency = Currency::Coin;
    double value = 0;

    CurrencyValue() = default;
    CurrencyValue(Currency i_currency, double i_value) : currency(i_currency), value(i_value) {}
};
