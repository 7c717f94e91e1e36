// reelvault: the game. `--headless` runs it without a window, on a virtual clock unless told otherwise.
#include "engine/debug.h"
#include "engine/headless/headless_display.h"
#include "engine/headless/headless_loop.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/audio/audio_device.h"
#include "engine/sdl/sdl_audio_device.h"
#include "engine/sdl/sdl_window.h"
#include "platform/webview/web_view_factory.h"
#include "scenes/game_scenes.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int)
{
    stopRequested = true;
}

std::filesystem::path DefaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "reelvault";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "reelvault";
    return std::filesystem::current_path() / ".reelvault";
}

std::filesystem::path DefaultAssetsFolder(const char* i_argv0)
{
    if (const char* env = std::getenv("REELVAULT_ASSETS"); env && *env) return env;
    std::error_code error;
    const auto exe = std::filesystem::weakly_canonical(std::filesystem::path(i_argv0), error);
    // build/<preset>/reelvault sits two folders below the checkout.
    for (auto folder = exe.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path())
        if (std::filesystem::is_directory(folder / "assets" / "sheets", error)) return folder / "assets";
    return std::filesystem::current_path() / "assets";
}

// "540x960" -> {540, 960}; none for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& i_text)
{
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(i_text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w <= 0 ||
        h <= 0 || w > 8192 || h > 8192)
        return std::nullopt;
    return std::make_pair(w, h);
}

// A capture asked for on the command line: its file, the game time it shows and whether it came out.
struct CaptureRequest
{
    std::string file;
    double after = 1.0;
    bool keepRunning = false;
    bool finished = false;
    bool written = false;

    bool wanted() const { return !file.empty(); }
    void Schedule(Engine::Screen& i_screen)
    {
        if (!wanted()) return;
        i_screen.CaptureAt(after, file, [this](bool i_written) {
            finished = true;
            written = i_written;
        });
    }
    bool Done() const { return finished && !keepRunning; }
    // A capture that was asked for and not written is a failed run.
    int ExitCode() const
    {
        if (!wanted() || written) return 0;
        if (!finished)
            std::cerr << "reelvault: the run ended before game time " << after << " s; nothing captured\n";
        return 1;
    }
};

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Reelvault: a slot-machine game"};
    bool headless = false;
    bool realClock = false;
    double seconds = 0;
    std::optional<uint64_t> seed;
    std::string assets;
    std::string dataFolder;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_flag("--real-clock", realClock, "Headless: run on the real clock instead of a virtual one");
    app.add_option("--seconds", seconds,
                   "Stop after this many seconds (game time on the virtual clock); "
                   "headless on the virtual clock defaults to 30")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "Seed the random source (bots, replays)");
    app.add_option("--assets", assets, "The assets folder (sheets, art, sounds)");
    app.add_option("--data-dir", dataFolder, "Where the device's preferences are kept");
    std::string windowSize = "540x960";
    CaptureRequest capture;
    app.add_option("--window-size", windowSize, "Window (or headless frame) size in pixels, WIDTHxHEIGHT")
        ->capture_default_str();
    app.add_option("--capture", capture.file,
                   "Write the frame shown at --after seconds of game time to this PNG");
    app.add_option("--after", capture.after, "Game time of the captured frame, in seconds")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_flag("--keep-running", capture.keepRunning, "Go on running after the capture");
    app.set_version_flag("--version", REELVAULT_VERSION);
    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path assetsFolder =
        assets.empty() ? DefaultAssetsFolder(argv[0]) : std::filesystem::path(assets);
    const std::filesystem::path data =
        dataFolder.empty() ? DefaultDataFolder() : std::filesystem::path(dataFolder);
    std::error_code error;
    std::filesystem::create_directories(data, error);
    if (error) {
        std::cerr << "reelvault: cannot create the data folder " << data << ": " << error.message() << "\n";
        return 1;
    }

    // The in-app browser: a helper's window beside the game's, or the page walker when there is none.
    Platform::WebViewSettings webViews;
    webViews.kind = headless ? Platform::WebViewKind::Headless : Platform::WebViewKind::Window;
    Platform::WebViewFactory::Configure(webViews);

    const auto size = ParseSize(windowSize);
    if (!size) {
        std::cerr << "reelvault: --window-size wants WIDTHxHEIGHT, e.g. 540x960, not \"" << windowSize
                  << "\"\n";
        return 2;
    }
    const Engine::Vec2 pixels{static_cast<float>(size->first), static_cast<float>(size->second)};
    Engine::Assets::SetRoot(assetsFolder);

    Engine::RuntimeOptions options;
    options.resourceRoots = {assetsFolder / "sheets", assetsFolder};
    options.preferencesFile = data / "preferences.sqlite";
    options.randomSeed = seed;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (headless && !realClock) {
        Engine::HeadlessLoop loop(std::move(options));
        Engine::Debug::Log("Reelvault " REELVAULT_VERSION " headless on a virtual clock; assets " +
                           assetsFolder.string());
        Engine::HeadlessDisplay display(pixels);
        std::optional<Engine::Screen> screen;
        if (display.ready()) screen.emplace(loop.runtime(), *display.renderDevice());
        if (screen) capture.Schedule(*screen);
        RegisterGameScenes(loop.runtime());
        loop.Start(0);
        double limit = seconds > 0 ? seconds : 30.0;
        // A capture later than the default run length extends it; an explicit --seconds is obeyed.
        if (capture.wanted() && seconds <= 0) limit = std::max(limit, capture.after + 1.0);
        loop.RunUntil([&capture] { return stopRequested.load() || capture.Done(); }, limit);
        loop.runtime().RequestQuit();
        loop.RunFrames(1);
        return capture.ExitCode();
    }

    // The window (or the off-screen display) outlives the engine, whose objects hold its textures.
    std::unique_ptr<Engine::SdlWindow> window;
    std::unique_ptr<Engine::HeadlessDisplay> display;
    Engine::RenderDevice* device = nullptr;
    if (headless) {
        display = std::make_unique<Engine::HeadlessDisplay>(pixels);
        device = display->renderDevice();
    } else {
        window = std::make_unique<Engine::SdlWindow>(
            Engine::WindowOptions{"Reelvault", size->first, size->second, true});
        if (!window->ready()) {
            std::cerr << "reelvault: no window could be opened (is there a display?); --headless runs "
                         "without one\n";
            return 1;
        }
        device = window->renderDevice();
        // Real sound with the window; without an output device the silent one keeps time instead.
        if (auto sound = Engine::SdlAudioDevice::Open()) Engine::AudioDevice::Use(std::move(sound));
    }

    options.clock = std::make_shared<Engine::RealClock>();
    Engine::Runtime runtime(std::move(options));
    Engine::Debug::Log("Reelvault " REELVAULT_VERSION " on the real clock; assets " + assetsFolder.string());
    if (window) window->Attach(runtime);
    std::optional<Engine::Screen> screen;
    if (device) screen.emplace(runtime, *device);
    if (screen) capture.Schedule(*screen);
    RegisterGameScenes(runtime);
    runtime.Start(0);
    Engine::RunRealtimeLoop(runtime, 60.0, [&] {
        return stopRequested.load() || capture.Done() || (seconds > 0 && runtime.time().realtime >= seconds);
    });
    runtime.RequestQuit();
    runtime.Frame();
    screen.reset();
    Engine::AudioDevice::Use(nullptr);
    if (window) window->Detach();
    return capture.ExitCode();
}
