#pragma once

#include "online/payout_messages.h"

#include <cstdint>
#include <optional>
#include <vector>

// Where the wallet stands between two payout tiers, in money units.
struct ProgressBarData
{
    float startValue = 0;
    float endValue = 0;
    float currentValue = 0;

    ProgressBarData() = default;
    ProgressBarData(float i_start, float i_end, float i_curPayout)
        : startValue(i_start), endValue(i_end), currentValue(i_curPayout)
    {
    }
    bool operator==(const ProgressBarData&) const = default;
};

namespace PayoutTiers {

// What the bar shows before any tier is known.
inline const ProgressBarData kBeforeTiers{0, 0.25f, 0.15f};

// 0 and the money amounts of the first provider's options, ascending without repeats; amounts that are
// not a positive number are left out. None while there is no first provider with a usable option.
std::optional<std::vector<float>> TiersOf(const std::vector<Online::PayoutProvider>& i_providers);

// The wallet's money at i_rate vouchers to the unit, rounded down to the cent so the bar never shows
// more than the wallet holds; 0 for an unknown wallet (below zero) or a rate that is not above zero.
float MoneyOfWallet(int64_t i_vouchers, double i_rate);

// From the largest tier at or below the money to the next one above it (the top tier twice once it is
// reached). i_tiers ascend and start with 0.
ProgressBarData BarDataFor(const std::vector<float>& i_tiers, float i_money);

} // namespace PayoutTiers
