#pragma once

#include "engine/component.h"
#include "engine/routine.h"

#include <functional>

namespace Engine {
class GameObject;
} // namespace Engine

// Holds an element back until the services it needs are there: each frame, while active, it checks the
// selected needs and sets isDone once they all hold. Only save, csv, notifications and ads are checked.
class UiNeedLogic : public Engine::Component
{
public:
    struct NeededItems
    {
        bool runtimeValues = false;
        bool save = false;
        bool csv = false;
        bool online = false;
        bool internet = false;
        bool tracking = false;
        bool notifications = false;
        bool ads = false;
        bool tutorial = false;
    };

    NeededItems items;

    bool IsDone() const { return isDone; }

    // Whether the ads manager exists: the ads sit above the shell, so the floor that has them says.
    static void SetAdsProbe(std::function<bool()> i_probe) { adsProbe() = std::move(i_probe); }

    // For a routine of i_caller's: until its object's UiNeedLogic is done, or one frame without one.
    static Engine::Routine Wait(Engine::GameObject* i_caller);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool NeedsHold() const;
    Engine::Routine Check();
    static std::function<bool()>& adsProbe();

    bool isDone = false;
};
