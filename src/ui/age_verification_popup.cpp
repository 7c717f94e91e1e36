/*
 * Runs the age question from showing to stored answer. Initialize resets the controls and adds the
 * listeners, the tick box switches the continue button, and either button stores an answer and
 * then goes through Resolve, which reports and closes. Closing comes back to CleanUp through
 * BasePopup::DisableObject, so CleanUp must bear repeated calls.
 */
#include "ui/age_verification_popup.h"

#include "engine/debug.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "persistence/save_manager.h"

void AgeVerificationPopup::Initialize(Engine::Canvas* i_activeCanvas, PopupAction i_dismissAction,
                                      bool onlyHide)
{
    BasePopup::Initialize(i_activeCanvas, std::move(i_dismissAction), onlyHide);
    // Listeners of an earlier showing go first: a popup kept hidden is initialized again.
    CleanUp();
    if (checkBox) {
        // A new showing begins unticked with continue disabled, whatever the last one left.
        checkBox->SetIsOnWithoutNotify(false);
        checkBoxListener =
            checkBox->onValueChanged.AddListener([this](bool i_on) { OnCheckBoxChanged(i_on); });
    }
    if (continueButton) {
        continueButton->interactable = false;
        continueListener = continueButton->onClick.AddListener([this] { OnContinue(); });
    }
    if (cancelButton) cancelListener = cancelButton->onClick.AddListener([this] { OnCancel(); });
}

void AgeVerificationPopup::CleanUp()
{
    if (checkBox && checkBoxListener) checkBox->onValueChanged.RemoveListener(checkBoxListener);
    if (continueButton && continueListener) continueButton->onClick.RemoveListener(continueListener);
    if (cancelButton && cancelListener) cancelButton->onClick.RemoveListener(cancelListener);
    // Zero stands for no listener, so a second CleanUp finds nothing to remove.
    checkBoxListener = continueListener = cancelListener = 0;
}

void AgeVerificationPopup::OnCheckBoxChanged(bool i_on)
{
    if (continueButton) continueButton->interactable = i_on;
}

void AgeVerificationPopup::OnContinue()
{
    // Stored before Resolve so that the callback can already read the answer; without a tick box
    // it is false.
    StoreAnswer(checkBox && checkBox->isOn());
    Resolve();
}

void AgeVerificationPopup::OnCancel()
{
    if (checkBox) checkBox->SetIsOnWithoutNotify(false);
    if (continueButton) continueButton->interactable = false;
    StoreAnswer(false);
    Resolve();
}

void AgeVerificationPopup::StoreAnswer(bool i_overEighteen)
{
    SaveManager* saves = SaveManager::instance();
    if (!SaveManager::exists() || !saves->saveObject()) {
        Engine::Debug::LogWarning("AgeVerificationPopup: no profile yet; the answer is not stored");
        return;
    }
    saves->saveObject()->AgeVerified() = i_overEighteen;
    saves->RequestSave();
}

void AgeVerificationPopup::Resolve()
{
    // Copied first: the action may open another popup or close this one.
    if (PopupAction resolved = onPopupResolved) resolved();
    // If the action has already closed this popup, the phase check in DisableObject makes this
    // call do nothing.
    DisableObject();
}
