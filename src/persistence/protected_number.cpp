/*
 * Supplies the parts of ProtectedNumber that need no template: random keys, the log line for a
 * mistaken Equals, and number formatting. A format is one letter, in either case, with an optional
 * precision after it. The letter picks the branch, Precision reads the digits, and Fixed,
 * GroupThousands or Shortest produce the text. Unknown letters give the plain number instead of an
 * error.
 */
#include "persistence/protected_number.h"

#include "engine/debug.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

namespace Persistence::detail {
namespace {

// "F2" -> 2; a missing or unreadable precision gives the fallback.
int Precision(std::string_view i_format, int i_fallback)
{
    if (i_format.size() < 2) return i_fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(i_format.data() + 1, i_format.data() + i_format.size(), value);
    // The digits must run to the end of the format, so "F2x" gets the fallback, as does "F100".
    // The cap of 99 also keeps the output of Fixed within its buffer.
    if (error != std::errc() || end != i_format.data() + i_format.size() || value < 0 || value > 99)
        return i_fallback;
    return value;
}

// Puts a comma wherever a multiple of three digits remains before the point: "-1234567.50" becomes
// "-1,234,567.50". The sign is copied first, so that "-123" does not turn into "-,123".
std::string GroupThousands(const std::string& i_fixed)
{
    const std::size_t start = (!i_fixed.empty() && i_fixed[0] == '-') ? 1 : 0;
    std::size_t point = i_fixed.find('.');
    if (point == std::string::npos) point = i_fixed.size();
    std::string grouped = i_fixed.substr(0, start);
    for (std::size_t i = start; i < point; ++i) {
        if (i > start && (point - i) % 3 == 0) grouped += ',';
        grouped += i_fixed[i];
    }
    grouped.append(i_fixed, point, std::string::npos);
    return grouped;
}

std::string Fixed(double i_value, int i_precision)
{
    // The longest double needs a sign, 309 digits, a point and 99 decimals, 410 characters in all,
    // so nothing is cut off.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", i_precision, i_value);
    return buffer;
}

std::string Shortest(double i_value)
{
    if (std::isnan(i_value)) return "NaN";
    if (std::isinf(i_value)) return i_value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double, so
    // 0.1 stays "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, i_value);
    return std::string(buffer, result.ptr);
}

} // namespace

// Each thread seeds its own generator, so no lock is needed. A draw can be zero, above all once
// cut to 32 bits, which is why Recreate repeats until its key is not.
uint64_t DrawEncodingKey()
{
    thread_local std::mt19937_64 source{std::random_device{}()};
    return source();
}

void ReportPlainEquals()
{
    Engine::Debug::LogError(
        "Trying to compare ProtectedValue with a basic type value via Equals. This will fail even "
        "if the values are identical.");
}

std::string FormatInteger(int64_t i_value, std::string_view i_format)
{
    if (i_format.empty()) return std::to_string(i_value);
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(i_format[0])));
    switch (kind) {
    case 'D': {
        // Adding 1 before negating keeps the smallest int64_t from overflowing; the unsigned 1
        // afterwards restores the magnitude, 9223372036854775808.
        std::string digits =
            std::to_string(i_value < 0 ? -(i_value + 1) + 1ull : static_cast<uint64_t>(i_value));
        const auto width = static_cast<std::size_t>(Precision(i_format, 0));
        // Zeros are counted without the sign, which goes in last: -42 under "D5" gives "-00042".
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        if (i_value < 0) digits.insert(digits.begin(), '-');
        return digits;
    }
    case 'X': {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(i_value), 16);
        std::string digits(buffer, result.ptr);
        // to_chars writes lower-case hex, so the letter's own case decides: 255 is "00FF" under
        // "X4" and "00ff" under "x4".
        if (i_format[0] == 'X')
            for (char& c : digits)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto width = static_cast<std::size_t>(Precision(i_format, 0));
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        return digits;
    }
    case 'F':
        return Fixed(static_cast<double>(i_value), Precision(i_format, 2));
    case 'N':
        return GroupThousands(Fixed(static_cast<double>(i_value), Precision(i_format, 2)));
    default:
        return std::to_string(i_value);
    }
}

std::string FormatDouble(double i_value, std::string_view i_format)
{
    // NaN and the infinities skip the format, so GroupThousands never puts commas into a word.
    if (i_format.empty() || !std::isfinite(i_value)) return Shortest(i_value);
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(i_format[0])));
    switch (kind) {
    case 'F':
        return Fixed(i_value, Precision(i_format, 2));
    case 'N':
        return GroupThousands(Fixed(i_value, Precision(i_format, 2)));
    default:
        return Shortest(i_value);
    }
}

} // namespace Persistence::detail
