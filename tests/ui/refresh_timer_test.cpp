// The countdown label against the game clock, which follows the manual clock here.
#include "../engine/engine_test_fixture.h"
#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/refresh_timer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Engine;

namespace {

// Seconds since the epoch from which the faked UTC time and the expiries below both start, so no
// result depends on the machine's date.
constexpr int64_t kStart = 1'800'000'000;

// Ties UTC to the loop clock, so RunFrames and RunFor are what makes a countdown run. The timer
// shares its object with the label and the RectTransform, where the tests read the text and the
// pulse.
class RefreshTimerTest : public EngineTest
{
protected:
    RefreshTimerTest()
    {
        TimerUtility::SetUtcSource([this] {
            return TimerUtility::ConvertToDateTime(kStart) +
                   std::chrono::duration_cast<TimerUtility::Ticks>(
                       std::chrono::duration<double>(loop->clock().Now()));
        });
        GameObject* object = GameObject::Create("Countdown");
        object->AddComponent<RectTransform>();
        label = object->AddComponent<Label>();
        timer = object->AddComponent<RefreshTimer>();
    }
    // The UTC source holds this and reads loop, so it must be taken out first; this body runs
    // ahead of the base destructor.
    ~RefreshTimerTest() override { TimerUtility::Reset(); }

    // Counts from kStart, not from the current clock: In(3600) asked for after two seconds of play
    // is 3598 seconds away.
    TimerUtility::DateTime In(int64_t i_seconds)
    {
        return TimerUtility::ConvertToDateTime(kStart + i_seconds);
    }

    Label* label = nullptr;
    RefreshTimer* timer = nullptr;
};

} // namespace

TEST_F(RefreshTimerTest, AnExpiryAlreadyPastShowsTheDefaultTextAfterOneFrameAndFinishesOnce)
{
    int finished = 0;
    timer->SetTimer(
        "Next in {0}", In(-5), [&finished] { ++finished; }, "READY");
    EXPECT_TRUE(label->text.empty()) << "nothing before the end of the frame";
    loop->RunFrames(1);
    EXPECT_EQ(label->text, "READY");
    loop->RunFor(5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer->IsRunning());
}

TEST_F(RefreshTimerTest, CountsDownEverySecondPulsesAtTheEndAndKeepsTheActionOfTheEarlierTimer)
{
    int finished = 0;
    timer->SetTimer(
        "Next in {0}", In(3600), [&finished] { ++finished; }, "READY");
    loop->RunFrames(2);
    EXPECT_EQ(label->text, "Next in 1h");
    // The ticks form: no action of its own, so the first one stays.
    timer->SetTimer("{0} left", TimerUtility::ConvertToDateTime(kStart + 13).time_since_epoch().count() + 0,
                    "GO");
    loop->RunFrames(2);
    // The expiry lies 13 s after kStart and a few frames have already run, so 12 whole seconds are
    // left.
    EXPECT_EQ(label->text, TimerUtility::FormatSeconds(12, false) + " left");
    const RectTransform* rect = label->gameObject()->GetComponent<RectTransform>();
    // Looks after each frame and keeps the minimum, since a pulse may be back at full size when
    // the stretch ends.
    const auto smallestScaleOver = [&](double i_seconds) {
        float smallest = rect->localScale.x;
        for (double end = loop->clock().Now() + i_seconds; loop->clock().Now() < end;) {
            loop->RunFrames(1);
            smallest = std::min(smallest, rect->localScale.x);
        }
        return smallest;
    };
    EXPECT_FLOAT_EQ(smallestScaleOver(1.5), 1.0f) << "no pulse before the last ten seconds";
    EXPECT_LT(smallestScaleOver(3.0), 0.5f) << "the last ten seconds pulse";
    // 1.5 + 3 + 11 s is 15.5 s, past the 13 s expiry.
    loop->RunFor(11);
    EXPECT_EQ(label->text, "GO");
    EXPECT_EQ(finished, 1);
}

TEST_F(RefreshTimerTest, StoppedItNeitherChangesTheLabelNorFinishes)
{
    int finished = 0;
    timer->SetTimer(
        "{0}", In(2), [&finished] { ++finished; }, "READY");
    loop->RunFrames(2);
    timer->StopTimer();
    const std::string shown = label->text;
    // Runs past the 2 s expiry, where a timer still alive would show READY and call the action.
    loop->RunFor(5);
    EXPECT_EQ(label->text, shown);
    EXPECT_EQ(finished, 0);
    timer->StopTimer(); // stopping a stopped timer does nothing
}
