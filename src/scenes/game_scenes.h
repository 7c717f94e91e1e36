#pragma once

namespace Engine {
class Runtime;
class Scene;
} // namespace Engine

// Registers every scene of the game with the engine, by number.
void RegisterGameScenes(Engine::Runtime& i_runtime);

// The scene builders, one per scene.
void BuildBootScene(Engine::Scene& i_scene);
void BuildMainScene(Engine::Scene& i_scene);
void BuildGameplayScene(Engine::Scene& i_scene);
// The boot scene's process-wide services (save, tracking, ads, online, offerwall, notifications, image
// cache).
// True when the settings name a service to be online with.
bool AddBootServices(Engine::Scene& i_scene);
// Whether the boot scene puts up the no-internet cover when a service is configured (default yes). The bot
// does not wait for the network, so its runs go without it until the boot waits for the services.
void SetNoInternetCoverWanted(bool i_wanted);
// Whether the machines hold the cheat panel (behind the settings menu's hidden debug panel): developer
// runs only (--developer), off unless asked for.
void SetDeveloperPanelsWanted(bool i_wanted);
bool DeveloperPanelsWanted();
