/*
 * Builds the widgets popups share: a stretched root, a dimming overlay that is also a button, and
 * a centred panel holding title and description. BuildFrame returns pointers to these parts, the
 * caller adds its popup component to the root, and Attach gives that component the panel and
 * overlay. English captions and titles double as the ends of their localization keys, so rewording
 * one also changes its key.
 */
#include "ui/popup_frames.h"

#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "ui/localized_text.h"

#include <string>

namespace PopupFrames {

using namespace Engine;
using Layout::Element;

Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, float i_fontSize,
            Color i_color)
{
    return Layout::Text(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size,
                        {.fontSize = i_fontSize, .color = i_color, .minFontSize = 28});
}

Button* AnswerButton(const char* i_name, GameObject* i_parent, Vec2 i_position, Look i_look,
                     const char* i_caption)
{
    // Red has no pressed sprite, so null is passed in its place; both looks share the disabled
    // one.
    const bool green = i_look == Look::Green;
    Button* button = Layout::ButtonAt(i_name, i_parent, {0.5f, 0.5f}, i_position, {320, 116},
                                      {.sprite = green ? "art/ui/button_green" : "art/ui/button_red",
                                       .pressedSprite = green ? "art/ui/button_green_pressed" : nullptr,
                                       .disabledSprite = "art/ui/button_disabled"});
    Label* caption = Text("Caption", button->gameObject(), {0, -4}, {300, 84}, 52, Color::White());
    caption->text = i_caption;
    // The caption "YES" gives the key "popup.button.YES".
    Localize(caption, std::string("popup.button.") + i_caption);
    return button;
}

Frame BuildFrame(GameObject* i_parent, const char* i_name, const FrameText& i_text)
{
    Frame frame;
    RectTransform* root = Element(i_name, i_parent);
    root->Stretch();
    frame.root = root->gameObject();

    RectTransform* overlay = Element("Overlay", frame.root);
    overlay->Stretch();
    overlay->coversCanvas = true;
    overlay->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.0f, 0.06f, 0.72f);
    frame.overlay = overlay->gameObject()->AddComponent<Button>();
    // The overlay dims; it must not flash when pressed.
    frame.overlay->pressedColor = Color::White();

    frame.panel =
        Layout::Panel("Panel", frame.root, {0.5f, 0.5f}, {0, -40}, i_text.panelSize, "art/ui/panel", 64);

    // Positions count from the panel's centre with y growing downward, so the top edge is
    // negative: a 640-high panel has its top at -320 and its title at -215.
    const float top = -i_text.panelSize.y / 2;
    GameObject* body = frame.panel->gameObject();
    // Two lines' room, so a long translation wraps instead of shrinking out of reading size.
    frame.title = Text("Title", body, {0, top + 105}, {i_text.panelSize.x - 160, 140}, 72, kTitleColor);
    frame.title->text = i_text.title;
    // An empty title gets no key, as the bare prefix would name no text.
    if (*i_text.title) Localize(frame.title, std::string("popup.title.") + i_text.title);
    // On the default 900 by 640 panel this box is 760 by 260, which leaves room for the title
    // above and the buttons below.
    frame.description = Text("Description", body, {0, -10},
                             {i_text.panelSize.x - 140, i_text.panelSize.y - 380}, 50, kTextColor);
    frame.description->text = i_text.message;
    if (*i_text.message) LocalizeByText(frame.description, "popup.text.");
    return frame;
}

Button* CloseButton(const Frame& i_frame)
{
    return Layout::ButtonAt("CloseButton", i_frame.panel->gameObject(), {1.0f, 0.0f}, {-30, 30}, {96, 108},
                            {.sprite = "art/ui/close"});
}

float ButtonRow(const Frame& i_frame)
{
    // A 640-high panel puts the row at 320 - 110 = 210. The size is read now, so resizing the
    // panel later does not move buttons already placed.
    return i_frame.panel->sizeDelta.y / 2 - 110;
}

void Attach(BasePopup* i_popup, const Frame& i_frame)
{
    i_popup->mainPanel = i_frame.panel;
    i_popup->overlay = i_frame.overlay;
}

} // namespace PopupFrames
