// The timed boost's state machine on the manual clock, with the game clock following it.
#include "../engine/engine_test_fixture.h"
#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "timed_bonus/timed_bonus_panel.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The game clock's reading when the manual clock stands at zero. Now() is therefore kStart plus
// the seconds run so far, 1'800'000'060 after one minute.
constexpr int64_t kStart = 1'800'000'000;
// The saved record, currentReward and the index into icons all hold the reward as an int, so the
// enum values are cast once here.
constexpr int kDoubleRewards = static_cast<int>(ETimedBonusReward::DoubleRewards);
constexpr int kDoubleWild = static_cast<int>(ETimedBonusReward::DoubleWild);

// Ties the wall clock to the loop's clock, so one RunFor call moves both the controller's frame
// countdowns and the ages of the saved timestamps. Without that link a cooldown measured from
// lastSeen would not pass during a test.
class TimedBonusTest : public EngineTest
{
protected:
    TimedBonusTest()
    {
        // The game clock moves with the manual clock, from a fixed instant.
        TimerUtility::SetUtcSource([this] {
            return TimerUtility::ConvertToDateTime(kStart) +
                   std::chrono::duration_cast<TimerUtility::Ticks>(
                       std::chrono::duration<double>(loop->clock().Now()));
        });
        // Both are static and would carry over from an earlier test in the same process, so they
        // are cleared on the way in and again on the way out.
        TimedBonusController::bonusReward = ETimedBonusReward::None;
        TimedBonusController::specialWheelIsOpen = {};
        saves = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        // An empty profile has to be loaded before Stored() is used, because the timed bonus
        // record lives inside the save object.
        saves->LoadSaveFromServer(std::make_unique<SaveObject>());
    }
    ~TimedBonusTest() override
    {
        // The time source captured this fixture and reads loop, so it is dropped here, before the
        // base class is torn down.
        TimerUtility::Reset();
        TimedBonusController::bonusReward = ETimedBonusReward::None;
        TimedBonusController::specialWheelIsOpen = {};
    }

    // Returns a reference into the live save object: a test assigns to it to set up the past
    // before Controller() loads, and reads it later to see what the controller wrote.
    TimedBonusSave& Stored() { return saves->saveObject()->TimedBonusSave(); }
    int64_t Now() { return TimerUtility::CurrentTs(); }

    // The slot screen's controller with its label, icons and an offer panel; loaded. i_offersWilds: the
    // machine places the extra wilds.
    TimedBonusController* Controller(bool i_offersWilds = true)
    {
        GameObject* object = GameObject::Create("TimedBonus");
        auto* controller = object->AddComponent<TimedBonusController>();
        controller->offersWilds = i_offersWilds;
        controller->visuals = GameObject::Create("Visuals");
        controller->lights = GameObject::Create("Lights");
        // Icons are looked up by reward value, as in icons[kDoubleWild]; entry 0 gets no object.
        for (size_t i = 1; i < controller->icons.size(); ++i)
            controller->icons[i] = GameObject::Create("Icon");
        controller->timerText = GameObject::Create("Timer")->AddComponent<Label>();
        auto* panel = GameObject::Create("Panel")->AddComponent<TimedBonusPanel>();
        panel->getButton = GameObject::Create("Get")->AddComponent<Button>();
        panel->backToGameButton = GameObject::Create("Back")->AddComponent<Button>();
        panel->timedBonusController = controller;
        controller->timedBonusPanel = panel;
        // Load reads the saved record and picks the starting state, so the record, offersWilds and
        // the references above must be in place first.
        controller->Load();
        loop->RunFrames(1);
        return controller;
    }

    SaveManager* saves = nullptr;
};

} // namespace

TEST_F(TimedBonusTest, AFreshPlayerWaitsACooldownThenTheOffersAlternateAndExpire)
{
    TimedBonusController* bonus = Controller();
    EXPECT_EQ(bonus->state, ETimedBonusState::OnCooldown);
    EXPECT_FALSE(bonus->visuals->activeSelf());
    EXPECT_EQ(Stored().lastSeen, kStart) << "never seen: the cooldown starts now";

    // The cooldown lasts 60 s from lastSeen; the extra half second leaves room for the frame that
    // makes the change.
    loop->RunFor(60.5);
    ASSERT_EQ(bonus->state, ETimedBonusState::Waiting);
    EXPECT_EQ(bonus->currentReward, kDoubleRewards);
    EXPECT_TRUE(bonus->visuals->activeSelf());
    EXPECT_FALSE(bonus->lights->activeSelf());
    EXPECT_TRUE(bonus->icons[kDoubleRewards]->activeSelf());
    EXPECT_FALSE(bonus->icons[kDoubleWild]->activeSelf());
    EXPECT_EQ(Stored().lastAppear, Now());
    EXPECT_EQ(TimedBonusController::bonusReward, ETimedBonusReward::None) << "an offer is not a boost";
    // At 80.7 s the timestamps are 20 whole seconds apart, which leaves 60 - 20 = 40, while the
    // frame countdown has already fallen below 39.8. The label therefore shows the clock's value.
    loop->RunFor(20.2);
    EXPECT_EQ(bonus->timerText->text, "40") << "the larger of the frame countdown and the clock's";

    // Not taken: the offer goes after 60 s, and the next one is the other boost.
    loop->RunFor(40);
    ASSERT_EQ(bonus->state, ETimedBonusState::OnCooldown);
    // The offer came between 60 and 60.5 s and so ends between 120 and 120.7 s, within the same
    // whole second as this check. An offer that merely expires still counts as seen and as the
    // last reward.
    EXPECT_EQ(Stored().lastSeen, Now());
    EXPECT_EQ(Stored().lastReward, kDoubleRewards);
    EXPECT_TRUE(bonus->timerText->text.empty());
    loop->RunFor(61);
    ASSERT_EQ(bonus->state, ETimedBonusState::Waiting);
    EXPECT_EQ(bonus->currentReward, kDoubleWild);
    EXPECT_TRUE(bonus->icons[kDoubleWild]->activeSelf());
    EXPECT_GT(saves->saveCounter, 0) << "every change of the record asks for a save";
}

TEST_F(TimedBonusTest, TheSavedLastBoostChoosesTheNextOfferEvenWhenLoadedInTheCooldown)
{
    struct Case
    {
        int saved;
        int offered;
        bool offersWilds = true;
        bool wildsPayMore = true;
    };
    // A machine that places no wilds, or whose wilds would lower the return on the strips in play, is
    // offered double coins every time.
    for (const Case c :
         {Case{-1, kDoubleRewards}, Case{kDoubleRewards, kDoubleWild}, Case{kDoubleWild, kDoubleRewards},
          Case{kDoubleRewards, kDoubleRewards, false}, Case{kDoubleWild, kDoubleRewards, false},
          Case{kDoubleRewards, kDoubleRewards, true, false}}) {
        SCOPED_TRACE(std::to_string(c.saved) + (c.offersWilds ? "" : " without wilds") +
                     (c.wildsPayMore ? "" : " paying less"));
        // The fields are lastSeen, lastAppear and lastReward. Seen 10 s ago leaves 50 s of the
        // cooldown, so the 51 s below reach the next offer; an appearance 500 s ago is too old to
        // be shown again.
        Stored() = {Now() - 10, Now() - 500, c.saved};
        TimedBonusController* bonus = Controller(c.offersWilds);
        // Set after loading, while the cooldown still runs, and it still decides the offer: the
        // controller asks when the offer is made, not when it loads.
        bonus->wildsPayMore = [pays = c.wildsPayMore] { return pays; };
        ASSERT_EQ(bonus->state, ETimedBonusState::OnCooldown);
        EXPECT_EQ(Stored().lastReward, c.saved) << "loading into the cooldown keeps the last boost";
        loop->RunFor(51);
        ASSERT_EQ(bonus->state, ETimedBonusState::Waiting);
        EXPECT_EQ(bonus->currentReward, c.offered);
        // The controller must be gone before the next case writes its record, since a controller
        // leaving the screen can write to the record too.
        Destroy(bonus->gameObject());
        loop->RunFrames(1);
    }
}

TEST_F(TimedBonusTest, ABoostRunsNinetySecondsOfUnpausedPlayAndNoSecondOneStartsMeanwhile)
{
    bool wheelOpen = false;
    TimedBonusController::specialWheelIsOpen = [&wheelOpen] { return wheelOpen; };
    // Last seen 100 s ago is past the 60 s cooldown, so the controller loads straight into an
    // offer; with -1 as the last reward that offer is double coins.
    Stored() = {Now() - 100, Now() - 500, -1};
    TimedBonusController* bonus = Controller();
    ASSERT_EQ(bonus->state, ETimedBonusState::Waiting);
    bonus->OpenPanel();
    EXPECT_TRUE(TimedBonusPanel::isOpen);
    loop->RunFor(30);
    EXPECT_EQ(bonus->state, ETimedBonusState::Waiting) << "the open offer holds its countdown";
    EXPECT_EQ(bonus->timerText->color, bonus->pauseColor);

    bonus->GiveReward();
    bonus->timedBonusPanel->ClosePanel();
    EXPECT_EQ(TimedBonusController::bonusReward, ETimedBonusReward::DoubleRewards);
    EXPECT_TRUE(bonus->lights->activeSelf());
    // After 40 of the 90 s slightly less than 50 remain, and the label drops the fraction: 49.
    loop->RunFor(40);
    EXPECT_EQ(bonus->timerText->text, "49");
    EXPECT_EQ(bonus->timerText->color, bonus->activeColor);
    bonus->OpenPanel();
    EXPECT_FALSE(TimedBonusPanel::isOpen) << "no second offer while a boost runs";

    wheelOpen = true;
    // Longer than the 50 s or so that are left, so a boost that kept counting would have ended by
    // now.
    loop->RunFor(120);
    EXPECT_EQ(bonus->state, ETimedBonusState::RewardActive) << "the wheel freezes the boost";
    EXPECT_EQ(bonus->timerText->text, "49");
    wheelOpen = false;
    // Only unfrozen time counts: 40 + 49 = 89 s keeps the boost alive, and the next 1.1 s carry it
    // past 90.
    loop->RunFor(49);
    EXPECT_EQ(bonus->state, ETimedBonusState::RewardActive);
    loop->RunFor(1.1);
    ASSERT_EQ(bonus->state, ETimedBonusState::OnCooldown);
    EXPECT_EQ(TimedBonusController::bonusReward, ETimedBonusReward::None);
    // The next cooldown is counted from the end of the boost, not from when its offer appeared or
    // was taken.
    EXPECT_EQ(Stored().lastSeen, Now());
    EXPECT_EQ(Stored().lastReward, kDoubleRewards);
}

TEST_F(TimedBonusTest, LeavingTheScreenMidBoostEndsItAndTheNextLoadCountsTheCooldownFromThen)
{
    Stored() = {Now() - 100, Now() - 500, kDoubleRewards};
    TimedBonusController* bonus = Controller();
    ASSERT_EQ(bonus->currentReward, kDoubleWild);
    // The expired wild offer counts as the last one, so the offer that follows is double coins.
    loop->RunFor(95); // the offer expires...
    loop->RunFor(61); // ...and the next one appears
    ASSERT_EQ(bonus->state, ETimedBonusState::Waiting);
    // Kept to show that neither taking the boost nor leaving the screen moves lastAppear; only
    // lastSeen is rewritten on the way out.
    const int64_t appeared = Stored().lastAppear;
    loop->RunFor(45);
    bonus->GiveReward();
    loop->RunFor(50); // past destroyDelay since the appearance
    ASSERT_EQ(TimedBonusController::bonusReward, ETimedBonusReward::DoubleRewards) << "offers alternate";

    Destroy(bonus->gameObject());
    loop->RunFrames(1);
    EXPECT_EQ(TimedBonusController::bonusReward, ETimedBonusReward::None) << "no boost outlives its screen";
    EXPECT_EQ(Stored().lastSeen, Now());
    EXPECT_EQ(Stored().lastAppear, appeared);

    // The cooldown goes on while no controller exists, because it is worked out from lastSeen: 20
    // s away plus 41 s on the new screen makes 61, just past the 60 needed.
    loop->RunFor(20);
    TimedBonusController* again = Controller();
    EXPECT_EQ(again->state, ETimedBonusState::OnCooldown);
    loop->RunFor(41);
    EXPECT_EQ(again->state, ETimedBonusState::Waiting);
}

TEST_F(TimedBonusTest, AnOfferSeenShortlyBeforeTheGameClosedIsShownAgainWithAFreshAppearance)
{
    // Going by lastSeen alone, 40 s ago, the cooldown would still hold. The appearance only 30 s
    // ago brings the offer back, with lastAppear moved to now and the full 60 s to run.
    Stored() = {Now() - 40, Now() - 30, -1};
    TimedBonusController* bonus = Controller();
    ASSERT_EQ(bonus->state, ETimedBonusState::Waiting);
    EXPECT_EQ(Stored().lastAppear, kStart);
    EXPECT_EQ(bonus->timerText->text, "60");
}

TEST_F(TimedBonusTest, WithoutAnAdTheGetButtonComesBackAndTheOfferStaysOpen)
{
    Stored() = {Now() - 100, Now() - 500, -1};
    TimedBonusController* bonus = Controller();
    bonus->OpenPanel();
    // No ad is set up in this test, so the press must grant nothing: the state stays Waiting and
    // the player can press again.
    bonus->timedBonusPanel->OnGetButtonPressed();
    EXPECT_TRUE(bonus->timedBonusPanel->getButton->interactable);
    EXPECT_TRUE(TimedBonusPanel::isOpen);
    EXPECT_EQ(bonus->state, ETimedBonusState::Waiting);
    bonus->timedBonusPanel->ClosePanel();
    EXPECT_FALSE(TimedBonusPanel::isOpen);
    // Closing the panel also disables the get button, so it cannot be pressed while the panel is
    // away.
    EXPECT_FALSE(bonus->timedBonusPanel->getButton->interactable);
}
