/*
 * Offers automatic spinning in return for a rewarded video after a big win. ShowWindow starts a
 * wait for the win display, after which the panel opens; a press asks for the video through a
 * function the scene supplies, and the reward closes the window and turns on automatic spinning.
 * The wait's handle is shared, so showing again restarts it and closing ends it.
 */
#include "slot/screen/extra_spin_window.h"

#include "analytics/tracking_manager.h"
#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "slot/controls/slot_controls.h"
#include "slot/screen/slot_ui_controller.h"
#include "slot/win/victory_effect.h"

namespace Vantor {

void ExtraSpinWindow::Start()
{
    if (panelToShow) panelToShow->SetActive(false);
    if (GetExtraSpinButton) GetExtraSpinButton->onClick.AddListener([this] { ExtraSpinPressed(); });
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
}

bool ExtraSpinWindow::IsOpen() const
{
    return panelToShow && panelToShow->activeSelf();
}

void ExtraSpinWindow::ShowWindow()
{
    // An earlier press that started a video left the button disabled.
    if (GetExtraSpinButton) GetExtraSpinButton->interactable = true;
    // A second big win while the first one's wait runs shows the window once, after the later display.
    StopCoroutine(pendingShow);
    pendingShow = StartCoroutine(ShowAfterBigWin());
}

Engine::Routine ExtraSpinWindow::ShowAfterBigWin()
{
    const VictoryEffectController* victory = VictoryEffectController::instance();
    // The duration is read once, when the wait begins; without a victory controller it is 4
    // seconds.
    co_await Engine::WaitForSeconds(victory ? victory->displayEffectDuration : 4.0f);
    if (panelToShow) {
        panelToShow->SetActive(true);
        panelToShow->SetAsLastSibling();
    }
}

void ExtraSpinWindow::CloseWindow()
{
    // Without this, a window closed during the wait would still open when the wait ends.
    StopCoroutine(pendingShow);
    if (panelToShow) panelToShow->SetActive(false);
}

void ExtraSpinWindow::ExtraSpinPressed()
{
    // Disabled before the request, so a second press cannot ask for another video while this one
    // is pending.
    if (GetExtraSpinButton) GetExtraSpinButton->interactable = false;
    // The reward can arrive after the window has been destroyed, so the callback holds a handle
    // and checks it instead of using this directly.
    Engine::Handle<ExtraSpinWindow> self(this);
    // Closing the video before it paid leaves everything as it is.
    const bool started = requestRewardedAd && requestRewardedAd([] {},
                                                                [self] {
                                                                    if (self.exists()) self->OnAdRewarded();
                                                                });
    // False when the request was refused and also when the scene supplied no request function;
    // both lead to the no-ad panel.
    if (started) {
        if (showBanner) showBanner();
        if (TrackingManager* tracking = TrackingManager::instance())
            tracking->TrackAdRewardedShowEvent(adPlacement);
        return;
    }
    if (GetExtraSpinButton) GetExtraSpinButton->interactable = true;
    SlotUIController::OpenNoAdPanel();
}

void ExtraSpinWindow::OnAdRewarded()
{
    // Also ends a wait still running, so the offer does not reappear once its reward is granted.
    CloseWindow();
    // Without settings or controls the reward just closes the window.
    if (const GameSettings* settings = GameSettings::instance(); settings && settings->scControls)
        settings->scControls->TrySetAutoSpin();
}

} // namespace Vantor
