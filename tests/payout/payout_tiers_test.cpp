// The payout tiers as the bar reads them from the service's options, and where a wallet stands
// between them.
#include "payout/progress_bar_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Checks how payout options become tiers and where a wallet then stands on the bar. TiersOf takes
// the first provider's amounts and gives an ascending list starting at 0, or no value if none is
// usable. MoneyOfWallet turns vouchers into dollars at a given rate, and BarDataFor places that
// money between two tiers.
Online::PayoutProvider ProviderPaying(const std::vector<double>& i_amounts)
{
    Online::PayoutProvider provider;
    provider.name = "PayPal";
    for (double amount : i_amounts) {
        Online::PayoutOption option;
        option.payout.amount = amount;
        option.payout.currency = "USD";
        provider.options.push_back(option);
    }
    return provider;
}

constexpr double kRate = 100000; // vouchers to the dollar, as the service sells them

TEST(PayoutTiers, AreZeroAndTheFirstProvidersAmountsAscendingOnce)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<Online::PayoutProvider> providers;
        // No value, and not a list holding just 0, stands for having no tiers.
        std::optional<std::vector<float>> tiers;
    };
    const std::vector<Case> cases{
        {"no provider", {}, std::nullopt},
        {"a provider without options", {ProviderPaying({})}, std::nullopt},
        {"one option", {ProviderPaying({5})}, std::vector<float>{0, 5}},
        {"several in order", {ProviderPaying({5, 10, 20})}, std::vector<float>{0, 5, 10, 20}},
        {"several unsorted", {ProviderPaying({20, 5, 10})}, std::vector<float>{0, 5, 10, 20}},
        {"duplicate amounts", {ProviderPaying({5, 10, 5, 10})}, std::vector<float>{0, 5, 10}},
        {"a fraction of a dollar", {ProviderPaying({2.5, 1})}, std::vector<float>{0, 1, 2.5f}},
        {"only the first provider counts",
         {ProviderPaying({5}), ProviderPaying({1, 50})},
         std::vector<float>{0, 5}},
        {"amounts that are no money are left out",
         {ProviderPaying({-5, 0, nan, 10, HUGE_VAL})},
         std::vector<float>{0, 10}},
        {"nothing usable", {ProviderPaying({0, -1, nan})}, std::nullopt},
    };
    // Exact comparison works here because the expected amounts, 2.5 included, have exact float
    // values.
    for (const Case& c : cases)
        EXPECT_EQ(PayoutTiers::TiersOf(c.providers), c.tiers) << c.what;
}

TEST(PayoutTiers, TheBarRunsFromTheLastTierReachedToTheNext)
{
    const std::vector<float> tiers = *PayoutTiers::TiersOf({ProviderPaying({20, 5, 10})});
    struct Case
    {
        const char* what;
        int64_t walletVouchers;
        ProgressBarData bar;
    };
    // With tiers 0, 5, 10 and 20, 750000 vouchers are $7.50: 5 is the last tier reached and 10 the
    // next. 499999 is cut to 4.99 and so stays below 5. From the top tier on, both ends are 20
    // while the current value goes on to 25. A wallet of -1 counts as empty.
    const std::vector<Case> cases{
        {"an empty wallet", 0, {0, 5, 0}},
        {"below the first tier", 300000, {0, 5, 3}},
        {"a cent short of it", 499999, {0, 5, 4.99f}},
        {"exactly on the first tier", 500000, {5, 10, 5}},
        {"between two tiers", 750000, {5, 10, 7.5f}},
        {"on a middle tier", 1000000, {10, 20, 10}},
        {"on the top tier", 2000000, {20, 20, 20}},
        {"above the last tier", 2500000, {20, 20, 25}},
        {"an unknown wallet", -1, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        const ProgressBarData bar =
            PayoutTiers::BarDataFor(tiers, PayoutTiers::MoneyOfWallet(c.walletVouchers, kRate));
        EXPECT_FLOAT_EQ(bar.startValue, c.bar.startValue) << c.what;
        EXPECT_FLOAT_EQ(bar.endValue, c.bar.endValue) << c.what;
        // The tolerance is far smaller than a cent, so a wrongly rounded cent still fails.
        EXPECT_NEAR(bar.currentValue, c.bar.currentValue, 1e-4) << c.what;
    }
}

TEST(PayoutTiers, TheWalletIsMoneyAtTheServicesRateNeverMoreThanItHolds)
{
    // At 100000 vouchers to the dollar, 75000 vouchers are 75 cents: no tier of $5 is reached by them.
    EXPECT_FLOAT_EQ(PayoutTiers::MoneyOfWallet(75000, kRate), 0.75f);
    // 749999 / 100000 is 7.49999; rounding to the nearest cent would show $7.50, which the wallet
    // does not hold.
    EXPECT_FLOAT_EQ(PayoutTiers::MoneyOfWallet(749999, kRate), 7.49f) << "rounded down to the cent";
    EXPECT_FLOAT_EQ(PayoutTiers::MoneyOfWallet(700, 100), 7.0f) << "another rate";
    // Zero, negative and NaN rates give no money. Plain division would yield infinity for the
    // first, putting the wallet above the top tier, and -7.5 for the second.
    EXPECT_EQ(PayoutTiers::MoneyOfWallet(750000, 0), 0) << "no rate";
    EXPECT_EQ(PayoutTiers::MoneyOfWallet(750000, -100000), 0);
    EXPECT_EQ(PayoutTiers::MoneyOfWallet(750000, std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace
