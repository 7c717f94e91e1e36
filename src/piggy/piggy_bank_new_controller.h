#pragma once

#include "engine/component.h"
#include "piggy/piggy_settings.h"

#include <optional>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Image;
} // namespace Engine

namespace Vantor {
class SlotControls;
}

class PiggyCelebration;

// The points piggy of the slot screen: fills its gold bar from coin wins (points from the table) and
// losing spins, shows the offerwall vouchers against their target and opens the piggy popup when the
// gold bar is full. A new player's first cycle counts coins toward a smaller target instead. The popup
// opens by itself at most once per PiggyPopupPacer interval, and never while free or automatic spins
// run: it waits for them to end instead of ending them.
class PiggyBankNewController : public Engine::Component
{
public:
    // Scene-set; any may be missing.
    Engine::GameObject* piggyVisual = nullptr;
    Engine::Image* coinsImage = nullptr;
    Engine::Image* vouchersImage = nullptr;
    Engine::GameObject* lights = nullptr; // the lights around the icon
    std::vector<Engine::GameObject*> piggyLights;
    Vantor::SlotControls* controls = nullptr;
    Engine::Button* spinButton = nullptr;
    PiggyCelebration* celebration = nullptr;
    // Before Start: the settings to use instead of the "General" sheet's.
    std::optional<PiggySettings> settings;

    int pointsFilled = 0;
    int coinsFilled = 0;
    int maxPoints = 100;
    int onboardingMaxCoins = 0;
    int count = 0;
    int piggyShowCounter = 2;
    // The popup wanted to open by itself while spins ran: it opens once they have ended.
    bool openWhenSpinsEnd = false;

    // The icon pulses this many times a second: fast when the piggy can be broken.
    float iconAnimationSpeed() const { return animationSpeed; }
    bool readyToBreak() const { return ready; }
    bool configured() const { return settings.has_value(); }

    void ClickOnPiggy();
    void UpdateVisualsExternally();
    void ResetCount() { count = 0; }
    void SetupSpinButton(Engine::Button* i_button) { spinButton = i_button; }
    void OpenPiggyBankPanel(bool i_forced);
    void CheckPoints(bool i_requestSave, bool i_awardedJustForSpinning);
    void FillPiggyBank(int i_coinsWon, bool i_forceCheck);

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnCoinsAwarded(int i_coins);
    void OnPointsForJustSpinning(int i_points);
    void OnAdjoeCoins(int i_vouchers);
    void Redraw();
    void OpenByItself();
    // Free or automatic spins are running, or one spin is.
    bool SpinsRunning() const;
    static bool PiggyPopupOnScreen();
    static bool OnboardingDone();

    float animationSpeed = 0.5f;
    float animationPhase = 0;
    bool ready = false;
    bool started = false;
    int coinsListener = -1;
    int pointsListener = -1;
    bool adjoeRegistered = false;
};
