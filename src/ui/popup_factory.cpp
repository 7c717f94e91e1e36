/*
 * Opens the game's modal windows in two ways. A template popup is built anew for each call: Open
 * clones it, checks its kind and initializes it, then the calling method fills the labels and adds
 * the caller's answers to the buttons. A resident popup already exists in the layout, so its
 * method checks the pointer and resets, rewires or activates that one object, through ShowPlaced
 * where the factory knows just its ResidentPopup side. Both ways log a missing popup and answer
 * null, so callers have to test the result. The canvas found in OnAwake is shared by the template
 * popups and has to be there before they are opened.
 */
#include "ui/popup_factory.h"

#include "core/global_callbacks.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "ui/localized_text.h"

using Engine::Button;

namespace {

// An empty action is skipped because calling an empty std::function throws. Listeners are added to
// what the button already has, which suits a fresh clone; residents go through Replace instead.
void AddAction(Button* i_button, const PopupAction& i_action)
{
    if (i_button && i_action) i_button->onClick.AddListener(i_action);
}

// The caller's action first, then the close, so the popup is gone right after it answered.
void AddActionThenClose(Button* i_button, const PopupAction& i_action, BasePopup* i_popup)
{
    if (!i_button) return;
    AddAction(i_button, i_action);
    // Added even when the action is empty, so a button without an answer still closes its popup.
    i_button->onClick.AddListener([i_popup] { i_popup->DisableObject(); });
}

// Repeated opening of a resident popup must never stack handlers.
void Replace(Button* i_button, PopupAction i_listener)
{
    if (!i_button) return;
    // This drops every listener on the button, including those added elsewhere, so wire anything
    // extra after this call.
    i_button->onClick.RemoveAllListeners();
    i_button->onClick.AddListener(std::move(i_listener));
}

// A missing required answer would leave its button doing nothing but closing; say so where it happens.
void Require(const PopupAction& i_action, const char* i_operation, const char* i_parameter)
{
    // It logs and lets the popup open all the same. An empty onYesAction of the generic popup
    // reads "PopupFactory.ShowGenericPopup: onYesAction is required; its button only closes the
    // popup".
    if (!i_action)
        Engine::Debug::LogError(std::string("PopupFactory.") + i_operation + ": " + i_parameter +
                                " is required; its button only closes the popup");
}

void SetText(Engine::Label* i_label, const std::string& i_text)
{
    // A layout may leave the label out. The text has to be set before LocalizeByText, which is
    // given just the label and a prefix for the id.
    if (!i_label) return;
    i_label->text = i_text;
    LocalizeByText(i_label, "popup.text.");
}

Engine::GameObject* CanvasObject(Engine::Canvas* i_canvas)
{
    // Null is passed on to Open, which logs it as a missing canvas, so the callers need no check
    // of their own.
    return i_canvas ? i_canvas->gameObject() : nullptr;
}

} // namespace

// The parent's own Canvas component comes first; failing that, the root objects are searched in
// order and the first canvas found beneath one is taken. With none found canvas stays null, and
// the popups that open on it log an error and answer null.
void PopupFactory::OnAwake()
{
    if (Engine::GameObject* parent = gameObject()->parent()) canvas = parent->GetComponent<Engine::Canvas>();
    if (!canvas)
        for (Engine::GameObject* root : Engine::Runtime::Get().RootObjects())
            if ((canvas = root->GetComponentInChildren<Engine::Canvas>())) break;
}

// Turns a template into a started popup of type Kind, or answers null after logging why not.
// i_name appears in the log alone. Button wiring is left to the caller and happens after
// Initialize.
template <class Kind>
Kind* PopupFactory::Open(const PopupTemplate& i_template, const char* i_name, Engine::GameObject* i_parent,
                         PopupAction i_dismissAction)
{
    // A template the layout did not set is an empty std::function, which tests false here and
    // would throw if called.
    if (!i_template) {
        Engine::Debug::LogError(std::string("PopupFactory: the layout has no ") + i_name);
        return nullptr;
    }
    if (!i_parent) {
        Engine::Debug::LogError(std::string("PopupFactory: no canvas to open ") + i_name + " on");
        return nullptr;
    }
    Engine::Runtime& runtime = Engine::Runtime::Get();
    // The clone wakes (and runs its activation step) when the batch ends, before Initialize.
    runtime.BeginConstruction();
    BasePopup* built = i_template(i_parent);
    runtime.EndConstruction();
    // The cast gives null both for a popup of another class and for a template that answered null;
    // one error covers the two.
    Kind* popup = dynamic_cast<Kind*>(built);
    if (!popup) {
        Engine::Debug::LogError(std::string("PopupFactory: ") + i_name +
                                " does not build the popup it is for");
        // A clone of the wrong kind is already on the canvas, so it has to be destroyed or it
        // would stay there with no one holding it.
        if (built) Engine::Destroy(built->gameObject());
        return nullptr;
    }
    // The popup gets the factory's canvas even when i_parent is another object, as with the face
    // popups.
    popup->Initialize(canvas, std::move(i_dismissAction), false);
    return popup;
}

// Checks a pointer the layout should have set and hands it back unchanged. Unlike Open it creates
// nothing, so a null stays null and is logged.
template <class Kind> Kind* PopupFactory::Resident(Kind* i_popup, const char* i_name) const
{
    if (!i_popup) Engine::Debug::LogError(std::string("PopupFactory: the layout has no ") + i_name);
    return i_popup;
}

SimplePopupBehaviour* PopupFactory::ShowSimplePopup(const std::string& title, const std::string& description,
                                                    PopupAction onOkAction)
{
    (void)title; // the template has no title label
    // onOkAction is copied here, not moved, because the OK button needs it again below; dismissing
    // the popup and pressing OK share one answer.
    auto* popup =
        Open<SimplePopupBehaviour>(SimplePopupRef, "SimplePopupRef", CanvasObject(canvas), onOkAction);
    if (!popup) return nullptr;
    SetText(popup->description, description);
    AddActionThenClose(popup->okAction, onOkAction, popup);
    return popup;
}

// The no answer doubles as the dismiss action, so leaving the popup without choosing counts as a
// no. The yes answer is required, the no answer may be empty.
GenericPopupBehavior* PopupFactory::ShowGenericPopup(const std::string& title, const std::string& description,
                                                     PopupAction onYesAction, PopupAction onNoAction)
{
    (void)title;
    Require(onYesAction, "ShowGenericPopup", "onYesAction");
    auto* popup =
        Open<GenericPopupBehavior>(GenericPopupRef, "GenericPopupRef", CanvasObject(canvas), onNoAction);
    if (!popup) return nullptr;
    SetText(popup->description, description);
    AddActionThenClose(popup->yesAction, onYesAction, popup);
    AddActionThenClose(popup->noAction, onNoAction, popup);
    return popup;
}

// No button is wired and no dismiss action is given, so the caller should keep the returned
// pointer to close the popup. It is moved to the last sibling to draw above the others under the
// same parent.
BlockingPopupBehaviour* PopupFactory::ShowBlockingPopup(const std::string& description)
{
    auto* popup =
        Open<BlockingPopupBehaviour>(BlockingPopupRef, "BlockingPopupRef", CanvasObject(canvas), {});
    if (!popup) return nullptr;
    SetText(popup->description, description);
    popup->gameObject()->SetAsLastSibling();
    return popup;
}

DevelopPopupBehaviour* PopupFactory::ShowDevelopPopup(const std::string& message)
{
    auto* popup = Open<DevelopPopupBehaviour>(DevelopPopupRef, "DevelopPopupRef", CanvasObject(canvas), {});
    if (!popup) return nullptr;
    SetText(popup->description, message);
    // The empty action leaves the closing listener as the one thing added to OK.
    AddActionThenClose(popup->okAction, {}, popup);
    return popup;
}

TransactionsStatusPopupBehaviour* PopupFactory::ShowTransactionsStatusPopup(PopupAction onOkAction)
{
    // The payout list is opened without a dismiss action: its close button only closes it.
    return Open<TransactionsStatusPopupBehaviour>(TransactionsStatusPopupRef, "TransactionsStatusPopupRef",
                                                  CanvasObject(canvas), std::move(onOkAction));
}

// The untyped half of ShowPreVideoPopup: it opens and wires the popup as a GenericPopupBehavior,
// and OfKind then casts it to the caller's class. A null from here passes through OfKind without a
// second error.
GenericPopupBehavior* PopupFactory::OpenPreVideo(const std::string& i_description, PopupAction i_onYesAction,
                                                 PopupAction i_onNoAction)
{
    Require(i_onYesAction, "ShowPreVideoPopup", "onYesAction");
    auto* popup =
        Open<GenericPopupBehavior>(PreVideoPopupRef, "PreVideoPopupRef", CanvasObject(canvas), i_onNoAction);
    if (!popup) return nullptr;
    SetText(popup->description, i_description);
    AddActionThenClose(popup->yesAction, i_onYesAction, popup);
    AddActionThenClose(popup->noAction, i_onNoAction, popup);
    return popup;
}

// Neither answer is wired to a button here; ShowAdPlaceholder passes both to Answer afterwards.
// They come by reference because that later call still moves from them, so do not move them here.
BasePopup* PopupFactory::OpenAdPlaceholder(const PopupAction& i_onFinish, const PopupAction& i_onCloseEarly)
{
    Require(i_onFinish, "ShowAdPlaceholder", "onFinish");
    return Open<BasePopup>(AdPlaceholderRef, "AdPlaceholderRef", CanvasObject(canvas), i_onCloseEarly);
}

// Called by OfKind for a popup that opened but is not of the caller's class. i_popup must not be
// null. The caller receives null, so the popup is destroyed instead of being left open out of
// reach.
void PopupFactory::Discard(BasePopup* i_popup, const char* i_name)
{
    Engine::Debug::LogError(std::string("PopupFactory: ") + i_name + " does not build the popup it is for");
    Engine::Destroy(i_popup->gameObject());
}

WaitTimerPopupBehavior* PopupFactory::ShowWaitTimerPopup(std::chrono::system_clock::time_point waitUntilDt)
{
    auto* popup =
        Open<WaitTimerPopupBehavior>(waitTimerPopupRef, "waitTimerPopupRef", CanvasObject(canvas), {});
    // The end time is set after Open has returned, so it is not yet there while the clone wakes or
    // in Initialize.
    if (popup) popup->waitUntilDt = waitUntilDt;
    return popup;
}

VictoryPopupBehaviour* PopupFactory::ShowVictoryPopup(std::vector<CurrencyValue> rewards,
                                                     PopupAction onOkAction)
{
    auto* popup = Open<VictoryPopupBehaviour>(victoryPopupRef, "victoryPopupRef", CanvasObject(canvas), {});
    if (!popup) return nullptr;
    AddActionThenClose(popup->okAction, onOkAction, popup);
    // OK is wired before the rewards go in, so it can already answer when SetRewardData runs.
    popup->SetRewardData(std::move(rewards));
    return popup;
}

VictoryCoinsPopup* PopupFactory::ShowVictoryCoinsPopup(int coins)
{
    auto* popup = Open<VictoryCoinsPopup>(victoryCoinsPopupRef, "victoryCoinsPopupRef", CanvasObject(canvas), {});
    if (popup) popup->SetCoins(coins);
    return popup;
}

NotEnoughDollarsPopupBehavior* PopupFactory::ShowNotEnoughDollars(PopupAction onAdAction,
                                                                  PopupAction onNoAction)
{
    Require(onAdAction, "ShowNotEnoughDollars", "onAdAction");
    // The no answer is handed over as the dismiss action alone; the ad button is the one button
    // wired here.
    auto* popup = Open<NotEnoughDollarsPopupBehavior>(notEnoughDollarsPopupRef, "notEnoughDollarsPopupRef",
                                                      CanvasObject(canvas), std::move(onNoAction));
    if (popup) AddActionThenClose(popup->adAction, onAdAction, popup);
    return popup;
}

UnlockLastRowPopup* PopupFactory::ShowUnlockLastRowPopup(PopupAction onSkipAction, PopupAction onUnlockAction)
{
    Require(onSkipAction, "ShowUnlockLastRowPopup", "onSkipAction");
    Require(onUnlockAction, "ShowUnlockLastRowPopup", "onUnlockAction");
    auto* popup = Open<UnlockLastRowPopup>(UnlockLastRowRef, "UnlockLastRowRef", CanvasObject(canvas), {});
    if (!popup) return nullptr;
    // Mind the pairing: skip sits on yesAction and closes the popup, unlock sits on noAction and
    // leaves it open.
    AddActionThenClose(popup->yesAction, onSkipAction, popup);
    AddAction(popup->noAction, onUnlockAction); // the unlock answers inside the popup
    return popup;
}

GenericPopupBehavior* PopupFactory::ShowFaceMainPopup(PopupAction onAccept, PopupAction onCancel)
{
    Require(onAccept, "ShowFaceMainPopup", "onAccept");
    Require(onCancel, "ShowFaceMainPopup", "onCancel");
    // Opened under the factory's own object, so unlike the canvas popups it does not need canvas
    // to be found.
    auto* popup = Open<GenericPopupBehavior>(faceMainPopupRef, "faceMainPopupRef", gameObject(), {});
    if (!popup) return nullptr;
    AddAction(popup->yesAction, onAccept);
    // Three listeners end up on the button in this order: the caller's answer, the global
    // notification, the close. Subscribers to the notification are thus told before the popup is
    // disabled. The no button follows the same pattern.
    AddActionThenClose(
        popup->yesAction, [] { GlobalCallbacks::OnAdjoeAgreeVerification.NotifyAction(); }, popup);
    AddAction(popup->noAction, onCancel);
    AddActionThenClose(
        popup->noAction, [] { GlobalCallbacks::OnAdjoeCancelVerification.NotifyAction(); }, popup);
    return popup;
}

AgeVerificationPopup* PopupFactory::ShowAgeVerificationPopup(PopupAction i_onResolved)
{
    auto* popup = Open<AgeVerificationPopup>(ageVerificationPopupRef, "ageVerificationPopupRef",
                                             CanvasObject(canvas), {});
    // No button is wired here; the popup keeps the callback and runs it itself.
    if (popup) popup->SetOnPopupResolvedCallback(std::move(i_onResolved));
    return popup;
}

SimplePopupBehaviour* PopupFactory::ShowFaceSuccessPopup(PopupAction onOkAction)
{
    Require(onOkAction, "ShowFaceSuccessPopup", "onOkAction");
    auto* popup = Open<SimplePopupBehaviour>(faceSuccessPopupRef, "faceSuccessPopupRef", gameObject(), {});
    if (popup) AddActionThenClose(popup->okAction, onOkAction, popup);
    return popup;
}

SimplePopupBehaviour* PopupFactory::ShowFaceErrorPopup(PopupAction onOkAction, const std::string& message)
{
    auto* popup = Open<SimplePopupBehaviour>(faceErrorPopupRef, "faceErrorPopupRef", gameObject(), {});
    if (!popup) return nullptr;
    // An empty message keeps the text the layout gave the label.
    if (!message.empty()) SetText(popup->description, message);
    AddActionThenClose(popup->okAction, onOkAction, popup);
    return popup;
}

SimplePopupBehaviour* PopupFactory::ShowFaceTryAgainLaterPopup(PopupAction onOkAction)
{
    Require(onOkAction, "ShowFaceTryAgainLaterPopup", "onOkAction");
    auto* popup =
        Open<SimplePopupBehaviour>(faceTryAgainLaterPopupRef, "faceTryAgainLaterPopupRef", gameObject(), {});
    if (popup) AddActionThenClose(popup->okAction, onOkAction, popup);
    return popup;
}

// --- resident popups ---

PiggybankMainPopup* PopupFactory::ShowPiggyBankMainMenu()
{
    // Reset is the one step taken here; the factory neither activates this resident nor touches
    // its buttons.
    auto* popup = Resident(piggybankMain, "piggybankMain");
    if (popup) popup->Reset();
    return popup;
}

PiggyFirstPopup* PopupFactory::ShowFirstMenu()
{
    auto* popup = Resident(piggyBankFirstPopup, "piggyBankFirstPopup");
    if (popup) popup->Reset();
    return popup;
}

PiggyBankBreakMenu* PopupFactory::ShowPiggyBreakBank()
{
    auto* popup = Resident(piggyBreakMenu, "piggyBreakMenu");
    if (!popup) return nullptr;
    popup->Initialize();
    // Done after Initialize, so Withdraw is the one listener left on the button whatever
    // Initialize added.
    Replace(popup->yesAction, [popup] { popup->Withdraw(); });
    return popup;
}

PiggyInfoMenu* PopupFactory::ShowPiggyInfo()
{
    auto* popup = Resident(piggyInfoMenu, "piggyInfoMenu");
    if (!popup) return nullptr;
    // The listener and the back button are set before activation, so both are in place when the
    // object's activation code runs.
    Replace(popup->yesAction, [popup] { popup->Close(); });
    popup->backButton = popup->yesAction;
    popup->gameObject()->SetActive(true);
    return popup;
}

PiggyOnboarding* PopupFactory::ShowPiggyOnboarding()
{
    auto* popup = Resident(piggyOnboarding, "piggyOnboarding");
    if (!popup) return nullptr;
    popup->gameObject()->SetActive(true);
    Replace(popup->yesAction, [popup] { popup->Close(); });
    popup->backButton = popup->yesAction;
    return popup;
}

// Shows a resident through its ResidentPopup side, so its class can stay unknown here. The lookup
// uses find, since indexing the map would insert a null entry for a kind that was not placed; a
// missing entry and a null one both log and answer false.
bool PopupFactory::ShowPlaced(EPopupKind i_kind, const char* i_name)
{
    const auto found = placedResidents.find(i_kind);
    ResidentPopup* popup = found == placedResidents.end() ? nullptr : found->second;
    if (!Resident(popup, i_name)) return false;
    popup->ShowFromFactory();
    return true;
}

// The popup is shown through placedResidents but answered from the cashAdsPopup field, so the
// layout has to set both. With just the map entry set, the popup would open and the caller would
// still get null. The next two methods work the same way.
CashAdsPopup* PopupFactory::LaunchAdsForCashPopup()
{
    return ShowPlaced(EPopupKind::CashAds, "cashAdsPopup") ? cashAdsPopup : nullptr;
}

AdDenialPopup* PopupFactory::LaunchAdDenialPopup()
{
    return ShowPlaced(EPopupKind::AdDenial, "adDenialPopup") ? adDenialPopup : nullptr;
}

AdRewardsCoinPopup* PopupFactory::LaunchAdIncomeReceivedPopup()
{
    return ShowPlaced(EPopupKind::AdRewardsCoin, "adRewardsCoinPopup") ? adRewardsCoinPopup : nullptr;
}

PaypalPayoutPopup* PopupFactory::LaunchPayoutPopup()
{
    auto* popup = Resident(payoutPopup, "payoutPopup");
    if (!popup) return nullptr;
    popup->gameObject()->SetActive(true);
    popup->Reset();
    // Replaced on each launch, after Reset, so opening the popup twice still gives one Cashout per
    // press.
    Replace(popup->noAction, [popup] { popup->Close(); });
    Replace(popup->yesAction, [popup] { popup->Cashout(); });
    // Back is tied to the no button, so leaving this way closes the popup and does not start a
    // cashout.
    popup->backButton = popup->noAction;
    return popup;
}

NotEnoughMoneyPayoutPopup* PopupFactory::LaunchPayoutNotEnoughDough()
{
    auto* popup = Resident(notEnoughMoneyPayoutPopup, "notEnoughMoneyPayoutPopup");
    if (!popup) return nullptr;
    popup->gameObject()->SetActive(true);
    // Both buttons lead to Close, so whichever one is pressed no payout is started from here.
    Replace(popup->yesAction, [popup] { popup->Close(); });
    Replace(popup->noAction, [popup] { popup->Close(); });
    // Its one shown answer, OK, only closes it.
    popup->backButton = popup->yesAction;
    return popup;
}

RatePopupNew* PopupFactory::ShowRatePopup()
{
    auto* popup = Resident(ratePopup, "ratePopup");
    if (!popup) return nullptr;
    popup->gameObject()->SetActive(true);
    // Reset runs on the activated object, as in LaunchPayoutPopup; the buttons are left as they
    // are.
    popup->Reset();
    return popup;
}
