/*
 * Builds the object trees of the two victory popups and registers the builders with the popup
 * factory. Each builder makes a common frame, adds the popup's behaviour to the root, attaches it
 * to the frame, and then places icons, texts and buttons, storing in the behaviour's fields those
 * it uses later. The victory popup carries two alternative panels under one root, with a
 * transparent button stretched over both.
 */
#include "ui/victory_popup_layouts.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/localized_text.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"
#include "ui/popup_frames.h"
#include "ui/visual_value_incrementor.h"

namespace {

namespace Frames = PopupFrames;
using Engine::GameObject;
using Engine::Label;

Label* Line(const char* i_name, GameObject* i_parent, Engine::Vec2 i_at, Engine::Vec2 i_size, float i_font,
            Engine::Color i_color, const char* i_id, const char* i_english)
{
    Label* label = Frames::Text(i_name, i_parent, i_at, i_size, i_font, i_color);
    label->text = i_english;
    Localize(label, i_id);
    return label;
}

BasePopup* VictoryTemplate(GameObject* i_parent)
{
    // The coin panel and the tap area hang from the frame's root rather than from its panel, so
    // hiding the main panel leaves them visible.
    const Frames::Frame frame = Frames::BuildFrame(i_parent, "VictoryPopup", {"YOU WON!", "", {900, 860}});
    auto* popup = frame.root->AddComponent<VictoryPopupBehaviour>();
    Frames::Attach(popup, frame);

    GameObject* body = frame.panel->gameObject();
    Engine::Layout::Picture("VoucherIcon", body, {0.5f, 0.5f}, {0, -150}, {150, 150},
                            MoneyText::IconOf(MoneyText::Unit::Cash));
    // The frame's own description label becomes the reward text, which SetRewardData fills; its
    // place, size and font are changed here to suit a large amount instead of a paragraph.
    popup->rewardText = frame.description;
    auto* text = frame.description->GetComponent<Engine::RectTransform>();
    text->anchoredPosition = {0, 20};
    text->sizeDelta = {760, 170};
    frame.description->fontSize = 80;
    Line("WalletNote", body, {0, 150}, {760, 70}, 44, Frames::kTextColor, "victory.in_wallet",
         "Added to your wallet");
    // OK belongs to the main panel and is hidden along with it when coins come first. The tap
    // button then answers for it by invoking its click directly.
    popup->okAction = Frames::AnswerButton("OkButton", body, {0, Frames::ButtonRow(frame)},
                                           Frames::Look::Green, "COLLECT");

    // The coins' own panel, shown instead of the main one when coins come first.
    Engine::RectTransform* coins = Engine::Layout::Panel("CoinWinPanel", frame.root, {0.5f, 0.5f}, {0, -40},
                                                         {900, 700}, "art/ui/panel", 64);
    popup->coinWinPanel = coins->gameObject();
    GameObject* coinBody = coins->gameObject();
    Line("CoinTitle", coinBody, {0, -245}, {740, 120}, 72, Frames::kTitleColor, "popup.title.YOU WON!",
         "YOU WON!");
    Engine::Layout::Picture("CoinIcon", coinBody, {0.5f, 0.5f}, {0, -90}, {150, 150},
                            MoneyText::IconOf(MoneyText::Unit::Coins));
    popup->coinRewardText = Frames::Text("CoinRewardText", coinBody, {0, 90}, {760, 170}, 80, Frames::kTitleColor);
    Line("TapToContinueText", coinBody, {0, 255}, {740, 70}, 40, Frames::kTextColor, "victory.tap_to_continue",
         "Tap to continue");
    // The coin panel starts hidden, so the main panel is the one seen until SetRewardData finds
    // coins in first place and swaps the two.
    coins->gameObject()->SetActive(false);

    // A tap anywhere on the popup answers as OK does, so it lies over everything else.
    Engine::RectTransform* tap = Engine::Layout::Element("TapToContinue", frame.root);
    tap->Stretch();
    Engine::Layout::AddFill(tap->gameObject(), Engine::Color(0, 0, 0, 0));
    popup->tapToContinueAction = tap->gameObject()->AddComponent<Engine::Button>();
    // The pressed colour is as transparent as the fill; a visible one would flash over the whole
    // popup at each tap.
    popup->tapToContinueAction->pressedColor = Engine::Color(0, 0, 0, 0);
    return popup;
}

BasePopup* VictoryCoinsTemplate(GameObject* i_parent)
{
    const Frames::Frame frame = Frames::BuildFrame(i_parent, "VictoryCoinsPopup", {"COINS WON", "", {900, 700}});
    auto* popup = frame.root->AddComponent<VictoryCoinsPopup>();
    Frames::Attach(popup, frame);
    popup->backgroundPanel = frame.panel->gameObject();
    GameObject* body = frame.panel->gameObject();
    Engine::Layout::Picture("CoinIcon", body, {0.5f, 0.5f}, {-230, -10}, {140, 140},
                            MoneyText::IconOf(MoneyText::Unit::Coins));
    // The coin count also reuses the description label, shifted right to leave room for the coin
    // icon on its left.
    popup->coinLabelValue = frame.description;
    auto* text = frame.description->GetComponent<Engine::RectTransform>();
    text->anchoredPosition = {70, -10};
    text->sizeDelta = {480, 160};
    frame.description->fontSize = 96;
    frame.description->color = Frames::kTitleColor;
    // The incrementor must sit on the label's own object: SetCoins looks for it there, and it
    // finds its label there in turn. Without it the number would appear at once, uncounted.
    frame.description->gameObject()->AddComponent<VisualValueIncrementor>();
    popup->okAction = Frames::AnswerButton("OkButton", body, {0, Frames::ButtonRow(frame)}, Frames::Look::Green, "OK");
    return popup;
}

} // namespace

void AddVictoryPopupTemplates(PopupFactory& io_factory)
{
    // The factory receives the builder functions themselves; no popup is built by this call.
    io_factory.victoryPopupRef = VictoryTemplate;
    io_factory.victoryCoinsPopupRef = VictoryCoinsTemplate;
}
