/*
 * Builds analytics clients for the tests and reads back what became of their events. Each spin
 * event carries a bet that serves as its number, and the helpers turn the cache, the backup file
 * or the posted bodies into lists of bets, so a lost, repeated or misplaced event shows as a wrong
 * list. A client from MakeApi has not been resumed yet, while StartedApi has done the first
 * resume. The backup file is written on the shared thread pool, which must be idle before the file
 * is read or the folder removed.
 */
#pragma once

// The analytics client on a headless engine with a manual clock, its cache folder in a private
// temporary folder, posting to a fault server or to the real back end on loopback.

#include "../online/fault_server.h"
#include "../online/online_test_fixture.h"
#include "analytics/api.h"
#include "analytics/event_file_backup.h"
#include "platform/device_folders.h"
#include "platform/thread_pool.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace AnalyticsTesting {

constexpr const char* kAppId = "5b0e8c1a-2f3d-4e6a-9b7c-0d1e2f3a4b5c";
constexpr const char* kUrlId = "x7k2m9q4w1";
constexpr const char* kApiKey = "a2L3HIVotn38VFO7qo-WMIUUD";
// The client's UTC time, which stands still; tests that need time to pass advance the loop's clock
// instead.
constexpr int64_t kUtcNow = 1734567890;

// What FaultTemplate's path becomes once {app_id} is filled in; the two must be changed together.
inline std::string EventsPath()
{
    return std::string("/live/applications/") + kAppId + "/events";
}

// A record with a field of each kind the serializer writes.
struct SpinEvent : Ledra::EventRecord<SpinEvent>
{
    std::string machine;
    int32_t bet = 0;
    // Bets and BetsOfBody look up "bet" by this name, so renaming it here breaks them.
    static constexpr auto OwnJsonFields()
    {
        return std::tuple{Online::JsonField("machine", &SpinEvent::machine),
                          Online::JsonField("bet", &SpinEvent::bet)};
    }
};

inline SpinEvent Spin(int32_t i_bet)
{
    SpinEvent event;
    event.machine = "m1";
    event.bet = i_bet;
    return event;
}

} // namespace AnalyticsTesting

class AnalyticsTest : public OnlineTest
{
protected:
    AnalyticsTest()
    {
        // The process id and the test's name keep the folders of test processes running side by
        // side apart.
        root = std::filesystem::temp_directory_path() /
               ("rv-analytics-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an earlier run may still be here.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Platform::DeviceFolders::SetTemporaryCachePath(root);
    }
    ~AnalyticsTest() override
    {
        // Comes first, since a save or delete still queued could touch the folder while it is
        // being removed.
        Platform::ThreadPool::Shared().WaitIdle();
        Platform::DeviceFolders::SetTemporaryCachePath({});
        std::filesystem::remove_all(root);
    }

    // The values go in by position, so their order must follow that of ApiSettings.
    Ledra::ApiSettings Settings(const std::string& i_template) const
    {
        return Ledra::ApiSettings{i_template,
                                  AnalyticsTesting::kUrlId,
                                  AnalyticsTesting::kAppId,
                                  AnalyticsTesting::kApiKey,
                                  "2.10.4",
                                  "com.reelvault.game",
                                  {}};
    }
    // An address of the fault server with the template's placeholders.
    std::string FaultTemplate() const { return server.BaseUrl() + "/live/applications/{app_id}/events"; }
    // The caller does the first resume, which leaves room to plant a backup file or to pause
    // before it.
    std::unique_ptr<Ledra::Api> MakeApi(Ledra::ApiSettings i_settings)
    {
        return std::make_unique<Ledra::Api>(std::move(i_settings), http,
                                            [] { return AnalyticsTesting::kUtcNow; });
    }
    std::unique_ptr<Ledra::Api> MakeApi() { return MakeApi(Settings(FaultTemplate())); }

    // Initialised as at app start: the first resume.
    std::unique_ptr<Ledra::Api> StartedApi()
    {
        auto api = MakeApi();
        api->SetPaused(false);
        return api;
    }

    void Add(Ledra::Api& i_api, int32_t i_bet, const std::string& i_name = "slot.spin.user")
    {
        i_api.AddEvent(i_name, Ledra::EventType::game_specific, AnalyticsTesting::Spin(i_bet));
    }

    // The bets of cached or posted event texts, in order.
    static std::vector<int> Bets(const std::vector<std::string>& i_events)
    {
        // A text that is not JSON or has no bet throws, which fails the test instead of shortening
        // the list.
        std::vector<int> bets;
        for (const auto& text : i_events)
            bets.push_back(nlohmann::json::parse(text)["event_data"]["bet"].get<int>());
        return bets;
    }
    // In a posted body the events are objects within one document, not texts of their own as in
    // the cache, so a single parse is enough.
    static std::vector<int> BetsOfBody(const std::string& i_body)
    {
        std::vector<int> bets;
        const auto body = nlohmann::json::parse(i_body);
        for (const auto& event : body["events"])
            bets.push_back(event["event_data"]["bet"].get<int>());
        return bets;
    }
    // Joins all requests in the order received; an event posted twice is listed twice.
    std::vector<int> PostedBets() const
    {
        std::vector<int> bets;
        for (const auto& request : server.ReceivedAt(AnalyticsTesting::EventsPath()))
            for (int bet : BetsOfBody(request.body))
                bets.push_back(bet);
        return bets;
    }

    // Ticks every frame until a flush Tick started has ended (or the wall-clock bound passed).
    bool TickUntilFlushed(Ledra::Api& i_api, double i_wallSeconds = 20)
    {
        // If this tick starts no flush, the wait ends at once with true, so the result alone does
        // not prove that anything was posted.
        i_api.Tick();
        return RunUntilWall([&] { return !i_api.IsFlushing(); }, i_wallSeconds);
    }

    std::filesystem::path BackupPath() const { return root / "fsoc.dat"; }
    std::string ReadBackup() const
    {
        // Without the wait, the file could be read before or halfway through its writing. A
        // missing file reads as an empty text.
        Platform::ThreadPool::Shared().WaitIdle();
        std::ifstream in(BackupPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteBackup(const std::string& i_text) const
    {
        std::ofstream(BackupPath(), std::ios::binary | std::ios::trunc) << i_text;
    }

    // The answer to a batch taken in full: Accepted(3) gives a Total of 3, no failures and three
    // "ok" results, so pass the number of events the batch holds.
    static std::string Accepted(int i_events)
    {
        nlohmann::json results = nlohmann::json::array();
        for (int i = 0; i < i_events; ++i)
            results.push_back({{"Result", "ok"}});
        return nlohmann::json{{"Total", i_events}, {"FailedTotalCount", 0}, {"Events", results}}.dump();
    }

    Testing::FaultServer server;
    std::filesystem::path root;
};
