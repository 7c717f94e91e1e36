/*
 * Runs the server for tests in two ways: inside the test process on a thread of its own, or as the
 * built program in a child process whose output is read through a pipe. Both take their settings
 * from one configuration text, and environment variables decide whether it names a SQLite file or
 * a PostgreSQL database. The request helpers build on each other: a player comes from the install
 * call, its id and secret go into the headers, and money requests add a key. A PayPal login takes
 * two steps, the path returned by the first being the input of the second.
 */
#include "server_fixture.h"

#include "common/crypto.h"
#include "storage/open_storage.h"
#include "storage/pg_storage.h"

#include <cctype>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace ReelvaultServer::Testing {

// The random number in the name keeps test processes that run side by side out of each other's
// files.
TempFolder::TempFolder()
{
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("reelvault-server-test-" + std::to_string(random()));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder()
{
    // With an error code the removal reports failure instead of throwing, and an exception leaving
    // a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Just the exact value "postgresql" switches over; unset or anything else means SQLite.
bool UsingPostgres()
{
    const char* kind = std::getenv("REELVAULT_TEST_STORAGE");
    return kind && std::string(kind) == "postgresql";
}

std::optional<std::string> PostgresServer()
{
    const char* url = std::getenv("REELVAULT_TEST_POSTGRES");
    // A variable that is set but empty counts as not set.
    if (!url || !*url) return std::nullopt;
    return std::string(url);
}

std::string PostgresUrlFor(const std::filesystem::path& i_database)
{
    // One database per test folder and file, made on first use.
    std::string name = "rv_";
    // Keeps letters and digits in lower case and turns the rest into underscores:
    // "reelvault-server-test-12/db.sqlite" gives "rv_reelvault_server_test_12_db". The cast is
    // needed because isalnum is undefined for negative char values.
    for (char c : i_database.parent_path().filename().string() + "_" + i_database.stem().string())
        name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    auto server = PostgresServer().value_or("");
    // A database can't be created from within itself, so the request goes through the server's
    // standard "postgres" database. The server string must be in the "key=value" form, since
    // dbname is appended to it.
    auto made = CreatePgDatabase(server + " dbname=postgres", name);
    // Marks the test as failed but still returns a url, so the failure to connect that follows has
    // its cause in the log above it.
    if (!made) ADD_FAILURE() << made.Error().message;
    return server + " dbname=" + name;
}

// With PostgreSQL this does more than build text, as asking for the url creates the database. The
// amounts under rewards and payouts are what tests count on, for instance the 250 of an impression
// and the 500000 a payout must reach.
std::string ConfigText(const std::filesystem::path& i_database, int i_port)
{
    std::string storage = UsingPostgres() ? "[storage]\nkind = \"postgresql\"\nconnections = 8\nurl = \"" +
                                                PostgresUrlFor(i_database) + "\"\n"
                                          : "[storage]\npath = \"" + i_database.string() + "\"\n";
    return "[listen]\naddress = \"127.0.0.1\"\nport = " + std::to_string(i_port) +
           "\nthreads = 48\nplain_http = true\n" + storage + "[auth]\napi_key = \"" + ApiKey +
           "\"\napp_token = \"" + AppToken + "\"\npartner_secret = \"" + PartnerSecret +
           "\"\nad_network_secret = \"" + AdNetworkSecret +
           "\"\n"
           "[rewards]\nimpression_vouchers = 250\nwelcome_bonus_vouchers = 50000\nimpression_daily_cap = 40\n"
           "offerwall_report_max_vouchers = 1000000\n"
           "[players]\ncountry_iso = \"DE\"\nprofile_max_bytes = 4096\n"
           "[payouts]\ncurrency = \"USD\"\nexchange_rate = 100000\nmin_vouchers = 500000\n"
           "tier_vouchers = [1000000, 2000000]\nlogin_ttl_seconds = 600\n"
           "[analytics]\napp_id = \"" +
           AnalyticsAppId + "\"\napi_key = \"" + AnalyticsKey + "\"\n";
}

// Goes through the text and the real parser, so a server inside the test process runs on the same
// settings as the built program.
ServerConfig TestConfig(const std::filesystem::path& i_database)
{
    auto config = ParseServerConfig(ConfigText(i_database), "");
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so can't be
    // used in a function that returns one.
    EXPECT_TRUE(config.Ok()) << config.Error().message;
    return *config;
}

httplib::Headers AppHeaders()
{
    return {{"X-Api-Key", ApiKey}, {"X-App-Token", AppToken}, {"X-Client-Token", AppToken}};
}

httplib::Headers PlayerHeaders(const Player& i_player)
{
    auto headers = AppHeaders();
    headers.emplace("X-User-Id", i_player.userId);
    headers.emplace("X-User-Uuid", i_player.userId);
    headers.emplace("X-Device-Secret", i_player.secret);
    return headers;
}

std::string NewRequestKey()
{
    // If no random bytes can be had the key is empty, and the money endpoints refuse an empty key,
    // so the test fails visibly.
    return RandomHex(16).value_or("");
}

httplib::Headers KeyedHeaders(const Player& i_player, const std::string& i_key)
{
    auto headers = PlayerHeaders(i_player);
    headers.emplace("Idempotency-Key", i_key);
    return headers;
}

// The install request carries the app's headers alone, since the player's id and secret are what
// it returns. On failure the test is marked failed and gets a player with empty fields.
Player Install(httplib::Client& i_client)
{
    auto result = i_client.Post("/attribution/v1/install", AppHeaders(), "{}", "application/json");
    if (!result || result->status != 200) {
        ADD_FAILURE() << "install refused";
        return {};
    }
    auto body = nlohmann::json::parse(result->body);
    return {body["userId"].get<std::string>(), body["deviceSecret"].get<std::string>()};
}

std::string SignedReport(const std::string& i_body)
{
    return HmacSha256Hex(PartnerSecret, i_body);
}

httplib::Result PostReport(httplib::Client& i_client, const std::string& i_reportId,
                           const std::string& i_userId, int64_t i_vouchers)
{
    // Turned into text once, because the signature covers the exact bytes: the string that is
    // signed must be the one that is sent.
    auto body = nlohmann::json{
        {"reportId", i_reportId},
        {"userId", i_userId},
        {"vouchers", i_vouchers},
        {"playSeconds",
         60}}.dump();
    return i_client.Post("/partner/v1/offerwall/playtime", {{"X-Signature", SignedReport(body)}}, body,
                         "application/json");
}

// Signed like the offerwall report, but the secret comes from the caller.
httplib::Result PostAdReport(httplib::Client& i_client, const std::string& i_reportId,
                             const std::string& i_userId, const std::string& i_secret)
{
    auto body = nlohmann::json{{"reportId", i_reportId},
                               {"userId", i_userId},
                               {"placement", "DefaultRewardedVideo"},
                               {"timestamp", 1'700'000'000}}
                    .dump();
    return i_client.Post("/partner/v1/ads/rewarded", {{"X-Signature", HmacSha256Hex(i_secret, body)}}, body,
                         "application/json");
}

nlohmann::json Json(const httplib::Result& i_result)
{
    if (!i_result) return nullptr;
    // The last argument turns off exceptions: a body that isn't JSON gives a discarded value, and
    // a request without an answer gives null above.
    return nlohmann::json::parse(i_result->body, nullptr, false);
}

void ExpectLedgerSound(Storage& i_storage)
{
    auto report = i_storage.CheckInvariants();
    ASSERT_TRUE(report) << report.Error().message;
    // The first problem is printed on failure. The list is checked beforehand because front() on
    // an empty vector is undefined.
    EXPECT_TRUE(report->Ok()) << (report->problems.empty() ? "" : report->problems.front());
}

std::string StartPaypalLogin(httplib::Client& i_client, const Player& i_player)
{
    auto headers = PlayerHeaders(i_player);
    headers.emplace("Accept", "application/json");
    // Following redirects is switched on for this request alone. SubmitLogin has to see the 303
    // answers themselves, so it is off again before anything is returned.
    i_client.set_follow_location(true);
    auto result = i_client.Get("/payout/v1/paypal/auth", headers);
    i_client.set_follow_location(false);
    if (!result || result->status != 200 || result->body != "{}") {
        ADD_FAILURE() << "the PayPal login did not start";
        return {};
    }
    return result->location.substr(result->location.find("/payout/"));
}

std::string SubmitLogin(httplib::Client& i_client, const std::string& i_path, const std::string& i_email,
                        const std::string& i_password)
{
    auto form = i_client.Get(i_path.c_str(), {{"Accept", "text/html"}});
    if (!form) return "no answer";
    // When the form page itself answers with a redirect there is no form to fill in, and its
    // target is already the outcome. The phrases returned on failure are no paths, so a comparison
    // with an expected target fails and shows them.
    if (form->status == 303) return form->get_header_value("Location");
    auto result = i_client.Post(i_path.c_str(), {{"Accept", "text/html"}},
                                httplib::Params{{"email", i_email}, {"password", i_password}});
    if (!result || result->status != 303) return "not redirected";
    return result->get_header_value("Location");
}

void LogInToPaypal(httplib::Client& i_client, const Player& i_player)
{
    EXPECT_EQ(SubmitLogin(i_client, StartPaypalLogin(i_client, i_player), "player@example.com", "pw"),
              "/payout/v1/paypal/finished?status=success");
}

// Throws on failure, as a constructor can't use fatal assertions. The clock handed to the server
// refers to this object, which must therefore stay where it is while the server lives.
InProcessServer::InProcessServer(ServerConfig i_config) : config(std::move(i_config))
{
    auto opened = OpenStorage(config.storage);
    if (!opened) throw std::runtime_error(opened.Error().message);
    storage = std::move(*opened);
    server = std::make_unique<ApiServer>(config, *storage, [this] { return now.load(); });
    // Bound before the thread starts, so the port is known here and a failure reaches the caller
    // instead of being lost in the thread.
    auto bound = server->Bind();
    if (!bound) throw std::runtime_error(bound.Error().message);
    port = *bound;
    thread = std::thread([this] { server->Run(); });
    // Returns once the server is running, so a test can send its first request straight away.
    while (!server->IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

InProcessServer::~InProcessServer()
{
    // Run occupies the thread until the server is told to stop, so joining first would wait
    // forever.
    server->Stop();
    thread.join();
}

// Each call makes a separate client. The timeouts turn a server that hangs into a failed request.
httplib::Client InProcessServer::Client() const
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(15);
    return client;
}

std::filesystem::path ServerBinary()
{
    return std::filesystem::path(REELVAULT_BINARY_DIR) / "reelvault-server";
}

ServerProcess::~ServerProcess()
{
    // A test that returns early would otherwise leave the child running after it.
    if (pid > 0) Kill();
}

// Returns the port, or 0 if the server didn't come up; what it printed is then in output. The
// child isn't collected in that case, so Wait can still fetch its exit code.
int ServerProcess::Start(const std::filesystem::path& i_config)
{
    output.clear();
    // Built before the fork: the child of a threaded process may only make async-signal-safe calls,
    // and an allocation there deadlocks when another thread held the allocator's lock at the fork.
    const std::string binary = ServerBinary().string();
    const std::string config = i_config.string();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 0;
    pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // The program's path is given twice, to find the file and as its first argument. The
        // closing null is cast because a variadic call needs it as a char pointer.
        execl(binary.c_str(), binary.c_str(), "--config", config.c_str(), static_cast<char*>(nullptr));
        // Reached just when the program could not be started. _exit skips the exit handlers and
        // buffered output copied from the parent; 127 is the shell's code for a command not found.
        _exit(127);
    }
    // The parent must give up its writing end: as long as one is open, read would wait instead of
    // reporting the end when the child dies.
    close(pipeFds[1]);
    outFd = pipeFds[0];
    // The first line says where it listens; anything else before the pipe closes is the reason it did not.
    char buffer[512];
    while (output.find('\n') == std::string::npos) {
        auto got = read(outFd, buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    auto colon = output.rfind(':', output.find('\n'));
    if (output.rfind("reelvault-server listening on ", 0) != 0 || colon == std::string::npos) return 0;
    return std::stoi(output.substr(colon + 1));
}

// SIGKILL can't be caught, so the wait is sure to end. Collecting the child leaves no zombie, and
// the reset pid turns later calls of Kill, Stop and Wait into no-ops.
void ServerProcess::Kill()
{
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    close(outFd);
}

// Asks the server to shut down in its own way and returns its exit code, or -1 when no child is
// running.
int ServerProcess::Stop()
{
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    return Wait();
}

int ServerProcess::Wait()
{
    if (pid <= 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    char buffer[512];
    ssize_t got;
    // Fetches what the child wrote after Start stopped reading, so output holds the full text once
    // Wait returns.
    while ((got = read(outFd, buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    close(outFd);
    // Follows the shell's convention for a child ended by a signal: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace ReelvaultServer::Testing
