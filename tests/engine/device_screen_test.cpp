// The screen's sleep time-out and the clipboard, kept without a window and handed to the window's
// backend while one is open.
#include "engine/debug.h"
#include "engine/device_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Engine::DeviceScreen;
namespace SleepTimeout = Engine::SleepTimeout;

// What the operating system was told, as the SDL backend would tell it.
class RecordingScreen : public Engine::DeviceScreenBackend
{
public:
    // Appends instead of overwriting, so a test sees how often it was told and in what order.
    void SetScreenSaverAllowed(bool i_allowed) override { screenSaverAllowed.push_back(i_allowed); }
    // With refuse set it reports failure and leaves the old text in place.
    bool SetClipboardText(const std::string& i_text) override
    {
        if (refuse) return false;
        clipboard = i_text;
        return true;
    }
    std::string ClipboardText() const override { return clipboard; }

    std::vector<bool> screenSaverAllowed;
    std::string clipboard;
    bool refuse = false;
};

// DeviceScreen keeps its state in statics shared by the whole process, so it is reset both before
// and after a test.
class DeviceScreenTest : public ::testing::Test
{
protected:
    DeviceScreenTest()
    {
        Engine::Debug::SetConsoleOutput(false);
        Engine::Debug::ClearCaptured();
        DeviceScreen::UseBackend(nullptr);
        DeviceScreen::SetSleepTimeout(SleepTimeout::SystemSetting);
    }
    ~DeviceScreenTest() override
    {
        // Has to come first: a window made in the test body is gone by now, and the calls below
        // would still be passed to it.
        DeviceScreen::UseBackend(nullptr);
        DeviceScreen::SetSleepTimeout(SleepTimeout::SystemSetting);
        DeviceScreen::SetClipboardText("");
    }
};

TEST_F(DeviceScreenTest, AWindowOpenedLaterLearnsTheSleepTimeOut)
{
    DeviceScreen::SetSleepTimeout(SleepTimeout::NeverSleep);
    DeviceScreen::SetClipboardText("kept");
    EXPECT_EQ(DeviceScreen::clipboardText(), "kept");

    RecordingScreen window;
    DeviceScreen::UseBackend(&window);
    // Installing a backend hands it the current setting at once; NeverSleep means the screen saver
    // is not allowed, hence false.
    EXPECT_EQ(window.screenSaverAllowed, std::vector<bool>{false});
    DeviceScreen::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_EQ(window.screenSaverAllowed, (std::vector<bool>{false, true}));
    DeviceScreen::UseBackend(nullptr);
    EXPECT_EQ(DeviceScreen::sleepTimeout(), SleepTimeout::SystemSetting);
}

TEST_F(DeviceScreenTest, TheClipboardIsTheSystemsWhileAWindowIsOpen)
{
    RecordingScreen window;
    DeviceScreen::UseBackend(&window);
    DeviceScreen::SetClipboardText("user-42");
    EXPECT_EQ(window.clipboard, "user-42");
    // Stands for another program copying text. The getter must ask the backend and not return what
    // was last set here.
    window.clipboard = "copied elsewhere";
    EXPECT_EQ(DeviceScreen::clipboardText(), "copied elsewhere");

    window.refuse = true;
    DeviceScreen::SetClipboardText("user-43");
    // The setter gives the caller no result to check; a refusal shows in the log.
    EXPECT_TRUE(Engine::Debug::HasLine("clipboard refused"));
}

} // namespace
