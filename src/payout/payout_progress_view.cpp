/*
 * Draws the payout bar and decides when reaching a tier is celebrated. StartUp waits for the
 * online manager, the controller's tiers and the client in turn, then subscribes to wallet changes
 * and sets initFinished, which the activation routine waits for. A wallet change fetches fresh bar
 * data from the controller and ends in either a plain redraw or a celebration, with the button
 * brought in or sent out to match. The highest tier celebrated is kept in PlayerPrefs, and
 * isPayoutAnimPlaying marks a running celebration.
 */
#include "payout/payout_progress_view.h"

#include "effects/ab_curve_tween.h"
#include "effects/effect_placement.h"
#include "effects/rotating_glow.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "online/online_manager.h"
#include "payout/payout_progress_controller.h"
#include "payout/paypal_button.h"
#include "ui/localization_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

float PayoutProgressView::CelebratedTier()
{
    // The default of 0 means nothing celebrated yet, so any positive tier counts as new.
    return Engine::PlayerPrefs::GetFloat(celebratedTierKey, 0);
}

bool PayoutProgressView::WalletKnown() const
{
    const OnlineManager* online = OnlineManager::instance();
    // A negative amount is a wallet still waiting for its first answer. Until it is known, the
    // celebrated tier is neither compared nor rewritten.
    return online && online->WalletAmount() >= 0;
}

void PayoutProgressView::SetCurrentPayoutProgress(const ProgressBarData& i_data)
{
    if (startLabel) startLabel->text = PayPalButton::AmountText(i_data.startValue);
    if (endLabel) endLabel->text = PayPalButton::AmountText(i_data.endValue);
}

bool PayoutProgressView::CheckIfPayoutAvailable()
{
    return controller && controller->GetProgressBarData().startValue > 0;
}

bool PayoutProgressView::CheckIfPayoutJustReached()
{
    if (!controller || !WalletKnown()) return false;
    return controller->GetProgressBarData().startValue > CelebratedTier();
}

void PayoutProgressView::NoteShownStart(float i_start, bool i_seen)
{
    if (!WalletKnown()) return;
    // With 10 stored, a start of 5 is written even when unseen, so reaching 10 again celebrates.
    // With 5 stored, an unseen 10 is left alone, so CheckIfPayoutJustReached still finds it new.
    // An equal value skips the save.
    const float celebrated = CelebratedTier();
    // Shown without a celebration (the screen opening) counts as seen, as the bar starts there.
    if (i_start < celebrated || (i_seen && i_start != celebrated)) {
        Engine::PlayerPrefs::SetFloat(celebratedTierKey, i_start);
        Engine::PlayerPrefs::Save();
    }
}

void PayoutProgressView::Start()
{
    StartCoroutine(StartUp());
}

Engine::Routine PayoutProgressView::StartUp()
{
    if (!OnlineManager::exists()) co_await Engine::WaitUntil(&OnlineManager::exists);
    const auto controllerReady = [this] { return controller && controller->initFinished; };
    if (!controllerReady()) co_await Engine::WaitUntil(controllerReady);
    if (content) content->SetActive(true);
    // Only the two labels are set here; the slider gets its range and value in Refresh.
    SetCurrentPayoutProgress(controller->GetProgressBarData());
    const auto clientReady = [] {
        return OnlineManager::instance() && OnlineManager::instance()->OnlineSdkRawObject();
    };
    if (!clientReady()) co_await Engine::WaitUntil(clientReady);
    Subscribe();
    initFinished = true;
}

void PayoutProgressView::OnEnable()
{
    LocalizationManager::OnLanguageChanged.Register({this, &PayoutProgressView::RefreshLabels});
    StartCoroutine(Activated());
}

Engine::Routine PayoutProgressView::Activated()
{
    const auto ready = [this] { return initFinished && controller && controller->initFinished; };
    if (!ready()) co_await Engine::WaitUntil(ready);
    // Hidden and shown again, the bar would otherwise no longer hear of the wallet.
    Subscribe();
    const bool available = CheckIfPayoutAvailable();
    if (PPButton) {
        if (available && !PPButton->shown()) PPButton->EnterScreen();
        if (!available && PPButton->shown()) PPButton->ExitScreen();
    }
    NoteShownStart(controller->GetProgressBarData().startValue, true);
    co_await RefreshAtEndOfFrame();
}

void PayoutProgressView::OnDisable()
{
    LocalizationManager::OnLanguageChanged.Unregister({this, &PayoutProgressView::RefreshLabels});
    Unsubscribe();
    // Hiding stops the celebration's routine: left set, the flag would bar every later celebration.
    isPayoutAnimPlaying = false;
}

void PayoutProgressView::OnDestroy()
{
    LocalizationManager::OnLanguageChanged.Unregister({this, &PayoutProgressView::RefreshLabels});
    Unsubscribe();
}

void PayoutProgressView::Subscribe()
{
    OnlineManager* online = OnlineManager::instance();
    Online::OnlineSdk* sdk = online ? online->OnlineSdkRawObject() : nullptr;
    // The same pointer alone does not prove the subscription still holds: a new client could sit
    // at the address of one that went with its manager. The owner's handle must be alive too.
    if (!sdk || (sdk == subscribedTo && subscribedOwner.exists())) return;
    Unsubscribe();
    sdk->OnWalletBalanceChanged.Register({this, &PayoutProgressView::UpdateProgressBarWithCurrentValues});
    subscribedTo = sdk;
    subscribedOwner = online;
}

void PayoutProgressView::Unsubscribe()
{
    // The client goes with its manager, or may be replaced by a new one: only a living one is told.
    if (OnlineManager* online = subscribedOwner.get())
        if (subscribedTo && online->OnlineSdkRawObject() == subscribedTo)
            subscribedTo->OnWalletBalanceChanged.Unregister(
                {this, &PayoutProgressView::UpdateProgressBarWithCurrentValues});
    // Cleared even when nothing was unregistered, so the next Subscribe registers afresh.
    subscribedTo = nullptr;
    subscribedOwner = nullptr;
}

// A new language changes how amounts are written but not the figures, so the slider is left as it
// is.
void PayoutProgressView::RefreshLabels()
{
    if (!initFinished || !controller) return;
    const ProgressBarData data = controller->GetProgressBarData();
    SetCurrentPayoutProgress(data);
    if (PPButton) PPButton->UpdateBtnData(data.startValue);
}

void PayoutProgressView::Refresh(bool i_clampValue)
{
    if (!controller) return;
    const ProgressBarData data = controller->GetProgressBarData();
    SetCurrentPayoutProgress(data);
    if (PPButton) PPButton->UpdateBtnData(data.startValue);
    if (!bar) return;
    // UpdateProgressBarWithCurrentValues reads minValue back to learn which tier the bar was last
    // drawn from.
    bar->minValue = data.startValue;
    bar->maxValue = data.endValue;
    // At the top tier both ends are that tier, which a slider shows as empty: it is full.
    if (bar->maxValue <= bar->minValue)
        bar->maxValue = std::nextafter(bar->minValue, std::numeric_limits<float>::infinity());
    // With a top tier of 50 and a currentValue of 60, the clamp gives maxValue, one float step
    // above 50, and the bar is full.
    const float value =
        i_clampValue ? std::clamp(data.currentValue, bar->minValue, bar->maxValue) : data.currentValue;
    bar->SetValueWithoutNotify(value);
}

Engine::Routine PayoutProgressView::RefreshAtEndOfFrame()
{
    // The data is read after this wait, so changes made later in the same frame are included.
    co_await Engine::WaitForEndOfFrame();
    Refresh(false);
}

Engine::Routine PayoutProgressView::RefreshAfter(float i_seconds)
{
    co_await Engine::WaitForSeconds(i_seconds);
    Refresh(true);
}

Engine::RoutineHandle PayoutProgressView::UpdatePayout()
{
    return StartCoroutine(RefreshAtEndOfFrame());
}

Engine::RoutineHandle PayoutProgressView::UpdateWithAnim(float i_animDuration)
{
    // With the defaults this is 2 + 2 * 0.25 = 2.5 seconds. Celebration, started alongside, has a
    // one-second lead-in before a wait of the same length, so the bar moves about a second before
    // it ends.
    return StartCoroutine(RefreshAfter(i_animDuration + 2 * transitionTime));
}

void PayoutProgressView::UpdateProgressBarWithCurrentValues()
{
    // The controller sets initFinished only once it has tiers, which the tiers->front() below
    // relies on.
    if (!controller || !controller->initFinished) return;
    const ProgressBarData data = controller->GetProgressBarData();
    // Runs before the checks below so that a wallet that has dropped lowers the celebrated tier
    // first. A newly reached higher tier stays unrecorded and can still be noticed.
    NoteShownStart(data.startValue, false);
    if (!CheckIfPayoutAvailable()) {
        if (PPButton && PPButton->shown()) PPButton->ExitScreen();
        UpdatePayout();
        return;
    }
    // Judged by the bar as last drawn, not by the new data: with tiers 5, 10 and 20 and a bar
    // still starting at 5, reaching 10 takes the branch below.
    const bool firstTierShown = !bar || bar->minValue == controller->tiers->front();
    if (firstTierShown && CheckIfPayoutJustReached()) {
        // Counted as celebrated now: a wallet change during the slide must not start a second one.
        NoteShownStart(data.startValue, true);
        if (PPButton) PPButton->EnterScreen();
        Engine::DelayedCall(*this, introAnimTime, [this] {
            // Tested after the delay, since another celebration may have begun in the meantime.
            if (isPayoutAnimPlaying) return;
            UpdateWithAnim(animDuration);
            AvailablePayoutAnimSequence();
        });
        return;
    }
    // The celebrated tier is not raised here, so one still above it can be celebrated at a later
    // wallet change.
    if (PPButton && !PPButton->shown()) {
        PPButton->EnterScreen();
        UpdatePayout();
        return;
    }
    // A tier reached while a celebration runs is not recorded on this path, so a change after it
    // ends can still celebrate it.
    if (!isPayoutAnimPlaying && CheckIfPayoutJustReached()) {
        NoteShownStart(data.startValue, true);
        UpdateWithAnim(animDuration);
        AvailablePayoutAnimSequence();
        return;
    }
    UpdatePayout();
}

Engine::RoutineHandle PayoutProgressView::AvailablePayoutAnimSequence()
{
    return StartCoroutine(Celebration());
}

void PayoutProgressView::Pulse(Engine::GameObject* i_object, float i_hold)
{
    if (!i_object) return;
    // The resting scale is taken at the call, so the object must not be mid-pulse: an enlarged
    // scale would become the one it returns to.
    const Engine::Vec3 home = Effects::LocalScale(i_object);
    const Engine::Accessor<Engine::Vec3> scale{
        [i_object] { return Effects::LocalScale(i_object); },
        [i_object](Engine::Vec3 s) { Effects::SetLocalScale(i_object, s); }};
    Engine::ScaleTo(*this, scale, home * scaleFactorSprite, transitionTime).SetEase(Engine::Ease::OutBack);
    // Both tweens are queued at once, and the delay makes this one follow the growth and the hold.
    // With a transition of 0.25 and a hold of 0.89, shrinking starts at 1.14 seconds.
    Engine::ScaleTo(*this, scale, home, transitionTime)
        .SetDelay(transitionTime + i_hold)
        .SetEase(Engine::Ease::InBack);
}

Engine::Routine PayoutProgressView::Celebration()
{
    // Set ahead of the first wait, so the one-second lead-in already counts as playing.
    isPayoutAnimPlaying = true;
    ++celebrationCount;
    co_await Engine::WaitForSeconds(1.0);
    // For the default duration of 2 this is about 0.89 seconds; the glow's outro and the logo's
    // pulse share it.
    const float hold = animDuration / 2.25f;
    if (paypalGlow) {
        paypalGlow->gameObject()->SetActive(true);
        Effects::RotatingGlow* glow = paypalGlow;
        Engine::DelayedCall(*this, hold, [glow] { glow->PlayOutroAnim(); });
    }
    Pulse(payPal, hold);
    if (tween) (void)tween->PlayTrailingCurveAnim(nrOfTrailsLeft);
    PlayPayPalButtonAnim(animDuration);
    co_await Engine::WaitForSeconds(animDuration + 2 * transitionTime);
    isPayoutAnimPlaying = false;
}

Engine::RoutineHandle PayoutProgressView::PlayPayPalButtonAnim(float i_duration)
{
    return StartCoroutine(ButtonPulse(i_duration));
}

Engine::Routine PayoutProgressView::ButtonPulse(float i_duration)
{
    if (!PPButton) co_return;
    co_await Engine::WaitForSeconds(i_duration / 3.4f);
    // The later start is taken off the hold so that button and logo shrink together. For a
    // duration of 2 the button waits 0.59 and holds 0.30 seconds, which adds up to the logo's
    // 0.89.
    const float hold = std::max(0.0f, i_duration / 2.25f - i_duration / 3.4f);
    Pulse(PPButton->button, hold);
    Pulse(PPButton->payPalBtnGlow, hold);
}
