#pragma once

#include "ui/popup_kinds.h"

#include <functional>

// A popup placed once under the factory: shown by activating it, closed by deactivating it (no exit
// animation). The frame (title, message, buttons) is built here; what a popup fills in and what its
// answer does belong to the feature that owns it, which sets the hooks below.
class ResidentPopup : public GenericPopupBehavior
{
public:
    Engine::Label* title = nullptr;
    // Called by Reset() after the popup is active, to fill it from the feature's state.
    std::function<void()> onReset;

    // Activates the popup and refills it; showing it again while it is open refills it again.
    virtual void Reset();
    virtual void Close();
    // What the factory does to show a resident of another floor: the kind activates and refills itself as
    // it needs and gives its buttons their listeners afresh (all removed, its own added), so showing it
    // again never stacks them. By default it is only activated.
    virtual void ShowFromFactory();
};

class PiggyFirstPopup : public ResidentPopup
{
};

class PiggybankMainPopup : public ResidentPopup
{
};

class PiggyBankBreakMenu : public ResidentPopup
{
public:
    std::function<void()> onWithdraw;

    void Initialize() { Reset(); }
    // Breaks the bank: the piggy bank's transfer answers it.
    void Withdraw();
};

class PiggyInfoMenu : public ResidentPopup
{
public:
    // Called after the menu has closed, to show the popup it was opened from again.
    std::function<void()> onClosed;

    void Close() override
    {
        ResidentPopup::Close();
        if (onClosed) onClosed();
    }
};

class PiggyOnboarding : public ResidentPopup
{
};

class PaypalPayoutPopup : public ResidentPopup
{
public:
    std::function<void()> onCashout;

    void Cashout();
};

class NotEnoughMoneyPayoutPopup : public ResidentPopup
{
};

class RatePopupNew : public ResidentPopup
{
};
