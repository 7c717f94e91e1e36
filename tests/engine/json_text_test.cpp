// The one JSON reader of the game: limits that hold before anything deep is built, errors as values.
#include "engine/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using Engine::JsonLimits;
using Engine::JsonTextError;
using Engine::ParseJsonText;
using Kind = JsonTextError::Kind;

namespace {

// Gives i_depth opening brackets and then as many closing ones, so Nested(2) is "[[]]": valid JSON
// whose innermost array lies exactly i_depth levels down.
std::string Nested(std::size_t i_depth)
{
    return std::string(i_depth, '[') + std::string(i_depth, ']');
}

TEST(JsonText, NestingUpToTheLimitReadsAndOneLevelMoreIsRefused)
{
    const auto atLimit = ParseJsonText(Nested(JsonLimits::defaultMaxDepth));
    ASSERT_TRUE(atLimit.ok()) << atLimit.error.message;
    EXPECT_TRUE(atLimit.value.is_array());

    // The expected message spells out 64, so this test and the 65 brackets written out in the next
    // one must follow if defaultMaxDepth changes.
    const auto over = ParseJsonText(Nested(JsonLimits::defaultMaxDepth + 1));
    EXPECT_EQ(over.error.kind, Kind::TooDeep);
    EXPECT_EQ(over.error.message, "nests more than 64 arrays and objects");
    EXPECT_TRUE(over.value.is_discarded());

    // Objects count as arrays do, and a caller may set its own limit.
    const auto objects = ParseJsonText<nlohmann::json>(R"({"a":{"b":[1]}})", {.maxDepth = 2});
    // Two objects and the array make three levels against a limit of 2. The next text has a plain
    // 1 in the array's place, and scalars add no level.
    EXPECT_EQ(objects.error.kind, Kind::TooDeep);
    EXPECT_TRUE(ParseJsonText<nlohmann::json>(R"({"a":{"b":1}})", {.maxDepth = 2}).ok());
}

TEST(JsonText, TheDepthLimitStopsTheReadWhereItIsPassed)
{
    // Nothing past the level too deep is read: the broken rest and a million more levels make no difference.
    const std::string brokenAfter = std::string(65, '[') + "this is not JSON";
    // The 65th bracket passes the default limit of 64. Reading on to the "t" would give Malformed
    // instead, so the kind shows where the reader stopped.
    EXPECT_EQ(ParseJsonText(brokenAfter).error.kind, Kind::TooDeep);
    // This text is 2,000,000 bytes long. The byte limit is raised to 4,194,304 so that size cannot
    // be what refuses it.
    const auto million = ParseJsonText(Nested(1000000), {.maxBytes = 4u << 20});
    EXPECT_EQ(million.error.kind, Kind::TooDeep);
    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += R"({"a":)";
    // Each opening is 5 bytes, so the text is 600,001 bytes and has to fit the default byte limit
    // for the depth to be what is reported.
    EXPECT_EQ(ParseJsonText<nlohmann::json>(objects + "1" + std::string(100000, '}')).error.kind,
              Kind::TooDeep);
}

TEST(JsonText, TextsPastTheSizeLimitAreRefusedUnread)
{
    // Six bytes open the object and its string, 90 fill it and two close it. The limit is
    // inclusive: 98 bytes pass at 98 and fail at 97.
    const std::string text = R"({"a":")" + std::string(90, 'x') + R"("})"; // 98 bytes
    ASSERT_EQ(text.size(), 98u);
    EXPECT_TRUE(ParseJsonText(text, {.maxBytes = 98}).ok());
    const auto over = ParseJsonText(text, {.maxBytes = 97});
    EXPECT_EQ(over.error.kind, Kind::TooLarge);
    EXPECT_EQ(over.error.message, "larger than 97 bytes");
    // These 200 brackets are also too deep and never closed. TooLarge must win, which shows that
    // the size is checked before any parsing.
    EXPECT_EQ(ParseJsonText(std::string(200, '['), {.maxBytes = 100}).error.kind, Kind::TooLarge);
}

TEST(JsonText, BrokenTextsSayWhereTheyBreakWithoutQuotingThem)
{
    struct Case
    {
        std::string text;
        const char* message;
    };
    // Byte positions count from 1: in "[1,]" the stray bracket is byte 4, and the \x01 after the
    // 23 bytes of the last text is byte 24. A text that merely ends too early gets no position.
    // Messages are compared whole, so no part of the text can slip into them.
    const Case cases[] = {
        {"", "not JSON (empty)"},
        {"{", "not JSON (cut short)"},
        {"[1,]", "not JSON (broken at byte 4)"},
        {R"({"a":1} x)", "not JSON (broken at byte 9)"},
        {"1e400", "not JSON (broken at byte 5)"},
        {"\"\xff\"", "not JSON (broken at byte 2)"},
        {R"({"deviceSecret":"s3cr3t)", "not JSON (cut short)"},
        {R"({"deviceSecret":"s3cr3t)"
         "\x01\"}",
         "not JSON (broken at byte 24)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseJsonText(c.text);
        EXPECT_EQ(parsed.error.kind, Kind::Malformed);
        EXPECT_EQ(parsed.error.message, c.message);
        // A failed read leaves nlohmann's discarded value, which differs from a JSON null that was
        // really read.
        EXPECT_TRUE(parsed.value.is_discarded());
    }
}

TEST(JsonText, AKeyTwiceInAnyObjectIsRefusedAndNamedWithItsPlace)
{
    const auto top = ParseJsonText(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(top.error.kind, Kind::DuplicateKey);
    EXPECT_EQ(top.error.message, R"(key "a" appears twice)");
    // The place is a path to the object holding the repeated key, with array indexes from 0. At
    // the top level, as above, no place is added.
    EXPECT_EQ(ParseJsonText<nlohmann::json>(R"({"spins":[{},{"paid":{"c":1,"c":1}}]})").error.message,
              R"(key "c" appears twice in spins[1].paid)");

    // Large objects keep their order and are checked as well.
    std::string keys = "{";
    // Keys run from k199 down to k0 with values 0 to 199, so declared order is the reverse of the
    // counting and "k0" holds 199. The closing brace is left off so that a repeated k150 can be
    // appended below.
    for (int i = 0; i < 200; ++i)
        keys += (i ? ",\"k" : "\"k") + std::to_string(199 - i) + "\":" + std::to_string(i);
    const auto large = ParseJsonText(keys + "}");
    ASSERT_TRUE(large.ok()) << large.error.message;
    EXPECT_EQ(large.value.size(), 200u);
    EXPECT_EQ(large.value.begin().key(), "k199");
    EXPECT_EQ(large.value["k0"], 199);
    EXPECT_EQ(ParseJsonText(keys + ",\"k150\":1}").error.kind, Kind::DuplicateKey);
}

TEST(JsonText, ValuesReadAsNlohmannReadsThem)
{
    const std::string text =
        R"({"z":[1,-2,18446744073709551615,1.5,"t\u00e9",true,null,{}],"a":{"n":[[]]},"m":-0.0})";
    const auto ordered = ParseJsonText(text);
    ASSERT_TRUE(ordered.ok()) << ordered.error.message;
    EXPECT_EQ(ordered.value, nlohmann::ordered_json::parse(text));
    // Equality takes -0.0 for 0.0 and 1 for 1.0. The dumps also differ when a sign or a number's
    // type is lost.
    EXPECT_EQ(ordered.value.dump(), nlohmann::ordered_json::parse(text).dump()) << "declared order kept";
    const auto plain = ParseJsonText<nlohmann::json>(text);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.value, nlohmann::json::parse(text));
    EXPECT_TRUE(ParseJsonText("  7 ").value.is_number_unsigned());
}

TEST(JsonText, WholeNumbersConvertOnlyWhenTheTypeHoldsThem)
{
    using Engine::WholeNumber;
    // Parses with nlohmann itself, so each text arrives in the type it picks: signed, unsigned, or
    // double when there is a fraction, an exponent or a value past 64 bits.
    const auto number = [](const char* i_text) { return nlohmann::json::parse(i_text); };
    EXPECT_EQ(WholeNumber<int>(number("2147483647")), 2147483647);
    EXPECT_EQ(WholeNumber<int>(number("-2147483648")), std::numeric_limits<int>::min());
    EXPECT_EQ(WholeNumber<int>(number("12.0")), 12);
    EXPECT_EQ(WholeNumber<int64_t>(number("-9223372036854775808")), std::numeric_limits<int64_t>::min());
    // The lowest int64_t is a power of two and therefore exact as a double, so the lower bound is
    // inclusive for doubles too.
    EXPECT_EQ(WholeNumber<int64_t>(number("-9223372036854775808.0")), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(WholeNumber<uint64_t>(number("18446744073709551615")), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(WholeNumber<uint32_t>(number("-0.0")), 0u);
    for (const char* text :
         {"2147483648", "-2147483649", "1e21", "-1e21", "2147483648.0", "1.5", "\"1\"", "true", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WholeNumber<int>(number(text)));
    }
    // The doubles just past 64 bits: max() rounds up to them, so a cast would be undefined.
    EXPECT_FALSE(WholeNumber<int64_t>(number("9223372036854775808.0")));
    // Without the ".0" this is held as an unsigned integer. Converted to int64_t unchecked, it
    // would wrap to a negative number.
    EXPECT_FALSE(WholeNumber<int64_t>(number("9223372036854775808")));
    EXPECT_FALSE(WholeNumber<uint64_t>(number("18446744073709551616.0")));
    EXPECT_FALSE(WholeNumber<uint64_t>(number("-1")));
    EXPECT_FALSE(WholeNumber<uint32_t>(number("-1.0")));

    using Engine::FiniteNumber;
    EXPECT_EQ(FiniteNumber<double>(number("1e300")), 1e300);
    EXPECT_FALSE(FiniteNumber<float>(number("1e300")));
    EXPECT_EQ(FiniteNumber<float>(number("-3e38")), -3e38f);
    // JSON has no spelling for NaN, so the value is built directly instead of parsed.
    EXPECT_FALSE(FiniteNumber<double>(nlohmann::json(std::nan(""))));
    EXPECT_FALSE(FiniteNumber<double>(number("\"1\"")));
}

} // namespace
