// The reward popups over machine 1, drawn headless and written to docs/screens/ to look at.
#include "../core/capture_fixture.h"

#include "ads/adjoe_manager.h"
#include "ads/adjoe_reward_popup.h"
#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "ui/popup_factory.h"

namespace {

// Each test opens machine 1 with drawing on, brings up the UI it is about, runs the loop so that
// the change reaches the screen, and only then takes its picture.
class RewardPopupsCapture : public CaptureTest
{
protected:
    void OpenMachine1()
    {
        // A failed ASSERT_TRUE leaves only this method, not the test, so the tests check the
        // factory or the screen themselves before using it.
        ASSERT_TRUE(EnterMachine1());
        ASSERT_TRUE(StartDrawing());
        loop->RunFrames(2);
    }
};

TEST_F(RewardPopupsCapture, TheVictoryTheWaitTimerAndTheOfferwallRewardOverMachine1)
{
    OpenMachine1();
    PopupFactory* factory = PopupFactory::instance();
    ASSERT_NE(factory, nullptr);

    // Vouchers: shown as wallet money once the lock of their move is gone (there is no service here, so
    // the lock is taken down by hand).
    Engine::Handle<VictoryPopupBehaviour> victory =
        factory->ShowVictoryPopup({{Currency::Dollar, 150000}, {Currency::Coin, 2500}});
    ASSERT_TRUE(victory.exists());
    loop->RunFor(0.6);
    auto* lock = factory->canvas->gameObject()->GetComponentInChildren<BlockingPopupBehaviour>();
    ASSERT_NE(lock, nullptr) << "the move waits behind the lock";
    lock->Close();
    loop->RunFor(0.4);
    const Engine::FramePixels shown = Frame();
    // One pixel of the button shows that the popup reached the frame, which the object checks
    // above cannot tell.
    EXPECT_GT(shown.At(270, 610).g, 0.5f) << "COLLECT is drawn, lit green";
    EXPECT_TRUE(Capture("victory-popup.png"));
    // The popup gets 0.4 s to leave, so that it does not stand in the next picture.
    victory->DisableObject();
    loop->RunFor(0.4);

    // The expiry starts from TimerUtility's own time, so about 5400 s remain whatever that clock
    // says.
    Engine::Handle<WaitTimerPopupBehavior> wait =
        factory->ShowWaitTimerPopup(std::chrono::system_clock::time_point(
            std::chrono::seconds(TimerUtility::CurrentTs() + 5400)));
    loop->RunFor(1.2);
    ASSERT_TRUE(wait.exists());
    // After 1.2 s the text has gone down by one whole second from 5400.
    EXPECT_EQ(wait->description->text, WaitTimerPopupBehavior::TextFor(5399)) << "an hour and a half, less a second";
    EXPECT_TRUE(Capture("wait-timer-popup.png"));
    wait->DisableObject();
    loop->RunFor(0.4);

    Engine::Handle<AdjoeRewardPopup> reward(AdjoeRewardPopup::Open(9000));
    ASSERT_TRUE(reward.exists());
    loop->RunFor(0.6);
    EXPECT_TRUE(Capture("adjoe-reward-popup.png"));
}

TEST_F(RewardPopupsCapture, TheOfferwallButtonShowsBesideTheBalancesOnceTheOfferwallIsReady)
{
    OpenMachine1();
    Engine::GameObject* screen = Engine::GameObject::Find("SlotScreen");
    ASSERT_NE(screen, nullptr);
    Engine::GameObject* button = screen->FindChild("OfferwallButton");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->activeSelf()) << "hidden while the offerwall is not ready";
    ASSERT_TRUE(AdjoeManager::exists());
    // Sets the state by hand in place of a real start of the offerwall. The button is not touched:
    // it has to follow the state by itself within two frames.
    AdjoeManager::instance()->initState = InitState::Initialized;
    loop->RunFrames(2);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(Capture("offerwall-button.png"));
}

} // namespace
