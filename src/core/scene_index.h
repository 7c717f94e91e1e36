#pragma once

#include "engine/game_object.h"

// Scene numbers as the build registers them.
enum class SceneIndex : int
{
    Preloader = 0,
    MainMenu = 1,
    Gameplay = 2,
    SurpriseGift = 3,
    PrizeBonus = 4,
};

// Which slot machine a scene shows.
enum class ESceneType : int
{
    Slots1 = 0,
    Slots2 = 1,
    Count = 2,
};

class SceneType : public Engine::Component
{
public:
    static SceneType* instance() { return current.get(); }

    ESceneType sceneType = ESceneType::Slots1; // scene-set

protected:
    void Awake() override { current = this; }

private:
    static inline Engine::Handle<SceneType> current;
};
