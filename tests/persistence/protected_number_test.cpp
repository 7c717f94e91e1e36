/*
 * Checks number types that act like a plain int, long or double while their memory does not show
 * the value. A typed suite runs the same cases for all three types; the tests after it cover what
 * depends on the type, such as integer wrap, formats and NaN. Two kinds of equality must be kept
 * apart: the == operator compares the held values, while Equals also needs the same encoding,
 * which copies share and separately built objects do not.
 */
#include "persistence/protected_number.h"

#include "engine/debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <unordered_set>

namespace {

// Has to stay in step with the message that Equals logs, or the count at the end of
// EqualsOnlyForCopies fails.
constexpr const char* plainEqualsError = "Trying to compare ProtectedValue with a basic type value via "
                                         "Equals. This will fail even if the values are identical.";

// True when the object's bytes contain the plain value's bytes anywhere.
template <class P, class T> bool HoldsPlainBytes(const P& i_number, T i_value)
{
    unsigned char object[sizeof(P)];
    std::memcpy(object, &i_number, sizeof(P));
    // Moves on by one byte at a time, so a plain value is found at unaligned offsets too. With an
    // 8-byte value and an object of, say, 24 bytes, offsets 0 to 16 are tried.
    for (std::size_t at = 0; at + sizeof(T) <= sizeof(P); ++at)
        if (std::memcmp(object + at, &i_value, sizeof(T)) == 0) return true;
    return false;
}

template <class P> class ProtectedFamily : public ::testing::Test
{
};
using Members = ::testing::Types<ProtectedInt, ProtectedLong, ProtectedDouble>;
TYPED_TEST_SUITE(ProtectedFamily, Members);

} // namespace

TYPED_TEST(ProtectedFamily, BehavesLikeTheHeldNumber)
{
    using P = TypeParam;
    const P five(5);
    EXPECT_EQ(five.Get(), 5);
    EXPECT_EQ(static_cast<decltype(five.Get())>(five), 5);
    EXPECT_EQ(five.ToString(), "5");
    EXPECT_EQ(P().Get(), 0);
    EXPECT_EQ((P(2) + P(3)).Get(), 5);
    EXPECT_EQ((P(2) - P(3)).Get(), -1);
    P assigned = 9; // from the plain type
    EXPECT_EQ(assigned.Get(), 9);
    assigned.Recreate(-4);
    EXPECT_EQ(assigned.Get(), -4);

    // Ordered by value, negative ones included.
    const P values[] = {P(-7), P(-1), P(0), P(3), P(12)};
    // The array is ascending and has no duplicates, so comparing the indexes gives the expected
    // answer for each pair, in both orders and for a value against itself.
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t j = 0; j < 5; ++j) {
            EXPECT_EQ(values[i] < values[j], i < j);
            EXPECT_EQ(values[i] > values[j], i > j);
            EXPECT_EQ(values[i] <= values[j], i <= j);
            EXPECT_EQ(values[i] >= values[j], i >= j);
            EXPECT_EQ(values[i] == values[j], i == j);
            EXPECT_EQ(values[i] != values[j], i != j);
        }
    }
    EXPECT_EQ(P(3).CompareTo(4), -1);
    EXPECT_EQ(P(3).CompareTo(3), 0);
    EXPECT_EQ(P(-3).CompareTo(-4), 1);
}

TYPED_TEST(ProtectedFamily, EqualsOnlyForCopies)
{
    using P = TypeParam;
    // Captured lines are shared by the tests, so they are cleared here for the count at the end to
    // start from zero.
    Engine::Debug::SetConsoleOutput(false);
    Engine::Debug::ClearCaptured();
    const P a(7);
    const P b(7);
    const P copy = a;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.Equals(b)) << "built separately";
    EXPECT_TRUE(copy.Equals(a));
    EXPECT_EQ(copy.GetHashCode(), a.GetHashCode());
    // Reencoded keeps the value and changes the encoding, so Equals fails where == still holds.
    EXPECT_FALSE(P::Reencoded(a).Equals(a));
    EXPECT_TRUE(P::Reencoded(a) == a);
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_FALSE(a.Equals(std::string("7")));
    EXPECT_FALSE(Engine::Debug::HasLine(plainEqualsError)) << "other types fail quietly";

    // Only an argument of the held plain type logs the error; the null pointer and the string
    // above merely return false.
    EXPECT_FALSE(a.Equals(static_cast<decltype(a.Get())>(7)));
    EXPECT_EQ(Engine::Debug::CountLines(plainEqualsError), 1u);
}

TYPED_TEST(ProtectedFamily, NeverHoldsThePlainValueAndReencodesEachResult)
{
    using P = TypeParam;
    using T = decltype(P().Get());
    // Each of the 200 rounds adds two hashes, at most 400 in all; the limit of 390 leaves room for
    // a few chance collisions. Adding P(0) leaves the value alone, so a new hash there comes from
    // the new encoding.
    std::unordered_set<std::size_t> hashes;
    for (int i = 0; i < 200; ++i) {
        const P number(static_cast<T>(123456789));
        EXPECT_FALSE(HoldsPlainBytes(number, static_cast<T>(123456789)));
        hashes.insert(number.GetHashCode());
        hashes.insert((number + P(0)).GetHashCode());
    }
    EXPECT_GT(hashes.size(), 390u) << "every construction and sum draws a fresh encoding";
}

TEST(ProtectedNumbers, SetKeepsTheEncoding)
{
    ProtectedInt number(4);
    const ProtectedInt before = number;
    // Encode(4) serves as a fingerprint of the encoding: if Set drew a new one, the same input
    // would be expected to encode differently afterwards.
    const int32_t encodedFour = number.Encode(4);
    number.Set(11);
    EXPECT_EQ(number.Get(), 11);
    EXPECT_EQ(number.Encode(4), encodedFour) << "same encoding after Set";
    EXPECT_EQ(number.Decode(number.Encode(-99)), -99);
    EXPECT_FALSE(number.Equals(before));

    ProtectedDouble fraction;
    fraction.Set(0.25);
    EXPECT_EQ(fraction.Get(), 0.25);
    EXPECT_EQ(fraction.ToString(), "0.25");
}

TEST(ProtectedNumbers, EdgeValuesAndFormats)
{
    EXPECT_EQ(ProtectedLong(std::numeric_limits<int64_t>::min()).Get(), std::numeric_limits<int64_t>::min());
    // 2147483647 + 1 must come out as -2147483648.
    EXPECT_EQ((ProtectedInt(std::numeric_limits<int32_t>::max()) + ProtectedInt(1)).Get(),
              std::numeric_limits<int32_t>::min())
        << "wraps like unchecked integer arithmetic";
    EXPECT_EQ(ProtectedLong(1709294400).ToString(), "1709294400");
    EXPECT_EQ(ProtectedLong(-1).ToString(), "-1");
    EXPECT_EQ(ProtectedInt(42).ToString("D5"), "00042");
    // The width counts digits and not the sign, so D4 turns -42 into five characters.
    EXPECT_EQ(ProtectedInt(-42).ToString("D4"), "-0042");
    EXPECT_EQ(ProtectedInt(255).ToString("X4"), "00FF");
    EXPECT_EQ(ProtectedLong(1234567).ToString("N0"), "1,234,567");
    EXPECT_EQ(ProtectedDouble(-1234.5).ToString("N2"), "-1,234.50");
    EXPECT_EQ(ProtectedDouble(3.14159).ToString("F2"), "3.14");
    EXPECT_EQ(ProtectedDouble(5).ToString(), "5");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // CompareTo puts NaN below the other numbers and treats it as equal to itself, which gives
    // sorting a consistent order; the plain double operators return false for all three of <, ==
    // and >.
    EXPECT_EQ(ProtectedDouble(nan).CompareTo(1.0), -1);
    EXPECT_EQ(ProtectedDouble(nan).CompareTo(nan), 0);
    EXPECT_EQ(ProtectedDouble(1.0).CompareTo(nan), 1);
}
