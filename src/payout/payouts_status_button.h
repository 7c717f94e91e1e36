#pragma once

#include "engine/component.h"

// The top bar's button that opens the payout list.
class PayoutsStatus_Button : public Engine::Component
{
public:
    void ShowTransactionsMenu();

protected:
    void Start() override;
};
