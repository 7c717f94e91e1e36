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
#include "engine/ui/toggle.h"
#include "payout/paypal_payout_layout.h"
#include "payout/transactions_list_layout.h"
#include "ui/animation_curve_holder.h"
#include "ui/canvas_control_for_factory.h"
#include "ui/localized_text.h"
#include "ui/popup_factory.h"

namespace {

using namespace Engine;

const Color kTitleColor = Color::FromBytes(255, 214, 80);
const Color kTextColor = Color::FromBytes(245, 238, 255);

using Layout::Element;

Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, float i_fontSize,
            Color i_color)
{
    return Layout::Text(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size,
                        {.fontSize = i_fontSize, .color = i_color, .minFontSize = 28});
}

enum class Look
{
    Green,
    Red,
};

Button* AnswerButton(const char* i_name, GameObject* i_parent, Vec2 i_position, Look i_look,
                     const char* i_caption)
{
    const bool green = i_look == Look::Green;
    Button* button = Layout::ButtonAt(i_name, i_parent, {0.5f, 0.5f}, i_position, {320, 116},
                                      {.sprite = green ? "art/ui/button_green" : "art/ui/button_red",
                                       .pressedSprite = green ? "art/ui/button_green_pressed" : nullptr,
                                       .disabledSprite = "art/ui/button_disabled"});
    Label* caption = Text("Caption", button->gameObject(), {0, -4}, {280, 84}, 52, Color::White());
    caption->text = i_caption;
    Localize(caption, std::string("popup.button.") + i_caption);
    return button;
}

// What every popup is made of: the overlay, the panel and its text. The popup component goes on the root.
struct Frame
{
    GameObject* root = nullptr;
    Button* overlay = nullptr;
    RectTransform* panel = nullptr;
    Label* title = nullptr;
    Label* description = nullptr;
};

struct FrameText
{
    const char* title = "";
    const char* message = "";
    Vec2 panelSize{900, 640};
};

Frame BuildFrame(GameObject* i_parent, const char* i_name, const FrameText& i_text)
{
    Frame frame;
    RectTransform* root = Element(i_name, i_parent);
    root->Stretch();
    frame.root = root->gameObject();

    RectTransform* overlay = Element("Overlay", frame.root);
    overlay->Stretch();
    overlay->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.0f, 0.06f, 0.72f);
    frame.overlay = overlay->gameObject()->AddComponent<Button>();
    // The overlay dims; it must not flash when pressed.
    frame.overlay->pressedColor = Color::White();

    frame.panel =
        Layout::Panel("Panel", frame.root, {0.5f, 0.5f}, {0, -40}, i_text.panelSize, "art/ui/panel", 64);

    const float top = -i_text.panelSize.y / 2;
    GameObject* body = frame.panel->gameObject();
    frame.title = Text("Title", body, {0, top + 100}, {i_text.panelSize.x - 160, 100}, 72, kTitleColor);
    frame.title->text = i_text.title;
    if (*i_text.title) Localize(frame.title, std::string("popup.title.") + i_text.title);
    frame.description = Text("Description", body, {0, -10},
                             {i_text.panelSize.x - 140, i_text.panelSize.y - 380}, 50, kTextColor);
    frame.description->text = i_text.message;
    return frame;
}

Button* CloseButton(const Frame& i_frame)
{
    return Layout::ButtonAt("CloseButton", i_frame.panel->gameObject(), {1.0f, 0.0f}, {-30, 30}, {96, 108},
                            {.sprite = "art/ui/close"});
}

float ButtonRow(const Frame& i_frame)
{
    return i_frame.panel->sizeDelta.y / 2 - 110;
}

template <class Kind> Kind* YesNo(const Frame& i_frame, const char* i_yes, const char* i_no)
{
    auto* popup = i_frame.root->AddComponent<Kind>();
    popup->description = i_frame.description;
    const float row = ButtonRow(i_frame);
    popup->yesAction =
        AnswerButton("YesButton", i_frame.panel->gameObject(), {-180, row}, Look::Green, i_yes);
    popup->noAction = AnswerButton("NoButton", i_frame.panel->gameObject(), {180, row}, Look::Red, i_no);
    return popup;
}

template <class Kind> Kind* Ok(const Frame& i_frame, const char* i_ok)
{
    auto* popup = i_frame.root->AddComponent<Kind>();
    popup->description = i_frame.description;
    popup->okAction =
        AnswerButton("OkButton", i_frame.panel->gameObject(), {0, ButtonRow(i_frame)}, Look::Green, i_ok);
    return popup;
}

void Attach(BasePopup* i_popup, const Frame& i_frame)
{
    i_popup->mainPanel = i_frame.panel;
    i_popup->overlay = i_frame.overlay;
}

// --- the templates ---

BasePopup* SimpleTemplate(GameObject* i_parent, const char* i_name, FrameText i_text)
{
    const Frame frame = BuildFrame(i_parent, i_name, i_text);
    auto* popup = Ok<SimplePopupBehaviour>(frame, "OK");
    Attach(popup, frame);
    return popup;
}

BasePopup* GenericTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "GenericPopup", {"ARE YOU SURE?", ""});
    auto* popup = YesNo<GenericPopupBehavior>(frame, "YES", "NO");
    Attach(popup, frame);
    return popup;
}

BasePopup* BlockingTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "BlockingPopup", {"PLEASE WAIT", "", {860, 480}});
    // No buttons: the message takes the panel's lower part.
    auto* text = frame.description->GetComponent<RectTransform>();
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
    const Frame frame = BuildFrame(i_parent, "TransactionsStatusPopup", {"PAYOUTS", "", {960, 1300}});
    auto* popup = frame.root->AddComponent<TransactionsStatusPopupBehaviour>();
    Attach(popup, frame);
    popup->closeButton = CloseButton(frame);
    BuildTransactionsList(frame.panel, 200);
    return popup;
}

BasePopup* PreVideoTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "PreVideoPopup", {"WATCH A VIDEO?", ""});
    auto* popup = YesNo<PreVideoPopupBehaviour>(frame, "WATCH", "NO");
    Attach(popup, frame);
    return popup;
}

BasePopup* AdPlaceholderTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "AdPlaceholder", {"AD", ""});
    auto* popup = frame.root->AddComponent<AdPlaceholderBehaviour>();
    popup->description = frame.description;
    const float row = ButtonRow(frame);
    popup->finish =
        AnswerButton("FinishButton", frame.panel->gameObject(), {-180, row}, Look::Green, "FINISH");
    popup->closeEarly =
        AnswerButton("CloseEarlyButton", frame.panel->gameObject(), {180, row}, Look::Red, "SKIP");
    Attach(popup, frame);
    return popup;
}

BasePopup* WaitTimerTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "WaitTimerPopup", {"NOT YET", ""});
    auto* popup = frame.root->AddComponent<WaitTimerPopupBehavior>();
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
    popup->adAction =
        AnswerButton("AdButton", frame.panel->gameObject(), {0, ButtonRow(frame)}, Look::Green, "WATCH");
    Attach(popup, frame);
    popup->closeButton = CloseButton(frame);
    return popup;
}

BasePopup* UnlockLastRowTemplate(GameObject* i_parent)
{
    const Frame frame = BuildFrame(i_parent, "UnlockLastRowPopup", {"UNLOCK THE LAST ROW?", ""});
    auto* popup = YesNo<UnlockLastRowPopup>(frame, "SKIP", "UNLOCK");
    Attach(popup, frame);
    return popup;
}

BasePopup* FaceMainTemplate(GameObject* i_parent)
{
    const Frame frame =
        BuildFrame(i_parent, "FaceMainPopup",
                   {"VERIFY IT'S YOU", "Before your first payout we check once that you are you."});
    auto* popup = YesNo<GenericPopupBehavior>(frame, "VERIFY", "LATER");
    Attach(popup, frame);
    return popup;
}

BasePopup* AgeVerificationTemplate(GameObject* i_parent)
{
    const Frame frame =
        BuildFrame(i_parent, "AgeVerificationPopup",
                   {"ARE YOU OVER 18?", "Real-money prizes are for adults only.", {900, 760}});
    frame.description->GetComponent<RectTransform>()->anchoredPosition = {0, -150};
    frame.description->GetComponent<RectTransform>()->sizeDelta = {760, 130};
    auto* popup = frame.root->AddComponent<AgeVerificationPopup>();
    GameObject* body = frame.panel->gameObject();

    RectTransform* box = Element("CheckBox", body, {0.5f, 0.5f}, {-300, 50}, {96, 96});
    Image* boxImage = Layout::AddSliced(box->gameObject(), "art/ui/panel_dark", 24);
    Label* tick = Text("Checkmark", box->gameObject(), {0, -2}, {90, 90}, 76, kTitleColor);
    tick->text = "\u2714";
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->checkmark = tick;
    toggle->targetGraphic = boxImage;
    popup->checkBox = toggle;
    Label* confirm = Text("CheckBoxLabel", body, {70, 50}, {600, 110}, 46, kTextColor);
    confirm->text = "I confirm that I am over 18 years old";

    const float row = ButtonRow(frame);
    popup->cancelButton = AnswerButton("CancelButton", body, {-180, row}, Look::Red, "CANCEL");
    popup->continueButton = AnswerButton("ContinueButton", body, {180, row}, Look::Green, "CONTINUE");
    Attach(popup, frame);
    return popup;
}

// --- the resident popups ---

template <class Kind>
Kind* ResidentFrame(GameObject* i_parent, const char* i_name, FrameText i_text, const char* i_yes,
                    const char* i_no)
{
    const Frame frame = BuildFrame(i_parent, i_name, i_text);
    Kind* popup = nullptr;
    if (i_no) {
        popup = YesNo<Kind>(frame, i_yes, i_no);
    } else {
        popup = frame.root->AddComponent<Kind>();
        popup->description = frame.description;
        popup->yesAction =
            AnswerButton("YesButton", frame.panel->gameObject(), {0, ButtonRow(frame)}, Look::Green, i_yes);
    }
    popup->title = frame.title;
    Attach(popup, frame);
    frame.root->SetActive(false);
    return popup;
}

// A coin and a warning over the offer's text, shown while the purse cannot pay the first bet step.
void AddLowCoinsVisual(CashAdsPopup* i_popup)
{
    auto* text = i_popup->description->GetComponent<RectTransform>();
    text->anchoredPosition = {0, 40};
    text->sizeDelta = {760, 200};
    RectTransform* row =
        Element("LowCoins", i_popup->mainPanel->gameObject(), {0.5f, 0.5f}, {0, -120}, {600, 80});
    Image* icon =
        Layout::Picture("LowCoinsIcon", row->gameObject(), {0.0f, 0.5f}, {40, 0}, {72, 72}, "art/icons/coin");
    icon->raycastTarget = false;
    Label* warning =
        Text("LowCoinsText", row->gameObject(), {40, 0}, {460, 70}, 48, Color::FromBytes(255, 110, 90));
    warning->text = "LOW ON COINS";
    Localize(warning, "popup.low_coins");
    i_popup->lowCoinsVisual = row->gameObject();
    row->gameObject()->SetActive(false);
}

void BuildResidents(PopupFactory* i_factory)
{
    GameObject* parent = i_factory->gameObject();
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
    i_factory->cashAdsPopup = ResidentFrame<CashAdsPopup>(
        parent, "CashAdsPopup", {"OUT OF COINS", "Watch a video to get more coins."}, "WATCH", "NO");
    AddLowCoinsVisual(i_factory->cashAdsPopup);
    i_factory->adDenialPopup = ResidentFrame<AdDenialPopup>(
        parent, "AdDenialPopup", {"NO VIDEO", "There is no video to watch right now. Try again later."}, "OK",
        nullptr);
    i_factory->adRewardsCoinPopup =
        ResidentFrame<AdRewardsCoinPopup>(parent, "AdRewardsCoinPopup", {"REWARD", ""}, "COLLECT", nullptr);
    i_factory->payoutPopup =
        ResidentFrame<PaypalPayoutPopup>(parent, "PaypalPayoutPopup", {"CASH OUT", ""}, "CASH OUT", "CLOSE");
    i_factory->notEnoughMoneyPayoutPopup = ResidentFrame<NotEnoughMoneyPayoutPopup>(
        parent, "NotEnoughMoneyPayoutPopup", {"NOT ENOUGH YET", "Keep playing to reach the payout minimum."},
        "OK", "CLOSE");
    BuildPaypalPayoutPanel(i_factory->payoutPopup);
    AttachNotEnoughMoneyText(i_factory->notEnoughMoneyPayoutPopup);
    i_factory->ratePopup = ResidentFrame<RatePopupNew>(
        parent, "RatePopupNew", {"ENJOYING REELVAULT?", "Tell us how you like it."}, "RATE", "LATER");
}

} // namespace

PopupFactory* BuildPopupFactory(Scene& i_scene)
{
    GameObject* canvasObject = i_scene.CreateObject("PopupFactoryCanvas");
    canvasObject->AddComponent<RectTransform>()->Stretch();
    canvasObject->AddComponent<Canvas>()->sortingOrder = kPopupFactoryCanvasOrder;
    canvasObject->AddComponent<CanvasControlForFactory>();

    GameObject* factoryObject = i_scene.CreateObject("PopupFactory", canvasObject);
    factoryObject->AddComponent<RectTransform>()->Stretch();
    auto* factory = factoryObject->AddComponent<PopupFactory>();
    factory->SimplePopupRef = [](GameObject* i_parent) {
        return SimpleTemplate(i_parent, "SimplePopup", {"NOTICE", ""});
    };
    factory->GenericPopupRef = GenericTemplate;
    factory->BlockingPopupRef = BlockingTemplate;
    factory->DevelopPopupRef = DevelopTemplate;
    factory->TransactionsStatusPopupRef = TransactionsTemplate;
    factory->PreVideoPopupRef = PreVideoTemplate;
    factory->AdPlaceholderRef = AdPlaceholderTemplate;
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
    BuildResidents(factory);
    return factory;
}

void BuildAnimationCurves(Scene& i_scene)
{
    auto* holder = i_scene.CreateObject("AnimationCurveHolder")->AddComponent<AnimationCurveHolder>();
    holder->templates = {
        {CurveTemplates::BasicConvex, Ease::OutQuad},      {CurveTemplates::BasicConcave, Ease::InQuad},
        {CurveTemplates::BasicJello, Ease::OutElastic},    {CurveTemplates::BasicBAM, Ease::OutBack},
        {CurveTemplates::BasicSmallerBAM, Ease::OutCubic}, {CurveTemplates::BasicPulse, Ease::InOutSine},
        {CurveTemplates::PopupAnimation, Ease::OutBack},   {CurveTemplates::SlightBounce, Ease::OutBack},
        {CurveTemplates::PopupRelease, Ease::InQuad},
    };
}
