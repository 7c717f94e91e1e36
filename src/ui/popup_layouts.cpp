/*
 * Lays out the boot scene's popups in two ways. Templates are functions stored on the factory;
 * each builds a new popup under the parent it is given, and only when called. Residents are built
 * at once under the factory object, left inactive and kept in the factory's fields. Either way a
 * popup laid out here starts from BuildFrame, gets its component on the frame's root and is tied
 * to the frame by Attach. PopupLayoutRegistry is asked at fixed points in between, so registered
 * builders can add or complete popups. The shared easing table is filled separately.
 */
#include "ui/popup_layouts.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/toggle.h"
#include "ui/animation_curve_holder.h"
#include "ui/canvas_control_for_factory.h"
#include "ui/localized_text.h"
#include "ui/popup_factory.h"
#include "ui/popup_frames.h"
#include "ui/popup_layout_registry.h"
#include "ui/victory_popup_layouts.h"

namespace {

using namespace Engine;

using Layout::Element;
using namespace PopupFrames;

// --- the templates ---

BasePopup* SimpleTemplate(GameObject* i_parent, const char* i_name, FrameText i_text)
{
    const Frame frame = BuildFrame(i_parent, i_name, i_text);
    // Ok adds the component and its button but does not set the panel and overlay, so a template
    // must still call Attach itself; ResidentFrame does that on its own.
    auto* popup = Ok<SimplePopupBehaviour>(frame, "OK");
    Attach(popup, frame);
    return popup;
}

BasePopup* GenericTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "GenericPopup", {"ARE YOU SURE?", ""});
    // The message is left empty, and the description label is handed to the popup so the text can
    // be set for each use.
    auto* popup = YesNo<GenericPopupBehavior>(frame, "YES", "NO");
    Attach(popup, frame);
    return popup;
}

BasePopup* BlockingTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "BlockingPopup", {"PLEASE WAIT", "", {860, 480}});
    // No buttons: the message takes the panel's lower part.
    auto* text = frame.description->GetComponent<RectTransform>();
    // BuildFrame would leave only 480 - 380 = 100 units of text height on this panel. The box
    // grows to 230 and moves down into the space a button row would take; its width stays at 860 -
    // 140 = 720.
    text->anchoredPosition = {0, 50};
    text->sizeDelta = {720, 230};
    frame.description->fontSize = 56;
    auto* popup = frame.root->AddComponent<BlockingPopupBehaviour>();
    popup->description = frame.description;
    Attach(popup, frame);
    return popup;
}

BasePopup* DevelopTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "DevelopPopup", {"IN DEVELOPMENT", ""});
    auto* popup = Ok<DevelopPopupBehaviour>(frame, "OK");
    Attach(popup, frame);
    return popup;
}

BasePopup* TransactionsTemplate(GameObject* i_parent)
{
    // A tall panel with no answer buttons, only the close button in its corner. The frame's
    // description label stays empty and is not handed to the popup.
    const Frame frame = BuildFrame(i_parent, "TransactionsStatusPopup", {"PAYOUTS", "", {960, 1300}});
    auto* popup = frame.root->AddComponent<TransactionsStatusPopupBehaviour>();
    Attach(popup, frame);
    popup->closeButton = CloseButton(frame);
    return popup;
}

BasePopup* WaitTimerTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "WaitTimerPopup", {"NOT YET", ""});
    auto* popup = frame.root->AddComponent<WaitTimerPopupBehavior>();
    // YesNo and Ok are not used here, so the description has to be handed over by hand.
    popup->description = frame.description;
    Attach(popup, frame);
    popup->closeButton = CloseButton(frame);
    return popup;
}

BasePopup* NotEnoughDollarsTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "NotEnoughDollarsPopup", {"NOT ENOUGH DOLLARS", ""});
    auto* popup = frame.root->AddComponent<NotEnoughDollarsPopupBehavior>();
    popup->description = frame.description;
    // The single answer sits at x = 0, in the middle of the button row. The message stays empty
    // because NotEnoughDollarsPopupBehavior::Initialize writes it.
    popup->adAction =
        AnswerButton("AdButton", frame.panel->gameObject(), {0, ButtonRow(frame)}, Look::Green, "WATCH");
    Attach(popup, frame);
    popup->closeButton = CloseButton(frame);
    return popup;
}

BasePopup* UnlockLastRowTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "UnlockLastRowPopup", {"UNLOCK THE LAST ROW?", ""});
    // SKIP takes the yes place and UNLOCK the no place: yesAction is the green skip button on the
    // left and noAction the red unlock button on the right. Code that adds listeners must follow
    // the captions here, not the field names.
    auto* popup = YesNo<UnlockLastRowPopup>(frame, "SKIP", "UNLOCK");
    Attach(popup, frame);
    return popup;
}

BasePopup* FaceMainTemplate(GameObject* i_parent)
{
    const Frame frame =
        BuildFrame(i_parent, "FaceMainPopup",
                   {"VERIFY IT'S YOU", "Before your first payout we check once that you are you."});
    // VERIFY is yesAction and LATER is noAction.
    auto* popup = YesNo<GenericPopupBehavior>(frame, "VERIFY", "LATER");
    Attach(popup, frame);
    return popup;
}

BasePopup* AgeVerificationTemplate(GameObject* i_parent)
{
    const Frame frame =
        BuildFrame(i_parent, "AgeVerificationPopup",
                   {"ARE YOU OVER 18?", "Real-money prizes are for adults only.", {900, 760}});
    // The description moves up to make room for the check box. Down the 760-high panel the centre
    // offsets run: title -275, description -150, check box 50, buttons 270.
    frame.description->GetComponent<RectTransform>()->anchoredPosition = {0, -150};
    frame.description->GetComponent<RectTransform>()->sizeDelta = {760, 130};
    auto* popup = frame.root->AddComponent<AgeVerificationPopup>();
    GameObject* body = frame.panel->gameObject();

    RectTransform* box = Element("CheckBox", body, {0.5f, 0.5f}, {-300, 50}, {96, 96});
    Image* boxImage = Layout::AddSliced(box->gameObject(), "art/ui/panel_dark", 24);
    // The tick is a child of the box, so it moves with it, and the toggle receives it as its
    // checkmark. It is a symbol and gets no localization key.
    Label* tick = Text("Checkmark", box->gameObject(), {0, -2}, {90, 90}, 76, kTitleColor);
    tick->text = "\u2714";
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->checkmark = tick;
    toggle->targetGraphic = boxImage;
    popup->checkBox = toggle;
    Label* confirm = Text("CheckBoxLabel", body, {70, 50}, {600, 110}, 46, kTextColor);
    confirm->text = "I confirm that I am over 18 years old";
    // Text() only creates the label. The wording must be set before this call, which is given no
    // text of its own.
    LocalizeByText(confirm, "popup.text.");

    const float row = ButtonRow(frame);
    // The negative answer is on the left here, the reverse of YesNo, and the buttons go to the
    // popup's own cancelButton and continueButton fields, so the two are built one by one.
    popup->cancelButton = AnswerButton("CancelButton", body, {-180, row}, Look::Red, "CANCEL");
    popup->continueButton = AnswerButton("ContinueButton", body, {180, row}, Look::Green, "CONTINUE");
    Attach(popup, frame);
    return popup;
}

// --- the resident popups ---

void BuildResidents(PopupFactory* i_factory)
{
    GameObject* parent = i_factory->gameObject();
    // A null last argument gives one centred button, stored in yesAction; a caption there, as for
    // piggybankMain, gives the usual pair.
    i_factory->piggyBankFirstPopup = ResidentFrame<PiggyFirstPopup>(
        parent, "PiggyFirstPopup", {"PIGGY BANK", "Every spin that does not win feeds your piggy bank."},
        "OK", nullptr);
    i_factory->piggybankMain =
        ResidentFrame<PiggybankMainPopup>(parent, "PiggybankMainPopup", {"PIGGY BANK", ""}, "BREAK", "CLOSE");
    i_factory->piggyBreakMenu = ResidentFrame<PiggyBankBreakMenu>(
        parent, "PiggyBankBreakMenu", {"BREAK THE BANK?", "Its dollars move to your wallet."}, "BREAK",
        nullptr);
    i_factory->piggyInfoMenu = ResidentFrame<PiggyInfoMenu>(
        parent, "PiggyInfoMenu", {"HOW IT WORKS", "Fill the bank with spins and videos, then break it."},
        "GOT IT", nullptr);
    i_factory->piggyOnboarding = ResidentFrame<PiggyOnboarding>(
        parent, "PiggyOnboarding", {"YOUR PIGGY BANK", "Break it when it is full to collect real dollars."},
        "OK", nullptr);
    // The results of these calls are ignored: when no builder is registered for a kind, Build
    // returns false and the factory stays as it was.
    PopupLayoutRegistry::Build(EPopupKind::CashAds, *i_factory);
    PopupLayoutRegistry::Build(EPopupKind::AdDenial, *i_factory);
    PopupLayoutRegistry::Build(EPopupKind::AdRewardsCoin, *i_factory);
    i_factory->payoutPopup =
        ResidentFrame<PaypalPayoutPopup>(parent, "PaypalPayoutPopup", {"CASH OUT", ""}, "CASH OUT", "CLOSE");
    i_factory->notEnoughMoneyPayoutPopup = ResidentFrame<NotEnoughMoneyPayoutPopup>(
        parent, "NotEnoughMoneyPayoutPopup", {"NOT ENOUGH YET", "Keep playing to reach the payout minimum."},
        "OK", "CLOSE");
    // These calls come after both payout popups are stored on the factory, so a registered builder
    // can find them there and complete them. Moved earlier, it would not find the popups built
    // here.
    PopupLayoutRegistry::Build(EPopupKind::PaypalPayout, *i_factory);
    PopupLayoutRegistry::Build(EPopupKind::NotEnoughMoneyPayout, *i_factory);
    i_factory->ratePopup = ResidentFrame<RatePopupNew>(
        parent, "RatePopupNew", {"ENJOYING REELVAULT?", "Tell us how you like it."}, "RATE", "LATER");
}

} // namespace

PopupFactory* BuildPopupFactory(Scene& i_scene)
{
    GameObject* canvasObject = i_scene.CreateObject("PopupFactoryCanvas");
    canvasObject->AddComponent<RectTransform>()->Stretch();
    // The sorting order of 100 puts this canvas above the machine scenes' popup canvas at 10.
    canvasObject->AddComponent<Canvas>()->sortingOrder = kPopupFactoryCanvasOrder;
    canvasObject->AddComponent<CanvasControlForFactory>();
    canvasObject->AddComponent<SafeAreaFitter>();

    // The factory object is a child of the canvas, so the residents built under it are drawn on
    // that canvas.
    GameObject* factoryObject = i_scene.CreateObject("PopupFactory", canvasObject);
    factoryObject->AddComponent<RectTransform>()->Stretch();
    auto* factory = factoryObject->AddComponent<PopupFactory>();
    // SimpleTemplate also needs a name and texts, so a lambda supplies them and leaves only the
    // parent as parameter. The face result popups below do the same.
    factory->SimplePopupRef = [](GameObject* i_parent) {
        return SimpleTemplate(i_parent, "SimplePopup", {"NOTICE", ""});
    };
    factory->GenericPopupRef = GenericTemplate;
    factory->BlockingPopupRef = BlockingTemplate;
    factory->DevelopPopupRef = DevelopTemplate;
    factory->TransactionsStatusPopupRef = TransactionsTemplate;
    // Runs after the default template is set, so a registered builder can replace it; set in the
    // other order, the default would overwrite the builder's choice.
    PopupLayoutRegistry::Build(EPopupKind::TransactionsStatus, *factory);
    // PreVideo and AdPlaceholder get no default in this function; their layout is left to the
    // registered builders.
    PopupLayoutRegistry::Build(EPopupKind::PreVideo, *factory);
    PopupLayoutRegistry::Build(EPopupKind::AdPlaceholder, *factory);
    factory->waitTimerPopupRef = WaitTimerTemplate;
    factory->notEnoughDollarsPopupRef = NotEnoughDollarsTemplate;
    factory->UnlockLastRowRef = UnlockLastRowTemplate;
    factory->faceMainPopupRef = FaceMainTemplate;
    factory->faceSuccessPopupRef = [](GameObject* i_parent) {
        return SimpleTemplate(i_parent, "FaceSuccessPopup", {"VERIFIED", "Thank you. You can cash out now."});
    };
    factory->faceErrorPopupRef = [](GameObject* i_parent) {
        return SimpleTemplate(i_parent, "FaceErrorPopup",
                              {"VERIFICATION FAILED", "We could not verify you."});
    };
    factory->faceTryAgainLaterPopupRef = [](GameObject* i_parent) {
        return SimpleTemplate(i_parent, "FaceTryAgainLaterPopup",
                              {"TRY AGAIN LATER", "The verification is busy. Please try again later."});
    };
    factory->ageVerificationPopupRef = AgeVerificationTemplate;
    AddVictoryPopupTemplates(*factory);
    // The residents are created right here, whereas the template fields above only store
    // functions.
    BuildResidents(factory);
    return factory;
}

void BuildAnimationCurves(Scene& i_scene)
{
    auto* holder = i_scene.CreateObject("AnimationCurveHolder")->AddComponent<AnimationCurveHolder>();
    // The assignment replaces the whole table. Several ids share an ease, for example BasicBAM,
    // PopupAnimation and SlightBounce all use OutBack, so each can be retuned without touching the
    // others. BasicPulse is the curve RefreshTimer asks for when it pulses.
    holder->templates = {
        {CurveTemplates::BasicConvex, Ease::OutQuad},      {CurveTemplates::BasicConcave, Ease::InQuad},
        {CurveTemplates::BasicJello, Ease::OutElastic},    {CurveTemplates::BasicBAM, Ease::OutBack},
        {CurveTemplates::BasicSmallerBAM, Ease::OutCubic}, {CurveTemplates::BasicPulse, Ease::InOutSine},
        {CurveTemplates::PopupAnimation, Ease::OutBack},   {CurveTemplates::SlightBounce, Ease::OutBack},
        {CurveTemplates::PopupRelease, Ease::InQuad},
    };
}
