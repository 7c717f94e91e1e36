/*
 * Waits 900 seconds, reports the minutes so far and repeats, so the reports read 15, 30, 45 and so
 * on.
 */
#include "analytics/tracking_master.h"

#include "analytics/tracking_manager.h"

void TrackingMaster::Start()
{
    StartCoroutine(CountMinutes());
}

Engine::Routine TrackingMaster::CountMinutes()
{
    for (;;) {
        co_await Engine::WaitForSeconds(minuteSeconds);
        if (TrackingManager::exists()) TrackingManager::instance()->TrackMinutes(minuteCounterTracker * 15);
        // Counts even when no manager took the report, so the next one still gives the full time.
        ++minuteCounterTracker;
    }
}
