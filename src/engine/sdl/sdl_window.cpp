/*
 * Opens the SDL window, picks a renderer for it and turns SDL's events into engine input. Once
 * Attach has hooked it into a runtime, PumpEvents runs in the platform event phase of each frame:
 * it switches text entry, drains the event queue and then publishes the held keys, touches and
 * buttons as one input state. Pointer positions pass through WindowToCanvas, and pause changes
 * through SetPaused. The constructor can stop early, leaving no device, so later methods check for
 * it.
 */
#include "engine/sdl/sdl_window.h"

#include "engine/debug.h"
#include "engine/input.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/sdl/sdl_device_screen.h"
#include "engine/sdl/sdl_render_device.h"
#include "engine/ui/ui_input.h"

#include <SDL.h>

namespace Engine {

namespace {

// An OpenGL renderer whose driver rasterises on the CPU (Mesa's llvmpipe or softpipe, as under Xvfb).
bool DrawsOnCpu(SDL_Renderer* i_renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(i_renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    // Other SDL renderers have no OpenGL context to ask.
    if (name != "opengl" && name != "opengles2") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so the engine need not link against OpenGL.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    // OpenGL answers null when no context is current.
    if (!text) return false;
    const std::string gl = reinterpret_cast<const char*>(text);
    return gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
           gl.find("Software Rasterizer") != std::string::npos;
}

} // namespace

// Each failure is logged and ends construction early; renderDevice() then returns null, and the
// destructor releases only what was started.
SdlWindow::SdlWindow(const WindowOptions& i_options)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("No video: ") + SDL_GetError());
        return;
    }
    // Tells the destructor to give back the subsystems, also when a later step fails.
    videoStarted = true;
    // The software renderer's frames go to the window as they are (X11 shared memory), not through an
    // OpenGL texture: with no GPU that copy costs more than the drawing (a user's setting wins).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // On a high-density screen the output can have more pixels than the window has points;
    // WindowToCanvas allows for that.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (i_options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(i_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              i_options.width, i_options.height, flags);
    if (!window) {
        Debug::LogError(std::string("No window: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        Debug::LogWarning(std::string("No accelerated renderer (") + SDL_GetError() +
                          "); drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && DrawsOnCpu(renderer)) {
        // OpenGL on a CPU rasteriser costs a texture upload and a shaded copy of the whole window at
        // each present on top of drawing: SDL's own renderer, into the window's memory, costs less.
        Debug::Log("OpenGL draws on the CPU here: drawing in software");
        // A window can have only one renderer at a time, so the first must go before the software
        // one is made.
        SDL_DestroyRenderer(renderer);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Debug::LogError(std::string("No renderer: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        Debug::Log(std::string("Window ") + std::to_string(i_options.width) + " x " +
                   std::to_string(i_options.height) + ", renderer " + info.name);
    // From here the device owns the renderer and destroys it.
    device = std::make_unique<SdlRenderDevice>(renderer);
    deviceScreen = std::make_unique<SdlDeviceScreen>();
    // The backend is handed over as a plain pointer while this window keeps ownership, so the
    // destructor has to take it back.
    DeviceScreen::UseBackend(deviceScreen.get());
}

// Tears down in reverse: the frame hook first, because it calls into this object, then the backend
// pointer, then the device while its window still exists, and the video subsystems last.
SdlWindow::~SdlWindow()
{
    Detach();
    if (deviceScreen) DeviceScreen::UseBackend(nullptr);
    if (textEntryOn) SDL_StopTextInput();
    device.reset();
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

RenderDevice* SdlWindow::renderDevice() const
{
    return device.get();
}

// One runtime at a time: a previous one is let go first. The hook captures this, and the runtime
// is kept by pointer, so it must still exist when Detach runs.
void SdlWindow::Attach(Runtime& i_runtime)
{
    Detach();
    runtime = &i_runtime;
    hook = runtime->AddFrameHook(FramePhase::PlatformEvents, [this] { PumpEvents(); });
}

// Does nothing when no runtime is attached, so repeated calls are harmless.
void SdlWindow::Detach()
{
    if (runtime) runtime->RemoveFrameHook(hook);
    runtime = nullptr;
}

// Goes from window points to output pixels, then to canvas units. Without a device or window it
// gives the zero position.
Vec2 SdlWindow::WindowToCanvas(float i_x, float i_y) const
{
    if (!device || !window) return {};
    // Window points and renderer pixels differ on high-density screens.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const Vec2 output = device->OutputSize();
    // In a window 800 points wide with 1600 output pixels, x 100 becomes 200. A zero window size
    // skips the division and passes the value on.
    const Vec2 pixels{w > 0 ? i_x * output.x / static_cast<float>(w) : i_x,
                      h > 0 ? i_y * output.y / static_cast<float>(h) : i_y};
    return device->viewport().OutputToCanvas(pixels);
}

void SdlWindow::SetPaused(bool i_paused)
{
    // Only a change reaches the runtime, so the several events of one minimise pause it once. With
    // no runtime attached, the flag stays as it is too.
    if (paused == i_paused || !runtime) return;
    paused = i_paused;
    runtime->SetApplicationPaused(i_paused);
}

// Events are handled in the order SDL queued them; the polled input state is set once, after the
// queue is empty.
void SdlWindow::PumpEvents()
{
    const bool wantText = UiInput::textEntryWanted();
    // SDL is told only when the wish changes, and before polling, so a newly focused field can
    // receive text from this pump on.
    if (wantText != textEntryOn) {
        textEntryOn = wantText;
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            if (runtime) runtime->RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                SetPaused(true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // Remembered so that gaining focus does not resume a window that is still
                // minimised; only the restore event clears it.
                minimized = true;
                SetPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                minimized = false;
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!minimized) SetPaused(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // The canvas is fitted to the new size before the screen is asked to redraw, so
                // that redraw uses the new scale.
                if (device) device->RefreshOutputSize();
                if (Screen* screen = Screen::Current()) screen->Invalidate();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
                // The window system may have dropped what was shown; an unchanged picture is drawn again.
                if (Screen* screen = Screen::Current()) screen->Invalidate();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Only the left button acts as the pointer; the other buttons are seen through the
            // polled state below.
            if (event.button.button == SDL_BUTTON_LEFT)
                UiInput::PushPointer(PointerPhase::Down, WindowToCanvas(static_cast<float>(event.button.x),
                                                                        static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT)
                UiInput::PushPointer(PointerPhase::Up, WindowToCanvas(static_cast<float>(event.button.x),
                                                                      static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Touches arrive as mouse events too (SDL's default), so one path serves both.
            if (event.motion.state & SDL_BUTTON_LMASK)
                UiInput::PushPointer(PointerPhase::Move, WindowToCanvas(static_cast<float>(event.motion.x),
                                                                        static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEWHEEL: {
            // "Natural" scrolling reports the wheel turned the other way.
            const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // The scroll is sent to where the pointer is, which SDL gives in window points like
            // the button events.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            UiInput::PushScroll(WindowToCanvas(static_cast<float>(x), static_cast<float>(y)),
                                {sign * event.wheel.preciseX, sign * event.wheel.preciseY});
            break;
        }
        case SDL_FINGERDOWN:
            // Fingers are only counted here, for the polled state; their positions come in through
            // the mouse events.
            ++touches;
            break;
        case SDL_FINGERUP:
            // A finger lifted without a counted press must not take the count below zero.
            touches = touches > 0 ? touches - 1 : 0;
            break;
        case SDL_TEXTINPUT:
            UiInput::PushText(event.text.text);
            break;
        case SDL_KEYDOWN:
            // Key repeats come through here as well: Backspace, Enter and Escape are pushed again
            // while held, whereas F3 toggles once per press.
            keysHeld.insert(event.key.keysym.sym);
            if (event.key.keysym.sym == SDLK_BACKSPACE)
                UiInput::PushKey(UiKey::Backspace);
            else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                UiInput::PushKey(UiKey::Enter);
            else if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                UiInput::PushKey(UiKey::Escape);
            else if (event.key.keysym.sym == SDLK_F3 && !event.key.repeat && onToggleFrameStats)
                onToggleFrameStats();
            break;
        case SDL_KEYUP:
            keysHeld.erase(event.key.keysym.sym);
            break;
        default:
            break;
        }
    }
    // Built after the loop, so a key pressed and released within one pump does not show as held,
    // although its UiInput push was made.
    InputState state;
    state.keysHeld = keysHeld;
    state.touchCount = touches;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    // The slots are left, right, middle; SDL itself numbers the middle button before the right
    // one.
    state.mouseButtons[0] = (buttons & SDL_BUTTON_LMASK) != 0;
    state.mouseButtons[1] = (buttons & SDL_BUTTON_RMASK) != 0;
    state.mouseButtons[2] = (buttons & SDL_BUTTON_MMASK) != 0;
    Input::SetState(state);
}

} // namespace Engine
