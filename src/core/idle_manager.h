#pragma once

#include "engine/game_object.h"

// What the idle animation asks of the slot machine on its object: play the win animation of every
// symbol in the reels' visible windows once.
class IdleAnimationTarget
{
public:
    virtual ~IdleAnimationTarget() = default;
    virtual void PlayVisibleSymbolsAnimationOnce() = 0;
};

// Plays the visible symbols' animations when the player has done nothing for a while.
class IdleManager : public Engine::Component
{
public:
    bool IdleCheck() const;
    void PlayAnimationOnce();

    IdleAnimationTarget* sc = nullptr;
    int IdleTimeSetting = 5; // seconds, scene-set
    float LastIdleTime = 0;

protected:
    void Start() override;
    void Update() override;
};
