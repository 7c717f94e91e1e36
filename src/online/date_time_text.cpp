/*
 * Parses a date with optional time, fraction and offset into a UTC date-time. ParseDateTimeText
 * trims the text, then moves one position through it with Digits and Expect, which advance only on
 * a match. Date and time ranges are checked after the whole text has been read, and a failed check
 * gives no value.
 */
#include "online/date_time_text.h"

#include <cctype>
#include <chrono>

namespace Online {
namespace {

// Reads exactly i_digits decimal digits at io_at.
bool Digits(std::string_view i_text, std::size_t& io_at, int i_digits, int& o_value)
{
    if (io_at + static_cast<std::size_t>(i_digits) > i_text.size()) return false;
    o_value = 0;
    for (int i = 0; i < i_digits; ++i) {
        const char c = i_text[io_at + static_cast<std::size_t>(i)];
        // isdigit is undefined for negative char values, hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        o_value = o_value * 10 + (c - '0');
    }
    io_at += static_cast<std::size_t>(i_digits);
    return true;
}

bool Expect(std::string_view i_text, std::size_t& io_at, char i_c)
{
    if (io_at >= i_text.size() || i_text[io_at] != i_c) return false;
    ++io_at;
    return true;
}

} // namespace

std::optional<TimerUtility::DateTime> ParseDateTimeText(std::string_view i_text)
{
    using namespace std::chrono;
    while (!i_text.empty() && std::isspace(static_cast<unsigned char>(i_text.front())))
        i_text.remove_prefix(1);
    while (!i_text.empty() && std::isspace(static_cast<unsigned char>(i_text.back())))
        i_text.remove_suffix(1);

    std::size_t at = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!Digits(i_text, at, 4, y) || !Expect(i_text, at, '-') || !Digits(i_text, at, 2, mo) ||
        !Expect(i_text, at, '-') || !Digits(i_text, at, 2, d))
        return std::nullopt;
    // A date alone means midnight, and seconds may be left out.
    if (at < i_text.size()) {
        if (i_text[at] != 'T' && i_text[at] != 't' && i_text[at] != ' ') return std::nullopt;
        ++at;
        if (!Digits(i_text, at, 2, h) || !Expect(i_text, at, ':') || !Digits(i_text, at, 2, mi))
            return std::nullopt;
        if (at < i_text.size() && i_text[at] == ':' && !(++at, Digits(i_text, at, 2, s))) return std::nullopt;
    }
    int64_t fractionTicks = 0;
    if (at < i_text.size() && (i_text[at] == '.' || i_text[at] == ',')) {
        ++at;
        int64_t scale = 1'000'000;
        bool any = false;
        while (at < i_text.size() && std::isdigit(static_cast<unsigned char>(i_text[at]))) {
            // Ticks are 100 ns, so the first digit is worth 1,000,000: .25 gives 2,000,000 +
            // 500,000. After seven digits scale is 0 and further digits add nothing.
            fractionTicks += (i_text[at] - '0') * scale;
            scale /= 10;
            ++at;
            any = true;
        }
        if (!any) return std::nullopt;
    }
    int offsetMinutes = 0;
    if (at < i_text.size()) {
        const char sign = i_text[at];
        // Z must be the last character; otherwise the position stays here and the end check below
        // rejects the text.
        if ((sign == 'Z' || sign == 'z') && at + 1 == i_text.size()) {
            ++at;
        } else if (sign == '+' || sign == '-') {
            ++at;
            int oh = 0, om = 0;
            if (!Digits(i_text, at, 2, oh)) return std::nullopt;
            // The colon and the minutes are optional: +05:30, +0530 and +05 are all read, and
            // -05:30 gives -330 minutes.
            if (at < i_text.size() && i_text[at] == ':') ++at;
            if (at < i_text.size() && !Digits(i_text, at, 2, om)) return std::nullopt;
            if (oh > 23 || om > 59) return std::nullopt;
            offsetMinutes = (sign == '-' ? -1 : 1) * (oh * 60 + om);
        }
    }
    if (at != i_text.size()) return std::nullopt;
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;

    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Rejects days the month does not have, such as 30 February.
    if (!date.ok()) return std::nullopt;
    const auto midnight = time_point_cast<TimerUtility::Ticks>(sys_days{date});
    // The offset is subtracted to reach UTC: 12:00+02:00 gives 10:00. Text without an offset
    // counts as UTC.
    return midnight + hours{h} + minutes{mi} + seconds{s} + TimerUtility::Ticks{fractionTicks} -
           minutes{offsetMinutes};
}

} // namespace Online
