// reelvault: the game. `--headless` runs it without a window, on a virtual clock unless told otherwise.
#include "engine/debug.h"
#include "engine/headless/headless_loop.h"
#include "engine/runtime.h"
#include "scenes/game_scenes.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested = true; }

std::filesystem::path DefaultDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "reelvault";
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
    for (auto folder = exe.parent_path(); !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        if (std::filesystem::is_directory(folder / "assets" / "sheets", error)) return folder / "assets";
    return std::filesystem::current_path() / "assets";
}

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
    app.add_option("--seconds", seconds, "Stop after this many seconds (game time on the virtual clock); "
                                         "headless on the virtual clock defaults to 30")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "Seed the random source (bots, replays)");
    app.add_option("--assets", assets, "The assets folder (sheets, art, sounds)");
    app.add_option("--data-dir", dataFolder, "Where the device's preferences are kept");
    app.set_version_flag("--version", REELVAULT_VERSION);
    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path assetsFolder = assets.empty() ? DefaultAssetsFolder(argv[0]) : std::filesystem::path(assets);
    const std::filesystem::path data = dataFolder.empty() ? DefaultDataFolder() : std::filesystem::path(dataFolder);
    std::error_code error;
    std::filesystem::create_directories(data, error);
    if (error) {
        std::cerr << "reelvault: cannot create the data folder " << data << ": " << error.message() << "\n";
        return 1;
    }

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
        RegisterGameScenes(loop.runtime());
        loop.Start(0);
        const double limit = seconds > 0 ? seconds : 30.0;
        loop.RunUntil([] { return stopRequested.load(); }, limit);
        loop.runtime().RequestQuit();
        loop.RunFrames(1);
        return 0;
    }

    options.clock = std::make_shared<Engine::RealClock>();
    Engine::Runtime runtime(std::move(options));
    if (!headless) Engine::Debug::LogWarning("No window backend is built in yet; running without a window");
    Engine::Debug::Log("Reelvault " REELVAULT_VERSION " on the real clock; assets " + assetsFolder.string());
    RegisterGameScenes(runtime);
    runtime.Start(0);
    Engine::RunRealtimeLoop(runtime, 60.0, [&] {
        return stopRequested.load() || (seconds > 0 && runtime.time().realtime >= seconds);
    });
    runtime.RequestQuit();
    runtime.Frame();
    return 0;
}
