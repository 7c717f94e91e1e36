// The piggy bank's reading of the "General" sheet and the arithmetic of filling and breaking it.
#include "piggy/piggy_settings.h"

#include <gtest/gtest.h>

namespace {

// Builds one sheet row from literal pairs. A column left out is a missing cell, which the reader
// treats differently from an empty one.
CSVData Row(std::initializer_list<std::pair<const char*, const char*>> i_cells)
{
    CSVData::Entries entries;
    for (const auto& [key, value] : i_cells)
        entries.emplace_back(key, value);
    return CSVData(std::move(entries));
}

// A small sheet with the irregular rows the reader must cope with. An empty "CoinsGained" skips
// its row in the points table, while a missing one ends that table, so the last row's 5 and 1 must
// never appear. An empty "ChanceForExtraProfit" skips its row in the other table, whatever the
// amount beside it says.
std::vector<CSVData> Sheet()
{
    return {Row({{"PiggyBankMaxValue", "100"},
                 {"OnboardingValue", "5000"},
                 {"MinValueForPiggyWithdrawal", "0.29"},
                 {"BreakNoDollarValue", "500"},
                 {"BreakDollarValue", "200"},
                 {"CoinsGained", "0"},
                 {"PointsRelatedToCoins", "2"},
                 {"ChanceForExtraProfit", "5"},
                 {"ExtraProfitAmount", "100"}}),
            Row({{"CoinsGained", "100"},
                 {"PointsRelatedToCoins", "5"},
                 {"ChanceForExtraProfit", ""},
                 {"ExtraProfitAmount", "7"}}),
            Row({{"CoinsGained", ""},
                 {"PointsRelatedToCoins", "99"},
                 {"ChanceForExtraProfit", "30"},
                 {"ExtraProfitAmount", "25"}}),
            Row({{"CoinsGained", "1000"},
                 {"PointsRelatedToCoins", "10"},
                 {"ChanceForExtraProfit", "50"},
                 {"ExtraProfitAmount", "10"}}),
            // No "CoinsGained" cell: the points table ends here, the extra-profit table does not.
            Row({{"ChanceForExtraProfit", "15"}, {"ExtraProfitAmount", "50"}}),
            Row({{"CoinsGained", "5"}, {"PointsRelatedToCoins", "1"}})};
}

TEST(PiggySettings, ReadsRowZeroAndBothTablesAsTheSheetLaysThemOut)
{
    std::string error;
    const std::optional<PiggySettings> settings = PiggySettings::FromRows(Sheet(), &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->maxPoints, 100);
    EXPECT_EQ(settings->onboardingValue, 5000);
    EXPECT_EQ(settings->voucherTarget, 29000); // not 28999 from a binary 0.29
    EXPECT_EQ(settings->breakNoDollarValue, 500);
    EXPECT_EQ(settings->breakDollarValue, 200);
    // Rows 0, 1 and 3: row 2 is skipped for its empty cell, and row 4 ends the table before row 5.
    EXPECT_EQ(settings->coinsValuesList, (std::vector<int>{0, 100, 1000}));
    EXPECT_EQ(settings->fillValuesList, (std::vector<int>{2, 5, 10}));
    // The extra-profit table comes out from the bottom row up: rows 4, 3, 2 and 0. Row 1 has no
    // chance, so its amount 7 is dropped too, keeping both lists in step.
    EXPECT_EQ(settings->chanceOfGainList, (std::vector<int>{15, 50, 30, 5}));
    EXPECT_EQ(settings->extraProfitList, (std::vector<int>{50, 10, 25, 100}));
}

TEST(PiggySettings, AMissingOrBrokenSingleValueIsAConfigurationError)
{
    for (const char* key : {"PiggyBankMaxValue", "OnboardingValue", "MinValueForPiggyWithdrawal",
                            "BreakNoDollarValue", "BreakDollarValue"}) {
        for (const char* text : {"", "12x", "-1.5"}) {
            // A fresh sheet for each case, so exactly one cell is wrong at a time.
            std::vector<CSVData> rows = Sheet();
            rows.front().Set(key, text);
            std::string error;
            EXPECT_FALSE(PiggySettings::FromRows(rows, &error)) << key << "=" << text;
            EXPECT_NE(error.find("General row 0"), std::string::npos) << error;
        }
    }
    std::vector<CSVData> zeroTarget = Sheet();
    zeroTarget.front().Set("PiggyBankMaxValue", "0");
    // Zero is a readable number but no usable maximum. The error argument is left out here, so it
    // must be optional.
    EXPECT_FALSE(PiggySettings::FromRows(zeroTarget));
    EXPECT_FALSE(PiggySettings::FromRows({}));
}

// One dollar is 100000 vouchers. "0.000019" is 1.9 vouchers and becomes 1; "99999999" dollars
// would exceed int32_t and gives no value, as does text that isn't a plain decimal.
TEST(PiggySettings, DollarsBecomeVouchersRoundedDown)
{
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"1", 100000},      {"0.29", 29000},         {"2.5", 250000},
        {".5", 50000},      {"0.000019", 1},         {"abc", std::nullopt},
        {"", std::nullopt}, {"1.2.3", std::nullopt}, {"99999999", std::nullopt}};
    for (const auto& [text, vouchers] : cases)
        EXPECT_EQ(PiggyVouchersOfDollars(text), vouchers) << text;
}

// The comparison is strict: 100 exceeds only the row of 0 and earns 2, while 101 exceeds the row
// of 100 and earns 5. A win of 0 or less exceeds no row and earns the last entry, 10. Empty tables
// earn 0.
TEST(PiggySettings, ACoinWinEarnsThePointsOfTheLastRowItExceeds)
{
    PiggySettings settings;
    settings.coinsValuesList = {0, 100, 1000};
    settings.fillValuesList = {2, 5, 10};
    const std::pair<int, int> cases[] = {{50, 2},    {100, 2}, {101, 5}, {1000, 5},
                                         {5000, 10}, {0, 10},  {-3, 10}};
    for (const auto& [coins, points] : cases)
        EXPECT_EQ(settings.PointsForCoinWin(coins), points) << coins;
    EXPECT_EQ(PiggySettings().PointsForCoinWin(500), 0);
}

// With chances 50 and 30, rolls 0 to 49 pick entry 0 and 50 to 79 pick entry 1. Rolls from 80 lie
// beyond the sum and fall back to entry 0.
TEST(PiggySettings, TheRollPicksByRunningSumAndFallsBackToTheFirstEntry)
{
    PiggySettings settings;
    settings.chanceOfGainList = {50, 30};
    for (int roll = 0; roll < 100; ++roll) {
        const size_t expected = roll >= 50 && roll < 80 ? 1 : 0;
        EXPECT_EQ(settings.PickExtraProfit(roll), expected) << roll;
    }
    // An empty list also gives index 0, so the index alone doesn't prove that an entry exists.
    EXPECT_EQ(PiggySettings().PickExtraProfit(10), 0u);
}

// A vault of 150000 at 10 percent moves 100000 + 5000. A rest of 1 at 50 percent rounds down to
// nothing, and a vault below the target moves whole. The two billion case needs a product wider
// than 32 bits: 1999900000 * 100.
TEST(PiggySettings, TheBreakMovesTheTargetAndAShareOfTheRestOrTheWholeSmallerVault)
{
    struct Case
    {
        int32_t target, vault;
        int profit;
        int32_t moved;
    } const cases[] = {
        {100000, 150000, 10, 105000},
        {100000, 100000, 50, 100000},
        {100000, 100001, 50, 100000},
        {100000, 40000, 50, 40000},
        {100000, 0, 50, 0},
        {100000, -1, 50, 0},
        {100000, 2000000000, 100, 2000000000},
        {100000, 150000, 250, 150000}, // never beyond the vault
    };
    for (const Case& c : cases)
        EXPECT_EQ(PiggyVaultTransferTarget(c.target, c.vault, c.profit), c.moved)
            << c.vault << " " << c.profit;
}

} // namespace

// Negative or too large numbers are errors in the tables as well as in row 0, unlike unreadable
// text there. Row 2 is skipped by the points table, yet its "ExtraProfitAmount" is still checked.
TEST(PiggySettings, ValuesOutsideTheirRangeAreRefusedWithRowAndColumn)
{
    struct Case
    {
        std::size_t row;
        const char* key;
        const char* text;
        // Only a part of the error text, so a case can pin the row, the column or the reason as
        // needed.
        const char* message;
    };
    for (const Case& c :
         {Case{0, "BreakDollarValue", "-200",
               "General row 0, column \"BreakDollarValue\": \"-200\" is negative"},
          Case{0, "BreakNoDollarValue", "2147483648", "\"BreakNoDollarValue\": \"2147483648\" is above"},
          Case{1, "PointsRelatedToCoins", "-5",
               "General row 1, column \"PointsRelatedToCoins\": \"-5\" is negative"},
          Case{3, "CoinsGained", "-1000", "General row 3, column \"CoinsGained\""},
          Case{3, "ChanceForExtraProfit", "2147483647",
               "General row 3, column \"ChanceForExtraProfit\": \"2147483647\" is above 100"},
          Case{2, "ExtraProfitAmount", "99999999999", "General row 2, column \"ExtraProfitAmount\""}}) {
        std::vector<CSVData> rows = Sheet();
        rows[c.row].Set(c.key, c.text);
        std::string error;
        EXPECT_FALSE(PiggySettings::FromRows(rows, &error)) << c.key << "=" << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Unreadable table cells still count as 0, as before.
    std::vector<CSVData> rows = Sheet();
    rows[1].Set("PointsRelatedToCoins", "lots");
    const std::optional<PiggySettings> settings = PiggySettings::FromRows(rows);
    ASSERT_TRUE(settings);
    // The unreadable cell becomes 0 in place and isn't dropped, so later points still line up with
    // their coin values.
    EXPECT_EQ(settings->fillValuesList[1], 0);
}
