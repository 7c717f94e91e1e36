#include "config/csv_loading_manager.h"
#include "core/data_master.h"
#include "core/scene_index.h"
#include "engine/runtime.h"
#include "scenes/game_scenes.h"

// Scene 0: the process-wide singletons and the boot component.
void BuildBootScene(Engine::Scene& i_scene)
{
    i_scene.CreateObject("CsvLoadingManager")->AddComponent<CsvLoadingManager>();
    DataMaster* dataMaster = i_scene.CreateObject("DataMaster")->AddComponent<DataMaster>();
    dataMaster->mainMenuSceneToLoad = static_cast<int>(SceneIndex::MainMenu);
}

void RegisterGameScenes(Engine::Runtime& i_runtime)
{
    i_runtime.RegisterScene(static_cast<int>(SceneIndex::Preloader), "Preloader", BuildBootScene);
    i_runtime.RegisterScene(static_cast<int>(SceneIndex::MainMenu), "MainMenu", BuildMainScene);
}
