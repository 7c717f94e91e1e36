#include "worker.h"

#include "config/app_settings.h"
#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/headless/headless_loop.h"
#include "engine/random.h"
#include "engine/render/assets.h"
#include "platform/device_folders.h"
#include "platform/http/http_client.h"
#include "platform/network_reachability.h"
#include "platform/notifications/local_notification_service.h"
#include "platform/webview/web_view_factory.h"
#include "scenes/game_scenes.h"
#include "sim_player.h"
#include "slot/history/spin_history_store.h"
#include "tally_json.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

// The device's clock starts at a fixed instant and moves only with the manual clock, so that two runs of
// a seed see the same hours pass; the game's clock adds the offset to the back end's time at its sync.
constexpr int64_t kDeviceEpochSeconds = 1'767'225'600; // 2026-01-01T00:00:00Z

bool WriteResult(const std::filesystem::path& i_file, const SimPlayerTally& i_tally)
{
    const std::filesystem::path part = i_file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << TallyToJson(i_tally).dump() << "\n";
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(part, i_file, error);
    return !error;
}

} // namespace

int RunWorker(const WorkerOptions& i_options)
{
    SimPlayerTally failed;
    const SimProfileResult profiles = LoadSimProfiles(i_options.profileFile);
    if (!profiles.file || !profiles.file->profiles.contains(i_options.profile)) {
        failed.failure = profiles.file ? "no profile " + i_options.profile : profiles.error;
        std::cerr << "reelvault-sim worker: " << failed.failure << "\n";
        WriteResult(i_options.resultFile, failed);
        return 1;
    }
    // Every part of the game reads its settings from the file this variable names.
    setenv("REELVAULT_CONFIG", i_options.gameSettings.c_str(), 1);
    const Config::AppSettingsResult settings = Config::LoadAppSettings(i_options.gameSettings);
    if (!settings.settings) {
        failed.failure = settings.error;
        std::cerr << "reelvault-sim worker: " << settings.error << "\n";
        WriteResult(i_options.resultFile, failed);
        return 1;
    }
    Config::ApplyDeviceFolders(*settings.settings);
    Platform::DeviceFolders::SetPersistentDataPath(i_options.dataFolder);
    std::filesystem::create_directories(i_options.dataFolder);
    Platform::SetDeviceNotifierEnabled(false);

    Platform::WebViewSettings webViews;
    webViews.kind = Platform::WebViewKind::Headless;
    webViews.caFile = settings.settings->serviceCaFile.string();
    // What the simulated player types into the payment provider's login page.
    webViews.credentials =
        Platform::LoginCredentials{"player-" + std::to_string(i_options.seed) + "@example.com", "simulated"};
    Platform::WebViewFactory::Configure(webViews);

    Engine::Assets::SetRoot(i_options.assetsFolder);
    Engine::RuntimeOptions options;
    options.resourceRoots = {i_options.assetsFolder / "sheets", i_options.assetsFolder};
    options.preferencesFile = i_options.dataFolder / "preferences.sqlite";
    options.randomSeed = i_options.seed;
    Vantor::SpinHistoryStore::Shared().Open();
    if (!i_options.spinLog.empty()) {
        std::string why;
        if (!Vantor::SpinHistoryStore::Shared().SetSpinLog(i_options.spinLog, &why))
            std::cerr << "reelvault-sim worker: --spin-log: " << why << "\n";
    }
    SetNoInternetCoverWanted(false);
    SetDeveloperPanelsWanted(false);

    Engine::HeadlessLoop loop(std::move(options), i_options.frameMilliseconds / 1000.0);
    Engine::ManualClock* clock = &loop.clock();
    TimerUtility::SetUtcSource([clock] {
        return TimerUtility::ConvertToDateTime(kDeviceEpochSeconds) +
               std::chrono::duration_cast<TimerUtility::Ticks>(std::chrono::duration<double>(clock->Now()));
    });
    RegisterGameScenes(loop.runtime());
    loop.Start(0);

    Engine::GameObject* object = Engine::GameObject::Create("SimPlayer");
    Engine::DontDestroyOnLoad(object);
    SimPlayer* player = object->AddComponent<SimPlayer>();
    player->profile = profiles.file->profiles.at(i_options.profile);
    player->economy = profiles.file->economy;
    player->days = i_options.days;
    player->lookAtPayouts = i_options.lookAtPayouts;
    player->seed = i_options.seed;
    player->clock = clock;
    player->log = [](const std::string& i_line) { std::cout << i_line << "\n"; };
    player->dayDone = [](int i_day) { std::cout << "sim: day " << i_day << " done" << std::endl; };
    Engine::Handle<SimPlayer> handle = player;
    // Each day moves the clock by a day between its sessions; the limit is only a backstop.
    // Each scene starts from the player's seed and its count of scene loads: the game's random source is
    // also drawn by effects while the boot waits for the back end's answers, which come in real time, and
    // a machine draws its strips' shuffle and its stops from that source once its scene is up.
    int scene = loop.runtime().activeSceneIndex();
    uint64_t loads = 0;
    const auto finished = [&] {
        if (loop.runtime().activeSceneIndex() != scene) {
            scene = loop.runtime().activeSceneIndex();
            Engine::Random::InitState(i_options.seed ^ (0x9E3779B97F4A7C15ull * ++loads));
        }
        return !handle.exists() || handle->finished();
    };
    const double limit = clock->Now() + (i_options.days + 1) * 24 * 3600.0 + 3600;
    // While the game waits for the back end its frames take no game time: how long an answer takes in
    // real time (the machine's load) then changes nothing the game times, and a seed replays. A request
    // that takes longer than kHeldSeconds lets the game's time run again, for its own time-outs.
    constexpr double kHeldSeconds = 30;
    auto waitingSince = std::chrono::steady_clock::now();
    while (!loop.runtime().hasQuit() && !finished() && clock->Now() < limit) {
        const auto now = std::chrono::steady_clock::now();
        if (Platform::HttpClient::pendingInProcess() == 0 && Platform::ReachabilityMonitor::attemptsInFlight() == 0)
            waitingSince = now;
        if (std::chrono::duration<double>(now - waitingSince).count() == 0 ||
            std::chrono::duration<double>(now - waitingSince).count() > kHeldSeconds) {
            loop.RunFrames(1);
            continue;
        }
        // No frame runs while an answer is out: how many a fast or a slow answer would let run (their
        // updates, routines and effects' random draws) must not shape what the player does next.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        loop.runtime().PumpAsyncWork();
    }
    SimPlayerTally tally = handle.exists() ? handle->tally() : failed;
    if (!handle.exists() || !handle->finished()) tally.failure = "the player's days did not end";
    loop.runtime().RequestQuit();
    // A held quit (the last profile upload) runs on frames paced like real ones.
    for (loop.RunFrames(1); !loop.runtime().hasQuit(); loop.RunFrames(1))
        std::this_thread::sleep_for(std::chrono::duration<double>(loop.frameSeconds()));
    TimerUtility::SetUtcSource({});
    if (!WriteResult(i_options.resultFile, tally)) {
        std::cerr << "reelvault-sim worker: cannot write " << i_options.resultFile << "\n";
        return 1;
    }
    if (!tally.failure.empty()) std::cerr << "reelvault-sim worker: " << tally.failure << "\n";
    return tally.failure.empty() ? 0 : 1;
}
