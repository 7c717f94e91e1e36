#pragma once

#include <cstdint>
#include <string>

namespace Vantor {

// A number laid into a digit pattern such as "# ### ### ### ###": the digits fill the '#' and '0' places
// from the right, a '0' place with no digit left shows 0, a '#' place shows nothing, and every other
// character is copied as it stands (so a small number keeps the pattern's leading separators). Digits
// beyond the pattern's places go in front. A negative number has its minus before its first digit.
std::string FormatDigitPattern(int64_t i_value, const std::string& i_pattern);

// The same without the separators left in front of the first digit, as a label shows it.
std::string FormatDigitPatternTrimmed(int64_t i_value, const std::string& i_pattern);

} // namespace Vantor
