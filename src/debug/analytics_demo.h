#pragma once

#include "analytics/api.h"
#include "analytics/event_object.h"
#include "core/singletons.h"
#include "engine/random.h"
#include "engine/routine.h"

#include <memory>

// A sample of the analytics client in use: its own client, fed a test event every third frame for as
// long as it exists (so no shipped scene holds it), with the app's pause, resume and quit forwarded.
class AnalyticsDemo : public PersistentSingleton<AnalyticsDemo>
{
public:
    struct TestEvent : Ledra::EventRecord<TestEvent>
    {
        std::string map_id = "Castle";
        int32_t xp_gained = 5;
        static constexpr auto OwnJsonFields()
        {
            return std::tuple{Online::JsonField("map_id", &TestEvent::map_id),
                              Online::JsonField("xp_gained", &TestEvent::xp_gained)};
        }
    };

    static constexpr int kFramesPerEvent = 3;

    // Before Awake: the client to use (tests give one on their fault server); else one is made from
    // reelvault.toml's [analytics] settings.
    void UseApi(std::unique_ptr<Ledra::Api> i_api) { analyticsApi = std::move(i_api); }
    Ledra::Api* api() const { return analyticsApi.get(); }

protected:
    void OnAwake() override;
    void Update() override;
    void OnApplicationPause(bool i_paused) override;
    void OnApplicationQuit() override;

private:
    Engine::Routine AddTestEvents();

    std::unique_ptr<Ledra::Api> analyticsApi;
    Engine::Xoshiro256 xpRandom;
};
