/*
 * Checks the conversions between message records and text, with no server involved. Records go to
 * JSON and back through their field lists, and a refused text must yield an empty result and a
 * reason naming the offending member. Error bodies and date texts are tried with good and bad
 * samples, and the service keys are read from a settings file written on the spot. The tests share
 * no state, so their order does not matter.
 */
#include "config/app_settings.h"
#include "engine/debug.h"
#include "online/api_keys.h"
#include "online/date_time_text.h"
#include "online/endpoint_error.h"
#include "online/payout_messages.h"
#include "online/wallet_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Online;

namespace {

struct Case
{
    const char* text;
    const char* reason;
};

TEST(ServiceMessages, RecordsAreWrittenFieldByFieldInDeclaredOrderWithNestedObjectsAndLists)
{
    RequestDynamicPayout dynamic;
    dynamic.option = {"paypalDynamic", 1};
    dynamic.amount = 16777217; // past a 32-bit float's whole numbers
    // 16777217 is 2^24 + 1; held in a float it would come out as 16777216.0. The trailing .0 marks
    // a floating member, while the whole-number id has none.
    EXPECT_EQ(ToJsonText(dynamic), R"({"option":{"type":"paypalDynamic","id":1},"amount":16777217.0})");
    EXPECT_EQ(ToJsonText(EmptyRequest{}), "{}");

    RetrievePayoutProvidersResult providers;
    providers.arrayContainer.resize(1);
    providers.arrayContainer[0].options.resize(1);
    providers.uri = "never written";
    EXPECT_EQ(
        ToJsonText(providers),
        R"({"arrayContainer":[{"id":0,"name":"","imagePath":"","description":"","options":[{"id":{"type":"",)"
        R"("id":0},"name":"","imagePath":"","payout":{"amount":0.0,"currency":""},"units":0,)"
        R"("exchange":{"rate":0,"currency":""}}]}]})");
}

TEST(ServiceMessages, ReadingKeepsAbsentKeysIgnoresUnknownOnesAndRefusesWrongTypes)
{
    // One text holds the tolerated cases: 12.0 for a whole-number member, unknown keys at both
    // levels (extra, new) and null where a record belongs.
    const auto transfer = FromJsonText<VaultTransferResponse>(
        R"({"walletBalance":{"amount":12.0,"currency":"coins","extra":true},"vaultBalance":null,"new":[1]})");
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->walletBalance.amount, 12) << "a whole float is a whole number";
    EXPECT_EQ(transfer->vaultBalance.amount, 0) << "a null sub-record is created empty";

    // The reason gives the dotted path from the top record. Numbers fail by two routes: 1.5 is
    // floating text and not whole, while -2147483649 is integer text one below the 32-bit minimum,
    // so the wording differs.
    const Case refused[] = {
        {R"({"walletBalance":{"amount":1.5}})", "walletBalance.amount is not a whole number in range"},
        {R"({"walletBalance":{"amount":-2147483649}})", "walletBalance.amount is not in range"},
        {R"({"walletBalance":{"currency":7}})", "walletBalance.currency is not a string"},
        {R"({"walletBalance":[]})", "walletBalance is not an object"},
        {R"([])", "the answer is not an object"},
        {R"({"walletBalance":)", "the answer is not JSON"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        std::string reason;
        EXPECT_FALSE(FromJsonText<VaultTransferResponse>(c.text, &reason));
        EXPECT_EQ(reason, c.reason);
    }
    std::string reason;
    EXPECT_FALSE(FromJsonText<WalletLog>(R"({"arrayContainer":[{"type":"a"},{"type":1}]})", &reason));
    EXPECT_EQ(reason, "arrayContainer[1].type is not a string");
}

// Wider numbers than today's messages hold, read by the same convention.
struct WideRecord
{
    int64_t big = 0;
    uint32_t count = 0;
    float ratio = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple{JsonField("big", &WideRecord::big), JsonField("count", &WideRecord::count),
                          JsonField("ratio", &WideRecord::ratio)};
    }
};

TEST(ServiceMessages, NumbersOutsideTheFieldsTypeAreRefusedNotWrapped)
{
    // 2^63 is the subtle bound: INT64_MAX has no exact double and rounds up to 2^63, so a "<= max"
    // check made in double would let it in. Unchecked conversions to uint32_t would turn -1 into
    // 4294967295 and 4294967296 into 0; 1e300 has no finite float.
    const Case refused[] = {
        {R"({"big":9223372036854775808.0})", "big is not a whole number in range"}, // 2^63
        {R"({"big":1e21})", "big is not a whole number in range"},
        {R"({"big":9223372036854775808})", "big is not in range"},
        {R"({"count":-1})", "count is not in range"},
        {R"({"count":-1.0})", "count is not a whole number in range"},
        {R"({"count":4294967296})", "count is not in range"},
        {R"({"ratio":1e300})", "ratio is not a finite number in range"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        std::string reason;
        EXPECT_FALSE(FromJsonText<WideRecord>(c.text, &reason));
        EXPECT_EQ(reason, c.reason);
    }
    const auto edges =
        FromJsonText<WideRecord>(R"({"big":-9223372036854775808,"count":4294967295,"ratio":-3.0e38})");
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->big, INT64_MIN);
    EXPECT_EQ(edges->count, UINT32_MAX);
    EXPECT_FLOAT_EQ(edges->ratio, -3.0e38f);
}

TEST(ServiceMessages, DeeplyNestedAnswersAreRefusedBeforeTheyAreBuilt)
{
    constexpr std::size_t depth = 100000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    // The first text hides the depth under the unknown key x, so ignored values count towards the
    // limit too. The second is a bare array, yet the reason must be the nesting and not "the
    // answer is not an object": depth is judged first.
    const std::string texts[] = {
        R"({"walletBalance":{"amount":1,"x":)" + arrays + R"(,"currency":"coins"},"vaultBalance":{}})",
        arrays,
    };
    for (const std::string& text : texts) {
        std::string reason;
        EXPECT_FALSE(FromJsonText<VaultTransferResponse>(text, &reason));
        EXPECT_EQ(reason, "the answer: nests more than 64 arrays and objects");
        EXPECT_FALSE(EndpointError::FromJson(text));
    }
    // The deepest answer the service gives: the payout options, five levels.
    const auto providers = FromJsonText<RetrievePayoutProvidersResult>(
        R"({"arrayContainer":[{"id":1,"options":[{"id":{"type":"paypalDynamic","id":2}}]}]})");
    ASSERT_TRUE(providers);
    EXPECT_EQ(providers->arrayContainer.at(0).options.at(0).id.id, 2);
}

TEST(ServiceMessages, ErrorBodiesAreReadOnlyWhenTheyAreErrorRecords)
{
    const auto error = EndpointError::FromJson(R"({"code":120,"err":"claimed","more":1})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->err, "claimed");
    EXPECT_EQ(error->code, 120);
    // An empty object counts as an error record with its defaults, so code 0 does not prove that
    // the service sent a code.
    EXPECT_EQ(EndpointError::FromJson("{}")->code, 0);
    EXPECT_FALSE(EndpointError::FromJson("<html>502</html>"));
    EXPECT_FALSE(EndpointError::FromJson(R"({"code":"120"})"));
}

TEST(ServiceMessages, DateTimeTextsAreReadAsUtc)
{
    // Offsets are removed to reach UTC: 14:34:56+02:00 and 07:34:56-0500 are both 12:34:56. A date
    // alone means midnight, 45296 s (12 h 34 min 56 s) before the others. A missing zone reads as
    // UTC, and outer spaces are skipped.
    const std::pair<const char*, int64_t> read[] = {
        {"2024-05-01T12:34:56Z", 1714566896},
        {"2024-05-01T12:34:56", 1714566896},
        {"2024-05-01 12:34:56.750Z", 1714566896},
        {"2024-05-01T14:34:56+02:00", 1714566896},
        {"2024-05-01T07:34:56-0500", 1714566896},
        {"2024-05-01", 1714521600},
        {" 1970-01-01T00:00:00Z ", 0},
    };
    for (const auto& [text, seconds] : read) {
        SCOPED_TRACE(text);
        const auto parsed = ParseDateTimeText(text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(TimerUtility::ConvertToTimestamp(*parsed), seconds);
    }
    // The table compares whole seconds, so the fraction needs its own check: .75 is 750 ms, not
    // 75.
    EXPECT_EQ(*ParseDateTimeText("2024-05-01T12:34:56.75Z") - *ParseDateTimeText("2024-05-01T12:34:56Z"),
              std::chrono::milliseconds(750));
    // Near misses are refused as well: a trailing x, an unpadded month and day, a day February
    // lacks even in a leap year, and an offset of 25 hours.
    for (const char* text : {"", "yesterday", "2024-02-30T00:00:00Z", "2024-05-01T25:00:00Z",
                             "2024-05-01T12:34:56Zx", "2024-5-1", "2024-05-01T12:34:56+25:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseDateTimeText(text));
    }

    // A failed parse is kept like a good one, as kSmallestDate. Set createdAt before the first
    // CreatedAtDateTime call; later changes to the text do not reach the date.
    PayoutStatus status;
    status.createdAt = "not a date";
    EXPECT_EQ(status.CreatedAtDateTime(), kSmallestDate);
    status.createdAt = "2024-05-01T12:34:56Z";
    EXPECT_EQ(status.CreatedAtDateTime(), kSmallestDate) << "parsed once and kept";
}

TEST(ServiceMessages, ApiKeysComeFromTheSettingsFile)
{
    const auto folder = std::filesystem::temp_directory_path() / ("rv-apikeys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "reelvault.toml";
    // The unnamed stream closes at the end of this statement, so the text is flushed before
    // LoadAppSettings opens the file.
    std::ofstream(file) << "[service]\nroot_url = \"https://127.0.0.1:8443\"\napi_key = \"key-SECRET\"\n"
                           "app_token = \"token-SECRET\"\nca_file = \"tls/server.crt\"\n"
                           "[profile]\npass_phrase = \"pass-phrase-SECRET-0123456789ab\"\n"
                           "[app]\npackage_identifier = \"com.reelvault.game\"\nversion = \"1.2.3\"\n";
    const auto read = Config::LoadAppSettings(file);
    ASSERT_TRUE(read.settings) << read.error;
    const ApiKeys keys = ApiKeys::FromSettings(*read.settings);
    EXPECT_EQ(keys.prodKey, "key-SECRET");
    EXPECT_EQ(keys.appToken, "token-SECRET");
    EXPECT_EQ(keys.packageName, "com.reelvault.game");
    EXPECT_EQ(keys.version, "1.2.3");
    EXPECT_EQ(keys.serviceRootUrl, "https://127.0.0.1:8443");
    EXPECT_EQ(keys.caFile, (folder / "tls/server.crt").string()) << "relative to the settings file";
    std::filesystem::remove_all(folder);
}

} // namespace
