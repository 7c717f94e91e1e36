#include "payout/payout_popup_layouts.h"

#include "payout/paypal_payout_layout.h"
#include "payout/transactions_list_layout.h"
#include "ui/popup_factory.h"
#include "ui/popup_layout_registry.h"

namespace {

// The list goes into every transactions popup the shell's template builds.
void CompleteTransactionsStatus(PopupFactory& io_factory)
{
    PopupTemplate frame = std::move(io_factory.TransactionsStatusPopupRef);
    if (!frame) return;
    io_factory.TransactionsStatusPopupRef = [frame = std::move(frame)](Engine::GameObject* i_parent) {
        BasePopup* popup = frame(i_parent);
        if (popup) BuildTransactionsList(popup->mainPanel, 200);
        return popup;
    };
}

// Registered before main(), so any factory built in this program has the payout's parts.
[[maybe_unused]] const bool registered = (RegisterPayoutPopupLayouts(), true);

} // namespace

void RegisterPayoutPopupLayouts()
{
    PopupLayoutRegistry::Register(EPopupKind::TransactionsStatus, CompleteTransactionsStatus);
    PopupLayoutRegistry::Register(EPopupKind::PaypalPayout, [](PopupFactory& io_factory) {
        if (io_factory.payoutPopup) BuildPaypalPayoutPanel(io_factory.payoutPopup);
    });
    PopupLayoutRegistry::Register(EPopupKind::NotEnoughMoneyPayout, [](PopupFactory& io_factory) {
        if (io_factory.notEnoughMoneyPayoutPopup)
            AttachNotEnoughMoneyText(io_factory.notEnoughMoneyPayoutPopup);
    });
}
