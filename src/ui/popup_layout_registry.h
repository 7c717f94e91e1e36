#pragma once

#include <functional>

class PopupFactory;

// The popups whose classes or content belong to a floor above the shell (ads, payout).
enum class EPopupKind
{
    TransactionsStatus,
    PreVideo,
    AdPlaceholder,
    CashAds,
    AdDenial,
    AdRewardsCoin,
    PaypalPayout,
    NotEnoughMoneyPayout,
};

// Lays out (or completes) the popup of one kind on the factory: sets its template, or builds its resident
// under the factory and places it there. The floor that owns the kind registers it; BuildPopupFactory
// calls it at the kind's place among the others, so the layout keeps one order.
using PopupLayoutBuilder = std::function<void(PopupFactory& io_factory)>;

namespace PopupLayoutRegistry {
// A later registration of the same kind replaces the earlier one.
void Register(EPopupKind i_kind, PopupLayoutBuilder i_builder);
// False when no floor registered the kind (the factory then answers none for it, logged when asked).
bool Build(EPopupKind i_kind, PopupFactory& io_factory);
} // namespace PopupLayoutRegistry
