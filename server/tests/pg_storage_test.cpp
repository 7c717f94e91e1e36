// PostgreSQL's own behaviour: transactions that lose a serialization race run again, so concurrent moves
// on the same rows (every credit touches the issuance account) all land exactly once.
#include "server_fixture.h"

#include "storage/pg_storage.h"

#include <gtest/gtest.h>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

// Sixteen threads make 20 moves each for one player, 320 in all, and the totals are then compared
// with what the threads counted themselves.
TEST(PgStorage, ConcurrentMovesOnTheSameRowsAreRetriedAndAllApplyOnce)
{
    auto server = PostgresServer();
    if (!server)
        GTEST_SKIP() << "REELVAULT_TEST_POSTGRES is not set (./dev test starts a private PostgreSQL)";
    TempFolder folder;
    // Keeps only the random number at the end of the folder's name, so each run gets a database of
    // its own. It relies on the prefix TempFolder uses.
    auto name = "rv_contention_" +
                folder.Path().filename().string().substr(std::string("reelvault-server-test-").size());
    // Connects to the standard postgres database, because the new one does not exist yet.
    ASSERT_TRUE(CreatePgDatabase(*server + " dbname=postgres", name));
    auto opened = PgStorage::Open(*server + " dbname=" + name, 16);
    ASSERT_TRUE(opened) << opened.Error().message;
    auto& storage = **opened;
    ASSERT_TRUE(storage.CreatePlayer({"p", "hash", false, "DE", 1, ""}));

    constexpr int Threads = 16, MovesEach = 20;
    std::atomic<int> credits = 0, transfers = 0, failed = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < MovesEach; ++i) {
                MoveRequest move;
                move.userId = "p";
                move.reason = "test";
                // Alternates by thread and step: thread 0 starts with a credit, thread 1 with a
                // transfer. Each thread makes 10 credits, 160 in all.
                bool credit = (t + i) % 2 == 0;
                // The legs of each move add up to zero: -10 and 10, or -1 and 1.
                move.legs = credit ? std::vector<Leg>{{{"", AccountKind::Issuance}, -10},
                                                      {{"p", AccountKind::Vault}, 10}}
                                   : std::vector<Leg>{{{"p", AccountKind::Vault}, -1},
                                                      {{"p", AccountKind::Wallet}, 1}};
                move.now = 100;
                auto outcome = storage.Move(move);
                if (!outcome) {
                    ++failed;
                    ADD_FAILURE() << outcome.Error().message;
                } else if (outcome->status == MoveStatus::Applied)
                    ++(credit ? credits : transfers);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failed.load(), 0);
    auto report = storage.CheckInvariants();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->Ok()) << report->problems.front();
    auto balances = storage.GetBalances("p");
    EXPECT_EQ(credits.load(), Threads * MovesEach / 2) << "no credit is refused, however hot the row";
    // 160 credits of 10 make 1600. A transfer only shifts 1 from vault to wallet and leaves the
    // sum alone.
    EXPECT_EQ(balances->vault + balances->wallet, 10 * credits) << "every credit landed once";
    EXPECT_EQ(balances->wallet, transfers.load());
    EXPECT_EQ(report->entries, credits + transfers);
}
