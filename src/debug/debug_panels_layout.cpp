/*
 * Puts together the two developer panels from engine UI elements and wires their buttons to the
 * components that do the work. Each builder adds its component to the panel's root object, fills
 * in the label pointers that the component will write to, and returns it. The button listeners
 * capture raw pointers to that component or its object, which sits above the buttons in the
 * hierarchy. Sibling order matters throughout, since later children are drawn over earlier ones.
 */
#include "debug/debug_panels_layout.h"

#include "debug/cheat_menu.h"
#include "debug/debug_menu.h"
#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace {

using namespace Engine;

const Color kTextColor = Color::FromBytes(245, 238, 255);
const Color kTitleColor = Color::FromBytes(255, 214, 80);

using Layout::Element;

Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
            float i_fontSize, Color i_color, const std::string& i_text)
{
    return Layout::Text(i_name, i_parent, i_anchor, i_position, i_size,
                        {.fontSize = i_fontSize, .color = i_color, .minFontSize = 16}, i_text);
}

Button* SmallButton(const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
                    const char* i_sprite, const char* i_caption)
{
    Button* button = Layout::ButtonAt(i_name, i_parent, i_anchor, i_position, i_size, {.sprite = i_sprite});
    // The caption box is smaller than the button by 30 across and 24 down, so a 200 by 70 button
    // leaves 170 by 46 for its text.
    Layout::Text("Caption", button->gameObject(), {0.5f, 0.5f}, {0, -3}, {i_size.x - 30, i_size.y - 24},
                 {.fontSize = 34, .color = Color::White(), .minFontSize = 16, .wrap = false}, i_caption);
    return button;
}

} // namespace

DebugMenu* BuildDebugMenu(GameObject* i_area, Color i_coverColor, std::function<void()> i_openCheats)
{
    auto* menu = i_area->AddComponent<DebugMenu>();
    menu->buildVersionRef =
        Text("BuildVersion", i_area, {0.0f, 0.5f}, {120, -30}, {220, 50}, 30, kTextColor, "");
    menu->uuidTextRef = Text("UserId", i_area, {0.5f, 0.5f}, {0, 32}, {760, 44}, 26, kTextColor, "");
    // The id label starts inactive, and nothing in this builder turns it on; the menu reaches it
    // through uuidTextRef.
    menu->uuidTextRef->gameObject()->SetActive(false);
    // The button moves left to make room for CHEATS. Taking positions as centres, it then ends at
    // x 120 and CHEATS starts at 140, 20 units apart.
    Button* copy = SmallButton("CopyIdButton", i_area, {0.5f, 0.5f}, {i_openCheats ? 20.0f : 200.0f, -30},
                               {200, 70}, "art/ui/button_small", "COPY ID");
    copy->onClick.AddListener([menu] { menu->CopyUserId(); });
    if (i_openCheats) {
        Button* cheats = SmallButton("CheatsButton", i_area, {0.5f, 0.5f}, {250, -30}, {220, 70},
                                     "art/ui/button_red", "CHEATS");
        // The callback is moved away here, so every test of i_openCheats has to come before this
        // line.
        cheats->onClick.AddListener(std::move(i_openCheats));
    }

    // Drawn last, over the panel, in the colour of what is around it: nothing shows until it goes.
    RectTransform* cover = Element("DebugCover", i_area, {0.5f, 0.5f}, {}, {});
    cover->Stretch();
    cover->gameObject()->AddComponent<Image>()->color = i_coverColor;
    auto* coverButton = cover->gameObject()->AddComponent<Button>();
    coverButton->pressedColor = Color::White();
    coverButton->onClick.AddListener([menu] { menu->TapToUncover(); });
    // The menu needs the cover's object, not just its button, to take away the image and the tap
    // target together.
    menu->coverRef = cover->gameObject();
    return menu;
}

CheatMenu* BuildCheatMenu(GameObject* i_parent)
{
    auto* root = Layout::Element("CheatMenu", i_parent);
    root->Stretch();
    GameObject* menuObject = root->gameObject();
    // Added before the panel so that it lies behind it: it dims the screen and catches presses
    // that miss the panel, which would otherwise reach the screen below.
    RectTransform* overlay = Element("Overlay", menuObject, {0.5f, 0.5f}, {}, {});
    overlay->Stretch();
    overlay->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.0f, 0.06f, 0.8f);
    overlay->gameObject()->AddComponent<Button>()->pressedColor = Color::White(); // takes the presses

    RectTransform* panel = Element("Panel", menuObject, {0.5f, 0.5f}, {0, 0}, {900, 980});
    auto* panelImage = panel->gameObject()->AddComponent<Image>();
    panelImage->sprite = Sprite::Named("art/ui/panel_dark");
    panelImage->type = Image::Type::Sliced;
    // With a sliced image the 64-unit borders keep their size while the middle stretches to fill
    // 900 by 980.
    panelImage->border = {64, 64, 64, 64};
    GameObject* body = panel->gameObject();

    // The component sits on the root rather than on the panel, so switching off its object hides
    // the overlay too and frees the screen for presses. The hours, minutes and skipTimeToggle
    // fields get no element here and are left null.
    auto* menu = menuObject->AddComponent<CheatMenu>();
    // Rows are placed from the top centre of the body, with y growing downwards. The last row, at
    // 850 and 96 high, ends at 898 of the panel's 980.
    Text("Title", body, {0.5f, 0.0f}, {0, 100}, {700, 100}, 72, kTitleColor, "CHEATS");
    menu->vouchersDisplay = Text("Vault", body, {0.5f, 0.0f}, {0, 220}, {700, 70}, 48, kTextColor, "Vault");
    menu->walletDisplay = Text("Wallet", body, {0.5f, 0.0f}, {0, 300}, {700, 70}, 48, kTextColor, "Wallet");
    menu->adjoeXPDisplay =
        Text("AdjoeXP", body, {0.5f, 0.0f}, {0, 380}, {700, 70}, 48, kTextColor, "AdjoeXP");

    Button* copy = SmallButton("CopyUserIdButton", body, {0.5f, 0.0f}, {0, 500}, {460, 100},
                               "art/ui/button_small", "COPY USER ID");
    copy->onClick.AddListener([menu] { menu->CopyUserID(); });
    menu->displayId = Text("DisplayId", body, {0.5f, 0.0f}, {0, 590}, {780, 56}, 30, kTextColor, "");
    Button* reset = SmallButton("ResetProgressButton", body, {0.5f, 0.0f}, {0, 710}, {460, 100},
                                "art/ui/button_red", "RESET PROGRESS");
    reset->onClick.AddListener([menu] { menu->ResetProgress(); });
    // REFRESH and CLOSE share a row: at -130 and 130 with a width of 240 each, they leave a gap of
    // 20 in the middle.
    Button* refresh = SmallButton("RefreshButton", body, {0.5f, 0.0f}, {-130, 850}, {240, 96},
                                  "art/ui/button_green", "REFRESH");
    refresh->onClick.AddListener([menu] { menu->UpdateVariablesDisplay(); });
    Button* close =
        SmallButton("CloseButton", body, {0.5f, 0.0f}, {130, 850}, {240, 96}, "art/ui/button_small", "CLOSE");
    // Closing only deactivates the panel, so ShowCheatMenu can bring the same one back.
    close->onClick.AddListener([menuObject] { menuObject->SetActive(false); });
    return menu;
}

void ShowCheatMenu(CheatMenu* i_menu)
{
    // Null is accepted, so a caller without a cheat panel need not check first.
    if (!i_menu) return;
    // Siblings added since the panel was built would cover it, so it moves to the end of its
    // parent's children each time it is shown.
    i_menu->gameObject()->SetAsLastSibling();
    i_menu->gameObject()->SetActive(true);
}
