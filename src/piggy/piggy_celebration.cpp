/*
 * Shows the badge for vouchers on their way, the notice when they land and the break of the piggy.
 * Update polls the offerwall manager for the badge every frame; a claimed payout starts the
 * landing routine and PiggyBroken the break routine. Each routine switches its parts on, waits and
 * hides them again, and its handle tells whether it still runs.
 */
#include "piggy/piggy_celebration.h"

#include "ads/adjoe_manager.h"
#include "effects/ab_curve_tween.h"
#include "effects/rotating_glow.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "piggy/piggy_texts.h"
#include "slot/sound/slot_sound_master.h"
#include "ui/localization_manager.h"

#include <algorithm>

namespace {

void ShowIf(Engine::GameObject* i_object, bool i_shown)
{
    // Touches the object on a change alone, because Update comes here every frame.
    if (i_object && i_object->activeSelf() != i_shown) i_object->SetActive(i_shown);
}

Vantor::SlotSoundController* Sounds()
{
    return Vantor::SlotSoundController::Instance();
}

// A flight's size follows the amount it stands for, from 5 to 15 sprites: a few seconds at most.
int FlightSize(int64_t i_amount)
{
    // Callers pass the amount divided by 30: 3000 becomes 100 and is raised to 125, 6000 gives 200
    // unchanged, and 12000 is cut from 400 to 300.
    return static_cast<int>(std::clamp<int64_t>(i_amount, 125, 300));
}

} // namespace

void PiggyCelebration::Start()
{
    ShowIf(pendingBadge, false);
    // A show may have been started before Start runs; its parts must then stay on.
    if (!landing()) ShowIf(landingNotice, false);
    if (!breaking()) ShowIf(brokenPiggy, false);
}

void PiggyCelebration::OnEnable()
{
    if (AdjoeManager* adjoe = AdjoeManager::instance()) {
        adjoe->OnAdjoePayoutClaimedDelegate.Register({this, &PiggyCelebration::OnVouchersClaimed});
        adjoeRegistered = true;
    }
}

void PiggyCelebration::OnDisable()
{
    if (!adjoeRegistered) return;
    adjoeRegistered = false;
    if (AdjoeManager* adjoe = AdjoeManager::instance())
        adjoe->OnAdjoePayoutClaimedDelegate.Unregister({this, &PiggyCelebration::OnVouchersClaimed});
}

void PiggyCelebration::Update()
{
    const AdjoeManager* adjoe = AdjoeManager::instance();
    const int32_t pending = adjoe ? adjoe->vouchersOnTheirWay() : 0;
    ShowIf(pendingBadge, pending > 0);
    if (pending > 0 && pendingLabel)
        pendingLabel->text =
            "+" + PiggyVouchersAmount(pending) + " " + LocalizationManager::Text("piggy.on_their_way", "on their way");
}

void PiggyCelebration::OnVouchersClaimed(int i_vouchers)
{
    VouchersLanded(i_vouchers);
}

void PiggyCelebration::VouchersLanded(int32_t i_vouchers)
{
    if (i_vouchers <= 0) return;
    // Without the stop, the earlier routine would hide the new notice: at 2.5 seconds each, a
    // landing one second after another would lose its notice after 1.5.
    StopCoroutine(landingShow);
    landingShow = StartCoroutine(ShowLanding(i_vouchers));
}

void PiggyCelebration::PiggyBroken(int32_t i_vouchers, int i_coins)
{
    StopCoroutine(breakShow);
    breakShow = StartCoroutine(ShowBreak(i_vouchers, i_coins));
}

Engine::Routine PiggyCelebration::ShowLanding(int32_t i_vouchers)
{
    if (landingLabel) landingLabel->text = "+" + PiggyVouchersText(i_vouchers);
    ShowIf(landingNotice, true);
    if (Vantor::SlotSoundController* sounds = Sounds()) sounds->SoundPlayDollarSFX();
    if (voucherFlight) voucherFlight->PlayCurveTweenAnim(FlightSize(i_vouchers / 30));
    co_await Engine::WaitForSeconds(landingSeconds);
    ShowIf(landingNotice, false);
}

Engine::Routine PiggyCelebration::ShowBreak(int32_t i_vouchers, int i_coins)
{
    if (breakLabel) {
        std::string paid = "+" + std::to_string(i_coins) + " " + LocalizationManager::Text("piggy.coins", "COINS");
        if (i_vouchers > 0) paid = "+" + PiggyDollarsText(i_vouchers) + "\n" + paid;
        breakLabel->text = paid;
    }
    ShowIf(brokenPiggy, true);
    // The glow is switched by its own object, so showing the piggy alone would not bring back a
    // glow that was left off.
    if (breakGlow) ShowIf(breakGlow->gameObject(), true);
    if (Vantor::SlotSoundController* sounds = Sounds()) sounds->SoundPlayBigWin();
    // The flights carry what was paid to where it now is; a coins-only break has no wallet part.
    if (i_vouchers > 0 && walletFlight) walletFlight->PlayCurveTweenAnim(FlightSize(i_vouchers / 30));
    if (i_coins > 0 && coinFlight) coinFlight->PlayCurveTweenAnim(FlightSize(i_coins / 30));
    co_await Engine::WaitForSeconds(breakSeconds);
    if (breakGlow && breakGlow->gameObject()->activeSelf()) breakGlow->PlayOutroAnim();
    // Gives the glow's closing animation its time before the piggy goes, so breaking() stays true
    // for breakSeconds plus transitionTime.
    co_await Engine::WaitForSeconds(breakGlow ? breakGlow->transitionTime : 0.0f);
    ShowIf(brokenPiggy, false);
}
