// Where the developers' panels sit: the hidden debug panel at the bottom of the settings menu on every
// machine, and the cheat panel only in developer runs (--developer), never in a player's.
#include "debug/cheat_menu.h"
#include "debug/debug_panels_layout.h"
#include "engine/game_object.h"
#include "scenes/game_scenes.h"
#include "scenes/machine_scene.h"
#include "ui/settings_sub_menu.h"

namespace {
bool developerPanelsWanted = false;
} // namespace

void SetDeveloperPanelsWanted(bool i_wanted)
{
    developerPanelsWanted = i_wanted;
}

bool DeveloperPanelsWanted()
{
    return developerPanelsWanted;
}

void AddDebugPanels(SettingsSubMenu* i_settings, Engine::GameObject* i_popups)
{
    if (!i_settings || !i_settings->debugArea) return;
    std::function<void()> openCheats;
    if (developerPanelsWanted) {
        CheatMenu* cheats = BuildCheatMenu(i_popups);
        openCheats = [cheats] { ShowCheatMenu(cheats); };
    }
    BuildDebugMenu(i_settings->debugArea, SettingsSubMenu::kPanelColor, std::move(openCheats));
}
