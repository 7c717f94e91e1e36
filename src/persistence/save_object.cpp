/*
 * Turns the profile into JSON text and back, and creates its sub-records on first access. The
 * rating record keeps each value twice, and its two hooks copy between the live fields and the
 * plain ones; the profile's hooks pass the call on to it.
 */
#include "persistence/save_object.h"

namespace {

// Allocates only when the pointer is empty, so repeated calls return the same object and
// references to it hold until the pointer is reset or replaced.
template <class R> R& Ensure(std::unique_ptr<R>& io_record)
{
    if (!io_record) io_record = std::make_unique<R>();
    return *io_record;
}

} // namespace

// The live fields win: a value put only into hasRated or its siblings is overwritten here.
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
    // Both copies are zeroed, so whichever hook runs next carries 0 across.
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
    return Engine::ToJsonText(*this);
}

std::optional<SaveObject> SaveObject::FromJson(std::string_view i_json, std::string* o_error)
{
    // A profile is well under a kilobyte; the limit only keeps a runaway answer or file from being read.
    // The service refuses a whole float such as 12.0 in an integer field, so the game does too.
    const Engine::JsonRecordRules rules{.limits = {.maxBytes = maxTextBytes}, .wholeFloatsAsIntegers = false};
    Engine::JsonRecordError error;
    std::optional<SaveObject> save = Engine::ReadJsonRecordText<SaveObject>(i_json, rules, error);
    // On success o_error keeps its previous content, so test the returned optional, not the text.
    if (!save && o_error)
        *o_error =
            "profile JSON: " +
            (error.kind == Engine::JsonRecordError::Kind::NotAnObject ? "not a JSON object" : error.message);
    return save;
}
