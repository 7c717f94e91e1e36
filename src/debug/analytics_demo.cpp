#include "debug/analytics_demo.h"

#include "analytics/api_settings.h"
#include "config/app_settings.h"
#include "engine/debug.h"
#include "engine/random.h"

#include <random>

#include <filesystem>

namespace {

Ledra::ApiSettings SettingsFromFile()
{
    const std::optional<Config::AppSettings> settings = Config::LoadDefaultAppSettings();
    return settings ? Ledra::ApiSettings::FromSettings(*settings) : Ledra::ApiSettings{};
}

} // namespace

void AnalyticsDemo::OnAwake()
{
    // The engine has no background mode to ask for: the desktop build keeps running unfocused anyway.
    if (!analyticsApi) analyticsApi = std::make_unique<Ledra::Api>(SettingsFromFile());
    // The engine reports no resume when the app starts; this is that first resume.
    analyticsApi->SetPaused(false);
    // Its own generator: draws from the game's would shift the reel stops of seeded replays.
    xpRandom.Seed((static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}());
    StartCoroutine(AddTestEvents());
}

Engine::Routine AnalyticsDemo::AddTestEvents()
{
    while (true) {
        for (int frame = 0; frame < kFramesPerEvent; ++frame)
            co_await Engine::NextFrame();
        TestEvent event;
        event.map_id = "Level_1";
        event.xp_gained = 1 + static_cast<int32_t>(xpRandom.Below(9)); // 1 to 9
        analyticsApi->AddEvent("test_event", Ledra::EventType::test_event, std::move(event));
    }
}

void AnalyticsDemo::Update()
{
    analyticsApi->Tick();
}

void AnalyticsDemo::OnApplicationPause(bool i_paused)
{
    analyticsApi->SetPaused(i_paused);
}

void AnalyticsDemo::OnApplicationQuit()
{
    analyticsApi->SetPaused(true);
}
