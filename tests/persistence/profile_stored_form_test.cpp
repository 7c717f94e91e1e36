#include "persistence/save_object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

// Players' devices and the service hold profiles written by earlier builds. The files under fixtures/
// were written by the build before the record serializer moved below the online layer (commit 018b763),
// from exactly the records these builders make; the stored form must never drift from them.

namespace {

std::string Fixture(const char* i_name)
{
    std::ifstream file(std::filesystem::path(REELVAULT_SOURCE_DIR) / "tests" / "persistence" / "fixtures" /
                           i_name,
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

SaveObject RichProfile()
{
    SaveObject save;
    // Unicode, escapes, a control byte and one byte that is not UTF-8 (written as U+FFFD).
    save.countryIso = "D\xC3\xA9 \"\\/\t\x01 \xE2\x9C\x93 \xF0\x9F\x8E\xB0 \xFF end";
    save.wb = true;
    save.disz = std::make_unique<DailyIncentiveSave>(DailyIncentiveSave{std::numeric_limits<int64_t>::max()});
    save.DailyRewardSave().nextRewardTime = std::numeric_limits<int64_t>::min();
    save.snd = false;
    save.ageCheck = true;
    save.RateSave().userHasRated = true;
    save.RateSave().userAskLater = false;
    save.RateSave().userDontAsk = true;
    save.RateSave().userLastSeen = ProtectedLong(4102444800);
    save.PiggyBankSave() = {
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, -1, 7, true};
    save.trackingSave() = {2147483647, -2147483648, true, false, true, false, 0, 9};
    save.PuzzleSave() = {-1, 9007199254740993}; // past a double's exact integers
    save.TimedBonusSave() = {1714563000, -9223372036854775807, -1};
    save.ipa = true;
    save.uri = "http://service/user/v1/profile";
    return save;
}

struct StoredForm
{
    const char* file;
    std::function<SaveObject()> make;
};

const StoredForm kForms[] = {
    {"profile-before.json", RichProfile},
    // Every sub-record absent: the empty forms, except the rating record the before-write hook creates.
    {"profile-empty-before.json", [] { return SaveObject(); }},
};

} // namespace

TEST(SaveObjectStoredForm, WritesWhatTheEarlierBuildWrote)
{
    for (const StoredForm& form : kForms) {
        SCOPED_TRACE(form.file);
        const std::string before = Fixture(form.file);
        ASSERT_FALSE(before.empty());
        SaveObject save = form.make();
        EXPECT_EQ(save.ToJson(), before);
    }
}

TEST(SaveObjectStoredForm, ReadsTheEarlierBuildsFilesAndWritesThemBackByteForByte)
{
    for (const StoredForm& form : kForms) {
        SCOPED_TRACE(form.file);
        const std::string before = Fixture(form.file);
        std::string error;
        std::optional<SaveObject> read = SaveObject::FromJson(before, &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->ToJson(), before);
    }
    std::optional<SaveObject> rich = SaveObject::FromJson(Fixture("profile-before.json"));
    ASSERT_TRUE(rich && rich->disz && rich->rateSave && rich->puzzleSave);
    EXPECT_EQ(rich->countryIso, "D\xC3\xA9 \"\\/\t\x01 \xE2\x9C\x93 \xF0\x9F\x8E\xB0 \xEF\xBF\xBD end");
    EXPECT_EQ(rich->disz->lastTimeAwarded, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(rich->puzzleSave->lastUnlock, 9007199254740993);
    EXPECT_TRUE(rich->rateSave->userDontAsk) << "the after-read hook ran";
    EXPECT_EQ(rich->rateSave->userLastSeen.Get(), 4102444800);
    EXPECT_FALSE(rich->ipa);
}
