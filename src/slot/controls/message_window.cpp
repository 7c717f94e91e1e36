/*
 * Builds the message window's object tree in code and hands its labels and buttons to a
 * WarningMessController on the root. Because the controller sits on the root, the popup's fade and
 * its switching of buttons cover the overlay and the whole panel. Clicks are not connected here;
 * the controller does that in its Start.
 */
#include "slot/controls/message_window.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "slot/controls/pop_ups_controller.h"

namespace Vantor {

namespace {

using namespace Engine;

using Layout::Element;

// Anchored at the parent's middle, so i_position is an offset from there.
Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, float i_fontSize,
            Color i_color)
{
    return Layout::Text(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size,
                        {.fontSize = i_fontSize, .color = i_color});
}

// The caption is a child of the button, which is where SetYesCaption looks for the label to
// change.
Button* AnswerButton(const char* i_name, GameObject* i_parent, Vec2 i_position, const char* i_sprite,
                     const char* i_pressed, const char* i_caption)
{
    Button* button = Layout::ButtonAt(i_name, i_parent, {0.5f, 0.5f}, i_position, {300, 112},
                                      {.sprite = i_sprite, .pressedSprite = i_pressed});
    Label* caption = Text("Caption", button->gameObject(), {0, -4}, {260, 80}, 50, Color::White());
    caption->text = i_caption;
    return button;
}

} // namespace

WarningMessController* BuildMessageWindow(GameObject* i_parent)
{
    RectTransform* root = Element("MessageWindow", i_parent);
    root->Stretch();
    GameObject* window = root->gameObject();

    RectTransform* overlay = Element("Overlay", window);
    overlay->Stretch();
    overlay->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.62f);

    RectTransform* panel =
        Layout::Panel("Panel", window, {0.5f, 0.5f}, {0, -40}, {900, 620}, "art/ui/panel", 64);
    GameObject* body = panel->gameObject();

    auto* controller = window->AddComponent<WarningMessController>();
    controller->caption =
        Text("CaptionLabel", body, {0, -205}, {740, 110}, 76, Color::FromBytes(255, 214, 80));
    controller->message =
        Text("MessageLabel", body, {0, -20}, {760, 240}, 52, Color::FromBytes(245, 238, 255));

    // The offsets of 170 equal the controller's default answerSpacing, so ShowButtons with both
    // answers leaves the pair here. Centres 340 apart and 300 wide, they keep a gap of 40; change
    // the size and the spacing together.
    controller->yesButton = AnswerButton("YesButton", body, {-170, 205}, "art/ui/button_green",
                                         "art/ui/button_green_pressed", "OK");
    controller->noButton =
        AnswerButton("NoButton", body, {170, 205}, "art/ui/button_red", "art/ui/button_red", "NO");
    // Anchored to a corner of the panel, not its middle, so it keeps to that corner if the panel
    // is resized.
    controller->cancelButton = Layout::ButtonAt("CancelButton", body, {1.0f, 0.0f}, {-30, 30}, {96, 108},
                                                {.sprite = "art/ui/close"});
    return controller;
}

} // namespace Vantor
