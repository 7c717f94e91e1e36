/*
 * Starts a real reelvault-server for a test, installs one player on it and makes that player's
 * payout calls over HTTPS. The constructor writes a config into a new temporary folder, spawns the
 * binary, reads the port from its first line of output and calls Install, which stores the user id
 * and device secret that later calls send as headers. A failed step leaves its reason in whyNot,
 * so failure() has to be checked before anything is requested. The destructor stops the process
 * before it removes the folder with the database.
 */
#include "login_backend.h"

#include "child_process.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Testing {
namespace {

// Both sides use these two values: ConfigText writes them into the server's config, and Install
// and PlayerHeaders send them.
constexpr const char* ApiKey = "web-view-test-api-key";
constexpr const char* AppToken = "web-view-test-app-token";

// Port 0 lets the system pick a free port, which the constructor then learns from the server's
// output. The database lies in i_folder, so each backend starts without earlier players. The value
// of min_vouchers must agree with the amount in RequestMinimumPayout.
std::string ConfigText(const std::filesystem::path& i_folder)
{
    const std::string tls = std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/";
    return "[listen]\naddress = \"127.0.0.1\"\nport = 0\nthreads = 16\n"
           "tls_cert = \"" +
           tls + "server.crt\"\ntls_key = \"" + tls +
           "server.key\"\n"
           "[storage]\npath = \"" +
           (i_folder / "db.sqlite").string() +
           "\"\n"
           "[auth]\napi_key = \"" +
           ApiKey + "\"\napp_token = \"" + AppToken +
           "\"\npartner_secret = \"web-view-test-partner\"\nad_network_secret = "
           "\"web-view-test-ad-network\"\n"
           "[rewards]\nimpression_vouchers = 250\nwelcome_bonus_vouchers = 50000\nimpression_daily_cap = 40\n"
           "offerwall_report_max_vouchers = 1000000\n"
           "[players]\ncountry_iso = \"DE\"\nprofile_max_bytes = 4096\n"
           "[payouts]\ncurrency = \"USD\"\nexchange_rate = 100000\nmin_vouchers = 500000\n"
           "tier_vouchers = [1000000, 2000000]\nlogin_ttl_seconds = 600\n"
           "[analytics]\napp_id = \"5b0e8c1a-2f3d-4e6a-9b7c-0d1e2f3a4b5c\"\napi_key = "
           "\"web-view-test-analytics\"\n";
}

httplib::Headers PlayerHeaders(const std::string& i_userId, const std::string& i_secret)
{
    return {{"X-Api-Key", ApiKey},
            {"X-App-Token", AppToken},
            {"X-User-Id", i_userId},
            {"X-Device-Secret", i_secret},
            {"Accept", "application/json"}};
}

std::unique_ptr<httplib::SSLClient> ClientFor(int i_port)
{
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", i_port);
    // The server's own certificate file serves as the CA file, so verification can stay on with a
    // local certificate.
    client->set_ca_cert_path(LoginBackend::CertificateFile());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(15);
    return client;
}

} // namespace

std::string LoginBackend::CertificateFile()
{
    return std::string(REELVAULT_SOURCE_DIR) + "/.local/tls/server.crt";
}

LoginBackend::LoginBackend()
{
    if (!std::filesystem::exists(CertificateFile())) {
        whyNot = "no local certificate at " + CertificateFile() + " (./dev setup makes it)";
        return;
    }
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    folder = std::filesystem::temp_directory_path() /
             ("reelvault-webview-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path config = folder / "server.toml";
    // The temporary stream is closed at the end of this statement, so the config is fully written
    // before the server starts to read it.
    std::ofstream(config) << ConfigText(folder);

    const std::string binary = std::string(REELVAULT_BINARY_DIR) + "/reelvault-server";
    Testing::ChildProcess server = SpawnWithPipe({binary, "--config", config.string()}, false);
    if (server.pid <= 0) {
        whyNot = "cannot start " + binary;
        return;
    }
    // Stored before the output is checked, so the destructor also stops a server that started but
    // reported something unexpected.
    pid = server.pid;
    // Kept open until the end: a server writing to a closed pipe would die of SIGPIPE.
    outputFd = server.output;
    // The first line says where it listens.
    const std::string output = ReadFirstLine(server.output);
    const std::string prefix = "reelvault-server listening on https://127.0.0.1:";
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The digits after the prefix are the port.
    if (output.rfind(prefix, 0) != 0) {
        whyNot = "the server did not start: " + output;
        return;
    }
    port = std::stoi(output.substr(prefix.size()));
    if (!Install()) whyNot = "the server refused the install";
}

LoginBackend::~LoginBackend()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waiting reaps the child and makes sure that it no longer uses the folder when that is
        // removed below.
        waitpid(pid, nullptr, 0);
    }
    if (outputFd >= 0) close(outputFd);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor. The
    // folder is empty when the constructor stopped at the missing certificate.
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

bool LoginBackend::Install()
{
    auto client = ClientFor(port);
    auto result = client->Post("/attribution/v1/install", {{"X-Api-Key", ApiKey}, {"X-App-Token", AppToken}},
                               "{}", "application/json");
    if (!result || result->status != 200) return false;
    // With exceptions turned off, invalid JSON gives a discarded value, which is not an object and
    // so fails the next check.
    const auto body = nlohmann::json::parse(result->body, nullptr, false);
    if (!body.is_object() || !body.contains("userId")) return false;
    userId = body["userId"];
    deviceSecret = body["deviceSecret"];
    return true;
}

std::string LoginBackend::NewLoginAddress(std::string& o_why)
{
    auto client = ClientFor(port);
    // The client does not follow redirects by default, so the 302 and its Location can be read
    // here.
    auto result = client->Get("/payout/v1/paypal/auth", PlayerHeaders(userId, deviceSecret));
    if (!result) {
        o_why = "no answer from /paypal/auth";
        return {};
    }
    const std::string location = result->get_header_value("Location");
    if (result->status != 302 || location.find("/payout/v1/paypal/login/") == std::string::npos) {
        o_why = "/paypal/auth answered " + std::to_string(result->status) + " " + result->body;
        return {};
    }
    // A Location that is only a path, such as "/payout/v1/paypal/login/ab", gets the base address
    // put in front; an absolute one is returned unchanged.
    return location.rfind("https://", 0) == 0 ? location : BaseUrl() + location;
}

std::pair<int, std::string> LoginBackend::RequestMinimumPayout()
{
    auto client = ClientFor(port);
    const std::string body = R"({"option":{"type":"paypalDynamic","id":1},"amount":500000})";
    // Each call is a new action of the player: a new request key.
    std::random_device random;
    // Four groups of 8 hex digits make 32 characters, plus one for the terminating null.
    char key[33];
    std::snprintf(key, sizeof key, "%08x%08x%08x%08x", random(), random(), random(), random());
    auto headers = PlayerHeaders(userId, deviceSecret);
    headers.emplace("Idempotency-Key", key);
    auto result = client->Post("/payout/v1/request/dynamic", headers, body, "application/json");
    // Status 0 stands for a request that got no HTTP answer at all.
    if (!result) return {0, "no answer"};
    return {result->status, result->body};
}

} // namespace Testing
