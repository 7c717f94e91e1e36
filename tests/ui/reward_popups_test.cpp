// The reward popups and their helpers on a headless engine with the manual clock: the wait timer's
// countdown and its closing, the victory popup's panels and back-off, the coins popup's count, the
// counting label, the progress bar and the readiness wait.
#include "../engine/engine_test_fixture.h"

#include "config/csv_loading_manager.h"
#include "core/timer_utility.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"
#include "ui/progress_bar.h"
#include "ui/ui_need_logic.h"
#include "ui/visual_value_incrementor.h"

#include <gtest/gtest.h>

namespace {

using Engine::Handle;
using Phase = BasePopup::Phase;

// Base of the faked UTC time, in seconds since the epoch; In() adds to the same value, so expiries
// and clock agree.
constexpr int64_t kStart = 1'800'000'000;

// Builds the least a popup needs, a canvas, an event system, the animation curves and the factory,
// and ties UTC to the loop clock. A test opens a popup through the factory, moves time with the
// loop and reads the popup's public parts. Popups destroy themselves after closing, so tests keep
// them in a Handle and ask exists() before looking inside.
class RewardPopupsTest : public EngineTest
{
protected:
    RewardPopupsTest()
    {
        TimerUtility::SetUtcSource([this] {
            return TimerUtility::ConvertToDateTime(kStart) +
                   std::chrono::duration_cast<TimerUtility::Ticks>(
                       std::chrono::duration<double>(loop->clock().Now()));
        });
        // The whole scene is put together between BeginConstruction and EndConstruction, and the
        // single frame afterwards gives its components a first update before a test begins.
        Engine::Scene scene(runtime(), 0, "Empty");
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        factory = BuildPopupFactory(scene);
        runtime().EndConstruction();
        loop->RunFrames(1);
    }
    // The UTC source captured this, so it may not outlive the fixture.
    ~RewardPopupsTest() override { TimerUtility::Reset(); }

    // Counts from the present moment: the loop time already spent is added, because the
    // constructor has run a frame. In(3) is therefore three seconds ahead whenever it is called,
    // and a negative value is already past.
    std::chrono::system_clock::time_point In(int64_t i_seconds) const
    {
        return std::chrono::system_clock::time_point(std::chrono::seconds(kStart + i_seconds)) +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::duration<double>(loop->clock().Now()));
    }

    // The starting text matters to the counting label, which takes its first value from it.
    Engine::Label* NewLabel(const char* i_text)
    {
        Engine::GameObject* object = Engine::GameObject::Create("Count");
        object->AddComponent<Engine::RectTransform>();
        auto* label = object->AddComponent<Engine::Label>();
        label->text = i_text;
        return label;
    }

    PopupFactory* factory = nullptr;
};

TEST_F(RewardPopupsTest, TheWaitTimerCountsDownOnceItIsShownAndClosesTheSecondAfterZero)
{
    Handle<WaitTimerPopupBehavior> popup(factory->ShowWaitTimerPopup(In(3)));
    ASSERT_TRUE(popup.exists());
    EXPECT_FALSE(popup->counting()) << "the count starts when the entrance is over";
    ASSERT_TRUE(loop->RunUntil([&] { return popup->phase() == Phase::Shown; }, 2.0));
    // The count begins only after the Shown phase is reached, so one more frame is needed before
    // counting() can be true.
    loop->RunFrames(1);
    EXPECT_TRUE(popup->counting());
    // The entrance took under a second, so three whole seconds are still left or two and a bit.
    const std::string first = popup->description->text;
    EXPECT_TRUE(first == WaitTimerPopupBehavior::TextFor(2) || first == WaitTimerPopupBehavior::TextFor(3))
        << first;
    // Pins the wording once as a literal; the other checks compare through TextFor and would not
    // notice a change in it.
    EXPECT_EQ(WaitTimerPopupBehavior::TextFor(2), "Please wait 2s to get another pack.");

    // The zero text lasts a limited time, so the condition of the wait notes it in passing. It
    // asks exists() first, because the popup can be destroyed while the wait is still running.
    std::string atZero;
    ASSERT_TRUE(loop->RunUntil(
        [&] {
            if (popup.exists() && popup->description->text == WaitTimerPopupBehavior::TextFor(0)) atZero = "seen";
            return !popup.exists() || popup->phase() == Phase::Closing;
        },
        6.0));
    EXPECT_EQ(atZero, "seen") << "0s is shown before it closes";
    EXPECT_TRUE(loop->RunUntil([&] { return !popup.exists(); }, 1.0)) << "it leaves and is destroyed";
}

TEST_F(RewardPopupsTest, AWaitTimerAlreadyPastClosesOnTheFirstRefresh)
{
    Handle<WaitTimerPopupBehavior> popup(factory->ShowWaitTimerPopup(In(-10)));
    // Stops at the first phase after the entrance, so the next checks see the popup while it is
    // closing and not yet destroyed.
    ASSERT_TRUE(loop->RunUntil([&] { return !popup.exists() || popup->phase() != Phase::Showing; }, 2.0));
    ASSERT_TRUE(popup.exists());
    EXPECT_EQ(popup->phase(), Phase::Closing) << "closed as soon as it was shown";
    EXPECT_TRUE(popup->description->text.empty()) << "no time is shown";
    EXPECT_TRUE(loop->RunUntil([&] { return !popup.exists(); }, 1.0));
}

TEST_F(RewardPopupsTest, TheBackOffRunsOneThreeNineAndFiveHundredThirteenThenStartsOver)
{
    // The next value is 2 to the power of the current one, plus 1: 1 gives 3, 3 gives 9, 9 gives
    // 513. From 31 on the result no longer fits a 32-bit int, so there is no next value and the
    // back-off starts over; 30 is the last that fits.
    const struct
    {
        int backoff;
        std::optional<int> next;
    } cases[] = {{1, 3}, {3, 9}, {9, 513}, {513, std::nullopt}, {0, 2}, {30, (1 << 30) + 1}, {31, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(VictoryPopupBehaviour::NextBackoff(c.backoff), c.next) << c.backoff;
}

TEST_F(RewardPopupsTest, CoinsFirstShowTheCoinPanelWithEveryRewardAndMoveNothing)
{
    Handle<VictoryPopupBehaviour> popup(
        factory->ShowVictoryPopup({{Currency::Coin, 2500}, {Currency::Dollar, 150000}}));
    ASSERT_TRUE(popup.exists());
    EXPECT_FALSE(popup->mainPanel->gameObject()->activeSelf());
    EXPECT_TRUE(popup->coinWinPanel->activeSelf());
    // The amounts are formatted by currency: 150000 dollar units read $1.50, so 100000 make one
    // dollar, and coins are grouped by a no-break space. Both labels carry the full list,
    // whichever panel is showing.
    EXPECT_EQ(popup->coinRewardText->text, "2\u00A0500 coins\n$1.50");
    EXPECT_EQ(popup->rewardText->text, popup->coinRewardText->text);
    EXPECT_FALSE(popup->moving());
    // The lock belongs to a voucher move, so with none under way there must be none below the
    // canvas.
    EXPECT_EQ(factory->canvas->gameObject()->GetComponentInChildren<BlockingPopupBehaviour>(), nullptr);
}

TEST_F(RewardPopupsTest, AnEmptyRewardListLeavesTheLabelsAsTheyWere)
{
    Handle<VictoryPopupBehaviour> popup(factory->ShowVictoryPopup({{Currency::Coin, 10}}));
    // The popup already shows 10 coins; an empty list must neither clear that text nor replace it.
    popup->SetRewardData({});
    EXPECT_EQ(popup->rewardText->text, "10 coins");
}

TEST_F(RewardPopupsTest, VouchersWaitBehindTheLockWhileThereIsNoOnlineManager)
{
    Handle<VictoryPopupBehaviour> popup(factory->ShowVictoryPopup({{Currency::Dollar, 50000}}));
    ASSERT_TRUE(popup.exists());
    EXPECT_TRUE(popup->mainPanel->gameObject()->activeSelf());
    EXPECT_FALSE(popup->coinWinPanel->activeSelf());
    // Long enough for several tries, had any been allowed. The popup still counts as moving and
    // the lock stays up, yet no attempt is used.
    loop->RunFor(30);
    EXPECT_TRUE(popup->moving());
    EXPECT_EQ(popup->transferAttempts(), 0) << "no move without the internet and a valid server time";
    EXPECT_NE(factory->canvas->gameObject()->GetComponentInChildren<BlockingPopupBehaviour>(), nullptr);
}

TEST_F(RewardPopupsTest, ATapAnywhereOnTheVictoryPopupAnswersAsOkOnce)
{
    int oks = 0;
    Handle<VictoryPopupBehaviour> popup(factory->ShowVictoryPopup({{Currency::Coin, 10}}, [&] { ++oks; }));
    loop->RunFor(1);
    popup->tapToContinueAction->onClick.Invoke();
    // The second tap comes with no frame between, while the popup still exists, so the popup
    // itself has to ignore it.
    popup->tapToContinueAction->onClick.Invoke();
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(loop->RunUntil([&] { return !popup.exists(); }, 1.0));
}

TEST_F(RewardPopupsTest, TheCoinsPopupCountsToItsCoinsAndOkClosesIt)
{
    Handle<VictoryCoinsPopup> popup(factory->ShowVictoryCoinsPopup(12345));
    ASSERT_TRUE(popup.exists());
    // Takes the duration from the popup, with 0.2 s to spare, so a change of countSeconds does not
    // break the test.
    loop->RunFor(popup->countSeconds + 0.2);
    EXPECT_EQ(popup->coinLabelValue->text, "12345");
    popup->okAction->onClick.Invoke();
    EXPECT_TRUE(loop->RunUntil([&] { return !popup.exists(); }, 1.0));
}

TEST_F(RewardPopupsTest, TheCountingLabelEndsOnItsValueFromWhereItStood)
{
    Engine::Label* label = NewLabel("40");
    auto* count = label->gameObject()->AddComponent<VisualValueIncrementor>();
    // The start value is read from the label, 40, and the fraction of the target is dropped, so
    // 1000.9 ends on 1000.
    count->ModifyValueToIn(1000.9f, 0.5f);
    EXPECT_EQ(count->valueToIncrease, 40);
    // Half of the 0.5 s. Only the bounds are checked, which leaves the shape of the curve open.
    loop->RunFor(0.25);
    const int midway = std::stoi(label->text);
    EXPECT_GT(midway, 40);
    EXPECT_LT(midway, 1000);
    loop->RunFor(0.5);
    EXPECT_EQ(label->text, "1000") << "the whole part of the end value";

    Engine::Label* words = NewLabel("lots");
    auto* other = words->gameObject()->AddComponent<VisualValueIncrementor>();
    // The text "lots" gives no start value: that is logged, and the count still runs to its end,
    // here a negative one.
    other->ModifyValueToIn(-20, 0.1f);
    EXPECT_TRUE(Engine::Debug::HasLine("is not a whole number"));
    loop->RunFor(0.3);
    EXPECT_EQ(words->text, "-20");
}

TEST_F(RewardPopupsTest, TheProgressBarFillsToItsFractionWithTheChosenText)
{
    Engine::GameObject* object = Engine::GameObject::Create("Bar");
    object->AddComponent<Engine::RectTransform>();
    auto* fill = object->AddComponent<Engine::Image>();
    fill->fillAmount = 0;
    auto* bar = object->AddComponent<ProgressBar>();
    bar->Background = fill;
    bar->progressText = NewLabel("");

    // The fill is (value - min) / (max - min): with 100 to 300 a value of 150 gives 50 / 200 =
    // 0.25, and absoluteMaxVal is the width of the range, 200, not the upper end.
    bar->SetValueMin(100);
    bar->SetValueMax(300);
    bar->textDisplayOptions = ProgressBar::TextDisplayOptions::Percentage;
    bar->SetValueCurrent(150, true);
    EXPECT_TRUE(bar->IsAnimRunning());
    // A look in mid-fill: 0.1 s in, the bar has left 0 but not reached 0.25; 0.2 s later it has
    // landed and the animation is over.
    loop->RunFor(0.1);
    EXPECT_GT(fill->fillAmount, 0.0f);
    EXPECT_LT(fill->fillAmount, 0.25f);
    loop->RunFor(0.2);
    EXPECT_FALSE(bar->IsAnimRunning());
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    EXPECT_EQ(bar->progressText->text, "25 %");
    EXPECT_EQ(bar->absoluteMaxVal(), 200);

    // Above the maximum the text stops at 100 %; a new value during a fill lands the old one first.
    bar->SetValueCurrent(400, true);
    // Without animation the fill is there at once, with no frame run: (200 - 100) / 200 = 0.5, and
    // the fill towards 400 must not overwrite it.
    bar->SetValueCurrent(200, false);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
    bar->SetMaxValue();
    loop->RunFor(0.3);
    EXPECT_EQ(bar->progressText->text, "100 %");
    bar->textDisplayOptions = ProgressBar::TextDisplayOptions::MinOutOfMax;
    bar->SetValueCurrent(150, false);
    EXPECT_EQ(bar->progressText->text, "0.25 / 200");
    bar->textDisplayOptions = ProgressBar::TextDisplayOptions::NoText;
    bar->SetValueCurrent(150, false);
    // NoText switches the label's whole object off instead of emptying its text.
    EXPECT_FALSE(bar->progressText->gameObject()->activeSelf());

    // With min = max the fill never moves.
    bar->SetValueMax(100);
    // The range is now 100 to 100, which leaves nothing to divide by; the fill keeps the 0.25 it
    // had from the value 150.
    bar->SetValueCurrent(250, true);
    loop->RunFor(0.3);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
}

TEST_F(RewardPopupsTest, TheReadinessWaitHoldsUntilTheChosenServicesAreThere)
{
    // Its needs are layout data, set before it becomes active.
    Engine::GameObject* element = Engine::GameObject::Create("Element");
    element->SetActive(false);
    auto* needs = element->AddComponent<UiNeedLogic>();
    needs->items.save = true;
    needs->items.online = true; // not consulted
    bool started = false;
    // Stands in for a component that must wait for services before it starts. It writes through a
    // pointer to a local of the test, which has to live as long as the coroutine can run.
    struct Starter : Engine::Component
    {
        bool* started = nullptr;
        Engine::Routine Run()
        {
            co_await UiNeedLogic::Wait(gameObject());
            *started = true;
        }
    };
    auto* starter = element->AddComponent<Starter>();
    starter->started = &started;
    element->SetActive(true);
    starter->StartCoroutine(starter->Run());
    // No save manager exists yet, so five frames must not be enough to let the wait through.
    loop->RunFrames(5);
    EXPECT_FALSE(needs->IsDone());
    EXPECT_FALSE(started);
    auto* saves = Engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    loop->RunFrames(3);
    EXPECT_FALSE(needs->IsDone()) << "a save manager without a profile is not ready";
    // Hands over an empty profile, and ownership with it; having a profile is what makes the
    // manager ready, and the waiting coroutine goes on within two frames.
    saves->LoadSaveFromServer(std::make_unique<SaveObject>());
    loop->RunFrames(2);
    EXPECT_TRUE(needs->IsDone());
    EXPECT_TRUE(started);
    element->SetActive(false);
    EXPECT_FALSE(needs->IsDone()) << "deactivation clears it";

    // Without one the wait is a single frame.
    Engine::GameObject* bare = Engine::GameObject::Create("Bare");
    auto* other = bare->AddComponent<Starter>();
    bool bareStarted = false;
    other->started = &bareStarted;
    other->StartCoroutine(other->Run());
    loop->RunFrames(2);
    EXPECT_TRUE(bareStarted);
}

} // namespace
