#pragma once

class NotEnoughMoneyPayoutPopup;
class PaypalPayoutFlow;
class PaypalPayoutPopup;

// The cash-out popup's amount and slider, placed in its frame, and the flow that answers it.
PaypalPayoutFlow* BuildPaypalPayoutPanel(PaypalPayoutPopup* i_popup);
// The not-enough popup's text of the minimum.
void AttachNotEnoughMoneyText(NotEnoughMoneyPayoutPopup* i_popup);
