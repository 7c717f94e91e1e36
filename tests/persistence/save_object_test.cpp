/*
 * Pins the JSON form of the player's profile in both directions: what ToJson writes, and what
 * FromJson accepts, fills in or refuses. Expected texts are partly literals and partly files of
 * the server's own tests, so game and server are held to the same record. Sub-records are reached
 * through getters that create them, or directly through the fields behind those getters. A refused
 * text gives an empty result and a message in the optional error string, which the tests compare
 * too.
 */
#include "persistence/save_object.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Lists the top-level keys in the order of the text. That needs ordered_json: the library's
// default type sorts its keys, which would hide a change of order.
std::vector<std::string> KeysOf(const std::string& i_json)
{
    std::vector<std::string> keys;
    const auto json = nlohmann::ordered_json::parse(i_json);
    for (const auto& item : json.items())
        keys.push_back(item.key());
    return keys;
}

// The server stores only the profiles this reader takes; its tests upload these files.
std::string ServerTestData(const char* i_name)
{
    // The path starts at the source tree, so the working directory does not matter. A file that
    // can't be opened gives an empty text, which fails the caller's comparison or its parse check.
    std::ifstream file(std::filesystem::path(REELVAULT_SOURCE_DIR) / "server" / "tests" / "data" / i_name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(SaveObject, WritesTheProfileTheServerTestsUploadAsTheGames)
{
    SaveObject save;
    save.countryIso = "DE";
    save.welcomeBonusDelivered() = true;
    // Set through the field because the getter of this sub-record does not create it but returns
    // null while it is absent.
    save.disz = std::make_unique<DailyIncentiveSave>(DailyIncentiveSave{1714521600});
    save.DailyRewardSave().nextRewardTime = 1714608000;
    save.soundOn() = true;
    save.AgeVerified() = true;
    save.RateSave().userAskLater = true;
    save.RateSave().userLastSeen = ProtectedLong(1714550000);
    // The braces fill the fields by position, here and in the records below, so reordering a
    // struct's fields would put these numbers under other keys.
    save.PiggyBankSave() = {1250, 48000, 1714560000, 1714563600, 5000, true};
    save.trackingSave() = {10, 3, true, false, true, true, 2, 1};
    save.PuzzleSave() = {2, 1714562000};
    save.TimedBonusSave() = {1714563000, 1714562400, 3};
    // ToJson ends without a line break while the stored file has one, hence the added newline.
    EXPECT_EQ(save.ToJson() + "\n", ServerTestData("game_profile.json"))
        << "the record changed: write the new form to server/tests/data/game_profile.json and the field "
           "types to server/src/services/profile_schema.cpp";
}

TEST(SaveObject, ReadsExactlyTheProfilesTheServerStores)
{
    // With exceptions turned off, a broken file yields a discarded value that is not an array. The
    // next line catches that, and also an empty list, with which the loop would pass without
    // checking anything.
    const auto cases = nlohmann::ordered_json::parse(ServerTestData("profile_cases.json"), nullptr, false);
    ASSERT_TRUE(cases.is_array() && !cases.empty());
    for (const auto& one : cases) {
        SCOPED_TRACE(one["case"].get<std::string>());
        std::string error;
        const auto read = SaveObject::FromJson(one["profile"].dump(), &error);
        EXPECT_EQ(read.has_value(), one["readable"].get<bool>()) << one["profile"].dump() << " " << error;
        if (!read) {
            // rfind with position 0 tests for a prefix: the message must name the field first, as
            // in "profile JSON: pgs.pib is not", and its remaining words are free.
            EXPECT_EQ(error.rfind("profile JSON: " + one["field"].get<std::string>() + " is not", 0), 0u)
                << error;
        }
    }
}

TEST(SaveObject, WritesEveryKeyInOrderWithSubRecordsNeverNull)
{
    SaveObject save;
    save.isPaypalAuth() = true;
    save.uri = "http://service/user/v1/profile";
    // The value is above 2,147,483,647, the largest signed 32-bit number, so passing through an
    // int in either direction would change it; the reread at the end covers the way back.
    save.PiggyBankSave().LastFilledTime() = 4102444800; // past 32 bits: written in full
    const std::string json = save.ToJson();
    EXPECT_EQ(KeysOf(json),
              (std::vector<std::string>{"countryIso", "wb", "disz", "dailyRewardSave", "snd", "ageCheck",
                                        "rateSave", "pgs", "eventsSave", "puzzleSave", "timedBonusSave"}));
    // Both values were set above, so leaving them out is a decision of the writer and not the
    // result of an empty field. The search covers the nested records as well.
    EXPECT_EQ(json.find("ipa"), std::string::npos);
    EXPECT_EQ(json.find("uri"), std::string::npos);
    EXPECT_EQ(json.find("null"), std::string::npos);
    EXPECT_NE(json.find("\"pgs\":{\"axp\":0,\"pib\":0,\"lft\":4102444800,\"lst\":-1,\"oc\":0,\"od\":false}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"disz\":{\"lastTimeAwarded\":0}"), std::string::npos) << "absent: the empty form";
    EXPECT_NE(json.find("\"timedBonusSave\":{\"lastSeen\":0,\"lastAppear\":0,\"lastReward\":-1}"),
              std::string::npos);

    const auto reread = SaveObject::FromJson(json);
    ASSERT_TRUE(reread);
    EXPECT_FALSE(reread->ipa) << "the PayPal login is per run";
    EXPECT_EQ(reread->pgs->lft, 4102444800);
}

TEST(SaveObject, GettersCreateSubRecordsWithTheirDefaults)
{
    SaveObject save;
    // The exception among the getters: it hands out a pointer that may be null, where the others
    // return a reference to a record they create at need.
    EXPECT_EQ(save.DailyIncentiveSave(), nullptr) << "returned as it is";
    EXPECT_EQ(save.RateSave().lastSeen, -1);
    EXPECT_EQ(save.RateSave().userLastSeen.Get(), -1);
    EXPECT_EQ(save.PiggyBankSave().lft, -1);
    EXPECT_EQ(save.PiggyBankSave().lst, -1);
    EXPECT_EQ(save.PuzzleSave().lastUnlock, -1);
    EXPECT_EQ(save.DailyRewardSave().nextRewardTime, -1);
    EXPECT_EQ(save.TimedBonusSave().lastReward, -1);
    EXPECT_EQ(save.trackingSave().ftueSpinNumber, 0);
    ::PiggyBankSave* first = &save.PiggyBankSave();
    EXPECT_EQ(&save.PiggyBankSave(), first) << "stored, not made anew";
}

// The user... fields are the working copy of the rating state and hasRated, askLater, dontAsk and
// lastSeen the stored one. Writing copies the working values over the stored ones, and reading
// copies them back.
TEST(SaveObject, RateMirrorGoesThroughTheHooks)
{
    SaveObject save;
    save.RateSave().userHasRated = true;
    save.RateSave().userDontAsk = true;
    save.RateSave().userLastSeen = ProtectedLong(1709294400);
    save.RateSave().hasRated = false; // stale persisted field: the mirror wins
    const std::string json = save.ToJson();
    EXPECT_NE(
        json.find(
            "\"rateSave\":{\"hasRated\":true,\"askLater\":false,\"dontAsk\":true,\"lastSeen\":1709294400}"),
        std::string::npos)
        << json;

    const auto reread = SaveObject::FromJson(json);
    ASSERT_TRUE(reread && reread->rateSave);
    EXPECT_TRUE(reread->rateSave->userHasRated);
    EXPECT_FALSE(reread->rateSave->userAskLater);
    EXPECT_TRUE(reread->rateSave->userDontAsk);
    EXPECT_EQ(reread->rateSave->userLastSeen.Get(), reread->rateSave->lastSeen);
    // This flag is not among the four written keys, so it starts out false after each read.
    EXPECT_FALSE(reread->rateSave->weAreUsingRatePopup);
}

TEST(SaveObject, ReadsWhatIsThereAndCreatesTheRestEmpty)
{
    // Covers three kinds of gap at once: unknown keys at both levels are skipped, keys that are
    // absent keep their defaults, and a sub-record given as null is treated like a missing one.
    const auto save = SaveObject::FromJson(
        R"({"countryIso":"DE","wb":true,"future":{"x":1},"snd":true,
            "eventsSave":{"ftueSpinNumber":7,"payoutRedeems":2,"unknown":true},
            "timedBonusSave":{"lastSeen":1700000000},"puzzleSave":null})");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->countryIso, "DE");
    EXPECT_TRUE(save->wb);
    EXPECT_TRUE(save->snd);
    EXPECT_FALSE(save->ageCheck);
    ASSERT_TRUE(save->pgs) << "a missing pgs is created";
    EXPECT_EQ(save->pgs->axp, 0);
    EXPECT_EQ(save->pgs->pib, 0);
    // Differs from the getter: a record made by PiggyBankSave() starts with lft and lst at -1, one
    // filled in while reading has 0. Code that tests for "not set yet" meets both.
    EXPECT_EQ(save->pgs->lft, 0);
    EXPECT_EQ(save->pgs->lst, 0);
    EXPECT_EQ(save->pgs->oc, 0);
    EXPECT_FALSE(save->pgs->od);
    EXPECT_EQ(save->eventsSave->ftueSpinNumber, 7);
    EXPECT_EQ(save->eventsSave->payoutRedeems, 2);
    EXPECT_EQ(save->timedBonusSave->lastSeen, 1700000000);
    EXPECT_EQ(save->timedBonusSave->lastAppear, 0) << "absent key keeps the created value";
    EXPECT_EQ(save->timedBonusSave->lastReward, -1);
    ASSERT_TRUE(save->puzzleSave && save->disz && save->dailyRewardSave && save->rateSave);
    EXPECT_EQ(save->disz->lastTimeAwarded, 0);
}

TEST(SaveObject, MalformedProfilesAreErrorsNotGuesses)
{
    // Besides broken syntax, the list holds values that a lenient reader would convert: 1.5 would
    // lose its fraction, 3000000000 does not fit a 32-bit int, and 1 could pass for true.
    const char* cases[] = {
        "",
        "{",
        "[1,2]",
        "\"text\"",
        R"({"wb":"yes"})",
        R"({"pgs":{"pib":1.5}})",
        R"({"pgs":{"pib":3000000000}})",
        R"({"pgs":[]})",
        R"({"eventsSave":{"firstCoinFill":1}})",
        R"({"countryIso":5})",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(SaveObject::FromJson(text, &error)) << text;
        EXPECT_NE(error.find("profile JSON"), std::string::npos) << text;
    }
    std::string error;
    SaveObject::FromJson(R"({"pgs":{"pib":1.5}})", &error);
    EXPECT_NE(error.find("pgs.pib"), std::string::npos) << error;
}

TEST(SaveObject, DeeplyNestedProfilesAreRefusedBeforeTheyAreBuilt)
{
    // Far beyond the limit of 64, and deep enough that code recursing once per level could exhaust
    // the stack.
    constexpr std::size_t depth = 100000;
    // Brackets are balanced here and in the objects below, so the texts are valid JSON and depth
    // is the sole ground for refusing them.
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(depth, '}');
    // Known keys after the deep value: the record grows around it, as a real damaged answer would.
    const std::string texts[] = {
        R"({"countryIso":"DE","x":)" + arrays + R"(,"wb":true,"snd":true})",
        R"({"pgs":{"pib":1,"deep":)" + objects + R"(,"od":true},"wb":true})",
        arrays,
    };
    for (const std::string& text : texts) {
        // Cut to 40 characters because the shortest of these texts is already 200,000 long.
        SCOPED_TRACE(text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(SaveObject::FromJson(text, &error));
        EXPECT_EQ(error, "profile JSON: nests more than 64 arrays and objects");
    }
    // The deepest profile the service sends nests two levels; far deeper unknown keys still read.
    const std::string ten = std::string(10, '[') + std::string(10, ']');
    // Ten arrays inside pgs inside the profile make 12 levels, well below the limit, and the known
    // key beside them must still be read.
    const auto save = SaveObject::FromJson(R"({"pgs":{"pib":7,"extra":)" + ten + R"(}})");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->pgs->pib, 7);
}
