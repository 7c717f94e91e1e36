#pragma once

#include <cstdint>

// A duration handed to views: whole hours, minutes and seconds.
struct QuickTime
{
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;

    QuickTime() = default;
    QuickTime(int32_t i_hours, int32_t i_minutes, int32_t i_seconds)
        : hours(i_hours), minutes(i_minutes), seconds(i_seconds)
    {
    }

    // Splits whole seconds into hours (unbounded), minutes and seconds; a negative span gives zeros.
    static QuickTime FromSeconds(int64_t i_seconds);

    bool operator==(const QuickTime&) const = default;
};
