#include "services/profile_schema.h"

#include <cstdint>
#include <limits>

namespace ReelvaultServer {
namespace {

using Json = nlohmann::ordered_json;
using enum ProfileValue;

// Read off the game's record (src/persistence/save_records.h and save_object.cpp): field names are the
// keys, int32_t fields are Int32, int64_t ones Int64. server/tests/data/game_profile.json is the game's
// own output; a test keeps this table and that file in step, and the game's tests keep the file in step
// with its writer.
constexpr ProfileField DailyIncentiveSave[] = {{"lastTimeAwarded", Int64, {}}};
constexpr ProfileField DailyRewardSave[] = {{"nextRewardTime", Int64, {}}};
constexpr ProfileField RateSave[] = {
    {"hasRated", Boolean, {}}, {"askLater", Boolean, {}}, {"dontAsk", Boolean, {}}, {"lastSeen", Int64, {}}};
constexpr ProfileField PiggyBankSave[] = {{"axp", Int32, {}}, {"pib", Int32, {}}, {"lft", Int64, {}},
                                          {"lst", Int64, {}}, {"oc", Int32, {}},  {"od", Boolean, {}}};
constexpr ProfileField TrackingSave[] = {{"ftueSpinNumber", Int32, {}},      {"ftueWinNumber", Int32, {}},
                                         {"firstCoinFill", Boolean, {}},     {"firstAdjoePress", Boolean, {}},
                                         {"firstVouchersFill", Boolean, {}}, {"firstPiggyBreak", Boolean, {}},
                                         {"piggyBreakAmounts", Int32, {}},   {"payoutRedeems", Int32, {}}};
constexpr ProfileField PuzzleSave[] = {{"numUnlockToday", Int32, {}}, {"lastUnlock", Int64, {}}};
constexpr ProfileField TimedBonusSave[] = {
    {"lastSeen", Int64, {}}, {"lastAppear", Int64, {}}, {"lastReward", Int32, {}}};

constexpr ProfileField Profile[] = {
    {"countryIso", Text, {}},
    {"wb", Boolean, {}},
    {"disz", Record, DailyIncentiveSave},
    {"dailyRewardSave", Record, DailyRewardSave},
    {"snd", Boolean, {}},
    {"ageCheck", Boolean, {}},
    {"rateSave", Record, RateSave},
    {"pgs", Record, PiggyBankSave},
    {"eventsSave", Record, TrackingSave},
    {"puzzleSave", Record, PuzzleSave},
    {"timedBonusSave", Record, TimedBonusSave},
};

template <class T> bool IsIntegerOf(const Json& i_value)
{
    if (i_value.is_number_unsigned())
        return i_value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (!i_value.is_number_integer()) return false;
    const auto number = i_value.get<int64_t>();
    return number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
}

template <class T> std::string IntegerRange()
{
    return "an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max());
}

// What the value of a field must be, or empty when it is that.
std::string Expected(const ProfileField& i_field, const Json& i_value)
{
    switch (i_field.type) {
    case Boolean:
        return i_value.is_boolean() ? "" : "true or false";
    case Text:
        return i_value.is_string() || i_value.is_null() ? "" : "a text or null";
    case Int32:
        return IsIntegerOf<int32_t>(i_value) ? "" : IntegerRange<int32_t>();
    case Int64:
        return IsIntegerOf<int64_t>(i_value) ? "" : IntegerRange<int64_t>();
    case Record:
        return i_value.is_object() || i_value.is_null() ? "" : "an object or null";
    }
    return "known";
}

struct Refused
{
    std::vector<const char*> keys; // from the top
    std::string text;
};

// The schema is two levels deep, so is this walk, whatever the value holds.
void Check(const Json& i_object, std::span<const ProfileField> i_fields, std::vector<const char*>& io_keys,
           std::vector<Refused>& o_refused, bool i_firstOnly)
{
    for (const auto& field : i_fields) {
        if (i_firstOnly && !o_refused.empty()) return;
        auto found = i_object.find(field.key);
        if (found == i_object.end()) continue;
        io_keys.push_back(field.key);
        if (auto expected = Expected(field, *found); !expected.empty()) {
            std::string path;
            for (const char* key : io_keys)
                path += (path.empty() ? "" : ".") + std::string(key);
            o_refused.push_back({io_keys, path + " must be " + expected});
        } else if (field.type == Record && found->is_object()) {
            Check(*found, field.fields, io_keys, o_refused, i_firstOnly);
        }
        io_keys.pop_back();
    }
}

} // namespace

std::span<const ProfileField> ProfileFields()
{
    return Profile;
}

std::optional<std::string> ProfileRefusal(const nlohmann::ordered_json& i_profile)
{
    if (!i_profile.is_object()) return "the profile must be an object";
    std::vector<const char*> keys;
    std::vector<Refused> refused;
    Check(i_profile, Profile, keys, refused, true);
    if (refused.empty()) return std::nullopt;
    return refused.front().text;
}

std::vector<std::string> RemoveUnreadableFields(nlohmann::ordered_json& io_profile)
{
    std::vector<std::string> removed;
    if (!io_profile.is_object()) return removed;
    std::vector<const char*> keys;
    std::vector<Refused> refused;
    Check(io_profile, Profile, keys, refused, false);
    for (const auto& one : refused) {
        Json* owner = &io_profile;
        for (std::size_t i = 0; i + 1 < one.keys.size(); ++i)
            owner = &owner->find(one.keys[i]).value();
        owner->erase(one.keys.back());
        removed.push_back(one.text);
    }
    return removed;
}

} // namespace ReelvaultServer
