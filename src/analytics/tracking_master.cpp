/*
 * Keeps a single counter going: a later instance destroys itself in Awake, and Start launches the
 * endless count only for the one held in current.
 */
#include "analytics/tracking_master.h"

#include "analytics/tracking_manager.h"
#include "engine/game_object.h"

void TrackingMaster::Awake()
{
    if (current.exists() && current.get() != this) {
        Engine::Destroy(this);
        return;
    }
    current = Engine::Handle<TrackingMaster>(this);
}

void TrackingMaster::Start()
{
    if (current.get() != this) return;
    StartCoroutine(CountMinutes());
}

Engine::Routine TrackingMaster::CountMinutes()
{
    for (;;) {
        co_await Engine::WaitForSeconds(minuteSeconds);
        // The counter starts at 1, so the first wait reports 15 and the second 30. A tick without
        // a manager goes unreported but still counts.
        if (TrackingManager::exists()) TrackingManager::instance()->TrackMinutes(minuteCounterTracker * 15);
        ++minuteCounterTracker;
    }
}
