/*
 * Connects the button on the same object to the transactions popup; without a button or a popup
 * factory nothing happens.
 */
#include "payout/payouts_status_button.h"

#include "engine/ui/button.h"
#include "ui/popup_factory.h"

void PayoutsStatus_Button::Start()
{
    if (auto* button = GetComponent<Engine::Button>())
        button->onClick.AddListener([this] { ShowTransactionsMenu(); });
}

void PayoutsStatus_Button::ShowTransactionsMenu()
{
    if (PopupFactory::exists()) PopupFactory::instance()->ShowTransactionsStatusPopup({});
}
