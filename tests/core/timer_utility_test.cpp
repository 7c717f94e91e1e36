/*
 * Checks the game clock, which is the device's UTC shifted by the last server sync, along with the
 * conversions to and from Unix seconds and the texts for durations. TimerUtility keeps its state
 * in statics, so the fixture resets it before and after each test. The tests move time by changing
 * deviceNow, never by waiting.
 */
#include "core/quick_time.h"
#include "core/timer_utility.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class TimerUtilityTest : public ::testing::Test
{
protected:
    TimerUtilityTest()
    {
        TimerUtility::Reset();
        // The source reads deviceNow at each call, so changing the member moves the clock. It
        // points into this fixture and must not be called after the test.
        TimerUtility::SetUtcSource([this] { return deviceNow; });
    }
    ~TimerUtilityTest() override { TimerUtility::Reset(); }

    // 2024-03-01 12:00:00.7 UTC
    TimerUtility::DateTime deviceNow =
        TimerUtility::ConvertToDateTime(1709294400) + 7'000'000 * TimerUtility::Ticks(1);
};

} // namespace

TEST_F(TimerUtilityTest, ServerSyncShiftsTheGameClock)
{
    EXPECT_EQ(TimerUtility::CurrentTime(), deviceNow) << "device UTC before the first sync";
    // 7'000'000 ticks are 0.7 s; rounding would give 1709294401.
    EXPECT_EQ(TimerUtility::CurrentTs(), 1709294400) << "fractions are truncated";

    TimerUtility::SetServerDateTime(deviceNow - 30s);
    // The offset is device time minus server time, so it is positive when the server is behind.
    EXPECT_EQ(TimerUtility::serverTimeUtcOffset(), 30s);
    EXPECT_EQ(TimerUtility::lastServerTime(), deviceNow - 30s);
    EXPECT_EQ(TimerUtility::CurrentTs(), 1709294400 - 30);

    deviceNow += 100s; // the offset stays until the next sync
    EXPECT_EQ(TimerUtility::CurrentTs(), 1709294400 + 70);
    // A new sync replaces the offset: 100 s passed on the device plus 5 s ahead gives 105, with
    // nothing left of the earlier 30.
    TimerUtility::SetServerDateTime(deviceNow + 5s);
    EXPECT_EQ(TimerUtility::CurrentTs(), 1709294400 + 105);
}

TEST_F(TimerUtilityTest, ConvertsUnixSecondsBothWays)
{
    // Includes a time before the epoch and one too large for a signed 32-bit number.
    for (int64_t seconds :
         {int64_t{0}, int64_t{1}, int64_t{1709294400}, int64_t{-86400}, int64_t{4102444800}}) {
        EXPECT_EQ(TimerUtility::ConvertToTimestamp(TimerUtility::ConvertToDateTime(seconds)), seconds);
    }
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(TimerUtility::_unixEpoch), 0);
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(TimerUtility::TimeSpan(90s + 999ms)), 90);
    EXPECT_EQ(TimerUtility::ConvertToTimestamp(TimerUtility::TimeSpan(-1500ms)), -1) << "toward zero";
}

TEST(TimerUtilityFormat, FormatsDurations)
{
    struct Case
    {
        int64_t seconds;
        bool withDays;
        const char* text;
    };
    // At most two units are shown, the largest and the one right below it, and a zero is left out.
    // So 90061, which is 1d 1h 1m 1s, gives "1d 1h", and 86460 gives only "1d" because its hours
    // are zero. Without days the hours run past 24, and a negative duration gives an empty text.
    const Case cases[] = {
        {86400, true, "1d"},   {3600, false, "1h"},     {3660, false, "1h 1m"},
        {125, false, "2m 5s"}, {45, false, "45s"},      {0, false, "0s"},
        {-1, false, ""},       {-90000, true, ""},      {90000, true, "1d 1h"},
        {90000, false, "25h"}, {86400, false, "24h"},   {90061, true, "1d 1h"},
        {86460, true, "1d"},   {3599, true, "59m 59s"}, {60, false, "1m"},
        {7200, false, "2h"},   {3601, false, "1h"},     {172800 + 7200, true, "2d 2h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimerUtility::FormatSeconds(c.seconds, c.withDays), c.text)
            << c.seconds << " " << c.withDays;
}

TEST(QuickTime, SplitsSeconds)
{
    // 3723 is 1 * 3600 + 2 * 60 + 3. Hours are not wrapped into days, as 90000 shows, and negative
    // input gives the default value.
    EXPECT_EQ(QuickTime::FromSeconds(3723), QuickTime(1, 2, 3));
    EXPECT_EQ(QuickTime::FromSeconds(90000), QuickTime(25, 0, 0));
    EXPECT_EQ(QuickTime::FromSeconds(-5), QuickTime());
}
