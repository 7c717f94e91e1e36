/*
 * Runs one server process for a simulation and writes the settings that let the game reach it.
 * Start makes a certificate, draws fresh secrets, writes the server's configuration, launches the
 * binary and learns its port from the log; only then can the game's settings be written, since
 * they need that port and the same secrets. Stop ends the process, and the destructor calls it
 * too. Admin runs the same binary on the same configuration, so it needs the paths that Start has
 * stored.
 */
#include "sim_backend.h"

#include "child_process.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// Hex digits from the system's random source: the run's keys, tokens and secrets, never built in.
std::string RandomHex(std::size_t i_digits)
{
    std::random_device random;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    while (text.size() < i_digits) {
        // One 32-bit draw gives up to eight digits, lowest four bits first: 0x1234abcd becomes
        // "dcba4321".
        const unsigned int bits = random();
        for (int i = 0; i < 8 && text.size() < i_digits; ++i)
            text += kDigits[(bits >> (4 * i)) & 15];
    }
    return text;
}

std::string Guid()
{
    // The digits at index 12 and 16 of the draw are dropped for the fixed 4 and a, the version and
    // variant marks of a random UUID.
    const std::string hex = RandomHex(32);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-4" + hex.substr(13, 3) + "-a" + hex.substr(17, 3) +
           "-" + hex.substr(20, 12);
}

// A TOML basic string: the values are the sim's own (paths, hex), but a path may hold a quote.
std::string Quoted(const std::string& i_text)
{
    std::string out = "\"";
    for (const char c : i_text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool WritePrivate(const std::filesystem::path& i_file, const std::string& i_text)
{
    // Made owner-only from the start: the file holds the run's secrets, so it is never readable by others.
    const int fd = open(i_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The mode given to open counts only for a file it creates; this narrows one that was already
    // there, before a byte is written.
    bool written = fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; written && done < i_text.size();) {
        const ssize_t wrote = write(fd, i_text.data() + done, i_text.size() - done);
        written = wrote > 0;
        if (written) done += static_cast<std::size_t>(wrote);
    }
    // close comes first in the test so that the descriptor is released after a failed write too.
    return close(fd) == 0 && written;
}

} // namespace

SimBackend::~SimBackend()
{
    Stop();
}

std::string SimBackend::Start(const Setup& i_setup)
{
    binary = i_setup.serverBinary;
    const std::filesystem::path cert = i_setup.folder / "server.crt";
    const std::filesystem::path key = i_setup.folder / "server.key";
    std::string output;
    // The analytics host is a name under localhost: the certificate names it beside the address.
    if (ChildProcess::Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                           "ec_paramgen_curve:prime256v1", "-nodes", "-days", "30", "-subj", "/CN=localhost",
                           "-addext", "subjectAltName=DNS:localhost,DNS:*.analytics.localhost,IP:127.0.0.1",
                           "-keyout", key.string(), "-out", cert.string()},
                          &output) != 0)
        return "openssl could not make the run's certificate: " + output;

    // Each of these goes into the server's file and the game's file below, and has to be the same
    // in both.
    const std::string apiKey = Guid(), appToken = RandomHex(64), partnerSecret = RandomHex(48),
                      adSecret = RandomHex(48), analyticsAppId = Guid(), analyticsKey = RandomHex(48);
    const SimEconomy& e = i_setup.economy;
    std::string storage = "[storage]\n";
    if (i_setup.postgres.empty())
        storage += "kind = \"sqlite\"\npath = " + Quoted((i_setup.folder / "ledger.sqlite").string()) + "\n";
    else
        storage += "kind = \"postgresql\"\nurl = " + Quoted(i_setup.postgres) + "\nconnections = 16\n";
    serverConfig = i_setup.folder / "server.toml";
    // Port 0 asks the system for a free one, so runs side by side do not collide. Paths go through
    // Quoted; the drawn values hold only hex digits and dashes and need no escaping.
    const std::string server =
        "[listen]\naddress = \"127.0.0.1\"\nport = 0\nthreads = 16\ntls_cert = " + Quoted(cert.string()) +
        "\ntls_key = " + Quoted(key.string()) + "\n" + storage + "[auth]\napi_key = \"" + apiKey +
        "\"\napp_token = \"" + appToken + "\"\npartner_secret = \"" + partnerSecret +
        "\"\nad_network_secret = \"" + adSecret +
        "\"\n[rewards]\ncurrency = \"coins\"\nimpression_vouchers = " + std::to_string(e.impressionVouchers) +
        "\nwelcome_bonus_vouchers = " + std::to_string(e.welcomeBonusVouchers) +
        "\nimpression_daily_cap = " + std::to_string(e.impressionDailyCap) +
        "\nofferwall_report_max_vouchers = " + std::to_string(e.offerwallReportMaxVouchers) +
        "\n[players]\ncountry_iso = \"US\"\nprofile_max_bytes = 262144\n[payouts]\nprovider_name = "
        "\"PayPal\"\n"
        "currency = \"USD\"\nexchange_rate = " +
        std::to_string(e.exchangeRate) + "\nmin_vouchers = " + std::to_string(e.minPayoutVouchers) +
        "\ntier_vouchers = [" + std::to_string(e.minPayoutVouchers * 2) + ", " +
        std::to_string(e.minPayoutVouchers * 4) + "]\nlogin_ttl_seconds = 600\n[analytics]\napp_id = \"" +
        analyticsAppId + "\"\napi_key = \"" + analyticsKey + "\"\n";
    if (!WritePrivate(serverConfig, server)) return "cannot write " + serverConfig.string();

    // Its log goes to a file: a pipe nobody reads would stall it once full.
    const std::filesystem::path log = i_setup.folder / "server.log";
    pid = ChildProcess::Start({binary.string(), "--config", serverConfig.string()}, log);
    if (pid < 0) return "cannot start " + binary.string();
    // The first line says where it listens; anything else is why it did not start.
    std::string start;
    // At most 3000 turns of 10 ms, so about 30 seconds, ending early once the log has a full line.
    for (int waited = 0; waited < 3000 && start.find('\n') == std::string::npos; ++waited) {
        usleep(10000);
        std::ifstream in(log);
        std::getline(in, start, '\0');
        if (start.find('\n') == std::string::npos && ChildProcess::Poll(pid) != -2) {
            // Forgotten here so that the Stop below does not signal a process that has already
            // ended.
            pid = -1;
            // The process may have written its reason between the read above and its end, so the
            // log is read once more.
            std::ifstream again(log);
            std::getline(again, start, '\0');
            break;
        }
    }
    // Finds the last colon of the first line: when that line ends in ":40123", the port is what
    // follows. Later lines are left out of the search.
    const std::size_t colon = start.rfind(':', start.find('\n'));
    if (start.rfind("reelvault-server listening on ", 0) != 0 || colon == std::string::npos) {
        // Needed for a wait that ran out while the process was still running.
        Stop();
        return "reelvault-server did not start: " + start;
    }
    listenPort = std::stoi(start.substr(colon + 1));
    const std::string portText = std::to_string(listenPort);

    gameSettingsFile = i_setup.folder / "reelvault.toml";
    // The server's certificate is self-signed, so the game is given it as its CA file. The url_id
    // turns the template's host into simulator1.analytics.localhost, which the certificate's
    // wildcard name covers.
    const std::string game =
        "[service]\nroot_url = \"https://127.0.0.1:" + portText + "\"\napi_key = \"" + apiKey +
        "\"\napp_token = \"" + appToken + "\"\nca_file = " + Quoted(cert.string()) +
        "\n[profile]\npass_phrase = \"" + RandomHex(64) +
        "\"\n[app]\npackage_identifier = \"com.reelvault.game\"\nversion = \"0.1.0\"\n"
        "[analytics]\nurl_template = \"https://{url_id}.analytics.localhost:" +
        portText + "/live/applications/{app_id}/events\"\nurl_id = \"simulator1\"\napp_id = \"" +
        analyticsAppId + "\"\napi_key = \"" + analyticsKey +
        "\"\n[ads]\napp_key = \"simads1\"\nnetwork_secret = \"" + adSecret +
        "\"\n[offerwall]\npartner_secret = \"" + partnerSecret + "\"\n";
    if (!WritePrivate(gameSettingsFile, game)) {
        Stop();
        return "cannot write " + gameSettingsFile.string();
    }
    return "";
}

void SimBackend::Stop()
{
    if (pid > 0) ChildProcess::Stop(pid);
    // Lets Stop be called twice, as when the destructor follows an explicit call.
    pid = -1;
}

int SimBackend::Admin(const std::vector<std::string>& i_args, std::string* o_output) const
{
    std::vector<std::string> args{binary.string(), "admin", "--config", serverConfig.string()};
    args.insert(args.end(), i_args.begin(), i_args.end());
    return ChildProcess::Run(args, o_output);
}
