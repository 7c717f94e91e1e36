#include "slot/stock/digit_pattern.h"

#include <algorithm>

namespace Vantor {

std::string FormatDigitPattern(int64_t i_value, const std::string& i_pattern)
{
    // The magnitude as digits; INT64_MIN has no positive counterpart, so go through the unsigned type.
    const uint64_t magnitude =
        i_value < 0 ? 0 - static_cast<uint64_t>(i_value) : static_cast<uint64_t>(i_value);
    const std::string digits = magnitude == 0 ? std::string() : std::to_string(magnitude);
    const auto places = static_cast<size_t>(
        std::count_if(i_pattern.begin(), i_pattern.end(), [](char c) { return c == '#' || c == '0'; }));
    std::string out;
    // Digits the pattern has no place for come before its first place.
    size_t next = 0;
    const size_t overflow = digits.size() > places ? digits.size() - places : 0;
    bool placedFirst = false;
    size_t placeIndex = 0;
    for (char c : i_pattern) {
        if (c != '#' && c != '0') {
            out += c;
            continue;
        }
        if (!placedFirst) {
            out += digits.substr(0, overflow);
            next = overflow;
            placedFirst = true;
        }
        // This place takes a digit when it is among the last digits.size() places.
        const size_t fromRight = places - placeIndex; // 1 for the last place
        ++placeIndex;
        if (fromRight <= digits.size() - overflow)
            out += digits[next++];
        else if (c == '0')
            out += '0';
    }
    if (places == 0) out += digits;
    if (i_value < 0 && magnitude != 0) out.insert(out.find_first_of("0123456789"), 1, '-');
    return out;
}

std::string FormatDigitPatternTrimmed(int64_t i_value, const std::string& i_pattern)
{
    std::string text = FormatDigitPattern(i_value, i_pattern);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace Vantor
