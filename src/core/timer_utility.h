#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// The game clock: the device's UTC corrected by the offset to the maker's server measured at the last
// server time sync. Every economy timer reads it; instants are stored as whole Unix seconds, -1 = never.
// Main thread only.
class TimerUtility
{
public:
    // Date-times and spans count 100-nanosecond ticks, as the stored server times do.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    using DateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;
    using TimeSpan = Ticks;
    // Where "device UTC now" comes from; tests set their own.
    using UtcSource = std::function<DateTime()>;

    static constexpr DateTime _unixEpoch{};

    static DateTime CurrentTime();
    static int64_t CurrentTs();
    static void SetServerDateTime(DateTime i_serverTime);

    static DateTime ConvertToDateTime(int64_t i_unixTime);
    static int64_t ConvertToTimestamp(DateTime i_dateTime);
    static int64_t ConvertToTimestamp(TimeSpan i_span);

    // "1d 1h", "25h", "1h 1m", "2m 5s", "45s"; empty for a negative span.
    static std::string FormatSeconds(int64_t i_seconds, bool i_formatWithDays);

    static DateTime lastServerTime();
    static TimeSpan serverTimeUtcOffset();

    static DateTime DeviceUtcNow();
    // An empty source goes back to the system clock.
    static void SetUtcSource(UtcSource i_source);
    // Back to the state of process start: no sync yet, system clock.
    static void Reset();
};
