#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "payout/progress_bar_data.h"

#include <string>

namespace Engine {
class GameObject;
class Label;
class Slider;
} // namespace Engine
namespace Effects {
class ABCurveTween;
class RotatingGlow;
} // namespace Effects
namespace Online {
class OnlineSdk;
}
class OnlineManager;
class PayoutProgressController;
class PayPalButton;

// The bar from the last payout tier reached to the next, with the two tiers as money, and the
// celebration of every tier newly reached: the logo's glow and pulse, a trail to it, the button's pulse.
class PayoutProgressView : public Engine::Component
{
public:
    // The highest tier celebrated, kept across runs so that a restart does not celebrate it again.
    static constexpr const char* celebratedTierKey = "PayoutProgress.CelebratedTier";

    PayoutProgressController* controller = nullptr;
    PayPalButton* PPButton = nullptr;
    Effects::ABCurveTween* tween = nullptr;
    Engine::Label* startLabel = nullptr;
    Engine::Label* endLabel = nullptr;
    Engine::Slider* bar = nullptr;
    Engine::GameObject* payPal = nullptr;
    Effects::RotatingGlow* paypalGlow = nullptr;
    // Shown from the moment the tiers are known: until then nothing of the bar is.
    Engine::GameObject* content = nullptr;

    float scaleFactorSprite = 1.15f;
    float animDuration = 2;
    float transitionTime = 0.25f;
    float introAnimTime = 0.75f;
    int nrOfTrailsLeft = 5;
    bool initFinished = false;
    bool isPayoutAnimPlaying = false;

    void SetCurrentPayoutProgress(const ProgressBarData& i_data);
    bool CheckIfPayoutAvailable();
    // A tier above the highest one celebrated is reached.
    bool CheckIfPayoutJustReached();
    void UpdateProgressBarWithCurrentValues();
    Engine::RoutineHandle UpdatePayout();
    Engine::RoutineHandle UpdateWithAnim(float i_animDuration);
    Engine::RoutineHandle AvailablePayoutAnimSequence();
    Engine::RoutineHandle PlayPayPalButtonAnim(float i_duration);

    // Celebrations started since this view was made.
    int celebrations() const { return celebrationCount; }
    static float CelebratedTier();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Routine StartUp();
    Engine::Routine Activated();
    Engine::Routine RefreshAtEndOfFrame();
    Engine::Routine RefreshAfter(float i_seconds);
    Engine::Routine Celebration();
    Engine::Routine ButtonPulse(float i_duration);
    void Refresh(bool i_clampValue);
    void RefreshLabels();
    void Subscribe();
    void Unsubscribe();
    // The celebrated tier follows the wallet down (a payout), so that reaching a tier again celebrates it.
    void NoteShownStart(float i_start, bool i_seen);
    bool WalletKnown() const;
    void Pulse(Engine::GameObject* i_object, float i_hold);

    Online::OnlineSdk* subscribedTo = nullptr;
    Engine::Handle<OnlineManager> subscribedOwner;
    int celebrationCount = 0;
};
