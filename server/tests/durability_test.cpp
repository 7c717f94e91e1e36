// Load, crash and lost-answer tests against the real binary (and a real proxy): the ledger must stay
// sound and every acknowledged move must stay applied, applied once.
#include "server_fixture.h"

#include "storage/open_storage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

// Puts the server binary under load as a separate process, then compares what its clients were
// told with what the database holds. Client threads send transfers and credits, repeat them until
// answered, and record the ones answered 200 in one shared record. The tests stop and join those
// threads before they read the record, then open the storage themselves to check balances, journal
// and invariants. A run without crashes must match the record exactly, while a run with kills must
// hold each acknowledged move once. The last test covers startup refusal and admin commands beside
// a running server.
std::filesystem::path WriteConfig(const TempFolder& i_folder, int i_port, const std::string& i_extra = "")
{
    auto path = i_folder.Path() / "server.toml";
    std::ofstream(path) << ConfigText(i_folder.Path() / "db.sqlite", i_port) << i_extra;
    return path;
}

// What one client was told was done: the acknowledged transfers (by their reason text) and credits.
struct Acknowledged
{
    // Guards the sets and maps, which all client threads write. The retry counter is atomic and
    // needs no lock.
    std::mutex mutex;
    std::set<std::string> transferReasons;
    std::set<std::string> reportIds;
    // Summed per user id and not per client, because several clients act for the same player.
    std::map<std::string, int64_t> credited;
    std::map<std::string, int64_t> transferred;
    std::atomic<int> retried = 0; // actions sent more than once before they were answered
};

// Sends one action until the server answers it below 500, as the game retries: the same body and the same
// key each time, also across a kill and restart of the server. The status, or none when it gave up.
std::optional<int> SendUntilAnswered(httplib::Client& i_client, const char* i_path,
                                     const httplib::Headers& i_headers, const std::string& i_body,
                                     std::atomic<int>& o_retried)
{
    // The pauses alone give a restarting server about two seconds (400 times 5 ms) to come back
    // before the action is given up.
    for (int attempt = 0; attempt < 400; ++attempt) {
        // Counts actions, not attempts: one that needs five sends adds 1.
        if (attempt == 1) ++o_retried;
        auto result = i_client.Post(i_path, i_headers, i_body, "application/json");
        // A 4xx is a final answer too, for example a transfer larger than the vault. No result or
        // a 5xx leaves the outcome unknown, so the same action is sent again.
        if (result && result->status < 500) return result->status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

// One client's loop: transfer, credit (through the partner endpoint) and read, until i_stop.
void ClientLoop(int i_client, std::atomic<int>& i_port, const std::vector<Player>& i_players,
                std::atomic<bool>& i_stop, Acknowledged& o_acknowledged)
{
    // A fixed seed per client (1 for client 0, 7920 for client 1) repeats the same choices in each
    // run, although the timing still varies.
    std::mt19937 random(static_cast<unsigned>(i_client) * 7919u + 1u);
    // With 8 players, clients 0, 8, 16 and 24 all act for player 0.
    const Player& player = i_players[static_cast<std::size_t>(i_client) % i_players.size()];
    int port = 0;
    std::unique_ptr<httplib::Client> client;
    // The stop flag is read only between rounds, so an action under way is still answered and
    // recorded before the thread ends.
    for (int n = 0; !i_stop; ++n) {
        if (port != i_port.load() || !client) {
            port = i_port.load();
            client = std::make_unique<httplib::Client>("127.0.0.1", port);
            client->set_keep_alive(true);
            // Short timeouts, in seconds, keep a client from hanging on a server that was killed
            // in the middle of a request.
            client->set_connection_timeout(1);
            client->set_read_timeout(5);
        }
        // Client 3 in round 12 writes "c3-12". The tag is unique within a run, so one journal
        // entry can be traced back to one action.
        std::string tag = "c" + std::to_string(i_client) + "-" + std::to_string(n);
        int op = static_cast<int>(random() % 3);
        if (op == 0) {
            int64_t amount = 1 + static_cast<int64_t>(random() % 40);
            auto body =
                nlohmann::json{{"reason", tag}, {"value", {{"amount", amount}, {"currency", "coins"}}}}
                    .dump();
            // The headers are built once, before the retry loop, so every attempt carries the same
            // request key.
            auto status = SendUntilAnswered(*client, "/wallet/v1/vault/transfer", KeyedHeaders(player), body,
                                            o_acknowledged.retried);
            // An empty status never equals 200, so an action that was given up is not recorded,
            // and neither is a refused one.
            if (status == 200) {
                std::lock_guard lock(o_acknowledged.mutex);
                o_acknowledged.transferReasons.insert(tag);
                o_acknowledged.transferred[player.userId] += amount;
            }
        } else if (op == 1) {
            int64_t vouchers = 1 + static_cast<int64_t>(random() % 50);
            // No request key is sent here. The report id stays the same across retries and
            // identifies the credit.
            nlohmann::json report{
                {"reportId", tag}, {"userId", player.userId}, {"vouchers", vouchers}, {"playSeconds", 60}};
            // Serialized once, because the signature must cover exactly the bytes that are sent.
            auto body = report.dump();
            auto status =
                SendUntilAnswered(*client, "/partner/v1/offerwall/playtime",
                                  {{"X-Signature", SignedReport(body)}}, body, o_acknowledged.retried);
            if (status == 200) {
                std::lock_guard lock(o_acknowledged.mutex);
                o_acknowledged.reportIds.insert(tag);
                o_acknowledged.credited[player.userId] += vouchers;
            }
        } else {
            // Reads only add to the load, so their answers are not checked.
            client->Get(random() % 2 ? "/wallet/v1/vault/balance" : "/wallet/v1/wallet/balance",
                        PlayerHeaders(player));
        }
        // Keeps the loop from spinning on failed reads while the server is down.
        if (!client->is_socket_open()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<Player> InstallPlayers(int i_port, int i_count)
{
    httplib::Client client("127.0.0.1", i_port);
    std::vector<Player> players;
    for (int i = 0; i < i_count; ++i)
        players.push_back(Install(client));
    return players;
}

// Sums of the journal's legs on each account of the player, next to its balances.
void ExpectBalancesEqualJournal(Storage& i_storage, const Player& i_player)
{
    auto balances = i_storage.GetBalances(i_player.userId);
    // The limit must exceed the player's number of entries, since a cut-off journal would give
    // sums that differ from the balances.
    auto journal = i_storage.Journal(i_player.userId, std::nullopt, 1'000'000);
    ASSERT_TRUE(balances && journal);
    // A transfer of 30 adds -30 to the vault sum and +30 to the wallet sum. Legs on system
    // accounts have another owner and are skipped. A player owns only these two kinds, so whatever
    // is not vault is wallet.
    int64_t vault = 0, wallet = 0;
    for (const auto& entry : *journal)
        for (const auto& leg : entry.legs)
            if (leg.account.owner == i_player.userId)
                (leg.account.kind == AccountKind::Vault ? vault : wallet) += leg.amount;
    EXPECT_EQ(balances->vault, vault);
    EXPECT_EQ(balances->wallet, wallet);
}

void ExpectSound(Storage& i_storage)
{
    auto report = i_storage.CheckInvariants();
    ASSERT_TRUE(report) << report.Error().message;
    // The message is built only when the check fails, so there is a first problem to show.
    EXPECT_TRUE(report->Ok()) << report->problems.front();
}

} // namespace

TEST(Durability, ThirtyTwoClientsForTwentySecondsKeepTheLedgerExact)
{
    TempFolder folder;
    ServerProcess process;
    // The config asks for port 0, and Start returns the port in use, or 0 when the server did not
    // come up.
    std::atomic<int> port = process.Start(WriteConfig(folder, 0));
    ASSERT_NE(port.load(), 0) << process.Output();
    auto players = InstallPlayers(port, 8); // four clients per player, so they contend for accounts

    Acknowledged acknowledged;
    std::atomic<bool> stop = false;
    std::vector<std::thread> clients;
    for (int i = 0; i < 32; ++i)
        clients.emplace_back([&, i] { ClientLoop(i, port, players, stop, acknowledged); });
    // The PostgreSQL run repeats what the SQLite run shows at length; a shorter load keeps CI short.
    std::this_thread::sleep_for(std::chrono::seconds(UsingPostgres() ? 5 : 20));
    stop = true;
    // Clients are joined while the server still runs, so their last actions get an answer.
    // Stopping it first would leave moves whose outcome nobody was told.
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(process.Stop(), 0) << process.Output();

    auto storage = OpenStorage(TestConfig(folder.Path() / "db.sqlite").storage);
    ASSERT_TRUE(storage);
    ExpectSound(**storage);
    // A lower bound on the work done, so that a run in which hardly anything succeeded cannot
    // pass.
    EXPECT_GT(acknowledged.transferReasons.size(), 100u);
    for (const auto& player : players) {
        ExpectBalancesEqualJournal(**storage, player);
        // No crash here, so every move was acknowledged: the balances are exactly what the clients were told.
        auto balances = (*storage)->GetBalances(player.userId);
        // A player credited 300 who transferred 120 must hold 120 in the wallet and 180 in the
        // vault. A player missing from a map counts as zero.
        EXPECT_EQ(balances->wallet, acknowledged.transferred[player.userId]);
        EXPECT_EQ(balances->vault,
                  acknowledged.credited[player.userId] - acknowledged.transferred[player.userId]);
    }
}

TEST(Durability, KilledTwentyTimesUnderLoadLosesNoAcknowledgedMove)
{
    TempFolder folder;
    ServerProcess process;
    int firstPort = process.Start(WriteConfig(folder, 0));
    ASSERT_NE(firstPort, 0) << process.Output();
    auto config = WriteConfig(folder, firstPort); // restarts keep the port the clients know
    std::atomic<int> port = firstPort;
    auto players = InstallPlayers(port, 4);
    // One storage handle stays open across all the kills and reads the same database as the server
    // processes.
    auto checker = OpenStorage(TestConfig(folder.Path() / "db.sqlite").storage);
    ASSERT_TRUE(checker);

    Acknowledged acknowledged;
    std::atomic<bool> stop = false;
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i)
        clients.emplace_back([&, i] { ClientLoop(i, port, players, stop, acknowledged); });

    std::mt19937 random(20240501u);
    for (int kill = 0; kill < 20; ++kill) {
        // Waits 50 to 299 ms, so the kills land at different points of the clients' actions.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 250));
        process.Kill();
        ASSERT_NE(process.Start(config), 0) << "restart " << kill << ": " << process.Output();
        // Runs while the clients are already sending again, so the invariants must hold under load
        // and not just at rest.
        ExpectSound(**checker);
    }
    stop = true;
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(process.Stop(), 0);

    // Multisets keep duplicates, so a move applied twice shows as a count of 2, which a set would
    // hide.
    std::multiset<std::string> transfers, reports;
    for (const auto& player : players) {
        ExpectBalancesEqualJournal(**checker, player);
        auto journal = (*checker)->Journal(player.userId, std::nullopt, 1'000'000);
        ASSERT_TRUE(journal);
        for (const auto& entry : *journal) {
            // Parsing without exceptions turns bad JSON into a discarded value, so the failure can
            // name the entry.
            auto detail = nlohmann::json::parse(entry.detail, nullptr, false);
            ASSERT_FALSE(detail.is_discarded())
                << "entry " << entry.id << " " << entry.reason << ": " << entry.detail;
            // The entry's own reason gives the kind of move, while the reason inside the detail is
            // the client's tag.
            if (entry.reason == "transfer") transfers.insert(detail["reason"].get<std::string>());
            if (entry.reason == "offerwall") reports.insert(detail["reportId"].get<std::string>());
        }
    }
    EXPECT_GT(acknowledged.transferReasons.size() + acknowledged.reportIds.size(), 50u);
    // Without a single retry the kills would have interrupted nothing, and the checks below would
    // prove little.
    EXPECT_GT(acknowledged.retried.load(), 0) << "no action was cut off by a kill and sent again";
    // Checked in this direction only: the journal may also hold a move whose answer never reached
    // its client. For the same reason the balances are not compared with the clients' totals here.
    for (const auto& reason : acknowledged.transferReasons)
        EXPECT_TRUE(transfers.count(reason)) << "acknowledged transfer " << reason << " was lost";
    for (const auto& reportId : acknowledged.reportIds)
        EXPECT_TRUE(reports.count(reportId)) << "acknowledged credit " << reportId << " was lost";
    // Retries sent across the kills carried their first key: no action moved twice.
    for (const auto& reason : transfers)
        EXPECT_EQ(transfers.count(reason), 1u) << "transfer " << reason << " applied twice";
    for (const auto& reportId : reports)
        EXPECT_EQ(reports.count(reportId), 1u) << "report " << reportId << " credited twice";
}

TEST(Durability, BinaryRefusesAConfigWithoutKeysAndRunsAdminCommands)
{
    TempFolder folder;
    auto bare = folder.Path() / "bare.toml";
    std::ofstream(bare) << "[storage]\npath = \"db.sqlite\"\n[listen]\nplain_http = true\n";
    ServerProcess refused;
    // Start gives 0 because the server never comes up, and the exit code and the output then tell
    // why.
    EXPECT_EQ(refused.Start(bare), 0);
    EXPECT_EQ(refused.Wait(), 1);
    EXPECT_NE(refused.Output().find("missing setting auth.api_key"), std::string::npos) << refused.Output();

    auto config = WriteConfig(folder, 0);
    ServerProcess server;
    int port = server.Start(config);
    ASSERT_NE(port, 0) << server.Output();
    Player player = InstallPlayers(port, 1).front();
    // Runs the binary a second time as a separate process on the same config while the server is
    // up, and returns its exit code.
    auto admin = [&](const std::string& i_arguments) {
        std::string command =
            ServerBinary().string() + " admin --config " + config.string() + " " + i_arguments;
        return WEXITSTATUS(std::system((command + " > " + (folder.Path() / "out.txt").string()).c_str()));
    };
    EXPECT_EQ(admin("credit " + player.userId + " 500 --note goodwill"), 0);
    EXPECT_EQ(admin("bar " + player.userId), 0);
    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(client.Get("/user/v1/time", PlayerHeaders(player))->status, 403);
    // Barring does not hide the balance: the time call is refused, yet the credited 500 can still
    // be read.
    EXPECT_EQ(Json(client.Get("/wallet/v1/vault/balance", PlayerHeaders(player)))["amount"], 500);
    EXPECT_EQ(admin("unbar " + player.userId), 0);
    // The running server follows the change without a restart.
    EXPECT_EQ(client.Get("/user/v1/time", PlayerHeaders(player))->status, 200);
    EXPECT_EQ(admin("check"), 0);
    EXPECT_EQ(admin("show nobody"), 1);
    EXPECT_EQ(server.Stop(), 0);
}
