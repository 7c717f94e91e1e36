#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"

#include <string>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine
class PayoutProgressController;
class PayoutProgressView;

// The cash-out button beside the payout bar: slides in once the first tier is reached, shows the amount
// that can be paid out, and bobs while shown.
class PayPalButton : public Engine::Component
{
public:
    float bobbingAnimTime = 1;
    float bobbingDistance = 20;
    float introAnimTime = 0.75f;
    float transitionTime = 0.25f;
    float scaleFactorSprite = 1.15f;
    // Where the slid-out button waits, in local x.
    float outsideX = 500;

    PayoutProgressView* payoutProgress = nullptr;
    PayoutProgressController* controller = nullptr;
    Engine::GameObject* button = nullptr; // the object that slides
    Engine::GameObject* payPalBtnGlow = nullptr;
    Engine::Label* curPayoutText = nullptr;
    bool isIntroAnimPlaying = false;

    // The amount in the payout currency, in the player's number style.
    void UpdateBtnData(float i_value);
    void EnterScreen();
    void ExitScreen();
    bool shown() const;

    // "$5.00" (EN-US), "5,00 $" (ES, DE), in the online manager's currency.
    static std::string AmountText(float i_value);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine StartUp();
    Engine::Routine Bob();
    void Slide(float i_toX, bool i_hideOnArrival);

    Engine::TweenHandle slide;
    Engine::TweenHandle bobbing;
    float homeY = 0;
    bool bobbingFromHome = false;
};
