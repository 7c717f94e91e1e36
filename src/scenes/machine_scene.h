#pragma once

#include "core/scene_index.h"

namespace Engine {
class GameObject;
class Label;
class Scene;
} // namespace Engine

namespace Vantor {
struct MachineDefinition;
class PayLineView;
class ReelCylinderView;
class SlotController;
class SlotEvents;
} // namespace Vantor

// What differs between the machine scenes; the builder lays out the rest the same way.
struct MachineSceneLayout
{
    const Vantor::MachineDefinition* machine = nullptr;
    ESceneType sceneType = ESceneType::Slots1;
    const char* background = "art/backgrounds/machine1";
    const char* symbolArt = "art/symbols/machine1";
    SceneIndex otherMachineScene = SceneIndex::Gameplay; // where SwitchMachineButton goes
    const char* switchCaption = "MACHINE 2";
    bool withBonusReel = false;
    // Without a bonus reel, the corner beside SPIN opens the pay table, under this symbol's picture.
    const char* payTableSymbol = "wild";
};

// A machine's scene: the purse, the slot popup manager, the machine and its reels, the top bar, the
// controls and, beside the spin button, the bonus reel when asked for, else the way to the pay table.
void BuildMachineScene(Engine::Scene& i_scene, const MachineSceneLayout& i_layout);

// The parts of the screen (machine_scene_bars.cpp).
struct MachineScreen
{
    Engine::Scene* scene = nullptr;
    Engine::GameObject* root = nullptr; // the screen's canvas
    Vantor::SlotController* controller = nullptr;
    Vantor::SlotController* bonus = nullptr;
    const MachineSceneLayout* layout = nullptr;
    Engine::GameObject* reelArea = nullptr; // the frame; the window inside it
    Vantor::ReelCylinderView* reelView = nullptr;
    Vantor::PayLineView* payLines = nullptr;
};
void BuildTopBar(const MachineScreen& i_screen);
void BuildControls(const MachineScreen& i_screen);
void BuildBonusReel(const MachineScreen& i_screen);
// The points piggy above MAX BET (machine_scene_piggy.cpp).
void BuildPiggyBank(const MachineScreen& i_screen);
// How wins are shown (machine_scene_win.cpp): the window cells, pay lines, win effects, payment effects
// and the big-win effect on its canvas.
void BuildWinPresentation(const MachineScreen& i_screen);
// The timed boost's icon beside the spin button and its offer on the popup canvas (machine_scene_boost.cpp).
void BuildTimedBonus(const MachineScreen& i_screen, Engine::GameObject* i_popups);
// The spin cycle's screen parts (machine_scene_cycle.cpp): the big win's lock on every opener, the info text.
void BuildSpinCycle(const MachineScreen& i_screen);
// The main/bonus machine toggle, the screen's no-ad panel and the extra-spin offer (machine_scene_toggle.cpp).
void BuildMachineToggle(const MachineScreen& i_screen, Engine::GameObject* i_popups);
// The pay table on the popup canvas and the buttons that open it (machine_scene_paytable.cpp).
namespace Vantor {
class PayTable_System;
}
Vantor::PayTable_System* BuildPayTableScreen(const MachineScreen& i_screen, Engine::GameObject* i_popups);
// The chest, the deal and the daily rewards (machine_scene_stock.cpp); the chest opens through i_events.
void BuildStockScreens(const MachineScreen& i_screen, Vantor::SlotEvents* i_events);
// The payout bar under the bet row and its PayPal button (machine_scene_payout_progress.cpp).
void BuildPayoutProgress(const MachineScreen& i_screen);
// The way to the offerwall beside the balances and the popup of what a visit paid (machine_scene_rewards.cpp).
void BuildRewardMoments(const MachineScreen& i_screen);
// The debug panels in the settings menu and on the popup canvas (debug_panels_scene.cpp).
class SettingsSubMenu;
void AddDebugPanels(SettingsSubMenu* i_settings, Engine::GameObject* i_popups);
