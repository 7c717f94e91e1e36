/*
 * Turns the rows of the "General" sheet into the piggy bank's settings and does the arithmetic
 * that rests on them. FromGeneralSheet finds the rows and FromRows checks them: single values come
 * from the first row and must all be valid, while the two tables run down the columns and tolerate
 * bad cells. The results serve the scoring of coin wins, the draw of the extra profit and the size
 * of the vault transfer.
 */
#include "features/piggy_settings.h"

#include "config/csv_loader.h"
#include "config/sheet_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

// One voucher is 0.00001 dollars, which is why dollar amounts are read to five decimals.
constexpr int64_t kVouchersPerDollar = 100000;

std::optional<int> ParseInt(const std::string& i_text)
{
    int value = 0;
    const char* end = i_text.data() + i_text.size();
    const auto [ptr, ec] = std::from_chars(i_text.data(), end, value);
    // The whole text must be the number: "12a", " 12" and an empty cell all fail, as does a value
    // too large for int.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool ReadInt(const CSVData& i_row, const char* i_key, int& o_value, std::string* o_error)
{
    const std::optional<std::string> text = i_row.GetData(i_key);
    const std::optional<int> value = text ? ParseInt(*text) : std::nullopt;
    if (!value) {
        if (o_error)
            *o_error = std::string("General row 0: \"") + i_key + "\" is missing or not a whole number";
        return false;
    }
    o_value = *value;
    return true;
}

// An empty or unreadable table cell counts as 0, as the other readers of the sheet take it.
int TableInt(const std::string& i_text)
{
    return ParseInt(i_text).value_or(0);
}

} // namespace

// Works on digits and not on floating point, so no amount is rounded: "0.5" gives 50000 and
// "12.345678" gives 1234567. One side of the point may be empty, but not both; signs, spaces and a
// second point are refused.
std::optional<int32_t> PiggyVouchersOfDollars(const std::string& i_text)
{
    const size_t point = i_text.find('.');
    const std::string whole = i_text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : i_text.substr(point + 1);
    const auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // Six digits at most keep stoll and the multiplication far inside 64 bits; the int32 limit is
    // checked on the sum.
    if (!digits(whole) || !digits(fraction) || whole.size() > 6) return std::nullopt;
    int64_t vouchers = whole.empty() ? 0 : std::stoll(whole) * kVouchersPerDollar;
    // Five decimals make whole vouchers; further ones are dropped (the floor).
    std::string cents = fraction.substr(0, 5);
    // Padding on the right gives each digit its place: "5" becomes "50000", not 5.
    cents.resize(5, '0');
    vouchers += std::stoll(cents);
    if (vouchers > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(vouchers);
}

std::optional<PiggySettings> PiggySettings::FromRows(const std::vector<CSVData>& i_rows, std::string* o_error)
{
    if (i_rows.empty()) {
        if (o_error) *o_error = "General: the sheet has no rows";
        return std::nullopt;
    }
    PiggySettings settings;
    const CSVData& first = i_rows.front();
    // Stops at the first bad value, so the error names that key.
    if (!ReadInt(first, "PiggyBankMaxValue", settings.maxPoints, o_error) ||
        !ReadInt(first, "OnboardingValue", settings.onboardingValue, o_error) ||
        !ReadInt(first, "BreakNoDollarValue", settings.breakNoDollarValue, o_error) ||
        !ReadInt(first, "BreakDollarValue", settings.breakDollarValue, o_error))
        return std::nullopt;
    const std::optional<int32_t> target = PiggyVouchersOfDollars(first["MinValueForPiggyWithdrawal"]);
    if (!target) {
        if (o_error)
            *o_error = "General row 0: \"MinValueForPiggyWithdrawal\" is missing or not a dollar amount";
        return std::nullopt;
    }
    settings.voucherTarget = *target;
    // A target of nothing would make every bar full at once and divide by zero on the way.
    if (settings.maxPoints <= 0 || settings.onboardingValue <= 0 || settings.voucherTarget <= 0) {
        if (o_error) *o_error = "General row 0: the piggy bank's targets must be above 0";
        return std::nullopt;
    }

    // The first row without the CoinsGained column ends the table, while an empty cell is only
    // skipped. Both lists grow together, so one index names a coin value and its points.
    for (const CSVData& row : i_rows) {
        const std::optional<std::string> coins = row.GetData("CoinsGained");
        if (!coins) break;
        if (coins->empty()) continue;
        settings.coinsValuesList.push_back(TableInt(*coins));
        settings.fillValuesList.push_back(TableInt(row["PointsRelatedToCoins"]));
    }
    // Read from the bottom row up, so the lists run opposite to the sheet and the lowest filled
    // row gets the first share of the roll.
    for (auto row = i_rows.rbegin(); row != i_rows.rend(); ++row) {
        const std::string& chance = (*row)["ChanceForExtraProfit"];
        if (chance.empty()) continue;
        settings.chanceOfGainList.push_back(TableInt(chance));
        settings.extraProfitList.push_back(TableInt((*row)["ExtraProfitAmount"]));
    }
    return settings;
}

std::optional<PiggySettings> PiggySettings::FromGeneralSheet(std::string* o_error)
{
    // An already loaded sheet is final: if its rows are invalid, the error is returned and the
    // direct load is not tried.
    if (CSVLoader::Sheet sheet = CSVLoader::GetCsvSheet(SheetNames::general))
        return FromRows(*sheet, o_error);
    if (const std::optional<CSVLoader::Rows> rows = CSVLoader::HardLoadCSV(SheetNames::general))
        return FromRows(*rows, o_error);
    if (o_error) *o_error = "General: the sheet could not be read";
    return std::nullopt;
}

int PiggySettings::PointsForCoinWin(int i_coins) const
{
    if (fillValuesList.empty()) return 0;
    int points = fillValuesList.back();
    // A later matching row replaces an earlier one, and the comparison is strict. With rows of 10,
    // 50 and 100 coins worth 1, 3 and 5 points, a win of 60 scores 3 and a win of exactly 50
    // scores 1.
    for (size_t row = 0; row < coinsValuesList.size(); ++row)
        if (coinsValuesList[row] < i_coins) points = fillValuesList[row];
    return points;
}

// Each chance takes its share of the roll in list order. With 20, 30 and 50, a roll of 25 passes
// the first sum of 20 and stops at 50, entry 1. Entry 0 is also the answer when the roll reaches
// the total or the list is empty.
size_t PiggySettings::PickExtraProfit(int i_roll) const
{
    int sum = 0;
    for (size_t entry = 0; entry < chanceOfGainList.size(); ++entry) {
        sum += chanceOfGainList[entry];
        if (i_roll < sum) return entry;
    }
    return 0;
}

// From the target upward, the target is moved plus a percentage of the surplus: target 100000,
// vault 150000 and 20 percent give 110000. At 200 percent the sum of 200000 is cut to the 150000
// held. Below the target the whole vault moves, and an empty or negative one gives 0.
int32_t PiggyVaultTransferTarget(int32_t i_target, int32_t i_vault, int i_profitPercent)
{
    if (i_vault >= i_target) {
        const int64_t extra =
            static_cast<int64_t>(i_profitPercent) * (static_cast<int64_t>(i_vault) - i_target) / 100;
        // Never more than the vault holds: the service would refuse the whole move.
        return static_cast<int32_t>(std::clamp<int64_t>(i_target + extra, 0, i_vault));
    }
    return i_vault > 0 ? i_vault : 0;
}
