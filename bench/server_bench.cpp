// Balance reads and durable transfers per second, and their 99th-percentile latency, at 64 connections.
// Goals: 20,000 reads/s and 2,000 transfers/s. The server runs in this process on loopback over a fresh
// SQLite file; Debian's wrk drives it (./dev bench [seconds]).
#include "common/crypto.h"
#include "http/api_server.h"
#include "storage/sqlite_storage.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

using namespace ReelvaultServer;

namespace {

constexpr int Connections = 64;
constexpr int Players = 16;

std::string Run(const std::string& i_command)
{
    std::string output;
    FILE* pipe = popen(i_command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (auto got = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// wrk's script: one request shape, the players' headers taken in turn, transfer reasons unique per request.
std::string Script(const nlohmann::json& i_players, const ServerConfig& i_config, bool i_transfer)
{
    std::ostringstream lua;
    lua << "local players = {\n";
    for (const auto& player : i_players)
        lua << "  {id = \"" << player["userId"].get<std::string>() << "\", secret = \""
            << player["deviceSecret"].get<std::string>() << "\"},\n";
    lua << "}\nlocal counter = 0\nlocal tid = 0\nlocal threads = 0\n"
        << "function setup(thread) threads = threads + 1; thread:set(\"tid\", threads) end\n"
        << "function init(args) tid = wrk.thread:get(\"tid\") or 0 end\n"
        << "function request()\n  counter = counter + 1\n  local p = players[(counter % #players) + 1]\n"
        << "  local headers = {[\"X-Api-Key\"] = \"" << i_config.auth.apiKey << "\", [\"X-App-Token\"] = \""
        << i_config.auth.appToken << "\", [\"X-User-Id\"] = p.id, [\"X-Device-Secret\"] = p.secret, "
        << "[\"Content-Type\"] = \"application/json\"}\n";
    if (i_transfer)
        lua << "  local body = '{\"reason\":\"bench-' .. tid .. '-' .. counter .. "
               "'\",\"value\":{\"amount\":1,\"currency\":\"coins\"}}'\n"
            << "  return wrk.format(\"POST\", \"/wallet/v1/vault/transfer\", headers, body)\n";
    else
        lua << "  return wrk.format(\"GET\", \"/wallet/v1/vault/balance\", headers)\n";
    lua << "end\n"
        << "function done(summary, latency, requests)\n"
        << "  io.write(string.format(\"RESULT %d %d %d %.1f\\n\", summary.requests, summary.errors.status, "
           "summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout, "
           "latency:percentile(99)))\nend\n";
    return lua.str();
}

void Measure(const char* i_name, const std::filesystem::path& i_script, int i_port, int i_seconds)
{
    auto output = Run("wrk -t4 -c" + std::to_string(Connections) + " -d" + std::to_string(i_seconds) +
                      "s -s " + i_script.string() + " http://127.0.0.1:" + std::to_string(i_port) + "/ 2>&1");
    std::smatch match;
    std::regex result(R"(RESULT (\d+) (\d+) (\d+) ([\d.]+))");
    if (!std::regex_search(output, match, result)) {
        std::cout << i_name << ": wrk gave no result:\n" << output;
        return;
    }
    double requests = std::stod(match[1]);
    std::printf("%-22s %10.0f requests/s   p99 %7.2f ms   (%s non-2xx, %s socket errors, %d connections)\n",
                i_name, requests / i_seconds, std::stod(match[4]) / 1000.0, match[2].str().c_str(),
                match[3].str().c_str(), Connections);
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

    ServerConfig config;
    config.listen.port = 0;
    config.listen.plainHttp = true;
    config.listen.threads = Connections + 32;
    config.storage.path = (folder / "bench.sqlite").string();
    config.auth = {*RandomHex(16), *RandomHex(32), *RandomHex(16)};
    config.rewards = {"coins", 100, 1000, 0, 1000000};
    config.players = {"US", 65536};
    {
        auto storage = SqliteStorage::Open(config.storage.path, config.storage.busyTimeoutMs);
        if (!storage) {
            std::cout << storage.Error().message << "\n";
            return 1;
        }
        ApiServer server(config, **storage);
        auto port = server.Bind();
        if (!port) {
            std::cout << port.Error().message << "\n";
            return 1;
        }
        std::thread serving([&] { server.Run(); });
        while (!server.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        httplib::Client client("127.0.0.1", *port);
        auto players = nlohmann::json::array();
        for (int i = 0; i < Players; ++i) {
            auto installed =
                client.Post("/attribution/v1/install",
                            {{"X-Api-Key", config.auth.apiKey}, {"X-App-Token", config.auth.appToken}}, "{}",
                            "application/json");
            auto player = nlohmann::json::parse(installed->body);
            MoveRequest fill;
            fill.userId = player["userId"];
            fill.reason = "admin-credit";
            fill.legs = {{{"", AccountKind::Issuance}, -2'000'000'000},
                         {{fill.userId, AccountKind::Vault}, 2'000'000'000}};
            fill.now = SystemUnixSeconds();
            (*storage)->Move(fill);
            players.push_back(player);
        }
        std::ofstream(folder / "read.lua") << Script(players, config, false);
        std::ofstream(folder / "transfer.lua") << Script(players, config, true);

        std::cout << "reelvault-server on loopback, SQLite (WAL, synchronous=FULL), " << seconds
                  << " s each\n";
        Measure("vault balance read", folder / "read.lua", *port, seconds);
        Measure("durable transfer", folder / "transfer.lua", *port, seconds);

        auto report = (*storage)->CheckInvariants();
        std::cout << "ledger after the run: " << (report && report->Ok() ? "ok" : "BROKEN") << ", "
                  << (report ? report->entries : 0) << " journal entries\n";
        server.Stop();
        serving.join();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
