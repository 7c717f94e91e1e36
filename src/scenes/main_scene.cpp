#include "core/game_settings.h"
#include "core/idle_manager.h"
#include "core/scene_index.h"
#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/game_scenes.h"
#include "slot/reel_cylinder_view.h"
#include "slot/slot_controller.h"
#include "slot/slot_group_behavior.h"
#include "slot/slot_labels.h"
#include "slot/slot_player.h"
#include "slot/spin_button.h"

#include <string>

namespace {

using namespace Engine;

GameObject* UiObject(Scene& i_scene, const std::string& i_name, GameObject* i_parent, RectTransform** o_rect)
{
    GameObject* object = i_scene.CreateObject(i_name, i_parent);
    *o_rect = object->AddComponent<RectTransform>();
    return object;
}

Image* AddImage(GameObject* i_object, const char* i_sprite)
{
    auto* image = i_object->AddComponent<Image>();
    image->sprite = Sprite::Named(i_sprite);
    return image;
}

Label* AddLabel(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                Vec2 i_size, float i_fontSize, Color i_color)
{
    RectTransform* rect = nullptr;
    GameObject* object = UiObject(i_scene, i_name, i_parent, &rect);
    rect->Place(i_anchor, i_position, i_size);
    auto* label = object->AddComponent<Label>();
    label->font = Assets::kDefaultBoldFont;
    label->fontSize = i_fontSize;
    label->color = i_color;
    label->overflow = Label::Overflow::Shrink;
    return label;
}

// Machine 1: the background, the reels inside their frame, the purse and win labels, the spin button.
void BuildMachine1(Scene& i_scene)
{
    const Vantor::MachineDefinition& machine = Vantor::MachineDefinition::Machine1();
    i_scene.CreateObject("EventSystem")->AddComponent<EventSystem>();

    // The purse first: the machine reads the player's balances when it builds its strips.
    auto* player = i_scene.CreateObject("SlotPlayer")->AddComponent<Vantor::SlotPlayer>();
    player->saveData = true;
    player->Load();

    GameObject* slot = i_scene.CreateObject("SlotController");
    auto* controller = slot->AddComponent<Vantor::SlotController>();
    controller->machine = &machine;
    controller->controls.saveData = true;
    controller->rotation.mainRotTime = 1.6f;
    for (int reel = 0; reel < machine.nrReels; ++reel) {
        auto* group = i_scene.CreateObject("Reel" + std::to_string(reel + 1), slot)
                          ->AddComponent<Vantor::SlotGroupBehavior>();
        group->slotID = machine.reelSlotIds[static_cast<size_t>(reel)];
        // Left to right: each reel starts a little later and turns a little longer.
        group->spinStartDelay = 0.06f * static_cast<float>(reel);
        group->spinStartRandomize = 10;
        group->addRotateTime = 0.28f * static_cast<float>(reel);
        controller->slotGroupsBeh.push_back(group);
    }
    slot->AddComponent<IdleManager>()->sc = controller;

    RectTransform* rect = nullptr;
    GameObject* root = UiObject(i_scene, "SlotScreen", nullptr, &rect);
    rect->Stretch();
    root->AddComponent<Canvas>();
    UiObject(i_scene, "Background", root, &rect);
    rect->Stretch();
    AddImage(rect->gameObject(), "art/backgrounds/machine1")->raycastTarget = false;

    UiObject(i_scene, "TopBar", root, &rect);
    rect->Place({0.5f, 0.0f}, {0, 0}, {1080, 170});
    AddImage(rect->gameObject(), "art/ui/topbar");
    UiObject(i_scene, "CoinIcon", root, &rect);
    rect->Place({0.0f, 0.0f}, {40, 30}, {96, 96});
    AddImage(rect->gameObject(), "art/icons/coin");
    Label* coins = AddLabel(i_scene, "CoinsLabel", root, {0.0f, 0.0f}, {160, 33}, {460, 90}, 64,
                            Color::FromBytes(255, 229, 138));
    coins->alignment = HorizontalAlign::Left;
    AddLabel(i_scene, "MachineTitle", root, {0.5f, 0.0f}, {0, 200}, {900, 110}, 84,
             Color::FromBytes(255, 214, 80))
        ->text = machine.title;

    // The frame is drawn over the cylinders: its window is transparent and its rim hides the ring's ends.
    GameObject* reelArea = UiObject(i_scene, "ReelArea", root, &rect);
    rect->Place({0.5f, 0.0f}, {0, 350}, {1040, 656});
    GameObject* reels = UiObject(i_scene, "Reels", reelArea, &rect);
    rect->Stretch(40, 40, 40, 40);
    auto* view = reels->AddComponent<Vantor::ReelCylinderView>();
    view->artFolder = "art/symbols/machine1";
    view->iconNames = machine.iconNames;
    for (Vantor::SlotGroupBehavior* group : controller->slotGroupsBeh)
        view->reels.push_back(group);
    controller->view = view;
    UiObject(i_scene, "ReelFrame", reelArea, &rect);
    rect->Stretch();
    AddImage(rect->gameObject(), "art/ui/reel_frame")->raycastTarget = false;

    Label* win = AddLabel(i_scene, "WinLabel", root, {0.5f, 0.0f}, {0, 1030}, {900, 120}, 96,
                          Color::FromBytes(255, 229, 138));
    Label* bet = AddLabel(i_scene, "BetLabel", root, {0.5f, 0.0f}, {-260, 1160}, {420, 80}, 54,
                          Color::FromBytes(235, 225, 255));
    Label* freeSpins = AddLabel(i_scene, "FreeSpinsLabel", root, {0.5f, 0.0f}, {260, 1160}, {420, 80}, 54,
                                Color::FromBytes(120, 235, 140));

    GameObject* spin = UiObject(i_scene, "SpinButton", root, &rect);
    rect->Place({0.5f, 1.0f}, {0, -150}, {340, 340});
    AddImage(spin, "art/ui/button_spin");
    auto* button = spin->AddComponent<Button>();
    button->pressedSprite = Sprite::Named("art/ui/button_spin_pressed");
    Label* caption = AddLabel(i_scene, "SpinCaption", spin, {0.5f, 0.5f}, {0, -6}, {240, 110}, 78,
                              Color::FromBytes(255, 255, 255));
    caption->text = "SPIN";
    auto* spinBehavior = spin->AddComponent<Vantor::SpinButtonBehavior>();
    spinBehavior->controller = controller;
    spinBehavior->button = button;
    spinBehavior->caption = caption;
    Label* hint = AddLabel(i_scene, "SpinHint", root, {0.5f, 1.0f}, {0, -20}, {500, 60}, 40,
                           Color::FromBytes(235, 225, 255));
    hint->text = "Hold to AutoSpin";
    spinBehavior->hintLabel = hint;
    Label* level = AddLabel(i_scene, "LevelLabel", root, {1.0f, 0.0f}, {-260, 33}, {440, 90}, 48,
                            Color::FromBytes(235, 225, 255));

    auto* labels = root->AddComponent<Vantor::SlotLabels>();
    labels->controller = controller;
    labels->coinsLabel = coins;
    labels->winLabel = win;
    labels->betLabel = bet;
    labels->freeSpinsLabel = freeSpins;
    labels->levelLabel = level;
}

} // namespace

// Scene 1: the game scene, with machine 1.
void BuildMainScene(Engine::Scene& i_scene)
{
    Engine::GameObject* settings = i_scene.CreateObject("GameSettings");
    settings->AddComponent<GameSettings>()->showWinningLines = true;
    settings->AddComponent<SceneType>()->sceneType = ESceneType::Slots1;
    BuildMachine1(i_scene);
}
