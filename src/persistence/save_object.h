#pragma once

#include "engine/json_record.h"
#include "persistence/save_records.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

// The player's profile: the persistent state of the retention features and a few flags. Its
// authoritative copy lives on the user service; the whole record travels as JSON, keys in this order:
// countryIso, wb, disz, dailyRewardSave, snd, ageCheck, rateSave, pgs, eventsSave, puzzleSave,
// timedBonusSave. Sub-records live on the heap so features may keep references to them. It is also the
// result message of the profile download.
class SaveObject
{
public:
    SaveObject() = default;
    SaveObject(SaveObject&&) = default;
    SaveObject& operator=(SaveObject&&) = default;

    std::string countryIso; // written by the user service only
    bool wb = false;
    std::unique_ptr<::DailyIncentiveSave> disz;
    std::unique_ptr<::DailyRewardSave> dailyRewardSave;
    bool snd = false;
    bool ageCheck = false;
    std::unique_ptr<::RateSave> rateSave;
    std::unique_ptr<::PiggyBankSave> pgs;
    std::unique_ptr<::TrackingSave> eventsSave;
    std::unique_ptr<::PuzzleSave> puzzleSave;
    std::unique_ptr<::TimedBonusSave> timedBonusSave;

    // Not in the JSON: the PayPal login was completed during this run.
    bool ipa = false;
    // Not in the JSON: the address the downloaded profile came from.
    std::string uri;

    static constexpr auto JsonFields()
    {
        using Engine::JsonField;
        return std::tuple{JsonField("countryIso", &SaveObject::countryIso),
                          JsonField("wb", &SaveObject::wb),
                          JsonField("disz", &SaveObject::disz),
                          JsonField("dailyRewardSave", &SaveObject::dailyRewardSave),
                          JsonField("snd", &SaveObject::snd),
                          JsonField("ageCheck", &SaveObject::ageCheck),
                          JsonField("rateSave", &SaveObject::rateSave),
                          JsonField("pgs", &SaveObject::pgs),
                          JsonField("eventsSave", &SaveObject::eventsSave),
                          JsonField("puzzleSave", &SaveObject::puzzleSave),
                          JsonField("timedBonusSave", &SaveObject::timedBonusSave)};
    }

    bool& welcomeBonusDelivered() { return wb; }
    bool& soundOn() { return snd; }
    bool& AgeVerified() { return ageCheck; }
    bool& isPaypalAuth() { return ipa; }

    // Create the sub-record with its defaults when it is absent.
    ::RateSave& RateSave();
    ::PiggyBankSave& PiggyBankSave();
    ::TrackingSave& trackingSave();
    ::PuzzleSave& PuzzleSave();
    ::TimedBonusSave& TimedBonusSave();
    ::DailyRewardSave& DailyRewardSave();
    // The stored sub-record as it is, possibly none.
    ::DailyIncentiveSave* DailyIncentiveSave() { return disz.get(); }

    // The serializer's hooks; they forward to RateSave (creating it when absent).
    void OnBeforeSerialize();
    void OnAfterDeserialize();

    // The JSON form (runs the before-write hook first). Absent sub-records are written in their empty form.
    std::string ToJson();

    // The record a JSON text describes (the after-read hook has run), or none with the reason when the
    // text is not JSON (or past maxTextBytes, nested past 64 levels, or repeats a key), not an object, or
    // holds a known key of the wrong type or range. Unknown keys are ignored; absent keys keep their
    // initial values; absent sub-records are created empty.
    static constexpr std::size_t maxTextBytes = 1u << 20;
    static std::optional<SaveObject> FromJson(std::string_view i_json, std::string* o_error = nullptr);
};
