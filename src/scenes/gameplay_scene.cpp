#include "scenes/game_scenes.h"
#include "scenes/machine_scene.h"
#include "slot/math/machine_definition.h"

// Scene 2: machine 2, with the way to its pay table beside its spin button.
void BuildGameplayScene(Engine::Scene& i_scene)
{
    MachineSceneLayout layout;
    layout.machine = &Vantor::MachineDefinition::Machine2();
    layout.sceneType = ESceneType::Slots2;
    layout.background = "art/backgrounds/machine2";
    layout.symbolArt = "art/symbols/machine2";
    layout.otherMachineScene = SceneIndex::MainMenu;
    layout.switchCaption = "MACHINE\n1";
    layout.withBonusReel = false;
    layout.payTableSymbol = "treasure";
    BuildMachineScene(i_scene, layout);
}
