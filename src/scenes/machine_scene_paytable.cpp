/*
 * Builds a machine's pay table on the popup canvas and puts the buttons that lead to it on the
 * main screen. The info button is made for every machine, while the corner with the symbol and the
 * OPEN button is added only when the screen has no bonus reel. Each opener carries its own
 * PayTable_Button component, so no click listener is wired here and the returned system is left to
 * the caller.
 */
#include "scenes/machine_scene.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/scene_ui.h"
#include "slot/paytable/pay_table_layout.h"
#include "slot/paytable/pay_table_system.h"
#include "ui/button_sound.h"
#include "ui/localized_text.h"

#include <string>

namespace {

using namespace Engine;
using SceneUi::AddButton;
using SceneUi::AddImage;
using SceneUi::AddLabel;
using SceneUi::UiObject;

// Where machine 1 has its bonus reel, a machine without one shows its best symbol and the way to its pay
// table, laid out as the bonus reel is, so the corner beside SPIN is not left bare.
void BuildPayTableCorner(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    const Color gold = Color::FromBytes(255, 214, 80);
    Label* title = AddLabel(scene, "PayTableTitle", root, {0.0f, 0.0f}, {20, 1372}, {320, 50}, 34, gold);
    title->text = "PAY TABLE";
    Localize(title, "settings.pay_table");

    RectTransform* rect = nullptr;
    GameObject* box = UiObject(scene, "PayTableSymbol", root, &rect);
    // The three parts of the corner share the centre line x = 180: the title 20 + 160, this box 80
    // + 100 and the button 50 + 130. Down the screen they take 1372 to 1422, 1430 to 1630 and 1650
    // to 1750, so a change in one size shifts its neighbours.
    rect->Place({0.0f, 0.0f}, {80, 1430}, {200, 200});
    Image* plate = AddImage(box, "art/ui/panel_dark");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    plate->borderScale = 0.4f;
    // The box is put together by hand, so it needs a Button of its own, which AddButton supplies
    // for the one below.
    box->AddComponent<Button>();
    box->AddComponent<Vantor::PayTable_Button>();
    UiObject(scene, "Icon", box, &rect);
    // The inset of 22 on each side leaves a square of 156 for the symbol, which keeps its own
    // proportions inside it.
    rect->Stretch(22, 22, 22, 22);
    Image* icon = AddImage(rect->gameObject(),
                           (std::string(i_screen.layout->symbolArt) + "/" + i_screen.layout->payTableSymbol).c_str());
    icon->preserveAspect = true;
    // Leaves the press to the box behind the symbol.
    icon->raycastTarget = false;

    Button* button = AddButton(scene, "PayTableButton", root, {0.0f, 0.0f}, {50, 1650}, {260, 100},
                               "art/ui/button_green", "art/ui/button_green_pressed", "OPEN", 40);
    Localize(button->gameObject()->GetComponentInChildren<Label>(), "machine.pay_table_open");
    button->gameObject()->AddComponent<Vantor::PayTable_Button>();
    button->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::TransitionClick;
}

} // namespace

Vantor::PayTable_System* BuildPayTableScreen(const MachineScreen& i_screen, GameObject* i_popups)
{
    Vantor::PayTable_System* payTable =
        Vantor::BuildPayTable(i_popups, i_screen.controller, i_screen.layout->symbolArt, i_screen.bonus,
                              "art/symbols/bonus");
    // Every machine: the info button at the start of the title's row, right of DAILY.
    Button* info = AddButton(*i_screen.scene, "PayTableInfoButton", i_screen.root, {0.0f, 0.0f}, {226, 250},
                             {80, 80}, "art/ui/button_small", nullptr, "i", 46);
    info->gameObject()->AddComponent<Vantor::PayTable_Button>();
    info->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::TransitionClick;
    // A null bonus also went to BuildPayTable above; here it means the corner is free.
    if (!i_screen.bonus) BuildPayTableCorner(i_screen);
    return payTable;
}
