#pragma once

// The game's scenes on a headless engine that also draws its frames, for the captures in docs/screens/
// that we look at, and for tests that read pixels of the frame.
#include "boot_fixture.h"

#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "slot/slot_controller.h"

#include <cstdlib>

class CaptureTest : public BootTest
{
protected:
    ~CaptureTest() override
    {
        loop.reset();
        screen.reset();
    }

    // The shipped sheets, the boot, and machine 1 standing ready.
    bool EnterMachine1(double i_limitSeconds = 5.0)
    {
        WriteShippedSheets();
        StartBoot();
        return loop->RunUntil(
            [] {
                return Vantor::SlotController::CurrentSlot() &&
                       Vantor::SlotController::CurrentSlot()->ready();
            },
            i_limitSeconds);
    }

    // From here on frames go into a 540 x 960 surface with the shipped art: the ones the test reads or
    // captures, drawn when it asks for them, as a headless run draws only the frames it saves.
    bool StartDrawing()
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        Engine::Assets::SetRoot(std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets");
        display = std::make_unique<Engine::HeadlessDisplay>(Engine::Vec2{540, 960});
        if (!display->ready()) return false;
        screen = std::make_unique<Engine::Screen>(runtime(), *display->renderDevice());
        screen->drawEveryFrame = false;
        return true;
    }

    Engine::FramePixels Frame()
    {
        screen->DrawIfNotDrawn();
        return display->renderDevice()->ReadFrame().value_or(Engine::FramePixels{});
    }
    static float Brightness(Engine::Color i_color) { return (i_color.r + i_color.g + i_color.b) / 3; }

    // The frame just run as docs/screens/<name>.
    bool Capture(const char* i_name)
    {
        screen->DrawIfNotDrawn();
        return display->renderDevice()->CapturePng(std::filesystem::path(REELVAULT_SOURCE_DIR) / "docs" /
                                                   "screens" / i_name);
    }

    std::unique_ptr<Engine::HeadlessDisplay> display;
    std::unique_ptr<Engine::Screen> screen;
};
