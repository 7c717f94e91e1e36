// The timed boost beside the spin button: its icon with the countdown, and the offer panel on the popup
// canvas. The machine reads the running boost through the slot controller's coin factor.
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/machine_scene.h"
#include "scenes/scene_ui.h"
#include "slot/slot_controller.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "timed_bonus/timed_bonus_panel.h"
#include "ui/localized_text.h"

#include <string>

namespace {

using namespace Engine;
using SceneUi::AddButton;
using SceneUi::AddImage;
using SceneUi::AddLabel;
using SceneUi::UiObject;

const Color kBoostGold = Color::FromBytes(255, 229, 138);

int CoinFactorOfBoost()
{
    return TimedBonusController::bonusReward == ETimedBonusReward::DoubleRewards ? 2 : 1;
}

// The picture of one boost: its art and a caption under it.
GameObject* BoostIcon(Scene& i_scene, const char* i_name, GameObject* i_parent, const std::string& i_art,
                      const char* i_caption, const char* i_textId)
{
    RectTransform* rect = nullptr;
    GameObject* icon = UiObject(i_scene, i_name, i_parent, &rect);
    rect->Stretch();
    UiObject(i_scene, "Art", icon, &rect);
    rect->Place({0.5f, 0.5f}, {0, 4}, {96, 96});
    AddImage(rect->gameObject(), i_art.c_str())->raycastTarget = false;
    Label* caption = AddLabel(i_scene, "Caption", icon, {0.5f, 1.0f}, {0, -26}, {170, 44}, 34, kBoostGold);
    caption->text = i_caption;
    Localize(caption, i_textId);
    return icon;
}

TimedBonusPanel* BuildOfferPanel(Scene& i_scene, GameObject* i_parent, const MachineSceneLayout& i_layout)
{
    RectTransform* rect = nullptr;
    GameObject* root = UiObject(i_scene, "TimedBonusPanel", i_parent, &rect);
    rect->Stretch();
    auto* offer = root->AddComponent<TimedBonusPanel>();

    offer->bg = UiObject(i_scene, "Backdrop", root, &rect);
    rect->Stretch();
    AddImage(offer->bg, "art/ui/panel_dark")->color = Color(0, 0, 0, 0.7f);

    GameObject* panel = UiObject(i_scene, "Panel", root, &offer->panel);
    offer->panel->Place({0.5f, 0.5f}, {0, 0}, {860, 900});
    Image* plate = AddImage(panel, "art/ui/panel");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    AddLabel(i_scene, "Title", panel, {0.5f, 0.0f}, {0, 70}, {760, 90}, 68, kBoostGold)->text = "TIMED BONUS";
    UiObject(i_scene, "Picture", panel, &rect);
    rect->Place({0.5f, 0.0f}, {0, 300}, {260, 260});
    offer->panelImage = AddImage(rect->gameObject(), "art/icons/coin");
    offer->rewardPanelSprites = {Sprite::Named("art/icons/coin"), Sprite::Named("art/icons/coin"),
                                 Sprite::Named((std::string(i_layout.symbolArt) + "/wild").c_str())};
    Label* text = AddLabel(i_scene, "Description", panel, {0.5f, 0.0f}, {0, 530}, {760, 130}, 40,
                           Color::FromBytes(235, 225, 255));
    text->text = "Watch a video for this boost:\nit runs for 90 seconds of play.";
    offer->getButton = AddButton(i_scene, "TimedBonusGetButton", panel, {0.5f, 0.0f}, {0, 700}, {420, 120},
                                 "art/ui/button_green", "art/ui/button_green_pressed", "WATCH VIDEO", 44);
    offer->backToGameButton = AddButton(i_scene, "TimedBonusBackButton", panel, {0.5f, 0.0f}, {0, 830},
                                        {320, 80}, "art/ui/button_small", nullptr, "BACK TO GAME", 30);
    return offer;
}

} // namespace

void BuildTimedBonus(const MachineScreen& i_screen, GameObject* i_popups)
{
    Scene& scene = *i_screen.scene;
    Vantor::SlotController::coinWinFactor = &CoinFactorOfBoost;

    RectTransform* rect = nullptr;
    GameObject* holder = UiObject(scene, "TimedBonus", i_screen.root, &rect);
    rect->Place({0.0f, 0.0f}, {884, 1676}, {180, 180});
    auto* controller = holder->AddComponent<TimedBonusController>();

    Button* icon = AddButton(scene, "TimedBonusButton", holder, {0.5f, 0.5f}, {0, 0}, {180, 180},
                             "art/ui/panel_dark", nullptr, nullptr, 0);
    controller->visuals = icon->gameObject();
    UiObject(scene, "Lights", controller->visuals, &rect);
    rect->Place({0.5f, 0.5f}, {0, 0}, {260, 260});
    controller->lights = rect->gameObject();
    Image* glow = AddImage(controller->lights, "art/ui/glow");
    glow->raycastTarget = false;
    glow->color = Color::FromBytes(255, 214, 80, 200);
    const auto reward = [](ETimedBonusReward i_reward) { return static_cast<size_t>(i_reward); };
    controller->icons[reward(ETimedBonusReward::DoubleRewards)] =
        BoostIcon(scene, "DoubleCoins", controller->visuals, "art/icons/coin", "x2 COINS",
                  "machine.boost_double_coins");
    controller->icons[reward(ETimedBonusReward::DoubleWild)] = BoostIcon(
        scene, "ExtraWilds", controller->visuals, std::string(i_screen.layout->symbolArt) + "/wild", "WILDS",
        "machine.boost_extra_wilds");
    controller->timerText = AddLabel(scene, "TimedBonusTimer", controller->visuals, {0.5f, 0.0f}, {0, 22},
                                     {170, 44}, 36, controller->inactiveColor);
    icon->onClick.AddListener([controller] { controller->OpenPanel(); });

    controller->timedBonusPanel = BuildOfferPanel(scene, i_popups, *i_screen.layout);
    controller->timedBonusPanel->timedBonusController = controller;
    controller->Load();
}
