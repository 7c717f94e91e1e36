/*
 * Turns Unix seconds into UTC text and into the midnight of their day, independent of the server's
 * time zone.
 */
#include "common/time_text.h"

#include <cstdio>
#include <ctime>

namespace ReelvaultServer {

std::string FormatUtc(int64_t i_unixSeconds)
{
    std::time_t seconds = static_cast<std::time_t>(i_unixSeconds);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

int64_t StartOfUtcDay(int64_t i_unixSeconds)
{
    constexpr int64_t day = 86400;
    int64_t start = i_unixSeconds - i_unixSeconds % day;
    // The remainder of a negative time is negative, so the subtraction above rounds up: -1 gives
    // 0, and one day less gives the right midnight, -86400.
    return i_unixSeconds < 0 && i_unixSeconds % day != 0 ? start - day : start;
}

} // namespace ReelvaultServer
