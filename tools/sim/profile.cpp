/*
 * Turns TOML text into one economy and a map of named player profiles, or into a single error
 * message. The loading function reads the whole file and hands its text to the parsing function,
 * which refuses unknown top-level names and then reads each table through a FieldReader. That
 * reader notes the keys it was asked for and keeps its first error, so the check for unknown keys
 * has to follow the field reads. A key left out keeps its struct's default, and a failure returns
 * no file at all.
 */
#include "profile.h"

#include <toml++/toml.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Gives "source:line", or the source alone when the node carries no position; toml++ counts lines
// from 1, so 0 stands for none.
std::string Where(const std::string& i_source, const toml::node& i_node)
{
    const toml::source_position begin = i_node.source().begin;
    return begin.line > 0 ? i_source + ":" + std::to_string(begin.line) : i_source;
}

// Reads one table's keys, each checked for its type and range; the first refusal names the field.
class FieldReader
{
public:
    // Source and table are held by reference, so both must outlive the reader; the prefix is an
    // own copy because callers pass a temporary.
    FieldReader(const std::string& i_source, const toml::table& i_table, std::string i_prefix)
        : source(i_source), table(i_table), prefix(std::move(i_prefix))
    {
    }

    // Both bounds are inclusive and must fit an int. An absent key, or an error kept from an
    // earlier field, leaves o_value untouched.
    void Int(const char* i_key, int& o_value, int64_t i_min, int64_t i_max)
    {
        const toml::node* node = Take(i_key);
        if (!node || !error.empty()) return;
        // The exact read converts nothing: 5.0 or "5" is refused, not turned into 5.
        const auto value = node->value_exact<int64_t>();
        if (!node->is_integer() || !value || *value < i_min || *value > i_max)
            return Refuse(*node, i_key,
                          "must be a whole number from " + std::to_string(i_min) + " to " +
                              std::to_string(i_max));
        o_value = static_cast<int>(*value);
    }

    void Number(const char* i_key, double& o_value, double i_min, double i_max)
    {
        const toml::node* node = Take(i_key);
        if (!node || !error.empty()) return;
        if (!node->is_number()) return Refuse(*node, i_key, "must be a number");
        const double value =
            node->is_integer() ? static_cast<double>(*node->value<int64_t>()) : *node->value<double>();
        // Written as a negation so that nan, which TOML allows and which fails both comparisons,
        // is refused as well.
        if (!(value >= i_min && value <= i_max)) {
            std::ostringstream range;
            range << "must be from " << i_min << " to " << i_max;
            return Refuse(*node, i_key, range.str());
        }
        o_value = value;
    }

    void Bool(const char* i_key, bool& o_value)
    {
        const toml::node* node = Take(i_key);
        if (!node || !error.empty()) return;
        if (!node->is_boolean()) return Refuse(*node, i_key, "must be true or false");
        o_value = *node->value<bool>();
    }

    void Bet(const char* i_key, SimProfile::Bet& o_value)
    {
        const toml::node* node = Take(i_key);
        if (!node || !error.empty()) return;
        // A value that is not a string gives an empty optional, which equals none of the words and
        // so ends in the refusal; the match is case-sensitive.
        const std::optional<std::string> text = node->value_exact<std::string>();
        if (text == "base")
            o_value = SimProfile::Bet::Base;
        else if (text == "varied")
            o_value = SimProfile::Bet::Varied;
        else if (text == "max")
            o_value = SimProfile::Bet::Max;
        else
            Refuse(*node, i_key, "must be \"base\", \"varied\" or \"max\"");
    }

    // A key the reader does not know is a typing error in the file, not something to ignore.
    void RefuseUnknown()
    {
        if (!error.empty()) return;
        // toml++ keeps a table sorted by key, so with several unknown keys the first by name is
        // reported, not the first in the file.
        for (const auto& [key, node] : table)
            if (!known.contains(std::string(key.str()))) {
                error =
                    Where(source, node) + ": " + prefix + std::string(key.str()) + " is not a known field";
                return;
            }
    }

    std::string error;

private:
    // Field methods must fetch their node through here, or RefuseUnknown would reject a valid key.
    const toml::node* Take(const char* i_key)
    {
        known.insert(i_key);
        return table.get(i_key);
    }
    void Refuse(const toml::node& i_node, const char* i_key, const std::string& i_why)
    {
        error = Where(source, i_node) + ": " + prefix + i_key + " " + i_why;
    }

    const std::string& source;
    const toml::table& table;
    std::string prefix;
    std::set<std::string> known;
};

} // namespace

// Gives the same words the Bet reader accepts, so a new kind of bet has to be added in both
// places.
const char* BetName(SimProfile::Bet i_bet)
{
    switch (i_bet) {
    case SimProfile::Bet::Base:
        return "base";
    case SimProfile::Bet::Varied:
        return "varied";
    case SimProfile::Bet::Max:
        return "max";
    }
    return "base";
}

SimProfileResult ParseSimProfiles(const std::string& i_text, const std::string& i_sourceName)
{
    toml::table root;
    try {
        root = toml::parse(i_text, i_sourceName);
    } catch (const toml::parse_error& error) {
        return {std::nullopt, i_sourceName + ":" + std::to_string(error.source().begin.line) +
                                  ": not valid TOML: " + std::string(error.description())};
    }
    SimProfileFile file;
    for (const auto& [key, node] : root) {
        const std::string name(key.str());
        if (name != "economy" && name != "profile")
            return {std::nullopt, Where(i_sourceName, node) + ": " + name + " is not a known table"};
    }
    if (const toml::node* economy = root.get("economy")) {
        if (!economy->is_table())
            return {std::nullopt, Where(i_sourceName, *economy) + ": economy must be a table"};
        FieldReader read(i_sourceName, *economy->as_table(), "economy.");
        SimEconomy& e = file.economy;
        read.Int("impression_vouchers", e.impressionVouchers, 1, 100'000'000);
        read.Int("welcome_bonus_vouchers", e.welcomeBonusVouchers, 1, 100'000'000);
        read.Int("impression_daily_cap", e.impressionDailyCap, 0, 100'000);
        read.Int("offerwall_report_max_vouchers", e.offerwallReportMaxVouchers, 1, 100'000'000);
        read.Int("exchange_rate", e.exchangeRate, 1, 100'000'000);
        read.Int("min_payout_vouchers", e.minPayoutVouchers, 1, 1'000'000'000);
        read.RefuseUnknown();
        if (!read.error.empty()) return {std::nullopt, read.error};
    }
    // At least one profile is required, so a missing, empty or non-table value ends in the same
    // message.
    const toml::node* profiles = root.get("profile");
    if (!profiles || !profiles->is_table() || profiles->as_table()->empty())
        return {std::nullopt, i_sourceName + ": no [profile.NAME] table"};
    for (const auto& [key, node] : *profiles->as_table()) {
        const std::string name(key.str());
        // A field written straight under [profile], such as bet = "max", is refused here as
        // profile.bet.
        if (!node.is_table())
            return {std::nullopt, Where(i_sourceName, node) + ": profile." + name + " must be a table"};
        SimProfile profile;
        profile.name = name;
        FieldReader read(i_sourceName, *node.as_table(), "profile." + name + ".");
        read.Int("sessions_per_day", profile.sessionsPerDay, 1, 48);
        read.Number("session_minutes", profile.sessionMinutes, 0.5, 600);
        read.Int("spins_per_session", profile.spinsPerSession, 1, 5000);
        read.Bet("bet", profile.bet);
        read.Number("rewarded_ad", profile.rewardedAd, 0, 1);
        read.Number("timed_boost", profile.timedBoost, 0, 1);
        read.Number("piggy_break", profile.piggyBreak, 0, 1);
        read.Number("offerwall", profile.offerwall, 0, 1);
        read.Bool("cash_out_at_minimum", profile.cashOutAtMinimum);
        read.RefuseUnknown();
        if (!read.error.empty()) return {std::nullopt, read.error};
        // Each factor can be in range while the product is not: 48 sessions of 30 minutes make
        // 1440 and pass, 48 of 31 make 1488 and are refused.
        if (profile.sessionsPerDay * profile.sessionMinutes > 24 * 60)
            return {std::nullopt, Where(i_sourceName, node) + ": profile." + name +
                                      ": sessions_per_day x session_minutes is more than a day"};
        file.profiles.emplace(name, std::move(profile));
    }
    return {std::move(file), ""};
}

SimProfileResult LoadSimProfiles(const std::filesystem::path& i_file)
{
    std::ifstream in(i_file, std::ios::binary);
    if (!in) return {std::nullopt, i_file.string() + ": cannot be read"};
    std::ostringstream text;
    // An empty file gives empty text, which parses as an empty table and is then refused for
    // having no profile.
    text << in.rdbuf();
    return ParseSimProfiles(text.str(), i_file.string());
}
