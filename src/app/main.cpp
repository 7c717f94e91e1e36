// reelvault: the game. `--headless` runs it without a window, on a virtual clock unless told otherwise.
#include "config/app_settings.h"
#include "debug/bot_player.h"
#include "engine/audio/audio_device.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/headless/headless_loop.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "engine/sdl/sdl_audio_device.h"
#include "engine/sdl/sdl_window.h"
#include "engine/time.h"
#include "platform/device_folders.h"
#include "platform/notifications/local_notification_service.h"
#include "platform/webview/web_view_factory.h"
#include "scenes/game_scenes.h"
#include "slot/spin_history_store.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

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

// The bot asked for on the command line (--bot), and the captures it takes.
struct BotRequest
{
    int spinsPerMachine = 0;
    std::string capturesFolder;
    std::optional<uint64_t> seed;
    Engine::Handle<BotPlayer> bot;
    // Made only while a capture is due: drawing every frame would cost the bot most of its time.
    std::optional<Engine::Screen> captureScreen;

    bool wanted() const { return spinsPerMachine > 0; }
    bool Done() const { return bot.exists() && bot->finished(); }
    // On an object that survives the machine switches' scene loads.
    void Start(Engine::Runtime& i_runtime, Engine::RenderDevice* i_device)
    {
        if (!wanted()) return;
        Engine::GameObject* object = Engine::GameObject::Create("BotPlayer");
        Engine::DontDestroyOnLoad(object);
        BotPlayer* player = object->AddComponent<BotPlayer>();
        player->spinsPerMachine = spinsPerMachine;
        if (seed) player->seed = *seed;
        if (!capturesFolder.empty() && i_device)
            player->capture = [this, &i_runtime, i_device](const std::string& i_name) {
                if (!captureScreen) captureScreen.emplace(i_runtime, *i_device);
                const std::filesystem::path file = std::filesystem::path(capturesFolder) / (i_name + ".png");
                captureScreen->CaptureAt(Engine::Time::timeAsDouble(), file, [file](bool i_written) {
                    if (!i_written) std::cerr << "reelvault: could not write " << file << "\n";
                });
            };
        bot = player;
    }
    // Called between frames: the capture screen goes once its captures are written.
    void AfterFrame()
    {
        if (captureScreen && !captureScreen->capturePending()) captureScreen.reset();
    }
    // Taken before the quit destroys the bot.
    void Settle()
    {
        finished = Done();
        succeeded = finished && bot->succeeded();
    }
    int ExitCode() const
    {
        if (!wanted()) return 0;
        if (!finished) std::cerr << "reelvault: the run ended before the bot finished\n";
        return succeeded ? 0 : 1;
    }
    bool finished = false;
    bool succeeded = false;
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
    bool developer = false;
    app.add_flag("--developer", developer,
                 "Developer run: the cheat panel behind the settings menu's debug panel");
    BotRequest bot;
    std::string spinLog;
    app.add_option("--bot", bot.spinsPerMachine,
                   "Let the bot play this many spins on every machine it can reach, then quit")
        ->check(CLI::PositiveNumber);
    app.add_option("--bot-captures", bot.capturesFolder, "Folder for the bot's captures (PNG)");
    app.add_option("--spin-log", spinLog, "Write every finished spin to this file, one JSON object per line");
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

    // Reminders are shown on the desktop only for a game played in a window.
    Platform::SetDeviceNotifierEnabled(!headless);

    // The in-app browser: a helper's window beside the game's, or the page walker when there is none.
    Platform::WebViewSettings webViews;
    webViews.kind = headless ? Platform::WebViewKind::Headless : Platform::WebViewKind::Window;
    // Pages of the local back end are trusted through the same certificate file as its services.
    if (const std::filesystem::path settingsFile = Config::DefaultAppSettingsPath();
        std::filesystem::exists(settingsFile, error)) {
        const Config::AppSettingsResult read = Config::LoadAppSettings(settingsFile);
        if (read.settings)
            webViews.caFile = read.settings->serviceCaFile.string();
        else
            std::cerr << "reelvault: " << read.error << "\n";
    }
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
    bot.seed = seed;

    // The file store's save folder is the preferences' folder, so --data-dir moves the spin history too.
    Platform::DeviceFolders::SetPersistentDataPath(data);
    Vantor::SpinHistoryStore::Shared().Open();
    if (!spinLog.empty()) {
        std::string why;
        if (!Vantor::SpinHistoryStore::Shared().SetSpinLog(spinLog, &why)) {
            std::cerr << "reelvault: --spin-log: " << why << "\n";
            return 2;
        }
    }
    if (!bot.capturesFolder.empty()) {
        std::filesystem::create_directories(bot.capturesFolder, error);
        if (error) {
            std::cerr << "reelvault: cannot create " << bot.capturesFolder << ": " << error.message() << "\n";
            return 1;
        }
    }

    SetNoInternetCoverWanted(!bot.wanted());
    SetDeveloperPanelsWanted(developer);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (headless && !realClock) {
        Engine::HeadlessLoop loop(std::move(options));
        Engine::Debug::Log("Reelvault " REELVAULT_VERSION " headless on a virtual clock; assets " +
                           assetsFolder.string());
        // A bot run draws only the frames it captures; a plain run draws every frame, as the window does.
        std::optional<Engine::HeadlessDisplay> display;
        if (!bot.wanted() || capture.wanted() || !bot.capturesFolder.empty()) display.emplace(pixels);
        Engine::RenderDevice* device = display && display->ready() ? display->renderDevice() : nullptr;
        std::optional<Engine::Screen> screen;
        if (device && (!bot.wanted() || capture.wanted())) screen.emplace(loop.runtime(), *device);
        if (screen) capture.Schedule(*screen);
        RegisterGameScenes(loop.runtime());
        loop.Start(0);
        bot.Start(loop.runtime(), device);
        double limit = seconds > 0 ? seconds : 30.0;
        // A capture later than the default run length extends it; an explicit --seconds is obeyed.
        if (capture.wanted() && seconds <= 0) limit = std::max(limit, capture.after + 1.0);
        // The bot ends its own run (every wait of it has a limit); a day of game time is only a backstop.
        if (bot.wanted() && seconds <= 0) limit = 24 * 3600.0;
        loop.RunUntil(
            [&] {
                bot.AfterFrame();
                return stopRequested.load() || (capture.wanted() ? capture.Done() : bot.Done());
            },
            limit);
        bot.Settle();
        loop.runtime().RequestQuit();
        // A held quit (the last upload) runs on frames paced like real ones, so its bound is real time.
        for (loop.RunFrames(1); !loop.runtime().hasQuit(); loop.RunFrames(1))
            std::this_thread::sleep_for(std::chrono::duration<double>(loop.frameSeconds()));
        bot.captureScreen.reset();
        screen.reset();
        return std::max(capture.ExitCode(), bot.ExitCode());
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
    // On the screen the window draws every frame already: the bot's captures ride on it.
    bot.capturesFolder = screen ? bot.capturesFolder : std::string();
    bot.Start(runtime, nullptr);
    if (bot.bot.exists() && screen && !bot.capturesFolder.empty())
        bot.bot->capture = [&screen, &bot](const std::string& i_name) {
            screen->CaptureAt(Engine::Time::timeAsDouble(),
                              std::filesystem::path(bot.capturesFolder) / (i_name + ".png"));
        };
    Engine::RunRealtimeLoop(runtime, 60.0, [&] {
        return stopRequested.load() || capture.Done() || bot.Done() ||
               (seconds > 0 && runtime.time().realtime >= seconds);
    });
    bot.Settle();
    runtime.RequestQuit();
    // Frames go on while the quit is held (the last upload, at most a few seconds).
    Engine::RunRealtimeLoop(runtime, 60.0, {});
    screen.reset();
    Engine::AudioDevice::Use(nullptr);
    if (window) window->Detach();
    return std::max(capture.ExitCode(), bot.ExitCode());
}
