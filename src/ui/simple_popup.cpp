/*
 * Shows and hides a panel by scaling it between 0 and 1, over an overlay that switches at once.
 * isOpen changes when the call is made, not when the tween ends.
 */
#include "ui/simple_popup.h"

#include "engine/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"

// Puts the popup in its closed state, so OpenPanel() has to come after it.
void SimplePopup::Start()
{
    if (overlay) overlay->SetActive(false);
    if (panel) panel->localScale = {0, 0, 1};
}

void SimplePopup::OpenPanel()
{
    if (overlay) overlay->SetActive(true);
    ScalePanelTo(1);
    isOpen = true;
}

void SimplePopup::ClosePanel()
{
    if (overlay) overlay->SetActive(false);
    ScalePanelTo(0);
    isOpen = false;
}

void SimplePopup::ScalePanelTo(float i_scale)
{
    if (!panel) return;
    // A close while it is still opening turns it round from where it is.
    Engine::CancelTweens(*this);
    Engine::ScaleTo(*this, Engine::Field(panel->localScale), {i_scale, i_scale, 1}, kScaleSeconds)
        .SetEase(Engine::Ease::OutCubic);
}
