#pragma once

#include <string>

namespace Engine {

// Values of DeviceScreen::sleepTimeout() besides a number of seconds.
namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
} // namespace SleepTimeout

// The window backend's side of DeviceScreen: the operating system's screen saver and clipboard.
class DeviceScreenBackend
{
public:
    virtual ~DeviceScreenBackend() = default;
    virtual void SetScreenSaverAllowed(bool i_allowed) = 0;
    // False when the system refused the text.
    virtual bool SetClipboardText(const std::string& i_text) = 0;
    virtual std::string ClipboardText() const = 0;
};

// What the game asks of the device around its screen: whether it may dim and sleep, and the system
// clipboard. The window serves both while it is open; without a window (headless runs, tests) the
// values are kept here, so a later window still learns the sleep time-out the game chose.
class DeviceScreen
{
public:
    static void SetSleepTimeout(int i_timeout);
    static int sleepTimeout();

    static void SetClipboardText(const std::string& i_text);
    static std::string clipboardText();

    // The window registers itself while it lives; none goes back to the kept values.
    static void UseBackend(DeviceScreenBackend* i_backend);
};

} // namespace Engine
