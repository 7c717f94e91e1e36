/*
 * Finds day and week starts, compares date-times by whole second and takes the time scale out of a
 * frame's delta.
 */
#include "online/date_time_extensions.h"

#include "engine/time.h"

namespace {

int64_t WholeSeconds(TimerUtility::DateTime i_dateTime)
{
    return std::chrono::duration_cast<std::chrono::seconds>(i_dateTime.time_since_epoch()).count();
}

} // namespace

DateTimeExtensions::DateTime DateTimeExtensions::StartOfDay(DateTime i_dateTime)
{
    // floor rounds down before 1970 too, where a cast would give the following midnight.
    return std::chrono::floor<std::chrono::days>(i_dateTime);
}

DateTimeExtensions::DateTime DateTimeExtensions::StartOfWeek(DateTime i_dateTime,
                                                             std::chrono::weekday i_startOfWeek)
{
    const auto day = std::chrono::floor<std::chrono::days>(i_dateTime);
    // Days to go back; the 7 keeps the unsigned difference from wrapping. Wednesday (3) with a
    // Monday (1) start gives 9 % 7 = 2, and Sunday (0) gives 6.
    const unsigned back = (std::chrono::weekday(day).c_encoding() + 7 - i_startOfWeek.c_encoding()) % 7;
    return day - std::chrono::days(back);
}

bool DateTimeExtensions::IsBefore(DateTime i_dateTime, DateTime i_targetTime)
{
    return WholeSeconds(i_dateTime) < WholeSeconds(i_targetTime);
}

bool DateTimeExtensions::IsAfter(DateTime i_dateTime, DateTime i_targetTime)
{
    return WholeSeconds(i_dateTime) > WholeSeconds(i_targetTime);
}

float TimeUtils::UnscaledDeltaTimeOf(float i_deltaTime, float i_timeScale)
{
    // The limit also keeps a zero scale out of the division.
    return i_timeScale < 0.01f ? 0.0f : i_deltaTime / i_timeScale;
}

float TimeUtils::UnscaledDeltaTime()
{
    return UnscaledDeltaTimeOf(Engine::Time::deltaTime(), Engine::Time::timeScale());
}
