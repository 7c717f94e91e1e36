#pragma once

// The payout's parts of the factory's popups: the payout list in the transactions popup, the cash-out
// popup's amount and slider, the not-enough popup's text. Registered when the program starts; the boot
// scene calls it too, so the registration is linked into every program that builds the factory.
void RegisterPayoutPopupLayouts();
