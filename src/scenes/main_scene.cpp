#include "core/game_settings.h"
#include "core/scene_index.h"
#include "engine/runtime.h"
#include "scenes/game_scenes.h"

// Scene 1: the game scene. The machines and the features move in as they are built.
void BuildMainScene(Engine::Scene& i_scene)
{
    Engine::GameObject* settings = i_scene.CreateObject("GameSettings");
    settings->AddComponent<GameSettings>()->showWinningLines = true;
    settings->AddComponent<SceneType>()->sceneType = ESceneType::Slots1;
}
