/*
 * Describes one machine's scene as plain data, its definition, art paths and the scene its switch
 * button leads to, and leaves all the building to BuildMachineScene.
 */
#include "scenes/game_scenes.h"
#include "scenes/machine_scene.h"
#include "slot/math/machine_definition.h"

// Scene 1: machine 1, with the bonus reel beside its spin button.
void BuildMainScene(Engine::Scene& i_scene)
{
    MachineSceneLayout layout;
    layout.machine = &Vantor::MachineDefinition::Machine1();
    layout.sceneType = ESceneType::Slots1;
    layout.background = "art/backgrounds/machine1";
    layout.symbolArt = "art/symbols/machine1";
    layout.otherMachineScene = SceneIndex::Gameplay;
    layout.switchCaption = "MACHINE\n2";
    layout.withBonusReel = true;
    BuildMachineScene(i_scene, layout);
}
