/*
 * Builds the contents of the piggy popups in code, on top of frames that already have a panel, a
 * description and answer buttons. Both builders first enlarge the frame with MakeRoom, then add a
 * view component to the popup's object, create the texts, bars and buttons and hand the view
 * pointers to them. What the player does reaches the view through listeners and the popup's
 * callbacks, and the amounts are left to the view. The small helpers above the builders keep
 * positions, colours and captions alike.
 */
#include "piggy/piggy_popup_layout.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "piggy/piggy_popups.h"
#include "ui/localized_text.h"
#include "ui/popup_frames.h"
#include "ui/resident_popups.h"

namespace {

using namespace Engine;

const Color kGold = Color::FromBytes(255, 196, 40);
const Color kVoucher = Color::FromBytes(90, 220, 120);
const Color kText = Color::FromBytes(245, 238, 255);
const Color kTrack = Color::FromBytes(40, 20, 70);
// With positions counted from the middle, the panel runs from -450 to 450 across and from -550 to
// 550 in y.
constexpr Vec2 kPanelSize{900, 1100};

// Centred on the parent: positions here are offsets from its middle.
RectTransform* Element(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size)
{
    return Layout::Element(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size);
}

Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, float i_fontSize,
            Color i_color = kText)
{
    return Layout::Text(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size,
                        {.fontSize = i_fontSize, .color = i_color, .minFontSize = 24});
}

Button* SmallButton(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size,
                    const char* i_caption, const char* i_textId = nullptr)
{
    Button* button =
        Layout::ButtonAt(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size,
                         {.sprite = "art/ui/button_green", .pressedSprite = "art/ui/button_green_pressed"});
    // The caption is 40 narrower and 30 lower than its button, so one of 340 by 100 leaves the
    // text 300 by 70.
    Label* caption =
        Text("Caption", button->gameObject(), {0, -4}, {i_size.x - 40, i_size.y - 30}, 40, Color::White());
    caption->text = i_caption;
    // Without an id the caption stays as given in every language, as the "i" of the info button
    // does.
    if (i_textId) Localize(caption, i_textId);
    return button;
}

// A track with a horizontally filled bar over it and the amount on top; answers the fill.
Image* Bar(const char* i_name, GameObject* i_parent, float i_y, Color i_color, Label** o_detail)
{
    RectTransform* track = Element(i_name, i_parent, {0, i_y}, {640, 64});
    track->gameObject()->AddComponent<Image>()->color = kTrack;
    // 8 smaller than the track both ways, which leaves an edge of 4 all round.
    RectTransform* fillRect = Element("Fill", track->gameObject(), {0, 0}, {632, 56});
    auto* fill = fillRect->gameObject()->AddComponent<Image>();
    fill->color = i_color;
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    // Empty until the view sets it. The amount is made after the fill and as a child of the track,
    // so it lies over the bar and does not depend on how full it is.
    fill->fillAmount = 0;
    *o_detail = Text("Detail", track->gameObject(), {0, -2}, {600, 56}, 40, Color::White());
    return fill;
}

GameObject* FullInfo(GameObject* i_parent, float i_y)
{
    Label* full = Text("FullInfo", i_parent, {0, i_y}, {200, 60}, 38, kGold);
    full->text = "FULL!";
    Localize(full, "piggy.full");
    return full->gameObject();
}

// The frame was made for a short message: a taller panel with the title and answers at its edges.
void MakeRoom(ResidentPopup* i_popup)
{
    // The popup must have a mainPanel and a description; the title and either answer may be
    // missing.
    i_popup->mainPanel->sizeDelta = kPanelSize;
    if (i_popup->title)
        i_popup->title->GetComponent<RectTransform>()->anchoredPosition = {0, -kPanelSize.y / 2 + 100};
    auto* description = i_popup->description->GetComponent<RectTransform>();
    description->anchoredPosition = {0, -kPanelSize.y / 2 + 210};
    description->sizeDelta = {760, 100};
    i_popup->description->fontSize = 38;
    // 550 - 110 = 440, near the edge opposite the title at -450. Each answer keeps its x, as the
    // loop sets y alone.
    const float row = kPanelSize.y / 2 - 110;
    for (Button* answer : {i_popup->yesAction, i_popup->noAction})
        if (answer) answer->GetComponent<RectTransform>()->anchoredPosition.y = row;
}

// The break button's caption changes with the bars: it no longer follows the language.
Label* OwnCaption(Button* i_button)
{
    // Found by the child's name, so a button without a child called "Caption" gives the view no
    // label to write to.
    GameObject* caption = i_button ? i_button->gameObject()->FindChild("Caption") : nullptr;
    if (!caption) return nullptr;
    if (auto* localized = caption->GetComponent<LocalizedText>()) Destroy(localized);
    return caption->GetComponent<Label>();
}

} // namespace

// To be run once per popup, since each run adds another view, another set of elements and more
// listeners. The missing CLOSE button is created before backButton and the listeners use it.
void BuildPiggyPopupContent(ResidentPopup* i_popup, bool i_firstPopup)
{
    MakeRoom(i_popup);
    GameObject* body = i_popup->mainPanel->gameObject();
    auto* view = i_popup->gameObject()->AddComponent<PiggyPopupView>();
    view->popup = i_popup;
    view->firstPopup = i_firstPopup;
    view->breakTheBankBTN = i_popup->yesAction;
    view->displayInfoText = OwnCaption(i_popup->yesAction);
    // Every piggy popup can be left: by CLOSE and by a tap on the dimmed game around it.
    if (!i_popup->noAction)
        i_popup->noAction = PopupFrames::AnswerButton("NoButton", body, {180, kPanelSize.y / 2 - 110},
                                                      PopupFrames::Look::Red, "CLOSE");
    // A CLOSE button created above sits at 180 in the same row, so the two answers stand on either
    // side of the middle.
    if (i_popup->yesAction) i_popup->yesAction->GetComponent<RectTransform>()->anchoredPosition.x = -180;
    // The back key leaves it as CLOSE does.
    i_popup->backButton = i_popup->noAction;
    i_popup->overlayDismissesPopUp = true;
    // The handlers hold the view as a bare pointer, so it must stay on the popup's object for as
    // long as the popup can be used.
    if (i_popup->overlay) i_popup->overlay->onClick.AddListener([view] { view->Close(); });

    // During onboarding the bar counts the coins of wins and of the spins that did not win.
    Label* goldTitle = Text("GoldTitle", body, {0, -230}, {640, 56}, 40, kGold);
    goldTitle->text = i_firstPopup ? "COINS IN YOUR PIGGY" : "PIGGY POINTS";
    Localize(goldTitle, i_firstPopup ? "piggy.coins_in_piggy" : "piggy.points");
    view->goldBar = Bar("GoldBar", body, -160, kGold, &view->coinsDetailText);
    view->fullCoinsInfo = FullInfo(body, -100);

    // The voucher parts share one parent so that the view can switch them together. Their
    // positions count from the row's middle: the pending text at 115 in a row at 30 lies at 145 in
    // the panel.
    RectTransform* vouchers = Element("VouchersRow", body, {0, 30}, {700, 200});
    Label* vouchersTitle = Text("VouchersTitle", vouchers->gameObject(), {0, -70}, {640, 56}, 40, kVoucher);
    vouchersTitle->text = "VOUCHERS";
    Localize(vouchersTitle, "piggy.vouchers");
    view->vouchersBar = Bar("VouchersBar", vouchers->gameObject(), 0, kVoucher, &view->vouchersDetailText);
    view->fullVouchersInfo = FullInfo(vouchers->gameObject(), 60);
    view->vouchersRow = vouchers->gameObject();
    view->pendingText = Text("Pending", vouchers->gameObject(), {0, 115}, {640, 50}, 34, kVoucher);
    view->pendingText->gameObject()->SetActive(false);

    // At -190 and 190 and 340 wide, the two buttons leave a gap of 40 between them.
    view->getMoreGoldBTN =
        SmallButton("GetMoreGoldButton", body, {-190, 230}, {340, 100}, "MORE COINS", "piggy.more_coins");
    view->getMoreVouchersBTN = SmallButton("GetMoreVouchersButton", body, {190, 230}, {340, 100},
                                           "MORE VOUCHERS", "piggy.more_vouchers");
    // The centre is 80 from both edges of the corner and the button 96 wide, which leaves a margin
    // of 32.
    view->infoBTN =
        SmallButton("InfoButton", body, {-kPanelSize.x / 2 + 80, -kPanelSize.y / 2 + 80}, {96, 96}, "i");
    // More coins come from playing on, so this button has nothing to do but close the popup.
    view->getMoreGoldBTN->onClick.AddListener([view] { view->Close(); });
    view->getMoreVouchersBTN->onClick.AddListener([view] { view->GetMoreVouchers(); });
    view->infoBTN->onClick.AddListener([view] { view->DisplayInfo(); });
    if (i_popup->noAction) i_popup->noAction->onClick.AddListener([view] { view->Close(); });
    if (i_popup->closeButton) i_popup->closeButton->onClick.AddListener([view] { view->Close(); });
    // Everything above is built once and without amounts; the view lays it out anew at each reset.
    i_popup->onReset = [view] { view->Layout(); };
}

void BuildPiggyBreakMenuContent(PiggyBankBreakMenu* i_menu)
{
    MakeRoom(i_menu);
    GameObject* body = i_menu->mainPanel->gameObject();
    auto* view = i_menu->gameObject()->AddComponent<PiggyBreakMenuView>();
    view->menu = i_menu;
    RectTransform* dollars = Element("DollarGraphic", body, {0, -120}, {700, 160});
    dollars->gameObject()->AddComponent<Image>()->color = Color::FromBytes(30, 90, 50);
    Label* dollarsTitle = Text("DollarsTitle", dollars->gameObject(), {0, -45}, {660, 50}, 36, kVoucher);
    dollarsTitle->text = "TO YOUR WALLET";
    Localize(dollarsTitle, "piggy.to_your_wallet");
    view->cashOutInfoText =
        Text("CashOutInfo", dollars->gameObject(), {0, 25}, {660, 90}, 72, Color::White());
    // The text's parent is the DollarGraphic element, so switching that off takes the background,
    // the title and the amount with it.
    view->dollarGraphic = view->cashOutInfoText->gameObject()->parent();
    // Placed on the panel itself, so the coins do not disappear along with the dollar part.
    view->goldOutInfoText = Text("GoldOutInfo", body, {0, 90}, {700, 100}, 64, kGold);
    // The menu reports through these two callbacks, so no listener is added to its buttons here.
    i_menu->onReset = [view] { view->Initialize(); };
    i_menu->onWithdraw = [view] { view->Withdraw(); };
}
