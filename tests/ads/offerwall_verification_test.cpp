// The identity verification: every outcome of the desktop SDK's status request and face check reaches the
// caller's callbacks (and the global lists) as the payout flow expects, on a headless engine.
#include "../engine/engine_test_fixture.h"
#include "ads/adjoe_manager.h"
#include "core/global_callbacks.h"
#include "engine/ui/button.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "platform/sdk/desktop_offerwall_sdk_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::DesktopOfferwallSdk;

class OfferwallVerificationTest : public EngineTest
{
protected:
    OfferwallVerificationTest()
    {
        Platform::DesktopOfferwallSettings settings;
        settings.serviceRootUrl = "http://127.0.0.1:1";
        settings.partnerSecret = "s";
        settings.maxFaceAttempts = 2;
        settings.reviewSeconds = 5;
        auto owned = std::make_unique<DesktopOfferwallSdk>(settings);
        sdk = owned.get();
        adjoe = Engine::GameObject::Create("AdjoeManager")->AddComponent<AdjoeManager>();
        adjoe->UseOfferwallSdk(std::move(owned));
        loop->RunFrames(1);
        for (auto [list, name] :
             {std::pair{&GlobalCallbacks::OnAdjoeVerificationSuccess, "global success"},
              std::pair{&GlobalCallbacks::OnAdjoeVerificationFailure, "global failure"},
              std::pair{&GlobalCallbacks::OnAdjoeVerificationPending, "global pending"},
              std::pair{&GlobalCallbacks::OnAdjoeVerificationTryAgain, "global try again"}})
            list->Register(CallbackGenerics::Callback<>::Anonymous(
                [this, name = std::string(name)] { journal.push_back(name); }));
    }
    ~OfferwallVerificationTest() override { CallbackGenerics::CallbacksHolder::UnregisterAllDelegates(); }

    void InitSdk()
    {
        sdk->Init("0123456789abcdef0123456789abcdef", {"player-1"}, {}, {});
        loop->RunFrames(2);
        ASSERT_TRUE(sdk->IsInitialized());
    }

    // Starts a verification whose callbacks write into the journal; "agree" when not verified, if asked.
    void Verify(bool i_agree, const std::string& i_tag = "")
    {
        adjoe->VerifyIdentity(
            [this, i_agree, i_tag](AdjoeManager::VerificationAction i_yes,
                                   AdjoeManager::VerificationAction i_no) {
                journal.push_back(i_tag + "not verified");
                (i_agree ? i_yes : i_no)();
            },
            [this, i_tag] { journal.push_back(i_tag + "before success"); },
            [this, i_tag] { journal.push_back(i_tag + "success"); },
            [this, i_tag](const std::string& i_error) { journal.push_back(i_tag + "failure: " + i_error); },
            [this, i_tag] { journal.push_back(i_tag + "cancel"); },
            [this, i_tag] { journal.push_back(i_tag + "pending"); },
            [this, i_tag] { journal.push_back(i_tag + "try again"); });
        // Each answer is posted twice (the SDK, then its dispatcher): the question and the face check's
        // first answer come within six frames.
        loop->RunFrames(6);
    }

    // The face check's overlay, pressed as the player would.
    void Press(Engine::Button* Platform::DesktopOfferwallSdkOverlay::*i_button)
    {
        Platform::DesktopOfferwallSdkOverlay* overlay = sdk->overlay();
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(overlay->isFaceCheck());
        EXPECT_EQ(adjoe->requestedOrientation(), EScreenOrientation::Portrait);
        (overlay->*i_button)->onClick.Invoke();
        loop->RunFrames(3);
        EXPECT_EQ(sdk->overlay(), nullptr);
    }

    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    DesktopOfferwallSdk* sdk = nullptr;
    AdjoeManager* adjoe = nullptr;
    std::vector<std::string> journal;
};

TEST_F(OfferwallVerificationTest, StatusOutcomesBeforeTheFaceCheck)
{
    Verify(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"global failure", std::string("failure: ") +
                                                                      AdjoeManager::notInitializedError}));
    InitSdk();
    Verify(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"global failure", std::string("failure: ") +
                                                                      AdjoeManager::termsNotAcceptedError}));
    sdk->AcceptTerms();
    // "No" to the question: the caller's cancel, and the screen stays as it was.
    Verify(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"not verified", "cancel"}));
    EXPECT_EQ(sdk->overlay(), nullptr);
}

TEST_F(OfferwallVerificationTest, FaceCheckOutcomesReachTheCallerAndTurnTheScreenBack)
{
    InitSdk();
    sdk->AcceptTerms();

    Verify(true);
    Press(&Platform::DesktopOfferwallSdkOverlay::cancelButton);
    EXPECT_EQ(Take(), (std::vector<std::string>{"not verified", "cancel"}));
    EXPECT_EQ(adjoe->requestedOrientation(), EScreenOrientation::LandscapeLeft);

    Verify(true);
    Press(&Platform::DesktopOfferwallSdkOverlay::lookAwayButton);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"not verified", "global failure",
                                        std::string("failure: ") + AdjoeManager::livenessFailedError}));
    EXPECT_EQ(adjoe->requestedOrientation(), EScreenOrientation::LandscapeLeft);

    // A pass after a failed check goes to review; the status says so until the review is over.
    Verify(true);
    Press(&Platform::DesktopOfferwallSdkOverlay::verifyButton);
    EXPECT_EQ(Take(), (std::vector<std::string>{"not verified", "global pending", "pending"}));
    Verify(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"global pending", "pending"}));

    // A second verification replaces the first one's callbacks.
    loop->RunFor(6);
    Verify(true, "second ");
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"global success", "second before success", "second success"}));
}

TEST_F(OfferwallVerificationTest, TooManyFailedChecksAskToTryAgainLater)
{
    InitSdk();
    sdk->AcceptTerms();
    Verify(true);
    Press(&Platform::DesktopOfferwallSdkOverlay::lookAwayButton);
    Take();
    Verify(true);
    Press(&Platform::DesktopOfferwallSdkOverlay::lookAwayButton);
    EXPECT_EQ(Take(), (std::vector<std::string>{"not verified", "global try again", "try again"}));
    Verify(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"global try again", "try again"}));
}

TEST_F(OfferwallVerificationTest, AFirstPassSucceedsAndAnSdkErrorCarriesItsCause)
{
    InitSdk();
    sdk->AcceptTerms();
    // The offerwall is on the screen: the face check cannot start, and says why.
    sdk->ShowOfferwall();
    Verify(true);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"not verified", "global failure",
                                        "failure: Face verification could not start\nthe screen is busy"}));
    sdk->overlay()->closeButton->onClick.Invoke();
    loop->RunFrames(1);

    Verify(true);
    Press(&Platform::DesktopOfferwallSdkOverlay::verifyButton);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"not verified", "global success", "before success", "success"}));
    // Verified already: the status answers at once, no question asked.
    Verify(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"global success", "before success", "success"}));
}
