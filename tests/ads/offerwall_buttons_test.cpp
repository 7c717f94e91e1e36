// The offerwall's buttons and the verification sample with the game's popups, on a headless engine.
#include "../engine/engine_test_fixture.h"
#include "ads/adjoe_buttons.h"
#include "ads/adjoe_face_verification_example.h"
#include "ads/adjoe_manager.h"
#include "ads/adjoe_reward_popup.h"
#include "core/global_callbacks.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"
#include "ui/animation_curve_holder.h"
#include "ui/popup_factory.h"
#include "ui/popup_kinds.h"
#include "ui/popup_layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the real AdjoeManager over the desktop offerwall SDK, with the popup factory in a bare
// scene, and plays the player by invoking buttons on the game's side and on the SDK's overlay. The
// offerwall starts out not ready, and a test calls OfferwallReady() when it wants that to change.
// What the player is told is read back from the popups under the factory's canvas. Some steps need
// a few frames before their popup can be looked for, whereas the overlay is checked straight after
// the call that opens it.
class OfferwallButtonsTest : public EngineTest
{
protected:
    OfferwallButtonsTest()
    {
        Engine::Scene scene(runtime(), 0, "Empty");
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        BuildAnimationCurves(scene);
        BuildPopupFactory(scene);
        runtime().EndConstruction();
        Platform::DesktopOfferwallSettings settings;
        // A loopback address, so the SDK's requests stay on this machine.
        settings.serviceRootUrl = "http://127.0.0.1:1";
        settings.partnerSecret = "s";
        auto owned = std::make_unique<Platform::DesktopOfferwallSdk>(settings);
        // The plain pointer is taken before the ownership moves to the manager. It is for looking
        // and pressing only and must not be deleted here.
        sdk = owned.get();
        adjoe = Engine::GameObject::Create("AdjoeManager")->AddComponent<AdjoeManager>();
        adjoe->UseOfferwallSdk(std::move(owned));
        loop->RunFrames(1);
    }
    // The callbacks live in a global holder, and one test registers a lambda that refers to its
    // own local counter. Left registered, it could be called in a later test, when that counter is
    // gone.
    ~OfferwallButtonsTest() override { CallbackGenerics::CallbacksHolder::UnregisterAllDelegates(); }

    // The SDK is ready and the manager says so (its own initialisation waits for the online services).
    void OfferwallReady()
    {
        sdk->Init("0123456789abcdef0123456789abcdef", {"player-1"}, {}, {});
        loop->RunFrames(2);
        // Set by hand after the SDK has had its two frames. Until this line the manager does not
        // count as initialised, which the first test uses to see the button hidden.
        adjoe->initState = InitState::Initialized;
    }

    // The texts of the open popups that say something, oldest first.
    std::vector<std::string> PopupTexts()
    {
        std::vector<std::string> texts;
        for (auto* popup :
             Engine::GameObject::Find("PopupFactoryCanvas")->GetComponentsInChildren<SimplePopupBehaviour>())
            texts.push_back(popup->description->text);
        return texts;
    }

    Platform::DesktopOfferwallSdk* sdk = nullptr;
    AdjoeManager* adjoe = nullptr;
};

TEST_F(OfferwallButtonsTest, TheOfferwallButtonAppearsOnceTheOfferwallIsReadyAndOpensIt)
{
    // The button is assigned inside the construction block, so OpenAdjoe has it before its first
    // frame.
    runtime().BeginConstruction();
    Engine::GameObject* panel = Engine::GameObject::Create("OfferwallPanel");
    auto* open = panel->AddComponent<OpenAdjoe>();
    open->offerwallButton = Engine::GameObject::Create("Offerwall", panel)->AddComponent<Engine::Button>();
    runtime().EndConstruction();
    loop->RunFrames(2);
    EXPECT_FALSE(open->offerwallButton->gameObject()->activeSelf());

    OfferwallReady();
    loop->RunFrames(2);
    ASSERT_TRUE(open->offerwallButton->gameObject()->activeSelf());
    open->offerwallButton->onClick.Invoke();
    ASSERT_NE(sdk->overlay(), nullptr);
    // Closes the first overlay, so that the last check can only be met by the one OnContact()
    // opens.
    sdk->overlay()->closeButton->onClick.Invoke();
    loop->RunFrames(1);

    panel->AddComponent<CallAdjoeOfferWall>()->OnContact();
    EXPECT_NE(sdk->overlay(), nullptr);
}

TEST_F(OfferwallButtonsTest, TheSampleAsksFirstAndShowsWhatCameOfTheCheck)
{
    OfferwallReady();
    sdk->AcceptTerms();
    runtime().BeginConstruction();
    Engine::GameObject* panel = Engine::GameObject::Create("OfferwallPanel");
    auto* example = panel->AddComponent<AdjoeFaceVerificationExample>();
    auto* open = panel->AddComponent<OpenAdjoe>();
    open->faceVerificationButton = Engine::GameObject::Create("Face", panel)->AddComponent<Engine::Button>();
    runtime().EndConstruction();
    loop->RunFrames(1);
    int agreed = 0;
    // Stands in for a listener elsewhere in the game and counts how often the agreement is
    // announced.
    GlobalCallbacks::OnAdjoeAgreeVerification.Register(
        CallbackGenerics::Callback<>::Anonymous([&] { ++agreed; }));

    open->faceVerificationButton->onClick.Invoke();
    loop->RunFrames(4);
    auto questions =
        Engine::GameObject::Find("PopupFactoryCanvas")->GetComponentsInChildren<GenericPopupBehavior>();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]->description->text, AdjoeFaceVerificationExample::questionText);
    loop->RunFor(1); // the answer buttons wake after the entrance
    // Saying yes announces the agreement and opens the face check within the same call, which is
    // why no frames are run before the two checks.
    questions[0]->yesAction->onClick.Invoke();
    EXPECT_EQ(agreed, 1);
    ASSERT_NE(sdk->overlay(), nullptr);
    ASSERT_TRUE(sdk->overlay()->isFaceCheck());
    sdk->overlay()->verifyButton->onClick.Invoke();
    loop->RunFrames(4);
    // The order counts too: the success message has to be opened before the one about the payout.
    EXPECT_EQ(PopupTexts(), (std::vector<std::string>{AdjoeFaceVerificationExample::successText,
                                                      AdjoeFaceVerificationExample::payoutText}));

    // Verified already: no question, and no success message before the payout's.
    loop->RunFor(1);
    // Both messages are closed first, because PopupTexts() lists whatever is open and would
    // otherwise mix them with those of the second check.
    for (auto* popup :
         Engine::GameObject::Find("PopupFactoryCanvas")->GetComponentsInChildren<SimplePopupBehaviour>())
        popup->DisableObject();
    loop->RunFor(1);
    example->StartVerification();
    loop->RunFrames(4);
    EXPECT_EQ(PopupTexts(), std::vector<std::string>{AdjoeFaceVerificationExample::payoutText});
}

TEST_F(OfferwallButtonsTest, AVisitsFirstCollectionIsToldAfterTheLandingAndPlayCollectionsAreNot)
{
    auto* announcer = Engine::GameObject::Create("Announcer")->AddComponent<AdjoeRewardAnnouncer>();
    bool landing = true;
    // The lambda holds landing by reference, so setting the variable below is enough to switch the
    // hold on and off.
    announcer->holdWhile = [&landing] { return landing; };
    // Searches anew at each call, so it sees popups that opened or closed since the last one.
    const auto shown = [] {
        return Engine::GameObject::Find("PopupFactoryCanvas")->GetComponentsInChildren<AdjoeRewardPopup>();
    };

    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(300); // collected during play: the landing only
    loop->RunFrames(3);
    EXPECT_TRUE(shown().empty());

    OfferwallReady();
    ASSERT_TRUE(adjoe->RequestOfferwall());
    EXPECT_TRUE(announcer->visiting());
    // Two collections arrive in one visit and the first is the one to be told. The popup further
    // down must read 9,000, not 50 and not the sum of 9,050.
    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(9000);
    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(50); // a later poll has only the landing
    loop->RunFrames(3);
    // With the landing over, the open offerwall is all that holds the popup back, so this tests
    // that condition by itself.
    landing = false;
    loop->RunFrames(3);
    EXPECT_TRUE(shown().empty()) << "not over the offerwall";
    sdk->overlay()->closeButton->onClick.Invoke();
    // Set before any frame runs after the close. Otherwise there would be a frame with neither the
    // offerwall nor the landing in the way, and the popup could open too soon.
    landing = true;
    loop->RunFrames(3);
    EXPECT_FALSE(adjoe->offerwallShown());
    EXPECT_TRUE(shown().empty()) << "the popup waits while the vouchers fly into the piggy";
    landing = false;
    loop->RunFrames(2);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->valueLabel->text, "+9,000 vouchers");

    // No visit is under way any more, so the collection must not add a second popup to the one
    // still open.
    adjoe->OnAdjoePayoutClaimedDelegate.NotifyAction(700); // after the visit was told
    loop->RunFrames(3);
    EXPECT_EQ(shown().size(), 1u);

    // OFFERS takes the player back to the offerwall and closes the popup.
    loop->RunFor(1);
    shown()[0]->moreOffers->onClick.Invoke();
    EXPECT_NE(sdk->overlay(), nullptr);
    // Going back through OFFERS counts as a new visit, so the announcer is waiting for a
    // collection again.
    EXPECT_TRUE(announcer->visiting());
}
