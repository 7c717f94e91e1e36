#pragma once

// Shared pieces of the back-end tests: a temporary folder, a configuration, a real server on loopback
// (in this process, or the built binary in a child process), and a player issued by the install endpoint.
#include "config/server_config.h"
#include "http/api_server.h"
#include "storage/sqlite_storage.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace ReelvaultServer::Testing {

inline constexpr const char* ApiKey = "0f6c1d2e-3a4b-4c5d-8e9f-a0b1c2d3e4f5";
inline constexpr const char* AppToken = "8d3c0b7e4f1a9c2d5e8f0a3b6c9d2e5f8a1b4c7d0e3f6a9b2c5d8e1f4a7b0c3d";
inline constexpr const char* PartnerSecret = "partner-secret-for-tests";
inline constexpr const char* AdNetworkSecret = "ad-network-secret-for-tests";
inline constexpr const char* AnalyticsAppId = "5b0e8c1a-2f3d-4e6a-9b7c-0d1e2f3a4b5c";
inline constexpr const char* AnalyticsKey =
    "dGVzdC1hbmFseXRpY3Mta2V5LWZvci1yZWVsdmF1bHQtc2VydmVyLXRlc3RzLW9ubHktNjQtYnl0ZXMtbG9uZw==";

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// REELVAULT_TEST_STORAGE=postgresql runs every test on PostgreSQL, at the server REELVAULT_TEST_POSTGRES
// names (a libpq connection string without dbname); ./dev test starts a private one.
bool UsingPostgres();
std::optional<std::string> PostgresServer();

// The TOML text of a complete plain-HTTP configuration; i_extra is appended (later keys of a table
// cannot repeat, so tests that change a value write their own text).
std::string ConfigText(const std::filesystem::path& i_database, int i_port = 0);
ServerConfig TestConfig(const std::filesystem::path& i_database);

struct Player
{
    std::string userId;
    std::string secret;
};

httplib::Headers PlayerHeaders(const Player& i_player);
// A new request key, as the game draws one per action: 32 hexadecimal digits.
std::string NewRequestKey();
// The player's headers with an Idempotency-Key (a new one unless given).
httplib::Headers KeyedHeaders(const Player& i_player, const std::string& i_key = NewRequestKey());
httplib::Headers AppHeaders();
// A new player from the install endpoint; fails the test when the server refuses.
Player Install(httplib::Client& i_client);
std::string SignedReport(const std::string& i_body);
// POSTs a signed offerwall report crediting i_vouchers to i_userId.
httplib::Result PostReport(httplib::Client& i_client, const std::string& i_reportId,
                           const std::string& i_userId, int64_t i_vouchers);
// POSTs the ad network's signed report of one rewarded ad shown to i_userId; i_secret signs it.
httplib::Result PostAdReport(httplib::Client& i_client, const std::string& i_reportId,
                             const std::string& i_userId, const std::string& i_secret = AdNetworkSecret);
nlohmann::json Json(const httplib::Result& i_result);
// What `admin check` checks: fails the test with the first problem found.
void ExpectLedgerSound(Storage& i_storage);

// The path of a new PayPal login address, read as the game does: from where /paypal/auth leads.
std::string StartPaypalLogin(httplib::Client& i_client, const Player& i_player);
// Posts the login form at i_path as a browser would; the address it is sent on to.
std::string SubmitLogin(httplib::Client& i_client, const std::string& i_path, const std::string& i_email,
                        const std::string& i_password);
void LogInToPaypal(httplib::Client& i_client, const Player& i_player);

// The API server in a thread of this process, over its own database, with a clock the test moves.
class InProcessServer
{
public:
    explicit InProcessServer(ServerConfig i_config);
    explicit InProcessServer(const TempFolder& i_folder)
        : InProcessServer(TestConfig(i_folder.Path() / "db.sqlite"))
    {
    }
    ~InProcessServer();

    httplib::Client Client() const;
    int Port() const { return port; }
    Storage& Store() { return *storage; }
    ServerConfig& Config() { return config; }
    std::atomic<int64_t> now{1'700'000'000};

private:
    ServerConfig config;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<ApiServer> server;
    std::thread thread;
    int port = 0;
};

// The built reelvault-server binary, started with a configuration file; Kill() is a SIGKILL.
class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess();
    // The port it listens on, or 0 when it did not start (its output then is in Output()).
    int Start(const std::filesystem::path& i_config);
    void Kill();
    int Stop(); // SIGTERM; the exit status
    int Wait(); // the exit status once it ended by itself
    const std::string& Output() const { return output; }

private:
    int pid = -1;
    int outFd = -1;
    std::string output;
};

std::filesystem::path ServerBinary();

} // namespace ReelvaultServer::Testing
