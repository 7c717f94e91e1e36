#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "persistence/save_records.h"
#include "timed_bonus/timed_bonus_reward.h"

#include <array>
#include <functional>

namespace Engine {
class GameObject;
class Image;
class Label;
} // namespace Engine

class TimedBonusPanel;

// The slot screen's timed boost: an icon that offers a boost for a rewarded video for a while, runs the
// boost when the video pays, then hides for a cooldown. The offers alternate between double coin wins
// and extra wilds. The offer and boost countdowns run on frame time (they stand still in the
// background); the expiry checks against the stored instants use the game clock.
class TimedBonusController : public Engine::Component
{
public:
    // The boost in force for the whole game; the slot machine reads it.
    static inline ETimedBonusReward bonusReward = ETimedBonusReward::None;
    // Whether the special wins wheel is open; the countdowns stand still while it is. Unset: never open.
    static inline std::function<bool()> specialWheelIsOpen;

    ETimedBonusState state = ETimedBonusState::None;
    Engine::GameObject* visuals = nullptr;
    Engine::GameObject* lights = nullptr;
    // One per ETimedBonusReward value, indexed by it; entries may be empty.
    std::array<Engine::GameObject*, static_cast<size_t>(ETimedBonusReward::Count)> icons{};
    TimedBonusPanel* timedBonusPanel = nullptr;
    Engine::Label* timerText = nullptr;
    // Optional: empties as the offer or the boost runs out, in the timer's colour.
    Engine::Image* timeBar = nullptr;
    // Optional: shown only while a boost runs, so a running boost reads apart from an offer.
    Engine::GameObject* activeBadge = nullptr;
    Engine::Color inactiveColor = Engine::Color(1, 0, 0, 1);
    Engine::Color activeColor = Engine::Color(0, 1, 0, 1);
    Engine::Color pauseColor = Engine::Color::White();

    float destroyTimeRemaining = -1; // -1: not counting
    float respawnDelay = 60;
    float destroyInactiveDelay = 60;
    float destroyDelay = 90;
    int lastReward = -1;
    int currentReward = -1;
    // Whether the machine on the screen places the extra wilds: without, only double coins are offered
    // (a player must never pay a video for a boost that changes nothing).
    bool offersWilds = false;
    // Asked at each offer: whether the wilds pay the player more on the strips in play now (unset: yes).
    std::function<bool()> wildsPayMore;

    // Starts the state machine from the profile's record.
    void Load();
    // Bound to the icon: opens the offer while one is open.
    void OpenPanel();
    void ChangeState(ETimedBonusState i_newState);
    void CheckState();
    void GiveReward();

    // The instants and the last boost, as last written to the profile.
    const TimedBonusSave& save() const { return ownRecord; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    bool Paused() const;
    void EndPhase();
    void ShowSeconds(float i_seconds);
    void PersistRecord();

    // Copied into the profile's record at every change (kept here too when there is no profile).
    TimedBonusSave ownRecord{-1, -1, -1};
};
