// The timed boost beside the spin button: its icon with the boost's name and countdown, and the offer panel
// on the popup canvas. The machine reads the running boost through the slot controller's coin factor and
// its wild boost.
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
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

// Handed to the slot controller as a plain function pointer, so it captures nothing and reads the
// static reward afresh at each call. The factor is 2 only for DoubleRewards; the wild boost and
// any other value give 1, which leaves a win unchanged.
int CoinFactorOfBoost()
{
    return TimedBonusController::bonusReward == ETimedBonusReward::DoubleRewards ? 2 : 1;
}

bool WildBoostRuns()
{
    return TimedBonusController::bonusReward == ETimedBonusReward::DoubleWild;
}

// Turns a reward into a position in the icon and panel tables. The panel's tables are sized with
// Count, so a reward added before Count gets a slot there at once but keeps its default content
// until it is filled in.
size_t Index(ETimedBonusReward i_reward)
{
    return static_cast<size_t>(i_reward);
}

// The picture of one boost on the icon: its name over its art.
GameObject* BoostIcon(Scene& i_scene, const char* i_name, GameObject* i_parent, const std::string& i_art,
                      const char* i_caption, const char* i_captionId)
{
    RectTransform* rect = nullptr;
    GameObject* icon = UiObject(i_scene, i_name, i_parent, &rect);
    rect->Stretch();
    // The caption takes 8 to 48 down from the top of the icon and the art below takes 50 to 142,
    // so the two stay apart by 2 units.
    Label* caption = AddLabel(i_scene, "Caption", icon, {0.5f, 0.0f}, {0, 8}, {200, 40}, 32, kBoostGold);
    caption->text = i_caption;
    Localize(caption, i_captionId);
    // From here rect points at the art, so everything meant for the icon's own rect has to come
    // before this call.
    UiObject(i_scene, "Art", icon, &rect);
    rect->Place({0.5f, 0.0f}, {0, 50}, {92, 92});
    AddImage(rect->gameObject(), i_art.c_str())->raycastTarget = false;
    return icon;
}

// Builds the panel's widgets and stores them in its fields, then returns it without a link to the
// controller; BuildTimedBonus sets that link. Children are added back to front: the backdrop
// first, then the plate with its contents.
TimedBonusPanel* BuildOfferPanel(Scene& i_scene, GameObject* i_parent, const MachineSceneLayout& i_layout)
{
    RectTransform* rect = nullptr;
    GameObject* root = UiObject(i_scene, "TimedBonusPanel", i_parent, &rect);
    rect->Stretch();
    auto* offer = root->AddComponent<TimedBonusPanel>();

    // A plain fill over the whole canvas: the panel sprite's rounded corners left the top bar bright.
    offer->bg = UiObject(i_scene, "Backdrop", root, &rect);
    rect->Stretch();
    rect->coversCanvas = true;
    Layout::AddFill(offer->bg, Color(0.02f, 0.0f, 0.06f, 0.78f));

    constexpr float kPanelHeight = 1000;
    // The panel's rect goes straight into offer->panel, so rect still refers to the backdrop until
    // the picture is made.
    GameObject* panel = UiObject(i_scene, "Panel", root, &offer->panel);
    offer->panel->Place({0.5f, 0.5f}, {0, 0}, {860, kPanelHeight});
    Image* plate = AddImage(panel, "art/ui/panel");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    Label* title = AddLabel(i_scene, "Title", panel, {0.5f, 0.0f}, {0, 64}, {740, 84}, 64, kBoostGold);
    title->text = "TIMED BONUS";
    Localize(title, "boost.title");
    UiObject(i_scene, "Picture", panel, &rect);
    rect->Place({0.5f, 0.0f}, {0, 168}, {220, 220});
    offer->panelImage = AddImage(rect->gameObject(), "art/icons/coin");
    // Each reward starts with the coin, so a lookup by any valid reward finds a sprite. Only
    // DoubleWild is then replaced, with the wild of this machine's own symbol set.
    offer->rewardPanelSprites.assign(Index(ETimedBonusReward::Count), Sprite::Named("art/icons/coin"));
    offer->rewardPanelSprites[Index(ETimedBonusReward::DoubleWild)] =
        Sprite::Named((std::string(i_layout.symbolArt) + "/wild").c_str());

    // What the boost on offer does: its name and what it changes, chosen when the panel opens.
    offer->rewardTextIds.assign(Index(ETimedBonusReward::Count), {});
    // Each entry holds the name's text id and its English text, then the description's id and its
    // English text. The order matters, as the fields are filled by position.
    offer->rewardTextIds[Index(ETimedBonusReward::DoubleRewards)] = {
        "boost.x2_coins", "x2 COINS", "boost.x2_coins_text",
        "Every coin win pays double for 90 seconds of play. Watch a video to start it."};
    offer->rewardTextIds[Index(ETimedBonusReward::DoubleWild)] = {
        "boost.wilds", "WILDS", "boost.wilds_text",
        "Extra wild symbols on the reels for 90 seconds of play. Watch a video to start it."};
    offer->rewardName = AddLabel(i_scene, "BoostName", panel, {0.5f, 0.0f}, {0, 400}, {740, 76}, 58,
                                 Color::White());
    // The name and the description both start on the coin boost's ids, so the pair agrees before a
    // reward is chosen.
    Localize(offer->rewardName, "boost.x2_coins");
    offer->description = AddLabel(i_scene, "Description", panel, {0.5f, 0.0f}, {0, 486}, {740, 170}, 38,
                                  Color::FromBytes(235, 225, 255));
    Localize(offer->description, "boost.x2_coins_text");

    // Counted down from the panel's top, the description ends at 486 + 170 = 656, this button
    // takes 680 to 800 and the back button 832 to 924, within the height of 1000. A taller
    // description has to move both buttons.
    offer->getButton = AddButton(i_scene, "TimedBonusGetButton", panel, {0.5f, 0.0f}, {0, 680}, {440, 120},
                                 "art/ui/button_green", "art/ui/button_green_pressed", "WATCH VIDEO", 44);
    Localize(offer->getButton->gameObject()->GetComponentInChildren<Label>(), "boost.watch");
    // Inside the frame, clear of its rim.
    offer->backToGameButton = AddButton(i_scene, "TimedBonusBackButton", panel, {0.5f, 0.0f}, {0, 832},
                                        {380, 92}, "art/ui/button_small", nullptr, "BACK TO GAME", 32);
    Localize(offer->backToGameButton->gameObject()->GetComponentInChildren<Label>(), "boost.back");
    return offer;
}

} // namespace

// Needs a scene, a root and a layout in i_screen, as these are used unchecked; the slot controller
// may be null, and then the wild boost is not offered. The icon goes under the screen's root and
// the offer panel under i_popups.
void BuildTimedBonus(const MachineScreen& i_screen, GameObject* i_popups)
{
    Scene& scene = *i_screen.scene;
    // Both hooks are static members, shared by all slot controllers rather than set for this
    // screen's one.
    Vantor::SlotController::coinWinFactor = &CoinFactorOfBoost;
    Vantor::SlotController::wildBoostRunning = &WildBoostRuns;

    constexpr float kIconSize = 200;
    RectTransform* rect = nullptr;
    GameObject* holder = UiObject(scene, "TimedBonus", i_screen.root, &rect);
    rect->Place({0.0f, 0.0f}, {868, 1664}, {kIconSize, kIconSize});
    auto* controller = holder->AddComponent<TimedBonusController>();

    Button* icon = AddButton(scene, "TimedBonusButton", holder, {0.5f, 0.5f}, {0, 0}, {kIconSize, kIconSize},
                             "art/ui/panel_dark", nullptr, nullptr, 0);
    // The controller sits on the holder and the visuals are its child, so switching the visuals
    // off leaves the controller's own object active. The lights, the icons and the timer all hang
    // under the visuals and go with them.
    controller->visuals = icon->gameObject();
    UiObject(scene, "Lights", controller->visuals, &rect);
    // At 280 against the button's 200 the glow reaches 40 units past each side. It is added before
    // the icons and the timer so that they are drawn over it.
    rect->Place({0.5f, 0.5f}, {0, 0}, {280, 280});
    controller->lights = rect->gameObject();
    Image* glow = AddImage(controller->lights, "art/ui/glow");
    glow->raycastTarget = false;
    glow->color = Color::FromBytes(255, 214, 80, 200);
    // Both icons fill the same square, one over the other, and are told apart by their reward's
    // index.
    controller->icons[Index(ETimedBonusReward::DoubleRewards)] =
        BoostIcon(scene, "DoubleCoins", controller->visuals, "art/icons/coin", "x2 COINS", "boost.x2_coins");
    controller->icons[Index(ETimedBonusReward::DoubleWild)] =
        BoostIcon(scene, "ExtraWilds", controller->visuals, std::string(i_screen.layout->symbolArt) + "/wild",
                  "WILDS", "boost.wilds");

    // The time left: the seconds over a bar that empties as the phase runs out.
    UiObject(scene, "TimerPill", controller->visuals, &rect);
    // Anchored to the bottom edge, the pill covers 138 to 190 of the icon's 200 units.
    rect->Place({0.5f, 1.0f}, {0, -10}, {176, 52});
    Layout::AddFill(rect->gameObject(), Color(0, 0, 0, 0.72f))->raycastTarget = false;
    // Kept now, because the next call points rect at the bar while the badge and the timer still
    // need the pill as their parent.
    GameObject* pill = rect->gameObject();
    UiObject(scene, "TimerBar", pill, &rect);
    rect->Place({0.5f, 1.0f}, {0, -4}, {166, 8});
    controller->timeBar = Layout::AddFill(rect->gameObject(), Color::White());
    controller->timeBar->type = Image::Type::Filled;
    controller->timeBar->fillMethod = Image::FillMethod::Horizontal;
    controller->timeBar->raycastTarget = false;
    Label* badge = AddLabel(scene, "TimedBonusOn", pill, {0.0f, 0.0f}, {6, 4}, {70, 36}, 28, kBoostGold);
    badge->text = "ON";
    Localize(badge, "boost.on");
    controller->activeBadge = badge->gameObject();
    controller->timerText =
        AddLabel(scene, "TimedBonusTimer", pill, {1.0f, 0.0f}, {-6, 2}, {96, 40}, 36, Color::White());
    // The plain pointer relies on the button being a child of the object that carries the
    // controller. A listener placed elsewhere could outlive it.
    icon->onClick.AddListener([controller] { controller->OpenPanel(); });

    // The wilds are offered only where the machine places them.
    controller->offersWilds = i_screen.controller && i_screen.controller->machine &&
                              i_screen.controller->debugPredictSymbols &&
                              !i_screen.controller->machine->boostWilds.empty();
    if (Vantor::SlotController* slot = i_screen.controller) {
        // The callback is stored and runs later, when the slot may be gone, so it holds a handle
        // and asks whether the slot exists before each use. Without a slot controller the callback
        // is left unset.
        const Engine::Handle<Vantor::SlotController> machine(slot);
        controller->wildsPayMore = [machine] {
            if (!machine.exists() || !machine->machine) return false;
            // The sheet set is read at call time, so the answer follows a change from the Ftue set
            // to another one.
            return machine->sheetSet() == Vantor::SheetSet::Ftue ? machine->machine->boostWildsPayMoreFtue
                                                                 : machine->machine->boostWildsPayMoreRegular;
        };
    }
    controller->timedBonusPanel = BuildOfferPanel(scene, i_popups, *i_screen.layout);
    // The panel lives on another canvas, outside the holder, so the two need explicit links in
    // both directions.
    controller->timedBonusPanel->timedBonusController = controller;
    // Comes last, when the widgets, the wild settings and the panel are all in place for the
    // controller to use.
    controller->Load();
}
