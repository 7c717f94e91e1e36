/*
 * Counts coin wins and losing-spin points into the piggy, keeps the count in the profile's piggy
 * record and opens the piggy popup when the gold bar is full. Awards arrive through two slot
 * events and are added to counts in memory; CheckPoints then caps them, writes them to the record
 * and may open the popup. Redraw derives the bars and the lights from those counts and the record.
 * Until the record says onboarding is done, coinsFilled and oc are in use; afterwards pointsFilled
 * and pib. Without settings, filling, checking and drawing do nothing.
 */
#include "piggy/piggy_bank_new_controller.h"

#include "ads/adjoe_manager.h"
#include "analytics/tracking_manager.h"
#include "core/timer_utility.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "piggy/piggy_popup_pacer.h"
#include "piggy/piggy_popups.h"
#include "slot/controls/slot_controls.h"
#include "slot/slot_controller.h"
#include "ui/popup_factory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Points into the live save, so a write through it changes the profile at once, while storing it
// still takes a save request. Null while there is no save manager or no save object, which the
// callers test for.
PiggyBankSave* Record()
{
    SaveManager* saves = SaveManager::instance();
    SaveObject* save = saves ? saves->saveObject() : nullptr;
    return save ? &save->PiggyBankSave() : nullptr;
}

void RequestSave()
{
    if (SaveManager* saves = SaveManager::instance()) saves->RequestSave();
}

TrackingManager* Tracking()
{
    return TrackingManager::instance();
}

void SetScale(Engine::GameObject* i_object, float i_scale)
{
    if (auto* rect = i_object ? i_object->GetComponent<Engine::RectTransform>() : nullptr)
        rect->localScale = {i_scale, i_scale, 1};
}

} // namespace

// Without a record this answers false: the piggy then counts as in onboarding, in memory alone.
bool PiggyBankNewController::OnboardingDone()
{
    const PiggyBankSave* record = Record();
    return record && record->od;
}

void PiggyBankNewController::Start()
{
    pointsFilled = 0;
    SetScale(piggyVisual, 1);
    if (!settings) {
        std::string error;
        settings = PiggySettings::FromGeneralSheet(&error);
        if (!settings) {
            // Without its targets the piggy cannot count; it stays hidden rather than fill wrongly.
            Engine::Debug::LogError("PiggyBankNewController: " + error);
            if (piggyVisual) piggyVisual->SetActive(false);
            // Leaves started false and both listener handles at -1, so Update returns at once and
            // OnDestroy has nothing to remove.
            return;
        }
    }
    // The popups must be attached before CheckPoints below, which may already open one for a bar
    // that was stored full.
    if (PopupFactory* factory = PopupFactory::instance()) {
        factory->RegisterPiggyBankController(this);
        AttachPiggyPopups(factory);
    }
    if (PiggyBankSave* record = Record()) {
        if (record->lst == -1) record->lst = TimerUtility::CurrentTs();
        coinsFilled = record->oc;
        pointsFilled = record->pib;
    }
    // Both targets must be set before CheckPoints: with onboardingMaxCoins still at its initial 0,
    // an empty piggy would pass 0 >= 0 as full.
    maxPoints = settings->maxPoints;
    onboardingMaxCoins = settings->onboardingValue;
    started = true;
    CheckPoints(false, false);
    Redraw();
    coinsListener = Vantor::SlotController::OnGlobalCoinsAwarded.AddListener(
        [this](int i_coins) { OnCoinsAwarded(i_coins); });
    pointsListener = Vantor::SlotController::OnPiggyPointsForJustSpinningAwarded.AddListener(
        [this](int i_points) { OnPointsForJustSpinning(i_points); });
}

// The events are static while their lambdas hold a bare this, so a listener left behind would be
// called on a destroyed object. A handle of -1 means that Start did not get as far as subscribing.
void PiggyBankNewController::OnDestroy()
{
    if (coinsListener >= 0) Vantor::SlotController::OnGlobalCoinsAwarded.RemoveListener(coinsListener);
    if (pointsListener >= 0)
        Vantor::SlotController::OnPiggyPointsForJustSpinningAwarded.RemoveListener(pointsListener);
}

void PiggyBankNewController::OnEnable()
{
    if (AdjoeManager* adjoe = AdjoeManager::instance()) {
        adjoe->OnAdjoePayoutClaimedDelegate.Register({this, &PiggyBankNewController::OnAdjoeCoins});
        adjoeRegistered = true;
    }
}

void PiggyBankNewController::OnDisable()
{
    // The flag decides, not the presence of the manager, which may have been missing when OnEnable
    // ran.
    if (!adjoeRegistered) return;
    adjoeRegistered = false;
    if (AdjoeManager* adjoe = AdjoeManager::instance())
        adjoe->OnAdjoePayoutClaimedDelegate.Unregister({this, &PiggyBankNewController::OnAdjoeCoins});
}

void PiggyBankNewController::Update()
{
    if (!started) return;
    // A frame with a piggy popup up reports it as shown instead of adding play time, so time spent
    // in the popup does not count toward the next opening.
    if (PiggyPopupPacer* pacer = PiggyPopupPacer::Of(PopupFactory::instance())) {
        if (PiggyPopupOnScreen())
            pacer->Shown();
        else
            pacer->AddPlayTime(Engine::Time::deltaTime());
    }
    // OpenByItself asks the pacer again. If it refuses now, the waiting opening is dropped until a
    // later check finds the bar full.
    if (openWhenSpinsEnd && !SpinsRunning()) {
        openWhenSpinsEnd = false;
        OpenByItself();
    }
    if (!piggyVisual) return;
    // A gentle breathing of the icon; its speed says whether the piggy can be broken.
    animationPhase = std::fmod(animationPhase + Engine::Time::deltaTime() * animationSpeed, 1.0f);
    // It grows and comes back, never below its laid-out size (its title is sized to fit that).
    const float scale = 1.0f + 0.03f * (1.0f + std::sin(animationPhase * 2 * std::numbers::pi_v<float>));
    // A phase of 0.25 gives the largest scale, 1.06, and 0.75 the smallest, 1.0.
    SetScale(piggyVisual, scale);
}

// Together with the even test in FillPiggyBank, the counter runs the check on every second award:
// the first after a reset stays in memory, the second is capped, stored and may open the popup.
void PiggyBankNewController::OnCoinsAwarded(int i_coins)
{
    ++count;
    FillPiggyBank(i_coins, false);
}

void PiggyBankNewController::OnPointsForJustSpinning(int i_points)
{
    if (OnboardingDone()) {
        FillPiggyBank(i_points, true);
        return;
    }
    // During onboarding a losing spin's points count as coins toward the smaller target. They join the
    // coins of a win not stored yet (an odd award runs no check), so reloading the record would drop those.
    if (coinsFilled < onboardingMaxCoins)
        coinsFilled = static_cast<int>(std::min<int64_t>(int64_t{coinsFilled} + i_points, INT32_MAX));
    // Writes the record but requests no save and opens nothing; a target reached here is noticed
    // at the next CheckPoints.
    if (PiggyBankSave* record = Record()) record->oc = coinsFilled;
    Redraw();
}

void PiggyBankNewController::OnAdjoeCoins(int)
{
    // The amount is not needed: Redraw takes the voucher total from the record.
    UpdateVisualsExternally();
}

// i_forceCheck also tells the unit of i_value: with it the value already is points, without it the
// value is a coin win that the settings turn into points. During onboarding it is added as coins
// either way.
void PiggyBankNewController::FillPiggyBank(int i_value, bool i_forceCheck)
{
    if (!settings) return;
    if (!OnboardingDone()) {
        if (coinsFilled < onboardingMaxCoins)
            coinsFilled = static_cast<int>(std::min<int64_t>(int64_t{coinsFilled} + i_value, INT32_MAX));
    } else if (pointsFilled < maxPoints) {
        const int points = i_forceCheck ? i_value : settings->PointsForCoinWin(i_value);
        // Added in 64 bits so that a huge award cannot overflow, then capped: 95 points plus 10
        // with a maximum of 100 gives 100.
        pointsFilled = static_cast<int>(std::min<int64_t>(maxPoints, int64_t{pointsFilled} + points));
    }
    if (i_forceCheck) CheckPoints(true, true);
    if (count % 2 == 0) CheckPoints(true, false);
}

void PiggyBankNewController::CheckPoints(bool i_requestSave, bool i_awardedJustForSpinning)
{
    if (!settings) return;
    PiggyBankSave* record = Record();
    if (OnboardingDone()) {
        if (pointsFilled >= maxPoints) {
            pointsFilled = maxPoints;
            if (record) record->pib = pointsFilled;
            bool open = i_awardedJustForSpinning;
            // While the bar stays full, checks not caused by a losing spin ask for the popup one
            // time in four. The counter starts at 2, so the second such check makes it 4 and
            // opens; the next to do so makes it 8.
            if (!open) open = ++piggyShowCounter % 4 == 0;
            if (open) OpenByItself();
            if (TrackingManager* tracking = Tracking()) tracking->TrackFirstPiggyCoinFill();
        }
    } else if (coinsFilled >= onboardingMaxCoins) {
        // Coins may have run past the target: 480 plus 50 toward 500 is cut from 530 to 500. The
        // capped count is in the record before the popup can open.
        coinsFilled = onboardingMaxCoins;
        if (record) record->oc = coinsFilled;
        OpenByItself();
        if (TrackingManager* tracking = Tracking()) tracking->TrackFirstPiggyCoinFill();
    }
    // Writes the field of the current phase, pib after onboarding and oc during it, and leaves the
    // other as it was.
    if (record) (record->od ? record->pib : record->oc) = record->od ? pointsFilled : coinsFilled;
    if (i_requestSave) RequestSave();
    Redraw();
}

// For code that has changed the record itself: the stored count replaces the one in memory, so the
// record must be written before this is called.
void PiggyBankNewController::UpdateVisualsExternally()
{
    if (const PiggyBankSave* record = Record()) {
        if (record->od)
            pointsFilled = record->pib;
        else
            coinsFilled = record->oc;
    }
    Redraw();
}

void PiggyBankNewController::Redraw()
{
    if (!settings) return;
    if (piggyVisual) piggyVisual->SetActive(true);
    const PiggyBankSave* record = Record();
    const bool onboarded = record && record->od;
    const int32_t target = settings->voucherTarget;
    const int32_t vouchers = record ? record->axp : 0;
    const float gold = onboarded ? static_cast<float>(pointsFilled) / static_cast<float>(maxPoints)
                                 : static_cast<float>(coinsFilled) / static_cast<float>(onboardingMaxCoins);
    if (coinsImage) coinsImage->fillAmount = std::clamp(gold, 0.0f, 1.0f);

    ready = gold >= 1.0f && vouchers > target;
    animationSpeed = ready ? 2.0f : 0.5f;
    if (lights) lights->SetActive(ready);
    for (Engine::GameObject* light : piggyLights)
        if (light) light->SetActive(ready);

    if (vouchersImage) {
        // The image's parent holds the whole voucher indicator, which stays hidden during
        // onboarding.
        if (Engine::GameObject* indicator = vouchersImage->gameObject()->parent())
            indicator->SetActive(onboarded);
        const float fill = static_cast<float>(vouchers) / static_cast<float>(target);
        vouchersImage->fillAmount = std::clamp(fill, 0.0f, 1.0f);
        if (onboarded && fill >= 1.0f)
            if (TrackingManager* tracking = Tracking()) tracking->TrackFirstPiggyVouchersFill();
    }
}

// A single spin is recognised by the locked spin button. With neither controls nor button set this
// answers false, and the popup need not wait.
bool PiggyBankNewController::SpinsRunning() const
{
    if (controls && (controls->Auto() || controls->HasFreeSpin())) return true;
    return spinButton && !spinButton->IsInteractable();
}

bool PiggyBankNewController::PiggyPopupOnScreen()
{
    PopupFactory* factory = PopupFactory::instance();
    if (!factory) return false;
    // The four popups differ in type and the list needs one, hence the casts to their shared base.
    for (const ResidentPopup* popup : {static_cast<ResidentPopup*>(factory->piggybankMain),
                                       static_cast<ResidentPopup*>(factory->piggyBankFirstPopup),
                                       static_cast<ResidentPopup*>(factory->piggyBreakMenu),
                                       static_cast<ResidentPopup*>(factory->piggyInfoMenu)})
        if (popup && popup->gameObject()->activeInHierarchy()) return true;
    return false;
}

void PiggyBankNewController::OpenByItself()
{
    PiggyPopupPacer* pacer = PiggyPopupPacer::Of(PopupFactory::instance());
    // Asked before the spins are looked at, so a refused opening is not remembered for their end.
    // Without a pacer no interval applies.
    if (pacer && !pacer->MayOpenByItself()) return;
    if (SpinsRunning()) {
        openWhenSpinsEnd = true;
        return;
    }
    OpenPiggyBankPanel(true);
}

void PiggyBankNewController::ClickOnPiggy()
{
    OpenPiggyBankPanel(false);
}

void PiggyBankNewController::OpenPiggyBankPanel(bool i_forced)
{
    // A tap during a spin does nothing. OpenByItself passes true because it has already tested the
    // button through SpinsRunning.
    if (!i_forced && spinButton && !spinButton->IsInteractable()) return;
    PopupFactory* factory = PopupFactory::instance();
    if (!factory) return;
    if (OnboardingDone()) {
        if (factory->piggybankMain) factory->piggybankMain->Reset();
    } else if (factory->piggyBankFirstPopup) {
        factory->piggyBankFirstPopup->Reset();
    }
    // An opening by tap is reported too, so the pacer counts it like an automatic one.
    if (PiggyPopupPacer* pacer = PiggyPopupPacer::Of(factory)) pacer->Shown();
}
