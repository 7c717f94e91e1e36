/*
 * Removes the click listeners of whichever placeholder buttons are set.
 */
#include "ads/ad_template_popups.h"

#include "engine/ui/button.h"

void AdPlaceholderBehaviour::CleanUp()
{
    for (Engine::Button* button : {finish, closeEarly})
        if (button) button->onClick.RemoveAllListeners();
}
