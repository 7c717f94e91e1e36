// Balance reads and durable transfers per second, and their 99th-percentile latency, at 64 connections,
// and analytics events ingested per second in 400-event batches, on SQLite and on PostgreSQL side by side.
// Goals: 20,000 reads/s and 2,000 transfers/s. The server runs in this process on loopback over a fresh
// database; Debian's wrk drives it (./dev bench [seconds]). PostgreSQL is the server REELVAULT_TEST_POSTGRES
// names (a libpq string without dbname; ./dev bench starts a private one).
//
// Then "slow clients" (SQLite): 500 connections trickling a request head a byte every 2 s and 2,000 idle
// ones, spread over many 127.x.y.z source addresses so the default per-address cap admits them, while
// another client reads its balance; goal: p99 <= 50 ms. The crowd reconnects when the server's deadlines
// close it, as an attacker would.
#include "common/crypto.h"
#include "http/api_server.h"
#include "storage/open_storage.h"
#include "storage/pg_storage.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

using namespace ReelvaultServer;

namespace {

// Puts the same three loads on a server over each storage backend and prints the results as one
// table. For each backend, main makes a configuration and RunOn opens the storage, serves it from
// a second thread, installs and funds the players, writes one Lua script per load and has Measure
// run wrk on each in turn. The ledger is checked once the loads are over. Failures travel as
// problem texts: one for the backend turns its column into dashes, one for a single load is
// printed under the table beside its figures.
constexpr int Connections = 64;
// Fewer players than connections, so requests in flight at the same time share accounts.
constexpr int Players = 16;
constexpr int BatchEvents = 400;

// Returns what the command printed, or an empty string when it could not be started. The exit
// status is dropped, so callers judge by the text alone.
std::string Run(const std::string& i_command)
{
    std::string output;
    FILE* pipe = popen(i_command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    // A count of 0 means end of output or a read error, and ends the loop.
    while (auto got = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

enum class Load
{
    Read,
    Transfer,
    Events
};

// wrk's script: one request shape, the players' headers taken in turn, transfer reasons and event ids unique
// per request. An events answer that failed any event counts as an error.
std::string Script(const nlohmann::json& i_players, const ServerConfig& i_config, Load i_load)
{
    std::ostringstream lua;
    lua << "local players = {\n";
    for (const auto& player : i_players)
        lua << "  {id = \"" << player["userId"].get<std::string>() << "\", secret = \""
            << player["deviceSecret"].get<std::string>() << "\"},\n";
    lua << "}\nlocal counter = 0\nlocal tid = 0\nfailed = 0\nlocal threads = {}\n"
        << "function setup(thread) table.insert(threads, thread); thread:set(\"tid\", #threads) end\n"
        << "function init(args) tid = wrk.thread:get(\"tid\") or 0 end\n"
        << "function request()\n  counter = counter + 1\n  local p = players[(counter % #players) + 1]\n"
        << "  local headers = {[\"X-Api-Key\"] = \"" << i_config.auth.apiKey << "\", [\"X-App-Token\"] = \""
        << i_config.auth.appToken << "\", [\"X-User-Id\"] = p.id, [\"X-Device-Secret\"] = p.secret, "
        << "[\"Content-Type\"] = \"application/json\"}\n";
    switch (i_load) {
    case Load::Read:
        lua << "  return wrk.format(\"GET\", \"/wallet/v1/vault/balance\", headers)\n";
        break;
    case Load::Transfer:
        // Each transfer is its own action of the player: its own request key.
        lua << "  headers[\"Idempotency-Key\"] = string.format(\"bench-%04d-%012d\", tid, counter)\n"
            << "  local body = '{\"reason\":\"bench-' .. tid .. '-' .. counter .. "
               "'\",\"value\":{\"amount\":1,\"currency\":\"coins\"}}'\n"
            << "  return wrk.format(\"POST\", \"/wallet/v1/vault/transfer\", headers, body)\n";
        break;
    case Load::Events:
        // An event as the game's client writes it, about 250 bytes.
        lua << "  local events = {}\n  for i = 1, " << BatchEvents << " do\n"
            << "    events[i] = '{\"event_version\":\"1.0.0\",\"event_id\":\"bench-' .. tid .. '-' .. "
               "counter "
               ".. '-' .. i .. '\",\"event_type\":\"game_specific\",\"event_name\":\"slot.spin\",'\n"
            << "      .. "
               "'\"event_timestamp\":1700000000,\"app_version\":\"1.2.3\",\"event_data\":{\"user_id\":\"' "
               ".. p.id .. '\",\"session_id\":\"bench\",\"spin\":' .. i .. '}}'\n  end\n"
            << "  local body = '{\"events\":[' .. table.concat(events, ',') .. ']}'\n"
            << "  return wrk.format(\"POST\", \"/live/applications/" << i_config.analytics.appId
            << "/events\", {[\"Authorization\"] = \"" << i_config.analytics.apiKey
            << "\", [\"Content-Type\"] = \"application/json\"}, body)\n";
        break;
    }
    lua << "end\n";
    if (i_load == Load::Events)
        lua << "function response(status, headers, body)\n"
            << "  if status == 200 and not body:find('\"FailedTotalCount\":0', 1, true) then failed = failed "
               "+ 1 "
               "end\nend\n"
            << "function done(summary, latency, requests)\n  local failed = 0\n"
            << "  for _, thread in ipairs(threads) do failed = failed + thread:get(\"failed\") end\n";
    else
        lua << "function done(summary, latency, requests)\n  local failed = 0\n";
    lua << "  io.write(string.format(\"RESULT %d %d %d %.1f\\n\", summary.requests, summary.errors.status + "
           "failed, summary.errors.connect + summary.errors.read + summary.errors.write + "
           "summary.errors.timeout, "
           "latency:percentile(99)))\nend\n";
    return lua.str();
}

struct Figure
{
    // Requests per second; for the events load that means batches, which Cell scales to events.
    double perSecond = 0;
    double p99Ms = 0;
    std::string problem; // non-2xx answers, socket errors or no result at all
};

Figure Measure(const std::filesystem::path& i_script, int i_port, int i_seconds)
{
    // The connection count is wrk's total, so its 4 threads hold 16 each. Error output is merged
    // in, so that wrk's own message ends up in the problem text when there is no result line.
    auto output = Run("wrk -t4 -c" + std::to_string(Connections) + " -d" + std::to_string(i_seconds) +
                      "s -s " + i_script.string() + " http://127.0.0.1:" + std::to_string(i_port) + "/ 2>&1");
    std::smatch match;
    std::regex result(R"(RESULT (\d+) (\d+) (\d+) ([\d.]+))");
    if (!std::regex_search(output, match, result)) return {0, 0, "wrk gave no result: " + output};
    // 100,000 requests in 5 seconds give 20,000 per second, and 3,200 microseconds become 3.2 ms.
    // The divisor is the requested duration, which must not be 0; main keeps it at 1 or more.
    Figure figure{std::stod(match[1]) / i_seconds, std::stod(match[4]) / 1000.0, ""};
    // The rate and latency are kept even then, so the table shows them and the problem is printed
    // as well.
    if (match[2] != "0" || match[3] != "0")
        figure.problem = match[2].str() + " refused answers, " + match[3].str() + " socket errors";
    return figure;
}

struct Figures
{
    Figure reads;
    Figure transfers;
    Figure batches;
    std::string ledger;
    // When this is set, the other members hold no usable result and Cell prints a dash.
    std::string problem; // the backend did not run at all
};

ServerConfig BenchConfig()
{
    ServerConfig config;
    config.listen.port = 0;
    config.listen.plainHttp = true;
    // The front's threads, caps and deadlines stay at their defaults: 64 connections from one address are
    // well under the per-address cap, and connections no longer hold a handler thread each.
    config.auth = {*RandomHex(16), *RandomHex(32), *RandomHex(16), *RandomHex(16)};
    config.rewards = {"coins", 100, 1000, 0, 1000000};
    config.players = {"US", 65536};
    config.analytics = {*RandomHex(16), *RandomHex(32)};
    return config;
}

Figures RunOn(const ServerConfig& i_config, const std::filesystem::path& i_folder, int i_seconds)
{
    Figures figures;
    // Storage is declared before the server that uses it, so it is destroyed after it. The early
    // returns here and after Bind come before the thread exists and need no clean-up.
    auto storage = OpenStorage(i_config.storage);
    if (!storage) return {{}, {}, {}, "", storage.Error().message};
    ApiServer server(i_config, **storage);
    auto port = server.Bind();
    if (!port) return {{}, {}, {}, "", port.Error().message};
    // From here on, every way out has to pass Stop and join, because destroying a thread that is
    // still joinable ends the process. That is why a refused install sets the problem and breaks
    // instead of returning.
    std::thread serving([&] { server.Run(); });
    // Holds back the first install request until the server reports that it is running.
    while (!server.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    httplib::Client client("127.0.0.1", *port);
    auto players = nlohmann::json::array();
    for (int i = 0; i < Players; ++i) {
        auto installed =
            client.Post("/attribution/v1/install",
                        {{"X-Api-Key", i_config.auth.apiKey}, {"X-App-Token", i_config.auth.appToken}}, "{}",
                        "application/json");
        if (!installed || installed->status != 200) {
            figures.problem = "install refused";
            break;
        }
        auto player = nlohmann::json::parse(installed->body);
        // Funds the player directly in storage, not over HTTP. The two legs cancel out: what the
        // issuance account loses, the vault gains. At 1 coin per transfer, two billion is far more
        // than a run can move.
        MoveRequest fill;
        fill.userId = player["userId"];
        fill.reason = "admin-credit";
        fill.legs = {{{"", AccountKind::Issuance}, -2'000'000'000},
                     {{fill.userId, AccountKind::Vault}, 2'000'000'000}};
        fill.now = SystemUnixSeconds();
        (*storage)->Move(fill);
        players.push_back(player);
    }
    if (figures.problem.empty()) {
        // Each stream is a temporary that closes at the end of its statement, so the scripts are
        // complete on disk before wrk reads them.
        std::ofstream(i_folder / "read.lua") << Script(players, i_config, Load::Read);
        std::ofstream(i_folder / "transfer.lua") << Script(players, i_config, Load::Transfer);
        std::ofstream(i_folder / "events.lua") << Script(players, i_config, Load::Events);
        // The loads run one after another, so each has the server to itself, but the later ones
        // work on a database the earlier ones have filled.
        figures.reads = Measure(i_folder / "read.lua", *port, i_seconds);
        figures.transfers = Measure(i_folder / "transfer.lua", *port, i_seconds);
        figures.batches = Measure(i_folder / "events.lua", *port, i_seconds);
        // Runs when no load is left. A check that could not be made is reported like a failed one,
        // with 0 entries.
        auto report = (*storage)->CheckInvariants();
        figures.ledger = std::string(report && report->Ok() ? "ok" : "BROKEN") + ", " +
                         std::to_string(report ? report->entries : 0) + " entries";
    }
    // Stop lets Run return in the other thread; the join then makes sure nothing uses the server
    // or storage when they are destroyed.
    server.Stop();
    serving.join();
    return figures;
}

// The scale applies to rates only: 50 batches per second times 400 shows as 20000. Latency stays
// that of a whole batch.
std::string Cell(const Figures& i_figures, const Figure& i_figure, bool i_rate, double i_scale = 1)
{
    if (!i_figures.problem.empty()) return "-";
    char text[32];
    if (i_rate)
        std::snprintf(text, sizeof text, "%.0f", i_figure.perSecond * i_scale);
    else
        std::snprintf(text, sizeof text, "%.2f", i_figure.p99Ms);
    return text;
}

// --- slow clients -------------------------------------------------------------------------------------

constexpr int TricklingConnections = 500;
constexpr int IdleConnections = 2000;
constexpr int PerSourceAddress = 25; // well under the default cap of 256 per address

using Steady = std::chrono::steady_clock;

// A connection from i_source (any of 127.0.0.0/8 reaches lo) to the server; -1 when refused.
int ConnectFrom(const std::string& i_source, int i_port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, i_source.c_str(), &from.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    to.sin_port = htons(static_cast<uint16_t>(i_port));
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// Connections that never finish a request: some send the start of a head and then a byte every 2 s, the
// rest send nothing. One thread keeps them open, reconnecting those the server closes.
class Crowd
{
public:
    Crowd(int i_port, int i_trickling, int i_idle) : port(i_port), epoll(epoll_create1(EPOLL_CLOEXEC))
    {
        for (int i = 0; i < i_trickling + i_idle; ++i) {
            bool trickles = i < i_trickling;
            int host = i / PerSourceAddress;
            members.push_back(
                {-1, trickles,
                 "127." + std::to_string(trickles ? 1 : 2) + "." + std::to_string(host / 250) + "." +
                     std::to_string(host % 250 + 1),
                 Steady::now() + std::chrono::milliseconds(2000 * i / std::max(1, i_trickling))});
            Open(members.back(), static_cast<int>(members.size() - 1));
        }
        thread = std::thread([this] { Run(); });
    }
    ~Crowd()
    {
        stop = true;
        thread.join();
        for (auto& member : members)
            if (member.fd >= 0) close(member.fd);
        close(epoll);
    }
    int OpenCount() const
    {
        return static_cast<int>(
            std::count_if(members.begin(), members.end(), [](auto& m) { return m.fd >= 0; }));
    }
    int reopened = 0;
    int refused = 0;

private:
    struct Member
    {
        int fd;
        bool trickles;
        std::string source;
        Steady::time_point nextByte;
    };

    void Open(Member& io_member, int i_index)
    {
        io_member.fd = ConnectFrom(io_member.source, port);
        if (io_member.fd < 0) {
            ++refused;
            return;
        }
        if (io_member.trickles) {
            const char* start = "GET /wallet/v1/wallet/balance HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
            send(io_member.fd, start, std::strlen(start), MSG_NOSIGNAL);
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u32 = static_cast<uint32_t>(i_index);
        epoll_ctl(epoll, EPOLL_CTL_ADD, io_member.fd, &event);
    }

    void Run()
    {
        epoll_event events[256];
        while (!stop) {
            int ready = epoll_wait(epoll, events, 256, 20);
            for (int i = 0; i < ready; ++i) {
                auto& member = members[events[i].data.u32];
                char sink[4096];
                if (member.fd >= 0 && recv(member.fd, sink, sizeof sink, MSG_DONTWAIT) > 0) continue;
                if (member.fd >= 0) close(member.fd); // also leaves the epoll set
                Open(member, static_cast<int>(events[i].data.u32));
                ++reopened;
            }
            auto now = Steady::now();
            for (auto& member : members) {
                if (member.fd < 0 || !member.trickles || member.nextByte > now) continue;
                send(member.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                member.nextByte = now + std::chrono::seconds(2);
            }
        }
    }

    const int port;
    const int epoll;
    std::vector<Member> members;
    std::atomic<bool> stop = false;
    std::thread thread;
};

struct Latency
{
    double p50 = 0, p99 = 0, max = 0;
    std::size_t reads = 0, failed = 0;
};

// Balance reads one after another for i_seconds: over one kept-alive connection, or a new one for each.
Latency MeasureReads(int i_port, const httplib::Headers& i_headers, double i_seconds, bool i_newConnections)
{
    std::vector<double> millis;
    Latency latency;
    auto kept = std::make_unique<httplib::Client>("127.0.0.1", i_port);
    auto until = Steady::now() + std::chrono::duration<double>(i_seconds);
    while (Steady::now() < until) {
        if (i_newConnections) kept = std::make_unique<httplib::Client>("127.0.0.1", i_port);
        kept->set_read_timeout(15);
        auto before = Steady::now();
        auto read = kept->Get("/wallet/v1/wallet/balance", i_headers);
        millis.push_back(std::chrono::duration<double, std::milli>(Steady::now() - before).count());
        latency.failed += read && read->status == 200 ? 0 : 1;
    }
    std::sort(millis.begin(), millis.end());
    latency.reads = millis.size();
    if (millis.empty()) return latency;
    auto at = [&](double i_share) {
        return millis[std::min(millis.size() - 1, std::size_t(i_share * millis.size()))];
    };
    latency.p50 = at(0.50);
    latency.p99 = at(0.99);
    latency.max = millis.back();
    return latency;
}

// Returns false when the server did not run.
bool SlowClients(ServerConfig i_config, const std::filesystem::path& i_folder, int i_seconds)
{
    i_config.storage.path = (i_folder / "slow.sqlite").string();
    auto storage = OpenStorage(i_config.storage);
    if (!storage) return false;
    ApiServer server(i_config, **storage);
    auto port = server.Bind();
    if (!port) return false;
    std::thread serving([&] { server.Run(); });
    while (!server.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    httplib::Client client("127.0.0.1", *port);
    auto installed =
        client.Post("/attribution/v1/install",
                    {{"X-Api-Key", i_config.auth.apiKey}, {"X-App-Token", i_config.auth.appToken}}, "{}",
                    "application/json");
    bool ran = installed && installed->status == 200;
    if (ran) {
        auto player = nlohmann::json::parse(installed->body);
        httplib::Headers headers = {{"X-Api-Key", i_config.auth.apiKey},
                                    {"X-App-Token", i_config.auth.appToken},
                                    {"X-User-Id", player["userId"].get<std::string>()},
                                    {"X-Device-Secret", player["deviceSecret"].get<std::string>()}};
        auto alone = MeasureReads(*port, headers, 1.0, false);
        auto started = Steady::now();
        Crowd crowd(*port, TricklingConnections, IdleConnections);
        double setUp = std::chrono::duration<double>(Steady::now() - started).count();
        auto kept = MeasureReads(*port, headers, i_seconds, false);
        auto fresh = MeasureReads(*port, headers, std::max(1.0, i_seconds / 2.0), true);
        int open = crowd.OpenCount();

        std::printf(
            "\nslow clients (SQLite): %d trickling (a byte every 2 s) + %d idle connections, %d per source\n"
            "address (127.1.x.y, 127.2.x.y), opened in %.2f s; caps and deadlines at their defaults\n",
            TricklingConnections, IdleConnections, PerSourceAddress, setUp);
        std::printf("%-44s %9s %9s %9s %9s\n", "balance reads, one after another", "p50 ms", "p99 ms",
                    "max ms", "reads");
        auto row = [](const char* i_name, const Latency& i_latency) {
            std::printf("%-44s %9.2f %9.2f %9.2f %9zu%s\n", i_name, i_latency.p50, i_latency.p99,
                        i_latency.max, i_latency.reads, i_latency.failed ? "  (some failed)" : "");
        };
        row("kept-alive connection, no crowd", alone);
        row("kept-alive connection, in the crowd", kept);
        row("new connection each, in the crowd", fresh);
        std::printf("crowd connections open at the end: %d of %d (reopened %d, refused %d)\n", open,
                    TricklingConnections + IdleConnections, crowd.reopened, crowd.refused);
    }
    server.Stop();
    serving.join();
    return ran;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (Run("command -v wrk").empty()) {
        std::cout << "server_bench: wrk is not installed (./dev setup installs it)\n";
        return 1;
    }
    auto folder = std::filesystem::temp_directory_path() / ("reelvault-server-bench-" + *RandomHex(6));
    std::filesystem::create_directories(folder);

    std::cout << "reelvault-server on loopback, " << Connections << " connections, " << seconds
              << " s each\n";
    auto sqliteConfig = BenchConfig();
    sqliteConfig.storage.path = (folder / "bench.sqlite").string();
    auto sqlite = RunOn(sqliteConfig, folder, seconds);

    Figures postgres;
    const char* server = std::getenv("REELVAULT_TEST_POSTGRES");
    if (!server || !*server) {
        postgres.problem = "REELVAULT_TEST_POSTGRES is not set (./dev bench starts a private PostgreSQL)";
    } else {
        auto pgConfig = BenchConfig();
        auto name = "rv_bench_" + *RandomHex(6);
        auto made = CreatePgDatabase(std::string(server) + " dbname=postgres", name);
        pgConfig.storage.kind = "postgresql";
        pgConfig.storage.url = std::string(server) + " dbname=" + name;
        pgConfig.storage.connections = Connections;
        postgres = made ? RunOn(pgConfig, folder, seconds) : Figures{{}, {}, {}, "", made.Error().message};
    }

    std::printf("%-36s %18s %18s\n", "", "SQLite", "PostgreSQL");
    std::printf("%-36s %18s %18s\n", "", "WAL, sync FULL", "fsync on");
    auto row = [&](const char* i_name, auto i_cell) {
        std::printf("%-36s %18s %18s\n", i_name, i_cell(sqlite).c_str(), i_cell(postgres).c_str());
    };
    row("vault balance reads/s", [](const Figures& f) { return Cell(f, f.reads, true); });
    row("vault balance read p99 ms", [](const Figures& f) { return Cell(f, f.reads, false); });
    row("durable transfers/s", [](const Figures& f) { return Cell(f, f.transfers, true); });
    row("durable transfer p99 ms", [](const Figures& f) { return Cell(f, f.transfers, false); });
    row("analytics events/s (400 per batch)",
        [](const Figures& f) { return Cell(f, f.batches, true, BatchEvents); });
    row("analytics batch p99 ms", [](const Figures& f) { return Cell(f, f.batches, false); });
    row("ledger after the run", [](const Figures& f) { return f.problem.empty() ? f.ledger : "-"; });
    for (auto [name, figures] : {std::pair{"SQLite", &sqlite}, std::pair{"PostgreSQL", &postgres}}) {
        if (!figures->problem.empty()) std::cout << name << ": not measured: " << figures->problem << "\n";
        for (auto [what, figure] :
             {std::pair{"reads", &figures->reads}, std::pair{"transfers", &figures->transfers},
              std::pair{"events", &figures->batches}})
            if (!figure->problem.empty()) std::cout << name << " " << what << ": " << figure->problem << "\n";
    }
    std::cout << std::flush;
    bool slow = SlowClients(BenchConfig(), folder, seconds);
    std::filesystem::remove_all(folder);
    if (!slow) std::cout << "slow clients: not measured, the server did not start\n";
    return sqlite.problem.empty() && slow ? 0 : 1;
}
