/*
 * Keeps the sleep time-out and clipboard text in one process-wide state and forwards them to a
 * window backend while one is registered. The backend pointer is not owned, so it must be replaced
 * or cleared before the backend dies.
 */
#include "engine/device_screen.h"

#include "engine/debug.h"

namespace Engine {
namespace {

struct DeviceScreenState
{
    int sleepTimeout = SleepTimeout::SystemSetting;
    std::string clipboard;
    DeviceScreenBackend* backend = nullptr;
};

DeviceScreenState& State()
{
    static DeviceScreenState state;
    return state;
}

} // namespace

void DeviceScreen::SetSleepTimeout(int i_timeout)
{
    DeviceScreenState& state = State();
    state.sleepTimeout = i_timeout;
    // Only NeverSleep blocks the screen saver; a time-out of 30 allows it just as SystemSetting
    // does.
    if (state.backend) state.backend->SetScreenSaverAllowed(i_timeout != SleepTimeout::NeverSleep);
}

int DeviceScreen::sleepTimeout()
{
    return State().sleepTimeout;
}

void DeviceScreen::SetClipboardText(const std::string& i_text)
{
    DeviceScreenState& state = State();
    // Stored even with a backend, so the text can still be read here once the window is gone.
    state.clipboard = i_text;
    if (state.backend && !state.backend->SetClipboardText(i_text))
        Debug::LogWarning("DeviceScreen: the system clipboard refused the text");
}

std::string DeviceScreen::clipboardText()
{
    const DeviceScreenState& state = State();
    return state.backend ? state.backend->ClipboardText() : state.clipboard;
}

void DeviceScreen::UseBackend(DeviceScreenBackend* i_backend)
{
    DeviceScreenState& state = State();
    state.backend = i_backend;
    // A new backend is brought up to date with the time-out only; the kept clipboard text is not
    // pushed to it.
    if (i_backend) i_backend->SetScreenSaverAllowed(state.sleepTimeout != SleepTimeout::NeverSleep);
}

} // namespace Engine
