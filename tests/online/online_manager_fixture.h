#pragma once

// The boot scene's services (save, tracking and online manager) on a headless engine, with the device's
// folders in a private temporary folder, so the install's identity file belongs to the test.

#include "../platform/private_device_folders.h"
#include "analytics/tracking_manager.h"
#include "config/app_settings.h"
#include "engine/game_object.h"
#include "online/online_manager.h"
#include "online_test_fixture.h"
#include "persistence/save_manager.h"
#include "platform/thread_pool.h"

#include <filesystem>
#include <string>

class OnlineManagerTest : public OnlineTest
{
protected:
    static constexpr const char* PassPhrase = "a test pass phrase of this install";

    ~OnlineManagerTest() override { StopManagers(); }

    static Config::AppSettings Settings(const std::string& i_rootUrl,
                                        const std::string& i_apiKey = Keys("").prodKey)
    {
        Config::AppSettings settings;
        settings.serviceRootUrl = i_rootUrl;
        settings.apiKey = i_apiKey;
        settings.appToken = Keys("").appToken;
        settings.profilePassPhrase = PassPhrase;
        settings.packageIdentifier = "com.reelvault.game";
        settings.version = "2.10.4";
        return settings;
    }

    // As the boot scene makes them.
    void StartManagers(const Config::AppSettings& i_settings)
    {
        saves = Engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        saves->SetCypher(i_settings.profilePassPhrase);
        tracking = Engine::GameObject::Create("TrackingManager")->AddComponent<TrackingManager>();
        tracking->UseSettings(i_settings);
        online = Engine::GameObject::Create("OnlineManager")->AddComponent<OnlineManager>();
        online->UseApiKeys(Online::ApiKeys::FromSettings(i_settings));
        online->UseHttpClient(http);
        online->reachabilityRecheckSeconds = 0.2;
    }

    // The process ends: the services go, the identity file stays.
    void StopManagers()
    {
        if (SaveManager* manager = SaveManager::instance()) Engine::Destroy(manager->gameObject());
        if (TrackingManager* manager = TrackingManager::instance()) Engine::Destroy(manager->gameObject());
        if (OnlineManager* manager = OnlineManager::instance()) Engine::Destroy(manager->gameObject());
        saves = nullptr;
        tracking = nullptr;
        online = nullptr;
        loop->RunFrames(2);
        Platform::ThreadPool::Shared().WaitIdle();
    }

    bool RunUntilInitialized(double i_wallSeconds = 20)
    {
        // Initialised, and the currency step after it done.
        return RunUntilWall([this] { return online->isInitialized() && !online->startup().IsRunning(); },
                            i_wallSeconds);
    }

    // The analytics events waiting in the client, once no flush holds any of them.
    std::string CachedEvents()
    {
        RunUntilWall([this] { return !tracking->analyticsApi().IsFlushing(); });
        std::string all;
        for (const std::string& event : tracking->analyticsApi().EventCache())
            all += event + "\n";
        return all;
    }

    Testing::PrivateDeviceFolders folders{"online"};
    const std::filesystem::path& root = folders.root;
    SaveManager* saves = nullptr;
    TrackingManager* tracking = nullptr;
    OnlineManager* online = nullptr;
};
