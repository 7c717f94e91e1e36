/*
 * Drives the boost as a state machine: an offer (Waiting) becomes a running boost when GiveReward
 * is called or lapses into the cooldown, and the cooldown leads to the next offer. Load takes over
 * the profile's record and CheckState picks the first state; from then on Update watches the time
 * and each transition goes through ChangeState, which sets the icons, the countdown and the shared
 * bonusReward. ownRecord is the working copy, and PersistRecord pushes it into the profile.
 */
#include "timed_bonus/timed_bonus_controller.h"

#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "timed_bonus/timed_bonus_panel.h"

#include <algorithm>
#include <string>

namespace {

// The profile's record when the save manager holds one; asked each time because a profile arriving from
// the server replaces the whole save object.
TimedBonusSave* ProfileRecord()
{
    SaveManager* saves = SaveManager::instance();
    if (!saves || !saves->saveObject()) return nullptr;
    return &saves->saveObject()->TimedBonusSave();
}

// With wilds on offer the result alternates: 1 gives 2, 2 gives 1, and a first run (-1) gives 1.
// Without them it is 1 each time.
int NextReward(int i_lastReward, bool i_offersWilds)
{
    if (i_offersWilds && i_lastReward == static_cast<int>(ETimedBonusReward::DoubleRewards))
        return static_cast<int>(ETimedBonusReward::DoubleWild);
    return static_cast<int>(ETimedBonusReward::DoubleRewards);
}

} // namespace

void TimedBonusController::Load()
{
    if (TimedBonusSave* profile = ProfileRecord()) ownRecord = *profile;
    // A record that was never used counts its cooldown from now; left at -1, it would look long
    // expired and the offer would appear at once.
    if (ownRecord.lastSeen == -1) ownRecord.lastSeen = TimerUtility::CurrentTs();
    lastReward = ownRecord.lastReward;
    // Entering the cooldown stores currentReward as the last boost: start from the saved one so that a
    // load during the cooldown keeps the alternation.
    currentReward = lastReward;
    PersistRecord();
    CheckState();
}

// Chooses only between offer and cooldown; a boost that was running is not resumed by a load.
void TimedBonusController::CheckState()
{
    const int64_t now = TimerUtility::CurrentTs();
    const TimedBonusSave& saved = ownRecord;
    if (static_cast<double>(now - saved.lastSeen) >= respawnDelay ||
        static_cast<double>(now - saved.lastAppear) < destroyDelay)
        ChangeState(ETimedBonusState::Waiting);
    else
        ChangeState(ETimedBonusState::OnCooldown);
}

void TimedBonusController::ChangeState(ETimedBonusState i_newState)
{
    state = i_newState;
    const auto showIcon = [this](int i_reward) {
        for (size_t i = 0; i < icons.size(); ++i)
            if (icons[i]) icons[i]->SetActive(static_cast<int>(i) == i_reward);
    };
    if (activeBadge && i_newState != ETimedBonusState::None)
        activeBadge->SetActive(i_newState == ETimedBonusState::RewardActive);
    switch (i_newState) {
    case ETimedBonusState::OnCooldown:
        if (visuals) visuals->SetActive(false);
        if (lights) lights->SetActive(false);
        // No icon has index -1, so this hides them all.
        showIcon(-1);
        // Runs for a lapsed offer as well as for a finished boost, so an offer the player ignored
        // still moves the alternation on.
        lastReward = currentReward;
        ownRecord.lastReward = lastReward;
        PersistRecord();
        bonusReward = ETimedBonusReward::None;
        break;
    case ETimedBonusState::RewardActive:
        if (visuals) visuals->SetActive(true);
        if (lights) lights->SetActive(true);
        showIcon(currentReward);
        destroyTimeRemaining = destroyDelay;
        // From here until the phase ends the slot machine sees the boost.
        bonusReward = static_cast<ETimedBonusReward>(currentReward);
        break;
    case ETimedBonusState::Waiting:
        // The choice is made once, as the offer appears, and the panel and the boost both use
        // currentReward. It depends on lastReward, which moves only on entering the cooldown, so
        // entering Waiting twice in a row with the wilds' terms unchanged repeats the same offer.
        currentReward = NextReward(lastReward, offersWilds && (!wildsPayMore || wildsPayMore()));
        ownRecord.lastAppear = TimerUtility::CurrentTs();
        PersistRecord();
        if (visuals) visuals->SetActive(true);
        if (lights) lights->SetActive(false);
        showIcon(currentReward);
        destroyTimeRemaining = destroyInactiveDelay;
        bonusReward = ETimedBonusReward::None;
        break;
    case ETimedBonusState::None:
        break;
    }
}

void TimedBonusController::OpenPanel()
{
    if (!timedBonusPanel || TimedBonusPanel::isOpen || state != ETimedBonusState::Waiting) return;
    timedBonusPanel->OpenPanel(currentReward);
}

void TimedBonusController::GiveReward()
{
    ChangeState(ETimedBonusState::RewardActive);
}

bool TimedBonusController::Paused() const
{
    // An open panel holds the countdown, so the offer cannot lapse under a player who is reading
    // it or watching the video.
    return TimedBonusPanel::isOpen || (specialWheelIsOpen && specialWheelIsOpen());
}

void TimedBonusController::Update()
{
    const bool paused = Paused();
    if (paused && timerText) timerText->color = pauseColor;
    const int64_t now = TimerUtility::CurrentTs();
    switch (state) {
    case ETimedBonusState::RewardActive:
        if (paused) break;
        if (timerText) timerText->color = activeColor;
        // The boost runs on frame time alone; no stored instant can cut it short.
        destroyTimeRemaining -= Engine::Time::deltaTime();
        if (destroyTimeRemaining > 0)
            ShowSeconds(destroyTimeRemaining);
        else
            EndPhase();
        break;
    case ETimedBonusState::OnCooldown:
        if (timerText) timerText->text.clear();
        // The cooldown ignores the pause and is measured on the game clock, so time spent with the
        // panel or the wheel open counts towards it.
        if (static_cast<double>(now - ownRecord.lastSeen) >= respawnDelay)
            ChangeState(ETimedBonusState::Waiting);
        break;
    case ETimedBonusState::Waiting: {
        if (paused) break;
        if (timerText) timerText->color = inactiveColor;
        const bool counting = destroyTimeRemaining != -1;
        if (counting) destroyTimeRemaining -= Engine::Time::deltaTime();
        const double elapsed = static_cast<double>(now - ownRecord.lastAppear);
        // The offer ends on whichever clock runs out first. With a 60 second offer, 10 seconds of
        // play and then 70 in the background leave 50 on the frame countdown, but 80 have passed
        // since lastAppear, so it ends here.
        if (elapsed >= destroyInactiveDelay || (counting && destroyTimeRemaining <= 0)) {
            EndPhase();
            break;
        }
        const double left = destroyInactiveDelay - elapsed;
        // After a pause the frame countdown is the longer one: with 45 left on it and 20 of 60
        // seconds elapsed, the label shows 45, not 40.
        ShowSeconds(static_cast<float>(counting ? std::max<double>(destroyTimeRemaining, left) : left));
        break;
    }
    case ETimedBonusState::None:
        break;
    }
}

void TimedBonusController::OnDestroy()
{
    if (state != ETimedBonusState::RewardActive) return;
    // The boost ends with the game scene; its cooldown counts from now.
    destroyTimeRemaining = 0;
    ownRecord.lastSeen = TimerUtility::CurrentTs();
    PersistRecord();
    // bonusReward is static and outlives this component, so it has to be cleared by hand.
    bonusReward = ETimedBonusReward::None;
}

void TimedBonusController::EndPhase()
{
    // The stamp must come before the change of state: Update measures the cooldown from lastSeen,
    // and an old value could end it on the next frame.
    ownRecord.lastSeen = TimerUtility::CurrentTs();
    PersistRecord();
    bonusReward = ETimedBonusReward::None;
    ChangeState(ETimedBonusState::OnCooldown);
}

void TimedBonusController::ShowSeconds(float i_seconds)
{
    if (timerText) timerText->text = std::to_string(static_cast<int64_t>(i_seconds));
    if (!timeBar) return;
    const float length = state == ETimedBonusState::RewardActive ? destroyDelay : destroyInactiveDelay;
    // The bar is the share still left of the current phase, so 45 seconds of a 90 second boost
    // fill half of it. A zero length gives an empty bar instead of a division by zero.
    timeBar->fillAmount = length > 0 ? std::clamp(i_seconds / length, 0.0f, 1.0f) : 0.0f;
    if (timerText) timeBar->color = timerText->color;
}

void TimedBonusController::PersistRecord()
{
    TimedBonusSave* profile = ProfileRecord();
    // Without a profile the state machine carries on with ownRecord alone.
    if (!profile) return;
    *profile = ownRecord;
    SaveManager::instance()->RequestSave();
}
