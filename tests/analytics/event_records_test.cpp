/*
 * Checks the exact texts written for analytics records, their envelopes, the post payload and the
 * backup file, including key order and number format. A record lists its fields as pairs of name
 * and member pointer, and its ToJson writes the base ids followed by those fields. An
 * EventContainer puts such a record into its envelope, and CreatePayload joins finished event
 * texts. The backup is also read back, both intact and damaged, to see which events survive.
 */
#include "analytics/api.h"
#include "analytics/event_container.h"
#include "analytics/event_file_backup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

using namespace Ledra;

namespace {

struct Prize
{
    std::string kind;
    double amount = 0;
    // A plain nested struct describes itself through JsonFields. Types derived from EventRecord
    // provide OwnJsonFields instead, because the base puts user_id and session_id in front of
    // them.
    static constexpr auto JsonFields()
    {
        return std::tuple{Online::JsonField("kind", &Prize::kind),
                          Online::JsonField("amount", &Prize::amount)};
    }
};

// Fields of every kind, declared in an order that is not alphabetical.
struct WheelEvent : EventRecord<WheelEvent>
{
    std::string placement;
    int32_t multiplier = 0;
    double share = 0;
    Prize prize;
    std::vector<Prize> extras;
    std::vector<int32_t> stops;
    // The order of this tuple is the order in the text. A new member that is not listed here would
    // not be written.
    static constexpr auto OwnJsonFields()
    {
        return std::tuple{Online::JsonField("placement", &WheelEvent::placement),
                          Online::JsonField("multiplier", &WheelEvent::multiplier),
                          Online::JsonField("share", &WheelEvent::share),
                          Online::JsonField("prize", &WheelEvent::prize),
                          Online::JsonField("extras", &WheelEvent::extras),
                          Online::JsonField("stops", &WheelEvent::stops)};
    }
};

struct InterruptEvent : EventRecord<InterruptEvent>
{
    // The empty tuple stands for a record with no fields of its own, which leaves just the two
    // base ids in its text.
    static constexpr auto OwnJsonFields() { return std::tuple{}; }
};

} // namespace

TEST(AnalyticsRecords, TypesAreWrittenByTheirNames)
{
    const std::pair<EventType, const char*> names[] = {
        {EventType::test_event, "test_event"},
        {EventType::monetization, "monetization"},
        {EventType::game_specific, "game_specific"},
        {EventType::core_platform, "core_platform"},
        {EventType::progression, "progression"},
        {EventType::game_progression, "game_progression"},
        {EventType::FTUE, "FTUE"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(EventTypeName(type), name);
    // A value without a name is written as its number.
    EXPECT_EQ(EventTypeName(static_cast<EventType>(42)), "42");
}

TEST(AnalyticsRecords, BaseFieldsFirstThenTheRecordsOwnInDeclaredOrderAbsentStringsEmpty)
{
    WheelEvent event;
    event.user_id = "u1";
    event.multiplier = 3;
    event.share = 0.25;
    event.prize = {"coins", 1500};
    event.extras = {{"spins", 2}};
    event.stops = {4, 1};
    // Doubles keep a decimal part even when whole, so 1500 becomes 1500.0, while the int32_t
    // fields are written bare. Strings that were not set appear as empty strings and are not left
    // out.
    EXPECT_EQ(
        event.ToJson(),
        R"({"user_id":"u1","session_id":"","placement":"","multiplier":3,"share":0.25,)"
        R"("prize":{"kind":"coins","amount":1500.0},"extras":[{"kind":"spins","amount":2.0}],"stops":[4,1]})");
    EXPECT_EQ(InterruptEvent{}.ToJson(), R"({"user_id":"","session_id":""})");
}

TEST(AnalyticsRecords, TheEnvelopeIsOneLineWithTheRecordInsertedBeforeItsClosingBrace)
{
    InterruptEvent record;
    record.user_id = "u1";
    record.session_id = "s1";
    EventContainer container{"1.0.0",    "id-1",   "core_platform", "app.pause.user",
                             1734567890, "2.10.4", &record};
    EXPECT_EQ(container.ToJson(),
              R"({"event_version":"1.0.0","event_id":"id-1","event_type":"core_platform",)"
              R"("event_name":"app.pause.user","event_timestamp":1734567890,"app_version":"2.10.4",)"
              R"("event_data":{"user_id":"u1","session_id":"s1"}})");
}

TEST(AnalyticsRecords, InvalidUtf8InAFieldIsReplacedNotThrown)
{
    WheelEvent event;
    // The bytes ff and fe never occur in UTF-8, and c3 in the event name below opens a two-byte
    // sequence that is then cut off. One fault sits in the record, the other in the envelope.
    event.placement = std::string("wheel\xff\xfe");
    EventContainer container{"1.0.0", "id-1", "game_specific", "bad\xc3", 1, "2.10.4", &event};
    std::string text;
    ASSERT_NO_THROW(text = container.ToJson());
    // With exceptions turned off, parse returns a discarded value on failure. It rejects invalid
    // UTF-8, so a text that parses has had those bytes replaced.
    EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << text;
}

TEST(AnalyticsRecords, GuidsAreFreshLowerCaseHexInGroups)
{
    // The fixed 4 and the digit out of 8, 9, a and b are the version and variant marks of a random
    // UUID.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string guid = NewGuidText();
        ASSERT_EQ(guid.size(), 36u);
        ASSERT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    // The set drops duplicates, so full size means that no value came twice.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(AnalyticsRecords, PayloadJoinsTheEventTextsVerbatim)
{
    const std::string event = R"({"event_id":"a","event_data":{"user_id":""}})";
    EXPECT_EQ(Api::CreatePayload({event}), "{\"events\":[" + event + "]}");
    EXPECT_EQ(Api::CreatePayload({"{}", "{\"a\":1}", "{}"}), R"({"events":[{},{"a":1},{}]})");
    EXPECT_EQ(Api::CreatePayload({}), R"({"events":[]})");
}

TEST(AnalyticsBackup, WrittenAsStringsOfEventTextsAndReadBack)
{
    EventFileBackup backup;
    backup.e = {R"({"event_id":"a","n":"quote \" here"})", R"({"event_id":"b"})"};
    const std::string text = backup.ToJson();
    // Each event is a string inside the file's JSON and is therefore escaped once more: a quote
    // already written as \" within an event becomes \\\" in the file.
    EXPECT_EQ(text, R"({"e":["{\"event_id\":\"a\",\"n\":\"quote \\\" here\"}","{\"event_id\":\"b\"}"]})");
    const auto read = EventFileBackup::FromJson(text);
    EXPECT_EQ(read.events, backup.e);
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(read.dropped, 0u);
}

TEST(AnalyticsBackup, DamagedFilesKeepEveryEventTheyStillHold)
{
    struct Case
    {
        const char* what;
        // A std::string, because the binary case contains a zero byte and needs its length given
        // explicitly.
        std::string text;
        std::vector<std::string> events;
        std::size_t dropped;
        bool unreadable;
    };
    // An absent or null e reads as an empty backup without an error, whereas broken JSON or an e
    // of another type reports one. In the mixed case two of seven entries are strings that hold a
    // JSON object. The other five count as dropped, including {"c":3}, which is an object but not
    // a string.
    const Case cases[] = {
        {"not JSON", "{\"e\":[\"{}\"", {}, 0, true},
        {"binary", std::string("\x1f\x8b\x08\x00\xff", 5), {}, 0, true},
        {"a bare list", R"(["{}"])", {}, 0, true},
        {"e not a list", R"({"e":"{}"})", {}, 0, true},
        {"e absent", R"({"other":1})", {}, 0, false},
        {"e null", R"({"e":null})", {}, 0, false},
        {"mixed entries",
         R"({"e":["{\"a\":1}",7,null,"not json","[1]","{\"b\":2}",{"c":3}]})",
         {R"({"a":1})", R"({"b":2})"},
         5,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = EventFileBackup::FromJson(c.text);
        EXPECT_EQ(read.events, c.events);
        EXPECT_EQ(read.dropped, c.dropped);
        EXPECT_EQ(!read.error.empty(), c.unreadable);
    }
}
