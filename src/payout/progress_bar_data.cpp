/*
 * Turns the service's payout options and the wallet's vouchers into the numbers of a progress bar.
 * TiersOf supplies the ascending tiers, MoneyOfWallet the wallet in money, and BarDataFor finds
 * the two tiers that money lies between, relying on the order TiersOf made.
 */
#include "payout/progress_bar_data.h"

#include <algorithm>
#include <cmath>

namespace PayoutTiers {

std::optional<std::vector<float>> TiersOf(const std::vector<Online::PayoutProvider>& i_providers)
{
    if (i_providers.empty()) return std::nullopt;
    std::vector<float> tiers;
    for (const Online::PayoutOption& option : i_providers.front().options) {
        const double amount = option.payout.amount;
        if (std::isfinite(amount) && amount > 0 && amount < 1e9) tiers.push_back(static_cast<float>(amount));
    }
    if (tiers.empty()) return std::nullopt;
    // The bar reads neighbours in the list: a service listing them out of order or twice would make it
    // run backwards or stand still.
    tiers.push_back(0);
    std::sort(tiers.begin(), tiers.end());
    // unique drops only adjacent repeats, so the sort has to come first.
    tiers.erase(std::unique(tiers.begin(), tiers.end()), tiers.end());
    return tiers;
}

float MoneyOfWallet(int64_t i_vouchers, double i_rate)
{
    if (i_vouchers < 0 || !(i_rate > 0) || !std::isfinite(i_rate)) return 0;
    // 1999 vouchers at 1000 to the unit are 199.9 cents, floored to 199, so 1.99. The 1e-9 keeps a
    // quotient a hair under a whole cent from losing that cent.
    const double cents = std::floor(static_cast<double>(i_vouchers) * 100.0 / i_rate + 1e-9);
    return static_cast<float>(cents / 100.0);
}

ProgressBarData BarDataFor(const std::vector<float>& i_tiers, float i_money)
{
    if (i_tiers.empty()) return kBeforeTiers;
    float start = i_tiers.front();
    for (float tier : i_tiers)
        if (tier <= i_money) start = std::max(start, tier);
    const float top = i_tiers.back();
    float end = top;
    // With tiers 0, 5, 10, money 7 gives 5 to 10 and money 12 gives 10 to 10.
    if (i_money < top)
        for (float tier : i_tiers)
            if (tier > i_money) {
                end = tier;
                break;
            }
    return {start, end, i_money};
}

} // namespace PayoutTiers
