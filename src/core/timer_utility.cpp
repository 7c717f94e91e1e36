/*
 * Keeps a clock that follows the server by storing only the difference between the device's UTC
 * and the last server time. SetServerDateTime() measures that difference and CurrentTime() takes
 * it off the device clock again; until the first sync it is zero and the device clock counts as
 * is. All of it lives in one shared state object, which Reset() replaces as a whole.
 */
#include "core/timer_utility.h"

namespace {

struct ClockState
{
    TimerUtility::DateTime lastServerTime{};
    TimerUtility::TimeSpan serverTimeUtcOffset{0};
    TimerUtility::UtcSource utcSource;
};

ClockState& State()
{
    // Built on the first call, so the clock also works for code that runs during static
    // initialization.
    static ClockState state;
    return state;
}

} // namespace

TimerUtility::DateTime TimerUtility::DeviceUtcNow()
{
    if (State().utcSource) return State().utcSource();
    return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now());
}

void TimerUtility::SetUtcSource(UtcSource i_source)
{
    // The stored offset stays as it was measured against the previous source until the next sync
    // or Reset().
    State().utcSource = std::move(i_source);
}

void TimerUtility::Reset()
{
    State() = ClockState{};
}

TimerUtility::DateTime TimerUtility::CurrentTime()
{
    return DeviceUtcNow() - State().serverTimeUtcOffset;
}

int64_t TimerUtility::CurrentTs()
{
    return ConvertToTimestamp(CurrentTime());
}

void TimerUtility::SetServerDateTime(DateTime i_serverTime)
{
    State().lastServerTime = i_serverTime;
    // Positive when the device runs ahead: device 12:00:10 and server 12:00:00 store +10 s, which
    // CurrentTime() subtracts.
    State().serverTimeUtcOffset = DeviceUtcNow() - i_serverTime;
}

TimerUtility::DateTime TimerUtility::ConvertToDateTime(int64_t i_unixTime)
{
    return _unixEpoch + std::chrono::seconds(i_unixTime);
}

int64_t TimerUtility::ConvertToTimestamp(DateTime i_dateTime)
{
    return ConvertToTimestamp(i_dateTime - _unixEpoch);
}

int64_t TimerUtility::ConvertToTimestamp(TimeSpan i_span)
{
    // Truncates toward zero, as whole seconds of a span do.
    return std::chrono::duration_cast<std::chrono::seconds>(i_span).count();
}

std::string TimerUtility::FormatSeconds(int64_t i_seconds, bool i_formatWithDays)
{
    if (i_seconds < 0) return "";
    int64_t rest = i_seconds;
    const int64_t days = (i_formatWithDays && rest >= 86400) ? rest / 86400 : 0;
    rest -= days * 86400;
    const int64_t hours = rest >= 3600 ? rest / 3600 : 0;
    rest -= hours * 3600;
    const int64_t minutes = rest >= 60 ? rest / 60 : 0;
    const int64_t seconds = rest - minutes * 60;

    // Appends rather than concatenates temporaries: g++ 12 at -O3 warns falsely on `" " + text`.
    std::string text;
    auto add = [&text](int64_t i_value, char i_unit) {
        if (!text.empty()) text += ' ';
        text += std::to_string(i_value);
        text += i_unit;
    };
    // At most two neighbouring units are shown and the rest is dropped: 90061 s with days gives
    // "1d 1h", without its 1 min 1 s. A second unit of zero is left out, not replaced by a smaller
    // one, and 0 s gives "0s".
    if (days > 0) {
        add(days, 'd');
        if (hours > 0) add(hours, 'h');
    } else if (hours > 0) {
        add(hours, 'h');
        if (minutes > 0) add(minutes, 'm');
    } else if (minutes > 0) {
        add(minutes, 'm');
        if (seconds > 0) add(seconds, 's');
    } else {
        add(seconds, 's');
    }
    return text;
}

TimerUtility::DateTime TimerUtility::lastServerTime()
{
    return State().lastServerTime;
}

TimerUtility::TimeSpan TimerUtility::serverTimeUtcOffset()
{
    return State().serverTimeUtcOffset;
}
