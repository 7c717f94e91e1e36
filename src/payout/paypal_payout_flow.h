#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "online/online_manager.h"

#include <cstdint>

namespace Engine {
class Label;
class Slider;
} // namespace Engine
class BlockingPopupBehaviour;
class PaypalPayoutPopup;

// What the cash-out popup does: the player picks an amount of vouchers between the minimum and the whole
// wallet, the offerwall checks who they are, and the online manager asks for the payout (through the PayPal
// login when the player has not logged in yet). It sits on the resident PaypalPayoutPopup and answers its
// Reset and Cashout; one cash-out per opening.
class PaypalPayoutFlow : public Engine::Component
{
public:
    PaypalPayoutPopup* popup = nullptr;
    Engine::Label* payoutText = nullptr;
    Engine::Slider* piggySlider = nullptr;

    float tempPayoutValue = 0;
    float minValue = 0;
    float maxDelta = 0;
    Engine::Handle<BlockingPopupBehaviour> blockingPopup;
    bool enabled = false;

    // Hooks itself to the popup's Reset and Cashout and to the slider.
    void Attach(PaypalPayoutPopup* i_popup, Engine::Label* i_payoutText, Engine::Slider* i_slider);

    void Reset();
    void SliderValueChanged(float i_newValue);
    void Cashout();
    void HandleTransactionResult(RequestPayoutResult i_result);
    void Close();

    // The amount a confirm sends now: the chosen vouchers rounded down, never more than the wallet.
    int32_t ChosenAmount() const;
    // The popup's payout routine, and the online manager's request it waits for.
    const Engine::RoutineHandle& payoutRoutine() const { return payoutRunning; }
    const Engine::RoutineHandle& payoutRequest() const { return requestRunning; }

    static constexpr const char* waitText = "Paypal window launched, please wait";
    static constexpr const char* pendingText = "Identity verification failed.";
    static constexpr const char* tryAgainLaterText =
        "Identity verification could not be completed at this time.\nPlease try again later.";

protected:
    void OnDisable() override;

private:
    Engine::Routine RequestPayout(int32_t i_payoutAmount);
    void StartPayout(int32_t i_payoutAmount);
    void VerifyThenPay(int32_t i_amount);
    void DestroyBlockingPopup();

    Engine::RoutineHandle payoutRunning;
    Engine::RoutineHandle requestRunning;
};
