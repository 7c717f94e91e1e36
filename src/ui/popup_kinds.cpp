/*
 * Gives the popup kinds their activation and cleanup steps: activation hands the answer buttons to
 * DelayEnableButton, and CleanUp removes their click listeners, so callbacks added for one showing
 * cannot fire in a later one.
 */
#include "ui/popup_kinds.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ui/localized_text.h"

namespace {
// A button the layout left null is skipped.
void DropListeners(Engine::Button* i_button)
{
    if (i_button) i_button->onClick.RemoveAllListeners();
}
} // namespace

void GenericPopupBehavior::OnActivated()
{
    DelayEnableButton(yesAction);
    DelayEnableButton(noAction);
}

void GenericPopupBehavior::CleanUp()
{
    DropListeners(yesAction);
    DropListeners(noAction);
}

void SimplePopupBehaviour::CleanUp() { DropListeners(okAction); }

void BlockingPopupWithOptions::CleanUp()
{
    DropListeners(option1);
    DropListeners(option2);
}

void DevelopPopupBehaviour::CleanUp() { DropListeners(okAction); }

void NotEnoughDollarsPopupBehavior::Initialize(Engine::Canvas* i_activeCanvas, PopupAction i_dismissAction,
                                               bool onlyHide)
{
    (void)onlyHide;
    BasePopup::Initialize(i_activeCanvas, std::move(i_dismissAction), false);
    if (!description) return;
    // The template leaves the message empty, so it is written here, and before LocalizeByText,
    // which receives only the label and a key prefix.
    description->text = description_text;
    LocalizeByText(description, "popup.text.");
}

void NotEnoughDollarsPopupBehavior::OnActivated() { DelayEnableButton(adAction); }

void NotEnoughDollarsPopupBehavior::CleanUp() { DropListeners(adAction); }
