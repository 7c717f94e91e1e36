/*
 * Runs the server binary as a child process with its own temporary folder, config and database,
 * and talks to it as its clients and partners would. The constructor writes the config, spawns the
 * child and reads its output up to the first line, from which it takes the port; the request
 * methods need that port, so check running() first. Admin commands are separate short-lived
 * processes that share the config file. Partner reports are signed over the exact body sent. The
 * destructor stops the server before it deletes the folder.
 */
#include "backend_process.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Testing {
namespace {

constexpr const char* kPartnerSecret = BackendProcess::PartnerSecret;

// Returns the digest as lowercase hex, two digits per byte, so the 32 bytes of SHA-256 become 64
// characters.
std::string HmacSha256Hex(const std::string& i_key, const std::string& i_text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), i_key.data(), static_cast<int>(i_key.size()),
         reinterpret_cast<const unsigned char*>(i_text.data()), i_text.size(), digest, &length);
    std::string hex;
    // Two digits and the terminating null. The zero padding matters: byte 10 must give "0a", not
    // "a", or the signature would lose a character.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Runs the binary with these arguments; the child only makes async-signal-safe calls, so every string
// is built before the fork.
int Spawn(const std::vector<std::string>& i_args, int* o_outFd)
{
    std::vector<char*> argv;
    // The pointers refer to the caller's strings without copying them, so i_args must stay alive
    // and unchanged until the fork.
    for (const std::string& arg : i_args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // execv() finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const int pid = fork();
    if (pid == 0) {
        // Both output streams go into the one pipe, so an error printed at start-up reaches the
        // reader as well as the normal first line.
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        // Reached only when execv() fails. _exit() skips the exit handlers and buffered output
        // inherited from the parent, and RunAdmin() then reports 127.
        _exit(127);
    }
    // While the parent held its own write end, read() would never report end of file after the
    // child exits, and the read loops would hang.
    close(pipeFds[1]);
    *o_outFd = pipeFds[0];
    return pid;
}

// The time limits turn a server that hangs into a failed request instead of a test that never
// ends.
httplib::Client ClientOf(const std::string& i_rootUrl)
{
    httplib::Client client(i_rootUrl);
    client.set_connection_timeout(5);
    client.set_read_timeout(15);
    return client;
}

} // namespace

BackendProcess::BackendProcess()
{
    std::random_device random;
    // The random suffix keeps test processes that run side by side out of each other's database.
    folder = std::filesystem::temp_directory_path() / ("reelvault-online-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    configFile = folder / "server.toml";
    // Port 0 lets the system pick a free port, which is read back from the output below. The
    // stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the server is started.
    std::ofstream(configFile)
        << "[listen]\naddress = \"127.0.0.1\"\nport = 0\nthreads = 16\nplain_http = true\n"
        << "[storage]\npath = \"" << (folder / "db.sqlite").string() << "\"\n"
        << "[auth]\napi_key = \"" << ApiKey << "\"\napp_token = \"" << AppToken << "\"\npartner_secret = \""
        << kPartnerSecret << "\"\nad_network_secret = \"" << AdNetworkSecret << "\"\n"
        << "[rewards]\nimpression_vouchers = " << ImpressionVouchers
        << "\nwelcome_bonus_vouchers = " << WelcomeBonusVouchers
        << "\nimpression_daily_cap = 0\nofferwall_report_max_vouchers = 10000000\n"
        << "[players]\ncountry_iso = \"DE\"\nprofile_max_bytes = 4096\n"
        << "[payouts]\ncurrency = \"USD\"\nexchange_rate = 100000\nmin_vouchers = " << MinPayoutVouchers
        << "\ntier_vouchers = [1000000, 2000000]\nlogin_ttl_seconds = 600\n"
        << "[analytics]\napp_id = \"5b0e8c1a-2f3d-4e6a-9b7c-0d1e2f3a4b5c\"\napi_key = \"k\"\n";

    pid = Spawn({std::string(REELVAULT_BINARY_DIR) + "/reelvault-server", "--config", configFile.string()},
                &outFd);
    // The port stays 0, so running() answers false.
    if (pid < 0) return;
    // The first line says where it listens; anything else is why it did not start.
    char buffer[512];
    while (startOutput.find('\n') == std::string::npos) {
        // One read may bring part of a line or several lines, hence the loop. End of file before a
        // newline means the output was closed early, and what was printed stays available through
        // output().
        const auto got = read(outFd, buffer, sizeof buffer);
        if (got <= 0) break;
        startOutput.append(buffer, static_cast<std::size_t>(got));
    }
    // Searches backwards from the newline, so colons in later lines are ignored: a first line
    // ending in ":40123" gives 40123. The prefix test below keeps an error message that contains a
    // colon from being read as a port.
    const auto colon = startOutput.rfind(':', startOutput.find('\n'));
    if (startOutput.rfind("reelvault-server listening on ", 0) == 0 && colon != std::string::npos)
        port = std::stoi(startOutput.substr(colon + 1));
}

BackendProcess::~BackendProcess()
{
    // The guard matters because kill() with -1 would signal every process this user is allowed to
    // signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        // Waits until the server is gone, so it no longer uses the database when the folder is
        // removed, and no zombie is left.
        waitpid(pid, nullptr, 0);
    }
    if (outFd >= 0) close(outFd);
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(folder, ignored);
}

BackendProcess::Player BackendProcess::Install() const
{
    httplib::Client client = ClientOf(RootUrl());
    const auto result =
        client.Post("/attribution/v1/install", {{"X-Api-Key", ApiKey}, {"X-App-Token", AppToken}}, "{}",
                    "application/json");
    if (!result || result->status != 200) return {};
    // With exceptions turned off, a malformed body yields a discarded value, which the is_object()
    // test rejects.
    const auto body = nlohmann::json::parse(result->body, nullptr, false);
    if (!body.is_object()) return {};
    return {body.value("userId", ""), body.value("deviceSecret", "")};
}

int BackendProcess::Admin(std::initializer_list<std::string> i_args) const
{
    return RunAdmin(i_args, nullptr);
}

std::string BackendProcess::AdminOutput(std::initializer_list<std::string> i_args) const
{
    std::string output;
    RunAdmin(i_args, &output);
    return output;
}

// Uses the running server's config file and therefore its database. The result is the exit status,
// or -1 when the process could not be started or was ended by a signal.
int BackendProcess::RunAdmin(std::initializer_list<std::string> i_args, std::string* o_output) const
{
    std::vector<std::string> args{std::string(REELVAULT_BINARY_DIR) + "/reelvault-server", "admin",
                                  "--config", configFile.string()};
    args.insert(args.end(), i_args);
    int out = -1;
    const int child = Spawn(args, &out);
    if (child < 0) return -1;
    char buffer[512];
    // The pipe is drained even when nobody wants the output: a child blocked on a full pipe would
    // never exit, and waitpid() below would wait forever.
    for (ssize_t got; (got = read(out, buffer, sizeof buffer)) > 0;)
        if (o_output) o_output->append(buffer, static_cast<size_t>(got));
    close(out);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool BackendProcess::ReportPlaytime(const std::string& i_userId, const std::string& i_reportId,
                                    int i_vouchers) const
{
    // Serialized once, because the signature must cover the very bytes that are posted.
    const std::string body = nlohmann::json{
        {"reportId", i_reportId},
        {"userId", i_userId},
        {"vouchers", i_vouchers},
        {"playSeconds", 60}}.dump();
    httplib::Client client = ClientOf(RootUrl());
    const auto result =
        client.Post("/partner/v1/offerwall/playtime", {{"X-Signature", HmacSha256Hex(kPartnerSecret, body)}},
                    body, "application/json");
    // Status 200 alone does not count; the answer must also say the vouchers were credited.
    return result && result->status == 200 && result->body.find("credited") != std::string::npos;
}

bool BackendProcess::ReportRewardedAd(const std::string& i_userId, const std::string& i_reportId) const
{
    const std::string body = nlohmann::json{
        {"reportId", i_reportId},
        {"userId", i_userId},
        {"placement", "DefaultRewardedVideo"},
        {"timestamp",
         1700000000}}.dump();
    httplib::Client client = ClientOf(RootUrl());
    const auto result =
        client.Post("/partner/v1/ads/rewarded", {{"X-Signature", HmacSha256Hex(AdNetworkSecret, body)}}, body,
                    "application/json");
    return result && result->status == 200 && result->body.find("recorded") != std::string::npos;
}

std::string BackendProcess::SubmitLogin(const std::string& i_loginUrl) const
{
    // The address must contain "/payout/", otherwise substr() throws. Scheme, host and port are
    // dropped, as the client already has them, and the rest is kept with its query.
    const std::string path = i_loginUrl.substr(i_loginUrl.find("/payout/"));
    httplib::Client client = ClientOf(RootUrl());
    const auto result = client.Post(path, {{"Accept", "text/html"}},
                                    httplib::Params{{"email", "player@example.com"}, {"password", "pw"}});
    // The client does not follow redirects by default, so the 303 itself is seen here and its
    // target is returned to the caller.
    if (!result || result->status != 303) return "not redirected";
    return result->get_header_value("Location");
}

} // namespace Testing
