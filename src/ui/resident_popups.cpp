/*
 * Shows and hides the resident popups by switching their objects on and off, and passes their
 * actions to hooks that features set; an unset hook only logs a warning.
 */
#include "ui/resident_popups.h"

#include "engine/debug.h"
#include "engine/game_object.h"

namespace {
void RunHook(const std::function<void()>& i_hook, const char* i_what)
{
    if (i_hook)
        i_hook();
    else
        Engine::Debug::LogWarning(std::string(i_what) + ": no feature answers it yet");
}
} // namespace

void ResidentPopup::Reset()
{
    // Activated first, so onReset works on an active popup.
    gameObject()->SetActive(true);
    if (onReset) onReset();
}

void ResidentPopup::Close()
{
    gameObject()->SetActive(false);
}

void ResidentPopup::ShowFromFactory()
{
    gameObject()->SetActive(true);
}

void PiggyBankBreakMenu::Withdraw()
{
    RunHook(onWithdraw, "PiggyBankBreakMenu.Withdraw");
}

void PaypalPayoutPopup::Cashout()
{
    RunHook(onCashout, "PaypalPayoutPopup.Cashout");
}
