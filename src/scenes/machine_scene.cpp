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
#include "slot/settings_sub_menu_pay_table.h"
#include "slot/slot_controller.h"
#include "slot/slot_events.h"
#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"
#include "slot/sound/slot_spin_sounds.h"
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
    slot->AddComponent<Vantor::SlotSpinSounds>()->controller = controller;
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

// Where machine 1 has its bonus reel, a machine without one shows its best symbol and the way to its pay
// table, laid out as the bonus reel is, so the corner beside SPIN is not left bare.
void BuildPayTableCorner(const MachineScreen& i_screen, PayTablePage* i_payTable, Canvas* i_canvas)
{
    Scene& scene = *i_screen.scene;
    GameObject* root = i_screen.root;
    const Color gold = Color::FromBytes(255, 214, 80);
    Label* title = AddLabel(scene, "PayTableTitle", root, {0.0f, 0.0f}, {20, 1372}, {320, 50}, 34, gold);
    title->text = "PAY TABLE";
    Localize(title, "settings.pay_table");
    const auto open = [i_payTable, i_canvas] { i_payTable->Open(i_canvas); };

    RectTransform* rect = nullptr;
    GameObject* box = UiObject(scene, "PayTableSymbol", root, &rect);
    rect->Place({0.0f, 0.0f}, {80, 1430}, {200, 200});
    Image* plate = AddImage(box, "art/ui/panel_dark");
    plate->type = Image::Type::Sliced;
    plate->border = {64, 64, 64, 64};
    plate->borderScale = 0.4f;
    box->AddComponent<Button>()->onClick.AddListener(open);
    UiObject(scene, "Icon", box, &rect);
    rect->Stretch(22, 22, 22, 22);
    Image* icon = AddImage(rect->gameObject(),
                           (std::string(i_screen.layout->symbolArt) + "/" + i_screen.layout->payTableSymbol).c_str());
    icon->preserveAspect = true;
    icon->raycastTarget = false;

    Button* button = AddButton(scene, "PayTableButton", root, {0.0f, 0.0f}, {50, 1650}, {260, 100},
                               "art/ui/button_green", "art/ui/button_green_pressed", "OPEN", 40);
    Localize(button->gameObject()->GetComponentInChildren<Label>(), "machine.pay_table_open");
    button->onClick.AddListener(open);
    button->gameObject()->AddComponent<ButtonSound>()->soundType = SoundType::TransitionClick;
}

// The menu waits, hidden, on the popup canvas until the top bar's settings button opens it.
void AddSettingsMenu(const MachineScreen& i_screen, GameObject* i_popups)
{
    SettingsLinks links;
    links.packageIdentifier = Online::ApiKeys::Default().packageName;
    auto* canvas = i_popups->GetComponent<Canvas>();
    // The pay table fills itself from the machine's math when first opened, and opens over the menu.
    PayTablePage* payTable = BuildPayTablePage(i_popups, i_screen.controller, i_screen.layout->symbolArt);
    SettingsSubMenu* menu =
        BuildSettingsSubMenu(i_popups, links, [payTable, canvas] { payTable->Open(canvas); });
    if (!i_screen.bonus) BuildPayTableCorner(i_screen, payTable, canvas);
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
    i_scene.CreateObject("SlotEvents")->AddComponent<Vantor::SlotEvents>();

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

    // Below the wallet row of the top bar.
    AddLabel(i_scene, "MachineTitle", screen.root, {0.5f, 0.0f}, {0, 248}, {900, 82}, 66,
             Color::FromBytes(255, 214, 80))
        ->text = i_layout.machine->title;
    BuildReelArea(screen);
    BuildTopBar(screen);
    BuildControls(screen);
    if (screen.bonus) BuildBonusReel(screen);
    BuildRewardMoments(screen);
    BuildPiggyBank(screen);
    BuildWinPresentation(screen);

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
}
