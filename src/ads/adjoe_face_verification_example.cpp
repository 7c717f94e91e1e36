/*
 * Runs the manager's identity verification with plain popups as its handlers. The manager asks
 * back through the first handler when the player is not verified, and the popup's two answers are
 * passed on to it after a global notification.
 */
#include "ads/adjoe_face_verification_example.h"

#include "ads/adjoe_manager.h"
#include "core/global_callbacks.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "ui/popup_factory.h"

namespace {

void Show(const std::string& i_text)
{
    if (PopupFactory::exists()) PopupFactory::instance()->ShowSimplePopup("", i_text);
}

} // namespace

void AdjoeFaceVerificationExample::StartVerification()
{
    if (!AdjoeManager::exists() || !PopupFactory::exists()) {
        Engine::Debug::LogWarning("AdjoeFaceVerificationExample: needs the offerwall manager and the popups");
        return;
    }
    // Cleared on each run, so a question from an earlier run cannot bring up the success text.
    askedQuestion = false;
    Engine::Handle<AdjoeFaceVerificationExample> self(this);
    AdjoeManager::instance()->VerifyIdentity(
        [self](AdjoeManager::VerificationAction i_agree, AdjoeManager::VerificationAction i_cancel) {
            if (!self.exists() || !PopupFactory::exists()) return;
            self->askedQuestion = true;
            PopupFactory::instance()->ShowGenericPopup(
                "", questionText,
                [i_agree] {
                    GlobalCallbacks::OnAdjoeAgreeVerification.NotifyAction();
                    i_agree();
                },
                [i_cancel] {
                    GlobalCallbacks::OnAdjoeCancelVerification.NotifyAction();
                    i_cancel();
                });
        },
        [self] {
            // A player who was already verified was never asked, and so goes straight to the
            // payout text.
            if (self.exists() && self->askedQuestion) Show(successText);
        },
        [] { Show(payoutText); }, [](const std::string& i_error) { Show(i_error); }, {},
        [] { Show(pendingText); }, [] { Show(tryAgainText); });
}
