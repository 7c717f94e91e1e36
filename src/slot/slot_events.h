#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "slot/controls/gui_controller.h"

namespace Vantor {

// Opens the fortune-wheel mini game and tells whether a wheel is open; the bonus wheel implements it.
class FortuneWheelCreator
{
public:
    virtual ~FortuneWheelCreator() = default;
    virtual bool IsWheelOpen() const = 0;
    virtual void ShowWheel() = 0;
};

// The slot screen's mini games, as the spin cycle and the pay lines' events reach them (one per scene).
class SlotEvents : public Engine::Component
{
public:
    static SlotEvents* Instance() { return instance.get(); }
    // False without a SlotEvents in the scene.
    static bool AnyMiniGameStarted() { return instance.exists() && instance->MiniGameStarted(); }

    // Scene-set; any may be missing.
    PopupTemplate chestsTemplate;
    FortuneWheelCreator* Instantiator = nullptr;
    bool autoStartMiniGame = false;

    // A wheel is open, or the chest window opened here has not finished closing.
    bool MiniGameStarted() const { return (Instantiator && Instantiator->IsWheelOpen()) || chestGame.exists(); }

    void AddLevelProgress_100() { AddLevelProgress(100); }
    void AddLevelProgress_50() { AddLevelProgress(50); }
    // At most one chest window at a time.
    void ShowChestMiniGame();
    void ShowFortuneWheel();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override
    {
        if (instance.Is(this)) instance.Reset();
    }

private:
    static void AddLevelProgress(float i_progress);

    static inline Engine::Handle<SlotEvents> instance;
    Engine::Handle<PopUpsController> chestGame;
};

} // namespace Vantor
