#pragma once

#include "ui/settings_sub_menu.h"

#include <functional>

namespace Engine {
class GameObject;
}

// Builds the settings menu under i_parent (a popup canvas), inactive until Open(). i_onPayTable
// answers the pay-table link; without one the link is left out.
SettingsSubMenu* BuildSettingsSubMenu(Engine::GameObject* i_parent, const SettingsLinks& i_links,
                                      std::function<void()> i_onPayTable = {});
