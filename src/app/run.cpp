// One run of the game: the folders, the web views, the engine on its clock and display, the scenes, and the
// exit code the captures and the bot leave.
#include "app/run.h"

#include "bot/bot_player.h"
#include "config/app_settings.h"
#include "engine/audio/audio_device.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/headless/headless_display.h"
#include "engine/headless/headless_loop.h"
#include "engine/render/assets.h"
#include "engine/render/frame_stats.h"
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
#include "slot/history/spin_history_store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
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

std::filesystem::path DefaultAssetsFolder(const std::filesystem::path& i_executable)
{
    if (const char* env = std::getenv("REELVAULT_ASSETS"); env && *env) return env;
    std::error_code error;
    const auto exe = std::filesystem::weakly_canonical(i_executable, error);
    // build/<preset>/reelvault sits two folders below the checkout.
    for (auto folder = exe.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path())
        if (std::filesystem::is_directory(folder / "assets" / "sheets", error)) return folder / "assets";
    return std::filesystem::current_path() / "assets";
}

// The data folder: the one asked for, else the platform's (which a `[folders]` setting may have moved).
// Also read there by the save files and the spin history.
std::filesystem::path ChooseDataFolder(const std::filesystem::path& i_asked)
{
    if (!i_asked.empty()) Platform::DeviceFolders::SetPersistentDataPath(i_asked);
    return Platform::DeviceFolders::PersistentDataPath();
}

// A capture asked for on the command line: its file, the game time it shows and whether it came out.
struct CaptureRequest
{
    std::filesystem::path file;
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

// The bot asked for on the command line (--bot, --bot-rounds), and the captures it takes.
struct BotRequest
{
    int spinsPerMachine = 0;
    int rounds = 1;
    std::filesystem::path capturesFolder;
    std::optional<uint64_t> seed;
    Engine::Handle<BotPlayer> bot;

    bool wanted() const { return spinsPerMachine > 0; }
    // A round that went well starts the next one (a long session over both machines, as a player's).
    bool Done()
    {
        if (!bot.exists() || !bot->finished()) return false;
        if (!bot->succeeded() || ++roundsPlayed >= rounds) return true;
        Engine::Destroy(bot->gameObject());
        Start(screen);
        return false;
    }
    // On an object that survives the machine switches' scene loads; its captures go through the screen.
    void Start(Engine::Screen* i_screen)
    {
        if (!wanted()) return;
        screen = i_screen;
        Engine::GameObject* object = Engine::GameObject::Create("BotPlayer");
        Engine::DontDestroyOnLoad(object);
        BotPlayer* player = object->AddComponent<BotPlayer>();
        player->spinsPerMachine = spinsPerMachine;
        if (seed) player->seed = *seed + static_cast<uint64_t>(roundsPlayed);
        if (!capturesFolder.empty() && i_screen)
            player->capture = [this, i_screen](const std::string& i_name) {
                const std::filesystem::path file =
                    capturesFolder / (i_name + (roundsPlayed ? "-" + std::to_string(roundsPlayed) : "") + ".png");
                i_screen->CaptureAt(Engine::Time::timeAsDouble(), file, [file](bool i_written) {
                    if (!i_written) std::cerr << "reelvault: could not write " << file << "\n";
                });
            };
        bot = player;
    }
    // Taken before the quit destroys the bot.
    void Settle()
    {
        finished = bot.exists() && bot->finished() && (!bot->succeeded() || roundsPlayed >= rounds);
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
    int roundsPlayed = 0;
    Engine::Screen* screen = nullptr;
};

void PrintFrameStats(const char* i_what, const Engine::FrameStats::Figures& i_figures)
{
    std::cout << "reelvault: frame stats (" << i_what << "): " << i_figures.Describe() << std::endl;
}

} // namespace

int Run(const RunOptions& i_options)
{
    const bool headless = i_options.headless;
    if (i_options.stepMilliseconds && (!headless || i_options.realClock)) {
        std::cerr << "reelvault: --step sets the virtual clock of a headless run; it needs --headless "
                     "without --real-clock\n";
        return 2;
    }
    CaptureRequest capture;
    capture.file = i_options.captureFile;
    capture.after = i_options.captureAfter;
    capture.keepRunning = i_options.keepRunning;
    BotRequest bot;
    bot.spinsPerMachine = i_options.botSpinsPerMachine;
    bot.capturesFolder = i_options.botCapturesFolder;
    bot.seed = i_options.seed;
    bot.rounds = i_options.botRounds;

    const std::filesystem::path assetsFolder =
        i_options.assetsFolder.empty() ? DefaultAssetsFolder(i_options.executable) : i_options.assetsFolder;
    std::error_code error;
    // Read first: its `[folders]` move the device folders, and its certificate file serves the web views.
    std::optional<Config::AppSettings> settings;
    if (const std::filesystem::path settingsFile = Config::DefaultAppSettingsPath();
        std::filesystem::exists(settingsFile, error)) {
        Config::AppSettingsResult read = Config::LoadAppSettings(settingsFile);
        if (read.settings)
            settings = std::move(read.settings);
        else
            std::cerr << "reelvault: " << read.error << "\n";
    }
    if (settings) Config::ApplyDeviceFolders(*settings);
    const std::filesystem::path data = ChooseDataFolder(i_options.dataFolder);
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
    if (settings) webViews.caFile = settings->serviceCaFile.string();
    Platform::WebViewFactory::Configure(webViews);

    const Engine::Vec2 pixels{static_cast<float>(i_options.windowWidth),
                              static_cast<float>(i_options.windowHeight)};
    Engine::Assets::SetRoot(assetsFolder);

    Engine::RuntimeOptions options;
    options.resourceRoots = {assetsFolder / "sheets", assetsFolder};
    options.preferencesFile = data / "preferences.sqlite";
    options.randomSeed = i_options.seed;

    Vantor::SpinHistoryStore::Shared().Open();
    if (!i_options.spinLog.empty()) {
        std::string why;
        if (!Vantor::SpinHistoryStore::Shared().SetSpinLog(i_options.spinLog, &why)) {
            std::cerr << "reelvault: --spin-log: " << why << "\n";
            return 2;
        }
    }
    if (!bot.capturesFolder.empty()) {
        std::filesystem::create_directories(bot.capturesFolder, error);
        if (error) {
            std::cerr << "reelvault: cannot create " << bot.capturesFolder.string() << ": " << error.message()
                      << "\n";
            return 1;
        }
    }

    SetNoInternetCoverWanted(!bot.wanted());
    SetDeveloperPanelsWanted(i_options.developer);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    const double seconds = i_options.seconds;
    if (headless && !i_options.realClock) {
        const double step = i_options.stepMilliseconds ? *i_options.stepMilliseconds / 1000.0
                                                       : Engine::HeadlessLoop::kDefaultFrameSeconds;
        Engine::HeadlessLoop loop(std::move(options), step);
        Engine::Debug::Log("Reelvault " REELVAULT_VERSION " headless on a virtual clock; assets " +
                           assetsFolder.string());
        // Frames are drawn only when a capture is due: no one looks at the others.
        Engine::HeadlessDisplay display(pixels);
        std::optional<Engine::Screen> screen;
        if (display.ready()) {
            screen.emplace(loop.runtime(), *display.renderDevice());
            screen->drawEveryFrame = false;
            capture.Schedule(*screen);
        }
        RegisterGameScenes(loop.runtime());
        loop.Start(0);
        bot.Start(screen ? &*screen : nullptr);
        std::optional<Engine::FrameStats> frameStats;
        if (i_options.frameStats) frameStats.emplace(screen ? &*screen : nullptr);
        auto lastFrame = std::chrono::steady_clock::now();
        double limit = seconds > 0 ? seconds : 30.0;
        // A capture later than the default run length extends it; an explicit --seconds is obeyed.
        if (capture.wanted() && seconds <= 0) limit = std::max(limit, capture.after + 1.0);
        // The bot ends its own run (every wait of it has a limit); a day of game time is only a backstop.
        if (bot.wanted() && seconds <= 0) limit = 24 * 3600.0;
        loop.RunUntil(
            [&] {
                // Frames run back to back here: from one check to the next is one frame's work.
                if (frameStats) {
                    const auto now = std::chrono::steady_clock::now();
                    frameStats->AddFrame(std::chrono::duration<double>(now - lastFrame).count());
                    lastFrame = now;
                }
                return stopRequested.load() || (capture.wanted() ? capture.Done() : bot.Done());
            },
            limit);
        bot.Settle();
        loop.runtime().RequestQuit();
        // A held quit (the last upload) runs on frames paced like real ones, so its bound is real time.
        for (loop.RunFrames(1); !loop.runtime().hasQuit(); loop.RunFrames(1))
            std::this_thread::sleep_for(std::chrono::duration<double>(loop.frameSeconds()));
        if (frameStats) PrintFrameStats("whole run", frameStats->Total());
        frameStats.reset();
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
            Engine::WindowOptions{"Reelvault", i_options.windowWidth, i_options.windowHeight, true});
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
    // Without a window no one looks: only the captured frames are drawn.
    if (screen) screen->drawEveryFrame = !headless;
    // A window shows a shade's difference at the edge of a redrawn area to no one; captures are drawn whole.
    if (screen && window) screen->drawChangedAreasOnly = true;
    // Small changes (a pulsing button, a twinkle) 20 times a second instead of 60: a third of the cost.
    if (screen && window) screen->smallChangeSeconds = 1.0 / 20;
    if (screen) capture.Schedule(*screen);
    RegisterGameScenes(runtime);
    runtime.Start(0);
    bot.Start(screen ? &*screen : nullptr);
    std::optional<Engine::FrameStats> frameStats;
    Engine::Screen* shown = screen ? &*screen : nullptr;
    if (i_options.frameStats) {
        frameStats.emplace(shown);
        frameStats->SetOverlayVisible(window && shown);
    }
    if (window && shown)
        window->onToggleFrameStats = [&frameStats, shown] {
            if (!frameStats) frameStats.emplace(shown);
            frameStats->SetOverlayVisible(!frameStats->overlayVisible());
        };
    const auto frameDone = [&](double i_seconds) {
        if (!frameStats) return;
        frameStats->AddFrame(i_seconds);
        if (i_options.frameStats && window && frameStats->stretchSeconds() >= 10)
            PrintFrameStats("last 10 s", frameStats->TakeStretch());
    };
    Engine::RunRealtimeLoop(
        runtime, 60.0,
        [&] {
            return stopRequested.load() || capture.Done() || bot.Done() ||
                   (seconds > 0 && runtime.time().realtime >= seconds);
        },
        frameDone);
    bot.Settle();
    runtime.RequestQuit();
    // Frames go on while the quit is held (the last upload, at most a few seconds).
    Engine::RunRealtimeLoop(runtime, 60.0, {}, frameDone);
    if (window) window->onToggleFrameStats = nullptr;
    if (frameStats && i_options.frameStats) PrintFrameStats("whole run", frameStats->Total());
    frameStats.reset();
    screen.reset();
    Engine::AudioDevice::Use(nullptr);
    if (window) window->Detach();
    return std::max(capture.ExitCode(), bot.ExitCode());
}
