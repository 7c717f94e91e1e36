#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "piggy/piggy_bank_new_controller.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "slot/slot_controller.h"
#include "ui/localized_text.h"

using namespace Engine;
using namespace SceneUi;

namespace {

// A track with a horizontal fill; answers the fill.
Image* IconBar(Scene& i_scene, const char* i_name, GameObject* i_parent, float i_y, Color i_color)
{
    RectTransform* rect = nullptr;
    GameObject* track = UiObject(i_scene, i_name, i_parent, &rect);
    rect->Place({0.5f, 0.0f}, {0, i_y}, {210, 22});
    track->AddComponent<Image>()->color = Color::FromBytes(40, 20, 70);
    GameObject* fillObject = UiObject(i_scene, "Fill", track, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {204, 16});
    Image* fill = fillObject->AddComponent<Image>();
    fill->color = i_color;
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    return fill;
}

} // namespace

void BuildPiggyBank(const MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    RectTransform* rect = nullptr;
    GameObject* icon = UiObject(scene, "PiggyButton", i_screen.root, &rect);
    // Above MAX BET, right of the spin button.
    rect->Place({0.0f, 0.0f}, {790, 1372}, {250, 150});

    GameObject* lights = UiObject(scene, "PiggyLights", icon, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {330, 230});
    Image* glow = AddImage(lights, "art/ui/glow");
    glow->color = Color::FromBytes(255, 214, 80);
    glow->raycastTarget = false;

    Image* face = AddImage(icon, "art/ui/panel_dark");
    face->type = Image::Type::Sliced;
    face->border = {40, 40, 40, 40};
    face->borderScale = 0.5f;
    auto* button = icon->AddComponent<Button>();
    Label* title =
        AddLabel(scene, "PiggyTitle", icon, {0.5f, 0.0f}, {0, 12}, {230, 50}, 36, Color::FromBytes(255, 150, 190));
    title->text = "PIGGY BANK";
    Localize(title, "machine.piggy_bank");

    auto* piggy = icon->AddComponent<PiggyBankNewController>();
    piggy->piggyVisual = icon;
    piggy->lights = lights;
    piggy->coinsImage = IconBar(scene, "PiggyGold", icon, 74, Color::FromBytes(255, 196, 40));
    // The voucher indicator is its track: hidden during onboarding.
    piggy->vouchersImage = IconBar(scene, "PiggyVouchers", icon, 108, Color::FromBytes(90, 220, 120));
    piggy->controls = &i_screen.controller->controls;
    if (GameObject* spin = i_screen.root->FindChild("SpinButton"))
        piggy->SetupSpinButton(spin->GetComponent<Button>());
    button->onClick.AddListener([piggy] { piggy->ClickOnPiggy(); });
}
