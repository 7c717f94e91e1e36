#include "scenes/machine_scene.h"

#include "ads/ads_manager.h"
#include "core/game_settings.h"
#include "core/idle_manager.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "online/api_keys.h"
#include "scenes/scene_ui.h"
#include "slot/controls/gui_controller.h"
#include "slot/history/spin_history_panel.h"
#include "slot/reels/reel_cylinder_view.h"
#include "slot/reels/slot_group_behavior.h"
#include "slot/paytable/pay_table_system.h"
#include "slot/slot_controller.h"
#include "slot/slot_events.h"
#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"
#include "slot/win/pay_line_view.h"
#include "ui/button_sound.h"
#include "ui/localized_text.h"
#include "ui/settings_sub_menu_layout.h"

#include <string>

namespace {

using namespace Engine;
using SceneUi::AddButton;
using SceneUi::AddImage;
using SceneUi::AddLabel;
using SceneUi::UiObject;

Vantor::SlotController* AddMachine(Scene& i_scene, const char* i_name,
                                   const Vantor::MachineDefinition& i_machine)
{
    GameObject* slot = i_scene.CreateObject(i_name);
    auto* controller = slot->AddComponent<Vantor::SlotController>();
    controller->machine = &i_machine;
    controller->controls.saveData = true;
    controller->controls.isBonusControls = !i_machine.isMainController;
    controller->controls.isMainSlotController = i_machine.isMainController;
    controller->rotation.mainRotTime = 1.6f;
    for (int reel = 0; reel < i_machine.nrReels; ++reel) {
        auto* group = i_scene.CreateObject("Reel" + std::to_string(reel + 1), slot)
                          ->AddComponent<Vantor::SlotGroupBehavior>();
        group->slotID = i_machine.reelSlotIds[static_cast<size_t>(reel)];
        // Left to right: each reel starts a little later and turns a little longer.
        group->spinStartDelay = 0.06f * static_cast<float>(reel);
        group->spinStartRandomize = 10;
        group->addRotateTime = 0.28f * static_cast<float>(reel);
        controller->slotGroupsBeh.push_back(group);
    }
    return controller;
}

void BuildReelArea(MachineScreen& i_screen)
{
    Scene& scene = *i_screen.scene;
    RectTransform* rect = nullptr;
    // The frame is drawn over the cylinders: its window is transparent and its rim hides the ring's ends.
    GameObject* reelArea = UiObject(scene, "ReelArea", i_screen.root, &rect);
    rect->Place({0.5f, 0.0f}, {0, 330}, {1040, 656});
    GameObject* reels = UiObject(scene, "Reels", reelArea, &rect);
    rect->Stretch(40, 40, 40, 40);
    auto* view = reels->AddComponent<Vantor::ReelCylinderView>();
    view->artFolder = i_screen.layout->symbolArt;
    view->iconNames = i_screen.layout->machine->iconNames;
    for (Vantor::SlotGroupBehavior* group : i_screen.controller->slotGroupsBeh)
        view->reels.push_back(group);
    i_screen.controller->view = view;
    i_screen.reelArea = reelArea;
    i_screen.reelView = view;
    UiObject(scene, "ReelFrame", reelArea, &rect);
    rect->Stretch();
    AddImage(rect->gameObject(), "art/ui/reel_frame")->raycastTarget = false;
    GameObject* lines = UiObject(scene, "PayLines", reelArea, &rect);
    rect->Stretch();
    i_screen.payLines = lines->AddComponent<Vantor::PayLineView>();
    i_screen.payLines->controller = i_screen.controller;
}

// The machine's every-few-spins interstitial: the ad's end continues the spin sequence, if the machine
// is still there by then.
void WireInterstitials(Vantor::SlotController* i_controller)
{
    const Handle<Vantor::SlotController> machine(i_controller);
    i_controller->requestInterstitial = [machine] {
        if (!AdsManager::exists()) return false;
        return AdsManager::instance()->RequestInterstial([machine] {
            if (Vantor::SlotController* slot = machine.get()) slot->VideoFinished();
        });
    };
}

// The menu waits, hidden, on the popup canvas until the top bar's settings button opens it.
void AddSettingsMenu(const MachineScreen& i_screen, GameObject* i_popups)
{
    SettingsLinks links;
    links.packageIdentifier = Online::ApiKeys::Default().packageName;
    auto* canvas = i_popups->GetComponent<Canvas>();
    // The pay table fills itself from the machine's math when opened, and opens over the menu.
    Vantor::PayTable_System* payTable = BuildPayTableScreen(i_screen, i_popups);
    SettingsSubMenu* menu = BuildSettingsSubMenu(i_popups, links, [payTable] { payTable->ShowPayTable(); });
    AddDebugPanels(menu, i_popups);
    if (GameObject* button = i_screen.root->FindChild("SettingsButton"))
        if (auto* settingsButton = button->GetComponent<Button>()) {
            settingsButton->onClick.AddListener([menu, canvas] { menu->Open(canvas); });
            button->AddComponent<ButtonSound>()->soundType = SoundType::TransitionClick;
        }
}

} // namespace

void BuildMachineScene(Scene& i_scene, const MachineSceneLayout& i_layout)
{
    GameObject* settingsObject = i_scene.CreateObject("GameSettings");
    auto* settings = settingsObject->AddComponent<GameSettings>();
    settings->showWinningLines = true;
    settingsObject->AddComponent<SceneType>()->sceneType = i_layout.sceneType;
    i_scene.CreateObject("EventSystem")->AddComponent<EventSystem>();

    GameObject* sound = i_scene.CreateObject("SlotSound");
    sound->AddComponent<Vantor::SlotSoundController>()->LoadGameClips();

    // The purse first: the machines read the player's balances when they build their strips.
    auto* player = i_scene.CreateObject("SlotPlayer")->AddComponent<Vantor::SlotPlayer>();
    player->saveData = true;
    player->Load();

    MachineScreen screen;
    screen.scene = &i_scene;
    screen.layout = &i_layout;
    // The bonus reel before the main machine, so that the main one is the scene's current slot.
    if (i_layout.withBonusReel)
        screen.bonus = AddMachine(i_scene, "BonusSlotController", Vantor::MachineDefinition::BonusMachine());
    screen.controller = AddMachine(i_scene, "SlotController", *i_layout.machine);
    screen.controller->gameObject()->AddComponent<IdleManager>()->sc = screen.controller;
    WireInterstitials(screen.controller);
    settings->scControls = &screen.controller->controls;
    auto* slotEvents = i_scene.CreateObject("SlotEvents")->AddComponent<Vantor::SlotEvents>();

    RectTransform* rect = nullptr;
    // The art fills the whole canvas, the band kept for a banner included; the screen above it keeps to
    // the safe area.
    GameObject* backdrop = UiObject(i_scene, "SlotBackdrop", nullptr, &rect);
    rect->Stretch();
    auto* backdropCanvas = backdrop->AddComponent<Canvas>();
    backdropCanvas->drawBehindWorld = true;
    backdropCanvas->sortingOrder = -1;
    UiObject(i_scene, "Background", backdrop, &rect);
    rect->Stretch();
    AddImage(rect->gameObject(), i_layout.background)->raycastTarget = false;

    screen.root = UiObject(i_scene, "SlotScreen", nullptr, &rect);
    rect->Stretch();
    // Behind the world: the win effects, lines and sparkles are world sprites drawn over the machine.
    screen.root->AddComponent<Canvas>()->drawBehindWorld = true;
    screen.root->AddComponent<SafeAreaFitter>();

    // Below the wallet row of the top bar, between the daily rewards and the deal.
    AddLabel(i_scene, "MachineTitle", screen.root, {0.5f, 0.0f}, {0, 248}, {620, 82}, 66,
             Color::FromBytes(255, 214, 80))
        ->text = i_layout.machine->title;
    BuildReelArea(screen);
    BuildTopBar(screen);
    BuildControls(screen);
    if (screen.bonus) BuildBonusReel(screen);
    BuildRewardMoments(screen);
    BuildPiggyBank(screen);
    BuildPayoutProgress(screen);
    BuildWinPresentation(screen);
    BuildSpinCycle(screen);

    // On a canvas of its own in front of the world, so the history covers the machine and its win show.
    GameObject* historyCanvas = UiObject(i_scene, "HistoryCanvas", nullptr, &rect);
    rect->Stretch();
    historyCanvas->AddComponent<Canvas>()->sortingOrder = 6;
    historyCanvas->AddComponent<SafeAreaFitter>();
    Vantor::SpinHistoryPanel* history = Vantor::SpinHistoryPanel::Build(i_scene, historyCanvas);
    if (GameObject* button = screen.root->FindChild("HistoryButton"))
        if (auto* historyButton = button->GetComponent<Button>())
            historyButton->onClick.AddListener([history] { history->Open(); });

    // Popups go over everything, on their own canvas.
    GameObject* popups = UiObject(i_scene, "PopupCanvas", nullptr, &rect);
    rect->Stretch();
    popups->AddComponent<Canvas>()->sortingOrder = 10;
    popups->AddComponent<SafeAreaFitter>();
    auto* gui = i_scene.CreateObject("SlotGui")->AddComponent<Vantor::SlotGuiController>();
    gui->popupParent = popups;
    AddSettingsMenu(screen, popups);
    BuildTimedBonus(screen, popups);
    BuildMachineToggle(screen, popups);
    BuildStockScreens(screen, slotEvents);
}
