#include "piggy/piggy_settings.h"

#include "config/csv_loader.h"
#include "config/csv_numbers.h"
#include "config/sheet_names.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr int64_t kVouchersPerDollar = 100000;

bool ReadInt(const CSVData& i_row, const char* i_key, int64_t i_min, int& o_value, std::string* o_error)
{
    std::string why;
    if (!SheetNumbers::ReadInt(i_row, "General row 0", i_key, i_min, INT32_MAX, o_value, &why)) {
        if (o_error) *o_error = why;
        return false;
    }
    return true;
}

// A table cell: empty or unreadable text counts as 0, as the other readers of the sheet take it; a number
// outside [i_min, i_max] is an error with its place.
bool TableInt(const CSVData& i_row, std::size_t i_rowIndex, const char* i_key, int64_t i_min, int64_t i_max,
              std::vector<int>& o_list, std::string* o_error)
{
    const std::optional<int64_t> value = SheetNumbers::ParseWhole(i_row[i_key]);
    if (!value) {
        o_list.push_back(0);
        return true;
    }
    const std::string why = SheetNumbers::RangeProblem(
        static_cast<double>(*value), static_cast<double>(i_min), static_cast<double>(i_max));
    if (!why.empty()) {
        if (o_error)
            *o_error = "General row " + std::to_string(i_rowIndex) + ", column \"" + i_key + "\": \"" +
                       i_row[i_key] + "\" " + why;
        return false;
    }
    o_list.push_back(static_cast<int>(*value));
    return true;
}

} // namespace

std::optional<int32_t> PiggyVouchersOfDollars(const std::string& i_text)
{
    const size_t point = i_text.find('.');
    const std::string whole = i_text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : i_text.substr(point + 1);
    const auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!digits(whole) || !digits(fraction) || whole.size() > 6) return std::nullopt;
    int64_t vouchers = whole.empty() ? 0 : std::stoll(whole) * kVouchersPerDollar;
    // Five decimals make whole vouchers; further ones are dropped (the floor).
    std::string cents = fraction.substr(0, 5);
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
    // The break pays its coins into the purse: a negative value would take them.
    if (!ReadInt(first, "PiggyBankMaxValue", INT32_MIN, settings.maxPoints, o_error) ||
        !ReadInt(first, "OnboardingValue", INT32_MIN, settings.onboardingValue, o_error) ||
        !ReadInt(first, "BreakNoDollarValue", 0, settings.breakNoDollarValue, o_error) ||
        !ReadInt(first, "BreakDollarValue", 0, settings.breakDollarValue, o_error))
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

    // Points and percentages are counts: a negative one would drain the bar or the break, and the chances
    // of the extra-profit table are percentages that add up to at most 100.
    for (std::size_t r = 0; r < i_rows.size(); ++r) {
        const std::optional<std::string> coins = i_rows[r].GetData("CoinsGained");
        if (!coins) break;
        if (coins->empty()) continue;
        if (!TableInt(i_rows[r], r, "CoinsGained", 0, INT32_MAX, settings.coinsValuesList, o_error) ||
            !TableInt(i_rows[r], r, "PointsRelatedToCoins", 0, INT32_MAX, settings.fillValuesList, o_error))
            return std::nullopt;
    }
    for (std::size_t r = i_rows.size(); r-- > 0;) {
        if (i_rows[r]["ChanceForExtraProfit"].empty()) continue;
        if (!TableInt(i_rows[r], r, "ChanceForExtraProfit", 0, 100, settings.chanceOfGainList, o_error) ||
            !TableInt(i_rows[r], r, "ExtraProfitAmount", 0, maxExtraProfitPercent, settings.extraProfitList,
                      o_error))
            return std::nullopt;
    }
    return settings;
}

std::optional<PiggySettings> PiggySettings::FromGeneralSheet(std::string* o_error)
{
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
    for (size_t row = 0; row < coinsValuesList.size(); ++row)
        if (coinsValuesList[row] < i_coins) points = fillValuesList[row];
    return points;
}

size_t PiggySettings::PickExtraProfit(int i_roll) const
{
    int64_t sum = 0;
    for (size_t entry = 0; entry < chanceOfGainList.size(); ++entry) {
        sum += chanceOfGainList[entry];
        if (i_roll < sum) return entry;
    }
    return 0;
}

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
