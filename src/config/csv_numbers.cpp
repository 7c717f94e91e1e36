/*
 * Turns cell text into range-checked numbers and words the reason when a cell is refused. Both row
 * readers go through one template, which looks up the column, parses the whole cell, checks the
 * range and only then writes the output.
 */
#include "config/csv_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace SheetNumbers {

namespace {

// Strips one plus at most: "+5" becomes "5", while "+-5" keeps its plus so that parsing refuses
// it.
std::string_view Unpadded(std::string_view i_text)
{
    while (!i_text.empty() && (i_text.front() == ' ' || i_text.front() == '\t'))
        i_text.remove_prefix(1);
    while (!i_text.empty() && (i_text.back() == ' ' || i_text.back() == '\t'))
        i_text.remove_suffix(1);
    // from_chars takes a minus but no plus.
    if (i_text.size() > 1 && i_text.front() == '+' && i_text[1] != '-') i_text.remove_prefix(1);
    return i_text;
}

template <class T> std::optional<T> Parse(std::string_view i_text)
{
    i_text = Unpadded(i_text);
    T value{};
    const auto [end, error] = std::from_chars(i_text.data(), i_text.data() + i_text.size(), value);
    // The end check refuses leftovers, such as "12abc", or "1.5" read as a whole number. A number
    // too large for T arrives here as an error code.
    if (i_text.empty() || error != std::errc() || end != i_text.data() + i_text.size()) return std::nullopt;
    // from_chars accepts "inf" and "nan". A NaN would also pass the range test in Read, since both
    // of its comparisons are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Shown(double i_value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", i_value);
    return text;
}

std::string Place(std::string_view i_where, const std::string& i_column)
{
    return std::string(i_where) + ", column \"" + i_column + "\": ";
}

template <class Value, class Parsed>
bool Read(const CSVData& i_row, std::string_view i_where, const std::string& i_column, Parsed i_min,
          Parsed i_max, const char* i_kind, Value& o_value, std::string* o_error)
{
    // On success o_error is left as it was, so callers must go by the returned bool.
    const auto fail = [&](const std::string& i_why) {
        if (o_error) *o_error = Place(i_where, i_column) + i_why;
        return false;
    };
    const std::optional<std::string> cell = i_row.GetData(i_column);
    // Only an absent column is "missing"; an empty cell goes on to fail as not a number.
    if (!cell) return fail("missing");
    const std::optional<Parsed> value = Parse<Parsed>(*cell);
    if (!value) return fail("\"" + *cell + "\" is not " + i_kind);
    if (*value < i_min || *value > i_max)
        return fail("\"" + *cell + "\" " +
                    RangeProblem(static_cast<double>(*value), static_cast<double>(i_min),
                                 static_cast<double>(i_max)));
    // The range was checked in the parsed type, so 3000000000 is refused before this cast could
    // narrow it to an int.
    o_value = static_cast<Value>(*value);
    return true;
}

} // namespace

std::optional<int64_t> ParseWhole(std::string_view i_text)
{
    return Parse<int64_t>(i_text);
}

std::optional<double> ParseDecimal(std::string_view i_text)
{
    return Parse<double>(i_text);
}

// With 0 to 1000 allowed, -5 gives "is negative (allowed: 0 to 1000)"; with -3 to 3 it gives "is
// below -3 (allowed: -3 to 3)".
std::string RangeProblem(double i_value, double i_min, double i_max)
{
    if (i_value >= i_min && i_value <= i_max) return {};
    const std::string allowed = "(allowed: " + Shown(i_min) + " to " + Shown(i_max) + ")";
    if (i_value < 0 && i_min >= 0) return "is negative " + allowed;
    return (i_value < i_min ? "is below " + Shown(i_min) : "is above " + Shown(i_max)) + " " + allowed;
}

bool ReadInt(const CSVData& i_row, std::string_view i_where, const std::string& i_column, int64_t i_min,
             int64_t i_max, int& o_value, std::string* o_error)
{
    // The range is the caller's, but never wider than the int it is read into.
    const int64_t min = std::max<int64_t>(i_min, INT32_MIN);
    // A caller's maximum of 5000000000 becomes 2147483647, and the message then shows that bound.
    const int64_t max = std::min<int64_t>(i_max, INT32_MAX);
    return Read(i_row, i_where, i_column, min, max, "a whole number", o_value, o_error);
}

// The bounds are rounded to float like the cell, so "0.1" passes a maximum of 0.1; the float
// nearest 0.1 is slightly above the double.
bool ReadDecimal(const CSVData& i_row, std::string_view i_where, const std::string& i_column, double i_min,
                 double i_max, float& o_value, std::string* o_error)
{
    // Read as a float itself: through a double, a decimal could round twice and differ in its last bit.
    return Read(i_row, i_where, i_column, static_cast<float>(i_min), static_cast<float>(i_max), "a number",
                o_value, o_error);
}

} // namespace SheetNumbers
