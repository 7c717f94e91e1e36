#pragma once

#include "engine/component.h"

// The top bar's dollar and coin buttons: the dollar opens the cash-out popup when the wallet holds the
// payout minimum (else says how much is needed), the coins the watch-a-video-for-coins offer. Presses
// closer together than buttonTimeDifference count once.
class TopPopupButtons : public Engine::Component
{
public:
    float lastTimeClick = 0;
    float buttonTimeDifference = 0.15f;

    void OnDollarButtonPress();
    void OnCoinsButtonPress();

protected:
    void Awake() override;

private:
    bool AcceptPress();
};

// The not-enough popup's text, written each time it is shown (the currency may be learned after start-up).
class NotEnoughMoneyDescription : public Engine::Component
{
protected:
    void OnEnable() override;
};
