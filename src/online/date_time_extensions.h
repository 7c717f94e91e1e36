#pragma once

#include "core/timer_utility.h"

#include <chrono>

// Date helpers of the daily features and the game clock. Date-times are UTC.
struct DateTimeExtensions
{
    using DateTime = TimerUtility::DateTime;

    // 00:00 of the most recent i_startOfWeek day on or before i_dateTime.
    static DateTime StartOfWeek(DateTime i_dateTime, std::chrono::weekday i_startOfWeek);
    static DateTime StartOfDay(DateTime i_dateTime);
    // Compared as whole seconds since 1970 (fractions dropped): equal seconds are neither.
    static bool IsBefore(DateTime i_dateTime, DateTime i_targetTime);
    static bool IsAfter(DateTime i_dateTime, DateTime i_targetTime);
};

struct TimeUtils
{
    // The frame's delta time without the time scale; 0 while the scale is below 0.01 (the game stands).
    static float UnscaledDeltaTime();
    static float UnscaledDeltaTimeOf(float i_deltaTime, float i_timeScale);
};
