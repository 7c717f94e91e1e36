#pragma once

#include "config/csv_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the piggy bank reads from the "General" sheet: single values from row 0, the two tables from
// every row.
struct PiggySettings
{
    int maxPoints = 100;       // "PiggyBankMaxValue"
    int onboardingValue = 0;   // "OnboardingValue"
    int32_t voucherTarget = 0; // floor("MinValueForPiggyWithdrawal" x 100000)
    int breakNoDollarValue = 0;
    int breakDollarValue = 0;
    // The points table in sheet order ("CoinsGained", "PointsRelatedToCoins").
    std::vector<int> coinsValuesList;
    std::vector<int> fillValuesList;
    // The extra-profit table in reverse sheet order ("ChanceForExtraProfit", "ExtraProfitAmount").
    std::vector<int> chanceOfGainList;
    std::vector<int> extraProfitList;

    // The largest "ExtraProfitAmount": the share, in percent, of the vault beyond the target a break adds.
    static constexpr int maxExtraProfitPercent = 1000;

    // None, with the reason, when a single value is missing or is not a number, or a value lies outside its
    // range (negative coins, points or percentages, a chance above 100).
    static std::optional<PiggySettings> FromRows(const std::vector<CSVData>& i_rows,
                                                 std::string* o_error = nullptr);
    // From the loaded "General" sheet (or the file when it is not cached yet).
    static std::optional<PiggySettings> FromGeneralSheet(std::string* o_error = nullptr);

    // The points a coin win of i_coins earns: the last row whose "CoinsGained" is below the win, else
    // the last row's points; 0 without a table.
    int PointsForCoinWin(int i_coins) const;
    // The index into the extra-profit lists that the draw i_roll (0..99) picks.
    size_t PickExtraProfit(int i_roll) const;
};

// Vouchers a break moves: the target and i_profitPercent of what the vault holds beyond it, the whole
// vault below the target, none without a balance (i_vault -1) or an empty vault.
int32_t PiggyVaultTransferTarget(int32_t i_target, int32_t i_vault, int i_profitPercent);

// "MinValueForPiggyWithdrawal" dollars as vouchers, without the rounding of binary fractions: "0.29"
// is 29000. None for text that is not a non-negative decimal.
std::optional<int32_t> PiggyVouchersOfDollars(const std::string& i_text);
