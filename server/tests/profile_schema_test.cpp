// The server stores only profiles the game's reader takes. server/tests/data holds the game's own output
// (game_profile.json) and a table of records with whether the game reads them (profile_cases.json); the
// game's tests (tests/persistence/save_object_test.cpp) check both files against its writer and reader.
#include "server_fixture.h"

#include "services/profile_schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// Checks which profile records the server stores, what it refuses and how it serves older ones,
// using the game's own files as the reference. The upload tests send records over HTTP and
// download them again, comparing text, so key order and formatting count. The schema test compares
// the server's field table with the game's profile without starting a server. The last test writes
// records straight into the store, past the upload checks, to see what a read makes of them.
std::string TestData(const char* i_name)
{
    // A file that can't be opened yields an empty string, not an error; the tests catch that with
    // their first assertion on the text or on the parsed value.
    std::ifstream file(std::filesystem::path(REELVAULT_SOURCE_DIR) / "server" / "tests" / "data" / i_name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string GameProfile()
{
    // The server's answer has no trailing newline, so those at the end of the file are cut before
    // texts are compared byte for byte.
    auto text = TestData("game_profile.json");
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

class ProfileTest : public ::testing::Test
{
protected:
    TempFolder folder;
    InProcessServer server{folder};
    httplib::Client client = server.Client();
    Player player = Install(client);

    httplib::Result Upload(const std::string& i_body)
    {
        return client.Post("/user/v1/profile/edit?view=none", PlayerHeaders(player), i_body,
                           "application/json");
    }
    std::string Download() { return client.Get("/user/v1/profile", PlayerHeaders(player))->body; }
};

} // namespace

TEST_F(ProfileTest, TheGamesOwnProfileIsStoredAndReadBackUnchanged)
{
    auto profile = GameProfile();
    ASSERT_FALSE(profile.empty());
    auto saved = Upload(profile);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200) << saved->body;
    EXPECT_EQ(Download(), profile) << "byte for byte: the test server's country is the profile's";
}

TEST_F(ProfileTest, StoresExactlyTheRecordsTheGameReads)
{
    // The ordered type keeps keys in file order, so dump() gives text that can be compared with
    // the download. With exceptions turned off, bad input gives a discarded value, which fails the
    // is_array check.
    auto cases = nlohmann::ordered_json::parse(TestData("profile_cases.json"), nullptr, false);
    ASSERT_TRUE(cases.is_array() && !cases.empty());
    // Stores a good record first, so that a refused first case has something to leave untouched.
    ASSERT_EQ(Upload(GameProfile())->status, 200);
    std::string stored = Download();
    for (const auto& one : cases) {
        SCOPED_TRACE(one["case"].get<std::string>());
        auto upload = one["profile"].dump();
        auto result = Upload(upload);
        ASSERT_TRUE(result);
        if (one["readable"].get<bool>()) {
            EXPECT_EQ(result->status, 200) << upload << " " << result->body;
            auto expected = one["profile"];
            // The server puts its own country into what it stores. Assigning to a key that exists
            // keeps its place in the order; a missing one is added at the end, and the download
            // must match that too.
            expected["countryIso"] = "DE";
            stored = expected.dump();
        } else {
            EXPECT_EQ(result->status, 400) << upload;
            EXPECT_EQ(Json(result)["code"], 101);
            auto error = Json(result).value("err", std::string());
            // rfind with position 0 matches only at the start: for a refused field named wb, the
            // message must begin with "wb must be ".
            EXPECT_EQ(error.rfind(one["field"].get<std::string>() + " must be ", 0), 0u) << error;
        }
        // Runs after accepted and refused uploads alike; `stored` changes only in the accepted
        // branch.
        EXPECT_EQ(Download(), stored) << "a refused upload keeps the record before it";
    }
}

TEST(ProfileSchema, HasTheKeysTheGameWritesInItsOrder)
{
    auto profile = nlohmann::ordered_json::parse(GameProfile(), nullptr, false);
    ASSERT_TRUE(profile.is_object());
    // No refusal means the server would accept the game's own profile.
    EXPECT_EQ(ProfileRefusal(profile), std::nullopt);
    auto keysOf = [](const nlohmann::ordered_json& i_object) {
        std::vector<std::string> keys;
        for (const auto& item : i_object.items())
            keys.push_back(item.key());
        return keys;
    };
    auto fieldsOf = [](std::span<const ProfileField> i_fields) {
        std::vector<std::string> keys;
        for (const auto& field : i_fields)
            keys.emplace_back(field.key);
        return keys;
    };
    // The game writes every field, each in the form of its type.
    auto written = [](ProfileValue i_type, const nlohmann::ordered_json& i_value) {
        switch (i_type) {
        case ProfileValue::Boolean:
            return i_value.is_boolean();
        case ProfileValue::Text:
            return i_value.is_string();
        // Both integer types get the same check; it tells integers from fractions but doesn't test
        // the range.
        case ProfileValue::Int32:
        case ProfileValue::Int64:
            return i_value.is_number_integer();
        case ProfileValue::Record:
            return i_value.is_object();
        }
        return false;
    };
    // Comparing the lists catches a missing key, an extra key and a changed order.
    EXPECT_EQ(fieldsOf(ProfileFields()), keysOf(profile));
    for (const auto& field : ProfileFields()) {
        SCOPED_TRACE(field.key);
        const auto& value = profile[field.key];
        EXPECT_TRUE(written(field.type, value)) << value.dump();
        // Only records have inner fields to compare; they are checked one level down.
        if (field.type != ProfileValue::Record) continue;
        EXPECT_EQ(fieldsOf(field.fields), keysOf(value));
        for (const auto& inner : field.fields)
            EXPECT_TRUE(written(inner.type, value[inner.key])) << inner.key;
    }
}

TEST_F(ProfileTest, ARecordStoredBeforeTheChecksIsServedAsTheGameCanReadIt)
{
    struct Case
    {
        std::string stored;
        std::string served;
    };
    // In the first row wb, pib and od are dropped because their values don't fit, while axp stays.
    // The unknown key future is kept, so unreadable known fields go and unknown ones pass through.
    // The last row shows the same inside pgs: pib may be 12 but not 1.5, yet 1.5 is fine within
    // the unknown extra.
    const Case cases[] = {
        {R"({"countryIso":"DE","wb":"yes","snd":true,"pgs":{"axp":3,"pib":1.5,"od":0},"future":1})",
         R"({"countryIso":"DE","snd":true,"pgs":{"axp":3},"future":1})"},
        {R"({"countryIso":"DE","disz":[],"ageCheck":true})", R"({"countryIso":"DE","ageCheck":true})"},
        // Deeper than any upload may be now: served as the record of a new player.
        {R"({"countryIso":"DE","x":)" + std::string(70, '[') + std::string(70, ']') + "}",
         R"({"countryIso":"DE"})"},
        // A readable one is served as it was stored.
        {R"({"wb":true,"pgs":{"pib":12,"extra":[1.5]}})", R"({"wb":true,"pgs":{"pib":12,"extra":[1.5]}})"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.stored);
        // Saving through the store bypasses the upload checks, which would refuse some of these
        // records.
        ASSERT_TRUE(server.Store().SaveProfile(player.userId, one.stored));
        EXPECT_EQ(Download(), one.served);
        // Checked after the download, so a read that wrote its cleaned record back would fail
        // here.
        EXPECT_EQ(*server.Store().LoadProfile(player.userId), std::optional<std::string>(one.stored))
            << "a read changes nothing stored";
    }
}
