/*
 * Checks a dictionary that keeps each value under a primary key and can also reach it through a
 * linked secondary key. The value is stored once, in primaryDictionary, while secondaryKeyLink
 * only leads from a secondary key to a primary one. From this follow the cases tested here: writes
 * seen through both keys, links that move, and links whose target is gone. The last test covers
 * keys of one type, where the order of the search decides which value is found.
 */
#include "core/secondary_key_dictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Quillfen::InvalidOperationException;
using Quillfen::KeyNotFoundException;
using Quillfen::SecondaryKeyDictionary;

namespace {

using TwoKeys = SecondaryKeyDictionary<int, std::string, double>;
using OneKey = SecondaryKeyDictionary<std::string, double>;

// A thrown exception of type E whose message is exactly i_message.
template <typename E>
void ExpectThrowsWith(const std::function<void()>& i_action, const std::string& i_message)
{
    // Reaching ADD_FAILURE means that nothing was thrown. An exception of an unrelated type is not
    // caught here and fails the test through the framework.
    try {
        i_action();
        ADD_FAILURE() << "expected \"" << i_message << "\"";
    } catch (const E& i_error) {
        EXPECT_EQ(std::string(i_error.what()), i_message);
    }
}

// Primary key 1 holds 1.5 and is linked to "one"; primary key 2 holds 2.5 and has no secondary
// key.
TwoKeys Sample()
{
    TwoKeys dict;
    dict.Add(1, 1.5, "one");
    dict.Add(2, 2.5);
    return dict;
}

} // namespace

// Code that catches the standard exception types catches these as well.
static_assert(std::is_base_of_v<std::out_of_range, KeyNotFoundException>);
static_assert(std::is_base_of_v<std::logic_error, InvalidOperationException>);

TEST(SecondaryKeyDictionary, LooksUpByPrimarySecondaryOrEither)
{
    TwoKeys dict = Sample();
    EXPECT_EQ(dict[1], 1.5);
    EXPECT_EQ(dict.GetValueFromPrimary(2), 2.5);
    EXPECT_EQ(dict[std::string("one")], 1.5);
    EXPECT_EQ(dict.GetValueFromSecondary("one"), 1.5);
    // The two keys disagree on purpose: 2 leads to 2.5 and "one" to 1.5, so the result shows which
    // was tried first.
    EXPECT_EQ(dict(2, "one"), 2.5) << "a present primary key wins";
    EXPECT_EQ(dict.GetValueFromEither(9, "one"), 1.5) << "else the linked secondary key";

    dict[std::string("one")] = 4.0;
    EXPECT_EQ(dict[1], 4.0) << "both keys reach the same stored value";

    EXPECT_TRUE(dict.ContainsKey(2));
    EXPECT_TRUE(dict.ContainsKey(std::string("one")));
    EXPECT_FALSE(dict.ContainsPrimaryKey(3));
    EXPECT_FALSE(dict.ContainsSecondaryKey("two"));
}

TEST(SecondaryKeyDictionary, ReportsMissingKeysAndDuplicatePrimaryKeys)
{
    TwoKeys dict = Sample();
    // Reading through a const reference picks the const lookups, which have to throw because they
    // cannot insert a missing entry.
    const TwoKeys& view = dict;
    ExpectThrowsWith<KeyNotFoundException>([&] { (void)view[3]; }, "primary key not found");
    ExpectThrowsWith<KeyNotFoundException>([&] { (void)view.GetValueFromSecondary("two"); },
                                           "Secondary not found");
    ExpectThrowsWith<KeyNotFoundException>([&] { (void)view(3, "two"); }, "Key not found");
    ExpectThrowsWith<InvalidOperationException>([&] { dict.Add(1, 9.0); }, "Primary key already exist");
    // A link needs an existing primary key, and a refused link must leave nothing behind.
    EXPECT_THROW(dict.LinkSecondaryKey(3, "three"), InvalidOperationException);
    EXPECT_FALSE(dict.ContainsSecondaryKey("three"));

    // A failed Add links nothing and keeps the old value.
    EXPECT_THROW(dict.Add(1, 9.0, "uno"), InvalidOperationException);
    EXPECT_FALSE(dict.ContainsSecondaryKey("uno"));
    EXPECT_EQ(dict[1], 1.5);
}

TEST(SecondaryKeyDictionary, RelinkingASecondaryKeyMovesItToTheNewPrimaryKey)
{
    TwoKeys dict = Sample();
    // "one" led to 1 and now leads to 2. The link is replaced, not added, so the count of links
    // stays at 1.
    dict.LinkSecondaryKey(2, "one");
    EXPECT_EQ(dict[std::string("one")], 2.5);
    EXPECT_EQ(dict.secondaryKeyLink.size(), 1u);
    EXPECT_EQ(dict[1], 1.5) << "the old primary entry stays";
}

TEST(SecondaryKeyDictionary, LinkToARemovedPrimaryKeyReadsAsAbsent)
{
    TwoKeys dict = Sample();
    // Erasing from the map directly leaves the link from "one" to 1 in place. A check for the
    // secondary key therefore has to follow the link to its value; finding the link is not enough.
    dict.primaryDictionary.erase(1);
    EXPECT_FALSE(dict.ContainsSecondaryKey("one"));
    EXPECT_FALSE(dict.ContainsKey(std::string("one")));
    // The message is the one for a primary key, because the link is found and only its target is
    // missing.
    ExpectThrowsWith<KeyNotFoundException>([&] { (void)dict.GetValueFromSecondary("one"); },
                                           "primary key not found");
}

TEST(SecondaryKeyDictionary, SameKeyTypeTriesPrimaryThenSecondary)
{
    OneKey dict;
    dict.Add("a", 1.0, "b");
    dict.Add("c", 3.0, "d");
    EXPECT_EQ(dict["a"], 1.0);
    EXPECT_EQ(dict["b"], 1.0);
    EXPECT_EQ(dict.GetValueFromEither("d"), 3.0);

    // "b" is already a secondary key for "a". Adding it as a primary key is still allowed, since
    // only an equal primary key counts as a duplicate.
    dict.Add("b", 2.0);
    EXPECT_EQ(dict["b"], 2.0) << "a primary key shadows an equal secondary key";

    EXPECT_TRUE(dict.ContainsKey("d"));
    EXPECT_FALSE(dict.ContainsKey("x"));
    ExpectThrowsWith<KeyNotFoundException>([&] { (void)dict["x"]; }, "Key not found");
    ExpectThrowsWith<InvalidOperationException>([&] { dict.Add("a", 0.0); }, "Primary key already exist");

    SecondaryKeyDictionary<int, int, double> sameTypes;
    sameTypes.Add(1, 1.0, 10);
    EXPECT_EQ(sameTypes[1], 1.0);
    EXPECT_EQ(sameTypes.GetValueFromSecondary(10), 1.0);
    EXPECT_TRUE(sameTypes.ContainsKey(1));
    EXPECT_FALSE(sameTypes.ContainsKey(10)) << "with equal types ContainsKey means the primary key";
}
