/*
 * Takes a cash-out from the slider to the result message. Reset sets the range of amounts, the
 * slider moves tempPayoutValue within it, and Cashout fixes the amount and sends it through the
 * identity check to StartPayout. The routine started there puts up a waiting popup, has the online
 * manager ask for the payout and then closes the popup. A single flag, enabled, lets one confirm
 * through per Reset, while the two routine handles keep payouts from overlapping.
 */
#include "payout/paypal_payout_flow.h"

#include "ads/adjoe_manager.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "payout/currency.h"
#include "payout/payout_minimum.h"
#include "payout/payout_texts.h"
#include "online/online_manager.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// What a cash-out of the chosen amount pays: whole vouchers, as cash.
std::string AmountText(float i_vouchers)
{
    const std::string symbol =
        OnlineManager::exists() ? OnlineManager::instance()->CurrencySymbol().value_or("") : "";
    // Rounded down as in ChosenAmount, so 1234.9 reads as the cash for 1234 vouchers.
    return MoneyText::CashOfVouchers(static_cast<int64_t>(std::floor(i_vouchers)), CurrencyValue::vouchersPerDollar,
                                     symbol);
}

} // namespace

void PaypalPayoutFlow::Attach(PaypalPayoutPopup* i_popup, Engine::Label* i_payoutText,
                              Engine::Slider* i_slider)
{
    popup = i_popup;
    payoutText = i_payoutText;
    piggySlider = i_slider;
    // The popup must not be null, unlike the label and the slider. These callbacks hold a bare
    // this, so the popup must not call them once the flow is gone. Attach once: each call adds
    // another listener to the slider.
    popup->onReset = [this] { Reset(); };
    popup->onCashout = [this] { Cashout(); };
    if (piggySlider) {
        piggySlider->minValue = 0;
        piggySlider->maxValue = 1;
        piggySlider->onValueChanged.AddListener([this](float i_value) { SliderValueChanged(i_value); });
    }
}

void PaypalPayoutFlow::Reset()
{
    // Without a known minimum the range starts at 0 and enabled stays false, so a confirm does
    // nothing.
    const std::optional<int32_t> minimum = PayoutMinimum::Vouchers();
    minValue = static_cast<float>(minimum.value_or(0));
    tempPayoutValue = minValue;
    enabled = minimum.has_value();
    const int32_t wallet = OnlineManager::exists() ? OnlineManager::instance()->WalletAmount() : -1;
    // An unknown wallet (-1) or one under the minimum leaves nothing to choose: never an amount under it.
    maxDelta = std::max(0.0f, static_cast<float>(wallet) - minValue);
    if (payoutText) payoutText->text = AmountText(minValue);
    // Set without notifying, since the amount and its text already stand for the slider's zero.
    if (piggySlider) piggySlider->SetValueWithoutNotify(0);
    DestroyBlockingPopup();
}

void PaypalPayoutFlow::SliderValueChanged(float i_newValue)
{
    // With a minimum of 500 and a wallet of 2000, maxDelta is 1500 and the middle of the slider
    // gives 500 + 1500 * 0.5 = 1250.
    tempPayoutValue = minValue + maxDelta * std::clamp(i_newValue, 0.0f, 1.0f);
    if (payoutText) payoutText->text = AmountText(tempPayoutValue);
}

int32_t PaypalPayoutFlow::ChosenAmount() const
{
    // A float holds a large wallet only roughly: the amount is held to what the wallet has.
    const double chosen = std::floor(static_cast<double>(tempPayoutValue));
    const double ceiling = std::floor(static_cast<double>(minValue) + static_cast<double>(maxDelta));
    int32_t wallet = OnlineManager::exists() ? OnlineManager::instance()->WalletAmount() : -1;
    // The wallet is read again here, as it may have shrunk since Reset: 2000 chosen with 1800 left
    // gives 1800. It also undoes float rounding: a wallet of 16777219 becomes 16777220 as a float
    // and is brought back to 16777219. When the wallet is unknown, the ceiling from Reset is the
    // only limit.
    const double most = wallet >= 0 ? std::min<double>(ceiling, wallet) : ceiling;
    return static_cast<int32_t>(std::max(0.0, std::min(chosen, most)));
}

void PaypalPayoutFlow::Cashout()
{
    if (!enabled) return;
    // A payout from an earlier opening still under way: a second one would be asked for the same wallet.
    if (requestRunning.IsRunning()) return;
    // Switched off before the check starts, so a second press while it runs does nothing; only
    // Reset switches it on again. The amount is fixed now, and later slider moves do not change
    // it.
    enabled = false;
    VerifyThenPay(ChosenAmount());
}

void PaypalPayoutFlow::VerifyThenPay(int32_t i_amount)
{
    PopupFactory* factory = PopupFactory::instance();
    AdjoeManager* adjoe = AdjoeManager::instance();
    if (!adjoe) {
        // Without the offerwall nobody can vouch for the player: no payout.
        if (factory) factory->ShowFaceErrorPopup({}, pendingText);
        return;
    }
    Engine::Handle<PaypalPayoutFlow> self(this);
    // Shared by two callbacks that can run after this method has returned. It turns true when the
    // player is asked to verify; if it is still false on success, the payout starts at once,
    // otherwise the success popup comes first and starts it.
    auto notVerified = std::make_shared<bool>(false);
    // The manager tells the global verification lists itself; the popup only shows the outcome.
    adjoe->VerifyIdentity(
        [notVerified](AdjoeManager::VerificationAction i_start, AdjoeManager::VerificationAction i_cancel) {
            *notVerified = true;
            if (PopupFactory* popups = PopupFactory::instance())
                popups->ShowFaceMainPopup(std::move(i_start), std::move(i_cancel));
        },
        {},
        [self, notVerified, i_amount] {
            if (!self.exists()) return;
            if (!*notVerified) {
                self->StartPayout(i_amount);
                return;
            }
            if (PopupFactory* popups = PopupFactory::instance())
                popups->ShowFaceSuccessPopup([self, i_amount] {
                    if (self.exists()) self->StartPayout(i_amount);
                });
        },
        [](const std::string& i_message) {
            if (PopupFactory* popups = PopupFactory::instance()) popups->ShowFaceErrorPopup({}, i_message);
        },
        [self] {
            if (self.exists()) self->Close();
        },
        [] {
            if (PopupFactory* popups = PopupFactory::instance()) popups->ShowFaceErrorPopup({}, pendingText);
        },
        [] {
            if (PopupFactory* popups = PopupFactory::instance())
                popups->ShowFaceErrorPopup({}, tryAgainLaterText);
        });
}

void PaypalPayoutFlow::StartPayout(int32_t i_payoutAmount)
{
    // Tested again because the identity check may have taken a while since Cashout looked.
    if (requestRunning.IsRunning() || payoutRunning.IsRunning()) return;
    if (!gameObject()->activeInHierarchy()) return; // closed while the check ran
    payoutRunning = StartCoroutine(RequestPayout(i_payoutAmount));
}

Engine::Routine PaypalPayoutFlow::RequestPayout(int32_t i_payoutAmount)
{
    if (PopupFactory* factory = PopupFactory::instance()) {
        // An earlier waiting popup goes first: overwriting its handle would leave it on screen
        // with nothing here able to remove it.
        DestroyBlockingPopup();
        blockingPopup = factory->ShowBlockingPopup(waitText);
    }
    if (!OnlineManager::exists()) {
        HandleTransactionResult(RequestPayoutResult::OnlineNotInitialized);
    } else {
        Engine::Handle<PaypalPayoutFlow> self(this);
        requestRunning = OnlineManager::instance()->RequestDynamicPayout(
            i_payoutAmount, [self](RequestPayoutResult i_result) {
                if (self.exists()) self->HandleTransactionResult(i_result);
            });
        // The popup stays open until the request ends. Closing it then leads to OnDisable, which
        // takes the waiting popup down.
        co_await Engine::WaitForRoutine(requestRunning);
    }
    Close();
}

void PaypalPayoutFlow::HandleTransactionResult(RequestPayoutResult i_result)
{
    PopupFactory* factory = PopupFactory::instance();
    if (!factory) return;
    switch (i_result) {
    case RequestPayoutResult::OnlineNotInitialized:
        factory->ShowSimplePopup("Connection error", "Connection error.");
        break;
    case RequestPayoutResult::PaypalLoginFailed:
        factory->ShowSimplePopup("Paypal error", "Paypal error.");
        break;
    case RequestPayoutResult::RequestPayoutFailed:
        factory->ShowSimplePopup("Unknown Error", "Unknown error.");
        break;
    case RequestPayoutResult::PayoutSuccessfull:
        factory->ShowSimplePopup("Success", PayoutAcceptedText());
        break;
    // No message for this result; RequestPayout still closes the popup afterwards.
    case RequestPayoutResult::NotEnoughCurrency:
        break;
    }
}

void PaypalPayoutFlow::Close()
{
    if (popup) popup->Close(); // OnDisable does the rest
}

void PaypalPayoutFlow::OnDisable()
{
    // The confirm button's object goes off and on again, which gives it back its resting look.
    if (popup && popup->yesAction) {
        Engine::GameObject* confirm = popup->yesAction->gameObject();
        // A button that is already off is left alone, or this would switch it on.
        if (confirm->activeSelf()) {
            confirm->SetActive(false);
            confirm->SetActive(true);
        }
    }
    DestroyBlockingPopup();
}

void PaypalPayoutFlow::DestroyBlockingPopup()
{
    // The waiting popup may already be gone, so the handle is tested first. Clearing it makes
    // repeated calls harmless, which matters as Reset, RequestPayout and OnDisable all come
    // through here.
    if (blockingPopup.exists()) Engine::Destroy(blockingPopup->gameObject());
    blockingPopup = nullptr;
}
