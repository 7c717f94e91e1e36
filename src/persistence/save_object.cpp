#include "persistence/save_object.h"

#include "engine/json_text.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <type_traits>

namespace {

using Json = nlohmann::ordered_json;

// Reads known keys of one JSON object into a record; the first wrong type or range stops it.
class FieldReader
{
public:
    FieldReader(const Json& i_object, std::string i_path, std::string& o_error)
        : object(i_object), path(std::move(i_path)), error(o_error)
    {
    }

    template <class T> void Read(const char* i_key, T& o_field)
    {
        if (!error.empty()) return;
        const auto found = object.find(i_key);
        if (found == object.end()) return;
        const Json& value = *found;
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) return Fail(i_key, "a boolean");
            o_field = value.get<bool>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (value.is_null()) return o_field.clear(); // an unset string
            if (!value.is_string()) return Fail(i_key, "a string");
            o_field = value.get<std::string>();
        } else {
            static_assert(std::is_integral_v<T>);
            if (!value.is_number_integer()) return Fail(i_key, "an integer");
            if (value.is_number_unsigned()) {
                const auto number = value.get<uint64_t>();
                if (number > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                    return Fail(i_key, "in range");
                o_field = static_cast<T>(number);
            } else {
                const auto number = value.get<int64_t>();
                if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
                    return Fail(i_key, "in range");
                o_field = static_cast<T>(number);
            }
        }
    }

    // The sub-record under i_key: created empty when absent (or null), read when an object.
    template <class R>
    void Record(const char* i_key, std::unique_ptr<R>& o_record, void (*i_read)(FieldReader&, R&))
    {
        if (!error.empty()) return;
        o_record = std::make_unique<R>(R::Empty());
        const auto found = object.find(i_key);
        if (found == object.end() || found->is_null()) return;
        if (!found->is_object()) return Fail(i_key, "an object");
        FieldReader inner(*found, path + i_key + ".", error);
        i_read(inner, *o_record);
    }

private:
    void Fail(const char* i_key, const char* i_expected) { error = path + i_key + " is not " + i_expected; }

    const Json& object;
    std::string path;
    std::string& error;
};

void ReadRecord(FieldReader& r, DailyIncentiveSave& o)
{
    r.Read("lastTimeAwarded", o.lastTimeAwarded);
}
void ReadRecord(FieldReader& r, DailyRewardSave& o)
{
    r.Read("nextRewardTime", o.nextRewardTime);
}
void ReadRecord(FieldReader& r, RateSave& o)
{
    r.Read("hasRated", o.hasRated);
    r.Read("askLater", o.askLater);
    r.Read("dontAsk", o.dontAsk);
    r.Read("lastSeen", o.lastSeen);
}
void ReadRecord(FieldReader& r, PiggyBankSave& o)
{
    r.Read("axp", o.axp);
    r.Read("pib", o.pib);
    r.Read("lft", o.lft);
    r.Read("lst", o.lst);
    r.Read("oc", o.oc);
    r.Read("od", o.od);
}
void ReadRecord(FieldReader& r, TrackingSave& o)
{
    r.Read("ftueSpinNumber", o.ftueSpinNumber);
    r.Read("ftueWinNumber", o.ftueWinNumber);
    r.Read("firstCoinFill", o.firstCoinFill);
    r.Read("firstAdjoePress", o.firstAdjoePress);
    r.Read("firstVouchersFill", o.firstVouchersFill);
    r.Read("firstPiggyBreak", o.firstPiggyBreak);
    r.Read("piggyBreakAmounts", o.piggyBreakAmounts);
    r.Read("payoutRedeems", o.payoutRedeems);
}
void ReadRecord(FieldReader& r, PuzzleSave& o)
{
    r.Read("numUnlockToday", o.numUnlockToday);
    r.Read("lastUnlock", o.lastUnlock);
}
void ReadRecord(FieldReader& r, TimedBonusSave& o)
{
    r.Read("lastSeen", o.lastSeen);
    r.Read("lastAppear", o.lastAppear);
    r.Read("lastReward", o.lastReward);
}

Json Write(const DailyIncentiveSave& i)
{
    return {{"lastTimeAwarded", i.lastTimeAwarded}};
}
Json Write(const DailyRewardSave& i)
{
    return {{"nextRewardTime", i.nextRewardTime}};
}
Json Write(const RateSave& i)
{
    return {
        {"hasRated", i.hasRated}, {"askLater", i.askLater}, {"dontAsk", i.dontAsk}, {"lastSeen", i.lastSeen}};
}
Json Write(const PiggyBankSave& i)
{
    return {{"axp", i.axp}, {"pib", i.pib}, {"lft", i.lft}, {"lst", i.lst}, {"oc", i.oc}, {"od", i.od}};
}
Json Write(const TrackingSave& i)
{
    return {{"ftueSpinNumber", i.ftueSpinNumber},       {"ftueWinNumber", i.ftueWinNumber},
            {"firstCoinFill", i.firstCoinFill},         {"firstAdjoePress", i.firstAdjoePress},
            {"firstVouchersFill", i.firstVouchersFill}, {"firstPiggyBreak", i.firstPiggyBreak},
            {"piggyBreakAmounts", i.piggyBreakAmounts}, {"payoutRedeems", i.payoutRedeems}};
}
Json Write(const PuzzleSave& i)
{
    return {{"numUnlockToday", i.numUnlockToday}, {"lastUnlock", i.lastUnlock}};
}
Json Write(const TimedBonusSave& i)
{
    return {{"lastSeen", i.lastSeen}, {"lastAppear", i.lastAppear}, {"lastReward", i.lastReward}};
}

// Sub-records are never null in the output: an absent one is written as the reader would create it.
template <class R> Json WriteOrEmpty(const std::unique_ptr<R>& i_record)
{
    return i_record ? Write(*i_record) : Write(R::Empty());
}

template <class R> R& Ensure(std::unique_ptr<R>& io_record)
{
    if (!io_record) io_record = std::make_unique<R>();
    return *io_record;
}

} // namespace

void RateSave::OnBeforeSerialize()
{
    hasRated = userHasRated;
    askLater = userAskLater;
    dontAsk = userDontAsk;
    lastSeen = userLastSeen.Get();
}

void RateSave::OnAfterDeserialize()
{
    userHasRated = hasRated;
    userAskLater = askLater;
    userDontAsk = dontAsk;
    userLastSeen = ProtectedLong(lastSeen);
}

RateSave RateSave::Empty()
{
    RateSave empty;
    empty.lastSeen = 0;
    empty.userLastSeen = ProtectedLong(0);
    return empty;
}

::RateSave& SaveObject::RateSave()
{
    return Ensure(rateSave);
}
::PiggyBankSave& SaveObject::PiggyBankSave()
{
    return Ensure(pgs);
}
::TrackingSave& SaveObject::trackingSave()
{
    return Ensure(eventsSave);
}
::PuzzleSave& SaveObject::PuzzleSave()
{
    return Ensure(puzzleSave);
}
::TimedBonusSave& SaveObject::TimedBonusSave()
{
    return Ensure(timedBonusSave);
}
::DailyRewardSave& SaveObject::DailyRewardSave()
{
    return Ensure(dailyRewardSave);
}

void SaveObject::OnBeforeSerialize()
{
    RateSave().OnBeforeSerialize();
}
void SaveObject::OnAfterDeserialize()
{
    RateSave().OnAfterDeserialize();
}

std::string SaveObject::ToJson()
{
    OnBeforeSerialize();
    Json json = Json::object();
    json["countryIso"] = countryIso;
    json["wb"] = wb;
    json["disz"] = WriteOrEmpty(disz);
    json["dailyRewardSave"] = WriteOrEmpty(dailyRewardSave);
    json["snd"] = snd;
    json["ageCheck"] = ageCheck;
    json["rateSave"] = WriteOrEmpty(rateSave);
    json["pgs"] = WriteOrEmpty(pgs);
    json["eventsSave"] = WriteOrEmpty(eventsSave);
    json["puzzleSave"] = WriteOrEmpty(puzzleSave);
    json["timedBonusSave"] = WriteOrEmpty(timedBonusSave);
    // Replacement of invalid UTF-8 keeps a damaged country code from turning a save into an exception.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<SaveObject> SaveObject::FromJson(std::string_view i_json, std::string* o_error)
{
    // A profile is well under a kilobyte; the limit only keeps a runaway answer or file from being read.
    const Engine::JsonParsed<Json> parsed = Engine::ParseJsonText<Json>(i_json, {.maxBytes = maxTextBytes});
    const Json& json = parsed.value;
    std::string error;
    if (parsed.error)
        error = parsed.error.message;
    else if (!json.is_object())
        error = "not a JSON object";

    SaveObject save;
    if (error.empty()) {
        FieldReader reader(json, "", error);
        reader.Read("countryIso", save.countryIso);
        reader.Read("wb", save.wb);
        reader.Record("disz", save.disz, &ReadRecord);
        reader.Record("dailyRewardSave", save.dailyRewardSave, &ReadRecord);
        reader.Read("snd", save.snd);
        reader.Read("ageCheck", save.ageCheck);
        reader.Record("rateSave", save.rateSave, &ReadRecord);
        reader.Record("pgs", save.pgs, &ReadRecord);
        reader.Record("eventsSave", save.eventsSave, &ReadRecord);
        reader.Record("puzzleSave", save.puzzleSave, &ReadRecord);
        reader.Record("timedBonusSave", save.timedBonusSave, &ReadRecord);
    }
    if (!error.empty()) {
        if (o_error) *o_error = "profile JSON: " + error;
        return std::nullopt;
    }
    save.OnAfterDeserialize();
    return save;
}
