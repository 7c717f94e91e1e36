/*
 * Runs tweens, step sequences, parallel groups and a counting label against the fixture's frame
 * loop, so time passes only when a test asks the loop for frames or seconds. Callbacks write into
 * locals or the journal, and the checks compare what they recorded before and after each stretch
 * of time. The times checked sit a little before and a little after the exact moment, because
 * progress comes in whole frames. Tweens are reached through static calls and outlive the
 * statement that made them, so the fixture cancels them all when a test ends.
 */
#include "engine/render/transform.h"
#include "slot/tween/tween_int_value.h"
#include "slot/tween/tween_sequence.h"
#include "slot/tween/tween_simple.h"

#include "../engine/engine_test_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vantor::SimpleTween;

class TweenHelpersTest : public EngineTest
{
protected:
    TweenHelpersTest() { loop->RunFrames(1); } // the first frame measures no time
    // A tween left running would keep callbacks that point at this test's finished locals and
    // journal.
    ~TweenHelpersTest() override { SimpleTween::ForceCancelAll(); }

    // A step that waits i_seconds on a tween, noting its name when it starts.
    Vantor::TweenStep Step(std::string i_name, float i_seconds)
    {
        // The name and time are captured by value because the step runs long after Step has
        // returned. The tween's completion calls i_next, which is what lets a sequence go on.
        return [this, i_name, i_seconds](std::function<void()> i_next) {
            journal.push_back(i_name);
            SimpleTween::Value(nullptr, 0, 1, i_seconds)->AddCompleteCallBack(i_next);
        };
    }

    // Holds names in the order the steps start, not the order they finish.
    std::vector<std::string> journal;
};

// The delay of 0.5 s plus 1 s of tween ends at 1.5 s, so the checks fall at 0.45, 1.4 and 1.6 s.
// EaseOutBack runs past its target before settling, which is why the last value is compared
// exactly with 7.
TEST_F(TweenHelpersTest, DelayedTweenStartsAfterTheDelayAndEndsExactlyOnTheEndValue)
{
    std::vector<float> values;
    bool done = false;
    SimpleTween::Value(nullptr, 2, 7, 1.0f)
        ->SetEase(Vantor::EaseAnim::EaseOutBack)
        ->SetDelay(0.5f)
        ->SetOnUpdate([&values](float v) { values.push_back(v); })
        ->AddCompleteCallBack([&done] { done = true; });
    loop->RunFor(0.45);
    EXPECT_TRUE(values.empty());
    loop->RunFor(0.95); // 1.4 s: the duration counts from the end of the delay
    EXPECT_FALSE(done);
    EXPECT_FALSE(values.empty());
    loop->RunFor(0.2);
    ASSERT_TRUE(done);
    EXPECT_EQ(values.back(), 7.0f);
}

TEST_F(TweenHelpersTest, CancelSetsTheValueRunsTheUpdateOnceAndCompletesOnlyWhenAsked)
{
    struct Case
    {
        SimpleTween::CancelCondition condition;
        bool onComplete;
        float expected; // -1: left where it was
    };
    // The values run from 10 to 20 and are never negative, so -1 is free to mean that the tween
    // keeps its current value.
    const Case cases[] = {
        {SimpleTween::SetStartValue, false, 10},
        {SimpleTween::SetEndValue, true, 20},
        {SimpleTween::AsIs, false, -1},
    };
    for (const auto& c : cases) {
        auto* owner = Engine::GameObject::Create("owner");
        std::vector<float> values;
        bool completed = false;
        SimpleTween::Value(owner, 10, 20, 1.0f)
            ->SetOnUpdate([&values](float v) { values.push_back(v); })
            ->AddCompleteCallBack([&completed] { completed = true; });
        loop->RunFor(0.5);
        // Both are read before the cancel, at about half of the tween, since the cancel itself
        // adds one more value.
        const size_t before = values.size();
        const float current = values.back();
        SimpleTween::Cancel(owner, c.onComplete, c.condition);
        // One more update is expected even for AsIs, where the value repeats the current one.
        ASSERT_EQ(values.size(), before + 1) << c.condition;
        EXPECT_EQ(values.back(), c.expected < 0 ? current : c.expected) << c.condition;
        EXPECT_EQ(completed, c.onComplete) << c.condition;
        loop->RunFor(1.0);
        EXPECT_EQ(values.size(), before + 1) << "a cancelled tween runs no more";
        EXPECT_FALSE(SimpleTween::IsTweening(owner));
    }
}

// At 0.25 s a round, 1.1 s has room for four rounds. Asking for three leaves slack for time lost
// to whole frames.
TEST_F(TweenHelpersTest, CycledTweenCompletesEveryRoundUntilCancelled)
{
    int rounds = 0;
    auto tween =
        SimpleTween::Value(nullptr, 0, 1, 0.25f)->SetCycled()->AddCompleteCallBack([&rounds] { ++rounds; });
    loop->RunFor(1.1);
    EXPECT_GE(rounds, 3);
    tween->Cancel(false);
    const int cancelledAt = rounds;
    loop->RunFor(1.0);
    EXPECT_EQ(rounds, cancelledAt);
}

TEST_F(TweenHelpersTest, IdOfAFinishedTweenNeverCancelsTheTweenReusingItsPoolObject)
{
    auto first = SimpleTween::Value(nullptr, 0, 1, 0.1f);
    // The number is copied while the tween runs, because the pool object may carry another ID once
    // it is reused.
    const int oldId = first->ID;
    loop->RunFor(0.3);
    bool completed = false;
    auto second =
        SimpleTween::Value(nullptr, 0, 1, 0.5f)->AddCompleteCallBack([&completed] { completed = true; });
    // Had the old number matched the second tween, it would end here without its completion, and
    // completed would stay false.
    SimpleTween::Cancel(oldId, false);
    loop->RunFor(0.7);
    EXPECT_TRUE(completed);
}

TEST_F(TweenHelpersTest, MoveTweenSetsThePositionOfItsObject)
{
    auto* object = Engine::GameObject::Create("mover");
    auto* transform = object->AddComponent<Engine::Transform>();
    SimpleTween::Move(object, {0, 0, 0}, {100, 50, 0}, 0.5f);
    loop->RunFor(0.25);
    // Strict bounds on both sides show the move is under way without depending on the easing
    // curve.
    EXPECT_GT(transform->position().x, 0);
    EXPECT_LT(transform->position().x, 100);
    loop->RunFor(0.4);
    EXPECT_EQ(transform->position(), Engine::Vec3(100, 50, 0));
}

TEST_F(TweenHelpersTest, DestroyingTheOwnerEndsItsTweenSilentlyAndFreesThePoolObject)
{
    auto* owner = Engine::GameObject::Create("owner");
    bool completed = false;
    auto tween =
        SimpleTween::Value(owner, 0, 1, 0.5f)->AddCompleteCallBack([&completed] { completed = true; });
    loop->RunFor(0.1);
    Engine::Destroy(owner);
    loop->RunFor(1.0);
    EXPECT_FALSE(completed);
    // The pointer is still read after the tween has ended, because its object goes back to the
    // pool for reuse.
    EXPECT_TRUE(tween->IsFree);
}

TEST_F(TweenHelpersTest, SequenceRunsStepsInOrderAndCompletes)
{
    Vantor::TweenSeq seq;
    bool complete = false;
    seq.Add(Step("a", 0.2f));
    // Add returns the handle that Remove takes, and the step is taken out before Start, so "x"
    // never reaches the journal.
    const int removed = seq.Add(Step("x", 0.2f));
    seq.Add(Step("b", 0.2f));
    seq.Remove(removed);
    seq.OnComplete([&complete] { complete = true; });
    seq.Start();
    // The first step starts inside Start, before any frame has run.
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
    // Step a fills 0 to 0.2 s and b about 0.2 to 0.4 s, so at 0.3 s both have started but the
    // sequence is not complete. At 0.6 s it is.
    loop->RunFor(0.3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(seq.IsComplete());
    loop->RunFor(0.3);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenHelpersTest, EmptySequenceCompletesAtOnce)
{
    Vantor::TweenSeq seq;
    bool complete = false;
    seq.OnComplete([&complete] { complete = true; });
    seq.Start();
    // No frame has run, so the completion must have been called from within Start.
    EXPECT_TRUE(complete);
    EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenHelpersTest, BrokenSequenceNeverCallsItsCompletion)
{
    Vantor::TweenSeq seq;
    bool complete = false;
    seq.Add(Step("a", 0.2f));
    seq.Add(Step("b", 0.2f));
    seq.OnComplete([&complete] { complete = true; });
    seq.Start();
    loop->RunFor(0.1);
    seq.Break();
    // A broken sequence reports itself complete although its completion callback is not called, so
    // IsComplete alone does not tell the two endings apart.
    EXPECT_TRUE(seq.IsComplete());
    loop->RunFor(1.0);
    EXPECT_EQ(journal, std::vector<std::string>{"a"});
    EXPECT_FALSE(complete);
}

TEST_F(TweenHelpersTest, CycleRepeatsUntilBrokenAndSurvivesStepsThatFinishAtOnce)
{
    Vantor::TweenSeq seq;
    int rounds = 0;
    // This step calls i_next from inside its own body, so the sequence must cope with being
    // continued before the step returns.
    seq.Add([&rounds](std::function<void()> i_next) {
        ++rounds;
        i_next();
    });
    seq.Add(Step("t", 0.1f));
    seq.StartCycle();
    loop->RunFor(0.55);
    EXPECT_GE(rounds, 3);

    Vantor::TweenSeq instant;
    int instantRounds = 0;
    instant.Add([&instantRounds](std::function<void()> i_next) {
        ++instantRounds;
        i_next();
    });
    instant.StartCycle(); // must not recurse without end
    loop->RunFrames(5);
    EXPECT_GE(instantRounds, 3);
    // Both cycles hold references to the counters in this test, so they are broken while those
    // still exist.
    seq.Break();
    instant.Break();
    const int stoppedAt = rounds + instantRounds;
    loop->RunFor(0.5);
    EXPECT_EQ(rounds + instantRounds, stoppedAt);
}

TEST_F(TweenHelpersTest, SequenceStartedFromALocalRunsOnAfterItIsGone)
{
    bool complete = false;
    {
        // The sequence object is destroyed while step a is still waiting, so the running state
        // must not depend on it. The flag lives in the outer scope because the completion comes
        // later.
        Vantor::TweenSeq seq;
        seq.Add(Step("a", 0.2f));
        seq.OnComplete([&complete] { complete = true; });
        seq.Start();
    }
    loop->RunFor(0.4);
    EXPECT_TRUE(complete);
}

TEST_F(TweenHelpersTest, ParallelGroupCompletesOnlyAfterTheLastContinuation)
{
    Vantor::ParallelTween group;
    std::vector<std::function<void()>> continuations;
    // The continuations are stored instead of called, which lets the test finish the steps one by
    // one.
    for (int i = 0; i < 3; ++i)
        group.Add([&continuations](std::function<void()> i_next) { continuations.push_back(i_next); });
    bool complete = false;
    group.Start([&complete] { complete = true; });
    ASSERT_EQ(continuations.size(), 3u); // every step starts in the same call
    continuations[0]();
    continuations[1]();
    continuations[1](); // a step calling back twice counts once
    EXPECT_FALSE(complete);
    // Four calls have now been made for three steps. A plain count of calls would have completed
    // the group one call too early.
    continuations[2]();
    EXPECT_TRUE(complete);

    Vantor::ParallelTween empty;
    bool emptyComplete = false;
    empty.Start([&emptyComplete] { emptyComplete = true; });
    EXPECT_TRUE(emptyComplete);
}

TEST_F(TweenHelpersTest, IntValueCountsUpWithinItsTimeLimitsAndDropsAtOnce)
{
    std::vector<float> shown;
    Vantor::TweenIntValue label(nullptr, 0, 0.5f, 2.0f, true, [&shown](float v) { shown.push_back(v); });
    label.Tween(250, 100); // 2.5 s at 100 per second, held to 2 s
    // The count lasts 2 s, so it is still short of 250 at 1.9 s and there by 2.1 s.
    loop->RunFor(1.9);
    EXPECT_LT(label.value, 250);
    loop->RunFor(0.2);
    EXPECT_EQ(label.value, 250);
    EXPECT_EQ(shown.back(), 250);

    // A lower target is taken over within the call, with no frame needed.
    label.Tween(40, 100);
    EXPECT_EQ(label.value, 40);
    EXPECT_EQ(shown.back(), 40);

    label.Tween(45, 100); // 0.05 s, held up to 0.5 s
    loop->RunFor(0.4);
    EXPECT_LT(label.value, 45);
    label.Tween(0, 100); // a drop while counting: the old count must not come back
    // The old count had about 0.1 s left, so a full second would show it if it still wrote values.
    loop->RunFor(1.0);
    EXPECT_EQ(label.value, 0);
    EXPECT_EQ(shown.back(), 0);
}

TEST_F(TweenHelpersTest, IntValueClampsItsTimeLimits)
{
    // The upper limit of -1 is raised to 0, and the lower limit of 5 is then brought down to it,
    // so both end at 0.
    Vantor::TweenIntValue label(nullptr, 3, 5.0f, -1.0f, false, nullptr);
    EXPECT_EQ(label.maxTweenTime, 0);
    EXPECT_EQ(label.minTweenTime, 0);
    EXPECT_EQ(label.value, 3);
}

} // namespace
