/*
 * Applies the scene's turnOffSleep choice once, at Start; changing the flag later has no effect.
 */
#include "ui/setting_managers.h"

#include "engine/device_screen.h"

void SettingManagers::Start()
{
    if (turnOffSleep) Engine::DeviceScreen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
}
