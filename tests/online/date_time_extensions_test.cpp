/*
 * Checks the calendar, comparison and time-scale helpers on fixed values, so no result depends on
 * the current clock.
 */
#include "online/date_time_extensions.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace std::chrono;

// Adds the time of day to the days since 1970, with no time zone involved, then converts the sum
// to the tick unit of DateTime.
TimerUtility::DateTime At(int i_year, unsigned i_month, unsigned i_day, int i_hour = 0, int i_minute = 0,
                          milliseconds i_extra = {})
{
    return TimerUtility::DateTime(duration_cast<TimerUtility::Ticks>(
        sys_days(year(i_year) / month(i_month) / day(i_day)).time_since_epoch() + hours(i_hour) +
        minutes(i_minute) + i_extra));
}

} // namespace

// The Thursday case goes back the full six days and crosses into April. When the day is already
// the start day, the result is its own midnight.
TEST(DateTimeExtensions, StartOfWeekGoesBackToTheDayAtMidnight)
{
    // 2024-05-01 was a Wednesday.
    const std::vector<std::tuple<TimerUtility::DateTime, weekday, TimerUtility::DateTime>> cases = {
        {At(2024, 5, 1, 13, 30), Monday, At(2024, 4, 29)},
        {At(2024, 5, 1, 13, 30), Wednesday, At(2024, 5, 1)},
        {At(2024, 5, 1, 0, 0), Thursday, At(2024, 4, 25)},
        {At(2024, 5, 5, 23, 59), Sunday, At(2024, 5, 5)},
    };
    for (const auto& [when, start, expected] : cases)
        EXPECT_EQ(DateTimeExtensions::StartOfWeek(when, start), expected);
    EXPECT_EQ(DateTimeExtensions::StartOfDay(At(2024, 5, 1, 13, 30, milliseconds(250))), At(2024, 5, 1));
}

// The base lies on a whole second, so 900 ms more is still the same second and 1000 ms more is the
// next.
TEST(DateTimeExtensions, ComparesWholeSecondsOnly)
{
    const auto base = At(2024, 5, 1, 12, 0);
    EXPECT_FALSE(DateTimeExtensions::IsBefore(base, base + milliseconds(900)));
    EXPECT_FALSE(DateTimeExtensions::IsAfter(base + milliseconds(900), base));
    EXPECT_TRUE(DateTimeExtensions::IsBefore(base, base + milliseconds(1000)));
    EXPECT_TRUE(DateTimeExtensions::IsAfter(base + seconds(1), base));
}

// 0.01 at scale 0.5 gives 0.02. A scale of 0.009 gives 0 instead of about 1.78, and the same
// cut-off keeps scale 0 from dividing by zero.
TEST(TimeUtils, UnscaledDeltaTimeUndoesTheScaleAndStandsStillBelowAHundredth)
{
    EXPECT_FLOAT_EQ(TimeUtils::UnscaledDeltaTimeOf(0.01f, 0.5f), 0.02f);
    EXPECT_FLOAT_EQ(TimeUtils::UnscaledDeltaTimeOf(0.016f, 1.0f), 0.016f);
    EXPECT_EQ(TimeUtils::UnscaledDeltaTimeOf(0.016f, 0.009f), 0.0f);
    EXPECT_EQ(TimeUtils::UnscaledDeltaTimeOf(0.016f, 0.0f), 0.0f);
}
