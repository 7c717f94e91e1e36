#pragma once

#include "engine/game_object.h"
#include "engine/runtime.h"

// Loads a fixed scene as soon as its own scene starts.
class LoadSceneOnStart : public Engine::Component
{
public:
    int sceneIDToLoad = 0; // scene-set

protected:
    void Start() override { Engine::SceneManager::LoadScene(sceneIDToLoad); }
};
