/*
 * Fills in two payout popups whose frames already exist. BuildPaypalPayoutPanel turns the popup's
 * description into a hint, adds an amount label and a slider under the main panel, and hands
 * popup, label and slider to the PaypalPayoutFlow it adds to the popup's object.
 * AttachNotEnoughMoneyText adds the component that writes that popup's text, then resizes the
 * panel and moves its parts.
 */
#include "payout/paypal_payout_layout.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "ui/base_popup.h"
#include "payout/paypal_payout_flow.h"
#include "payout/top_popup_buttons.h"
#include "ui/localized_text.h"
#include "ui/resident_popups.h"

#include <optional>

using namespace Engine;

namespace {

// Centred on the parent: positions here are offsets from its middle.
RectTransform* Element(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size)
{
    return Layout::Element(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size);
}

Slider* AmountSlider(GameObject* i_panel)
{
    // The root is 80 high and carries an invisible image that takes the presses, while the visible
    // track inside it is only 40 high, so a finger slightly off the track still moves the slider.
    // Track, fill and knob have raycastTarget off so that presses reach the root.
    RectTransform* rect = Element("PiggySlider", i_panel, {0, 95}, {640, 80});
    rect->gameObject()->AddComponent<Image>()->color = Color(1, 1, 1, 0); // the slider's hit area
    RectTransform* track = Element("Track", rect->gameObject(), {0, 0}, {640, 40});
    auto* trackImage = track->gameObject()->AddComponent<Image>();
    trackImage->sprite = Sprite::Named("art/ui/slider_track");
    trackImage->raycastTarget = false;
    auto* slider = rect->gameObject()->AddComponent<Slider>();
    // The colours set for the three states keep alpha 0, like the hit area's image.
    slider->pressedColor = Color(1, 1, 1, 0);
    slider->normalColor = Color(1, 1, 1, 0);
    slider->disabledColor = Color(1, 1, 1, 0);

    RectTransform* fill = Layout::Element("Fill", track->gameObject());
    // The fill stretches with the track, so its sizeDelta is relative to the track: -12 leaves a
    // bar 40 - 12 = 28 high.
    fill->SetAnchors({0, 0}, {1, 1});
    fill->sizeDelta = {0, -12};
    auto* fillImage = fill->gameObject()->AddComponent<Image>();
    fillImage->color = Color::FromBytes(120, 235, 140);
    fillImage->raycastTarget = false;
    slider->fillRect = fill;

    RectTransform* handle = Layout::Element("Handle", rect->gameObject());
    handle->SetAnchors({0, 0.5f}, {0, 0.5f});
    handle->sizeDelta = {76, 80};
    auto* knob = handle->gameObject()->AddComponent<Image>();
    knob->sprite = Sprite::Named("art/ui/slider_knob");
    knob->raycastTarget = false;
    slider->handleRect = handle;
    return slider;
}

} // namespace

PaypalPayoutFlow* BuildPaypalPayoutPanel(PaypalPayoutPopup* i_popup)
{
    // The popup needs its mainPanel and description set before this call, as both are used
    // directly.
    GameObject* panel = i_popup->mainPanel->gameObject();
    auto* hint = i_popup->description->GetComponent<RectTransform>();
    hint->anchoredPosition = {0, -125};
    hint->sizeDelta = {780, 70};
    i_popup->description->fontSize = 42;
    i_popup->description->text = "Choose how much to cash out";
    Localize(i_popup->description, "payout.choose_amount");

    auto* amount = Element("PayoutText", panel, {0, -20}, {700, 120})->gameObject()->AddComponent<Label>();
    amount->font = Assets::kDefaultFont;
    amount->fontSize = 96;
    amount->color = Color::FromBytes(255, 214, 90);
    amount->overflow = Label::Overflow::Shrink;
    amount->text = "0.00";

    auto* flow = i_popup->gameObject()->AddComponent<PaypalPayoutFlow>();
    // The slider is built while the arguments are evaluated, so it joins the panel after the
    // amount label and is complete before Attach runs.
    flow->Attach(i_popup, amount, AmountSlider(panel));
    return flow;
}

void AttachNotEnoughMoneyText(NotEnoughMoneyPayoutPopup* i_popup)
{
    // Added before the panel check, so a popup without a main panel still gets its text component
    // and only the layout is skipped.
    i_popup->gameObject()->AddComponent<NotEnoughMoneyDescription>();
    // Both answers only close it: one OK says so. The panel grows for the wallet's progress and the way on.
    if (i_popup->noAction) i_popup->noAction->gameObject()->SetActive(false);
    auto* panel = i_popup->mainPanel;
    if (!panel) return;
    constexpr float kHeight = 900;
    panel->sizeDelta = {900, kHeight};
    // Skips a part that is null or has no RectTransform; without i_size the part keeps the size it
    // had.
    const auto place = [](Engine::Component* i_part, Vec2 i_position, std::optional<Vec2> i_size = {}) {
        if (auto* rect = i_part ? i_part->GetComponent<RectTransform>() : nullptr) {
            rect->anchoredPosition = i_position;
            if (i_size) rect->sizeDelta = *i_size;
        }
    };
    // With kHeight 900 the title goes to -450 + 100 = -350 and the yes button below to 450 - 110 =
    // 340; both follow when kHeight changes.
    place(i_popup->title, {0, -kHeight / 2 + 100});
    place(i_popup->description, {0, -20}, Vec2{780, 520});
    if (i_popup->description) i_popup->description->fontSize = 44;
    place(i_popup->yesAction, {0, kHeight / 2 - 110});
}
