#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

// Reports the play time to the attribution every 15 minutes of game time while it lives in a scene.
class TrackingMaster : public Engine::Component
{
public:
    static constexpr double minuteSeconds = 900.0;
    int minuteCounterTracker = 1;

    // The one counting now, if any: a second would report every tick twice.
    static TrackingMaster* running() { return current.get(); }

protected:
    void Awake() override;
    void Start() override;

private:
    Engine::Routine CountMinutes();

    static inline Engine::Handle<TrackingMaster> current;
};
