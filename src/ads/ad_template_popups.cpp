/*
 * Wires the two buttons of the ad placeholder so that each runs its caller's action and then
 * disables the popup, and unwires them again on clean-up.
 */
#include "ads/ad_template_popups.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "ui/localized_text.h"

void AdPlaceholderBehaviour::Answer(PopupAction i_onFinish, PopupAction i_onCloseEarly)
{
    if (description) {
        description->text = "This is an ad placeholder.";
        LocalizeByText(description, "popup.text.");
    }
    // The caller's answer first, then the close, as every answer of a template popup.
    const auto answer = [this](Engine::Button* i_button, PopupAction i_action) {
        if (!i_button) return;
        if (i_action) i_button->onClick.AddListener(std::move(i_action));
        // Added even when no action was given, so a button without one still closes the popup.
        i_button->onClick.AddListener([this] { DisableObject(); });
    };
    answer(finish, std::move(i_onFinish));
    answer(closeEarly, std::move(i_onCloseEarly));
}

void AdPlaceholderBehaviour::CleanUp()
{
    for (Engine::Button* button : {finish, closeEarly})
        if (button) button->onClick.RemoveAllListeners();
}
