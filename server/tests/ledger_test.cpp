/*
 * Exercises the voucher ledger directly through Storage, without the HTTP server, and then the
 * parsing of the server's settings. Each ledger test opens its own storage, adds players and
 * submits moves made of legs that must sum to zero; it then compares balances, journal and the
 * invariant report. Most of these run on SQLite or PostgreSQL, whichever the test configuration
 * selects, while those that edit the SQLite file skip themselves on PostgreSQL. Some tests open a
 * second connection to look at or alter rows behind the storage's back.
 */
#include "server_fixture.h"

#include "admin/admin_commands.h"
#include "storage/open_storage.h"
#include "storage/pg_connection.h"
#include "storage/sqlite_connection.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ReelvaultServer;
using namespace ReelvaultServer::Testing;

namespace {

struct LedgerTest : ::testing::Test
{
    // Declared first so that it is destroyed last: the storage below closes its database before
    // the folder goes.
    TempFolder folder;
    std::filesystem::path path = folder.Path() / "ledger.sqlite";
    std::unique_ptr<Storage> storage = std::move(*OpenStorage(TestConfig(path).storage));

    void AddPlayer(const std::string& i_id)
    {
        ASSERT_TRUE(storage->CreatePlayer({i_id, "hash", false, "DE", 1, ""}));
    }

    // Submits legs at the fixed time 100 and without a request key, so identical calls are
    // separate moves and not repeats.
    MoveOutcome Move(const std::string& i_id, std::vector<Leg> i_legs)
    {
        MoveRequest move;
        move.userId = i_id;
        move.reason = "test";
        move.legs = std::move(i_legs);
        move.now = 100;
        return *storage->Move(move);
    }
};

// The system side of a credit, an account with no owner. Its leg is negative when vouchers are
// created, as in Issuance(-100) with Vault("p", 100), because the legs must sum to zero.
Leg Issuance(int64_t i_amount)
{
    return {{"", AccountKind::Issuance}, i_amount};
}
Leg Vault(const std::string& i_id, int64_t i_amount)
{
    return {{i_id, AccountKind::Vault}, i_amount};
}
Leg Wallet(const std::string& i_id, int64_t i_amount)
{
    return {{i_id, AccountKind::Wallet}, i_amount};
}

} // namespace

TEST_F(LedgerTest, RefusedMovesChangeNothing)
{
    AddPlayer("p");
    AddPlayer("q");
    // The starting balance of 100 puts the overdraft case below, at 101, just one voucher past it.
    ASSERT_EQ(Move("p", {Issuance(-100), Vault("p", 100)}).status, MoveStatus::Applied);
    struct Case
    {
        const char* what;
        std::vector<Leg> legs;
        MoveStatus expected;
    };
    // The zero leg and the doubled account both sum to zero and are still invalid, so the sum is
    // not the only rule. In the limit case the leg itself fits in 32 bits, but 100 + 2,147,483,600
    // = 2,147,483,700 is past 2,147,483,647.
    const Case cases[] = {
        {"overdraws the vault", {Vault("p", -101), Wallet("p", 101)}, MoveStatus::Insufficient},
        {"does not sum to zero", {Vault("p", -10), Wallet("p", 11)}, MoveStatus::Invalid},
        {"one leg", {Vault("p", 10)}, MoveStatus::Invalid},
        {"a zero leg", {Issuance(0), Vault("p", 0)}, MoveStatus::Invalid},
        {"the same account twice", {Vault("p", -5), Vault("p", 5)}, MoveStatus::Invalid},
        {"past the 32-bit balance",
         {Issuance(-2147483600), Vault("p", 2147483600)},
         MoveStatus::BalanceLimit},
        {"an account nobody has", {Vault("p", -5), Wallet("nobody", 5)}, MoveStatus::Invalid},
    };
    for (const auto& refused : cases)
        EXPECT_EQ(Move("p", refused.legs).status, refused.expected) << refused.what;
    // A move whose own player does not exist is UnknownPlayer, while a known player's move with a
    // leg on a missing account is Invalid, as in the table.
    EXPECT_EQ(Move("ghost", {Issuance(-1), Vault("ghost", 1)}).status, MoveStatus::UnknownPlayer);

    auto balances = storage->GetBalances("p");
    EXPECT_EQ(balances->vault, 100);
    EXPECT_EQ(balances->wallet, 0);
    // Only the opening credit is in the journal, so refused moves leave no record either.
    EXPECT_EQ(storage->Journal("p", std::nullopt, 100)->size(), 1u);
    auto report = storage->CheckInvariants();
    EXPECT_TRUE(report->Ok());
    EXPECT_EQ(report->credited, 100);
    EXPECT_EQ(report->held, 100);
}

TEST_F(LedgerTest, AnswersUnderRequestKeysAreKeptForTheirKeepTimeThenPruned)
{
    AddPlayer("p");
    // Credits 10 under a request key with a keep time of 900 seconds. The clock is the caller's
    // argument, so the test can step through time without waiting.
    auto credit = [&](const char* i_key, int64_t i_now, const char* i_bodyHash = "body") {
        MoveRequest move;
        move.userId = "p";
        move.reason = "impression";
        move.legs = {Issuance(-10), Vault("p", 10)};
        move.now = i_now;
        move.requestKey = RequestKey{"/reward/v1/impression", i_key, i_bodyHash, 900};
        return storage->Move(move)->status;
    };
    // Counts the stored keys over a connection of its own, since pruning does not show in the
    // answers.
    auto storedKeys = [&]() -> int64_t {
        if (UsingPostgres())
            return (*PgConnection::Open(TestConfig(path).storage.url))
                ->Exec("SELECT COUNT(*) FROM request_keys")
                .Int(0, 0);
        auto db = SqliteConnection::Open(path.string(), 1000, false);
        auto count = (*db)->Prepare("SELECT COUNT(*) FROM request_keys");
        count.Step();
        return count.Int(0);
    };
    EXPECT_EQ(credit("a", 100), MoveStatus::Applied);
    EXPECT_EQ(credit("b", 500), MoveStatus::Applied);
    EXPECT_EQ(credit("a", 1000), MoveStatus::Repeat) << "900 s after the first: still the same action";
    // The same key with another body hash is neither repeated nor applied, even while the key is
    // still kept.
    EXPECT_EQ(credit("a", 1000, "other"), MoveStatus::KeyReused);
    // Only applied moves store a key; the repeat and the reused key added no row.
    EXPECT_EQ(storedKeys(), 2);
    // At 1450 the keep time reaches back to 550: both earlier answers are past repeating and go.
    EXPECT_EQ(credit("c", 1450), MoveStatus::Applied);
    // The answers from 100 and 500 are older than 1450 - 900 = 550 and are gone, leaving only the
    // new one for "c".
    EXPECT_EQ(storedKeys(), 1);
    EXPECT_EQ(credit("c", 1460), MoveStatus::Repeat);
    // Three applied credits of 10: "a", "b" and "c".
    EXPECT_EQ(storage->GetBalances("p")->vault, 30);
}

TEST_F(LedgerTest, ConcurrentMovesUnderOneKeyApplyOnce)
{
    AddPlayer("p");
    constexpr int Threads = 16;
    // Atomic because all the threads count into them at once.
    std::atomic<int> applied = 0, repeats = 0, failed = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&] {
            MoveRequest move;
            move.userId = "p";
            move.reason = "impression";
            move.legs = {Issuance(-10), Vault("p", 10)};
            move.now = 100;
            move.requestKey = RequestKey{"/reward/v1/impression", "one-action", "body", 900};
            auto outcome = storage->Move(move);
            if (!outcome)
                ++failed;
            else if (outcome->status == MoveStatus::Applied)
                ++applied;
            else if (outcome->status == MoveStatus::Repeat)
                ++repeats;
        });
    // The threads hold references to this test's locals, and the counts are final only once all of
    // them have ended.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(applied.load(), 1);
    // With one applied this accounts for all 16 threads, so no other status can have slipped by
    // uncounted.
    EXPECT_EQ(repeats.load(), Threads - 1);
    EXPECT_EQ(storage->GetBalances("p")->vault, 10);
    EXPECT_TRUE(storage->CheckInvariants()->Ok());
}

TEST_F(LedgerTest, CheckFindsATamperedDatabase)
{
    if (UsingPostgres())
        GTEST_SKIP() << "tampers with the SQLite file; PgStorage runs the same check queries";
    AddPlayer("p");
    ASSERT_EQ(Move("p", {Issuance(-100), Vault("p", 100)}).status, MoveStatus::Applied);
    // Changes a balance without a journal row, which a move through the storage does not do.
    auto tamper = SqliteConnection::Open(path.string(), 1000, false);
    ASSERT_TRUE(tamper);
    (*tamper)->Exec("UPDATE accounts SET balance = balance + 7 WHERE owner = 'p' AND kind = 'wallet'");

    std::ostringstream out;
    EXPECT_EQ(AdminCommands(*storage, out).Check(), 2);
    // No move touched the wallet, so its journal sums to 0 while the altered row holds 7.
    EXPECT_NE(out.str().find("account wallet of 'p' holds 7 but its journal sums to 0"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("ledger broken"), std::string::npos);
}

TEST_F(LedgerTest, AdminCreditsShowsAndChecks)
{
    AddPlayer("p");
    std::ostringstream out;
    // A fixed clock in place of the real one; the output of all the commands gathers in `out`.
    AdminCommands admin(*storage, out, [] { return int64_t{1700000000}; });
    EXPECT_EQ(admin.CreditVault("p", 1234, "support ticket 17"), 0);
    // Refused credits return 1, for a zero amount and for an unknown player alike. The totals
    // checked below stay at 1234.
    EXPECT_EQ(admin.CreditVault("p", 0, "nothing"), 1);
    EXPECT_EQ(admin.CreditVault("nobody", 5, "x"), 1);
    EXPECT_EQ(admin.Show("p", 10), 0);
    EXPECT_EQ(admin.Check(), 0);
    auto text = out.str();
    EXPECT_NE(text.find("vault  1234"), std::string::npos) << text;
    EXPECT_NE(
        text.find("admin-credit {\"note\":\"support ticket 17\"} system:issuance -1234 player:vault +1234"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("credited 1234, held 1234, paid out 0"), std::string::npos) << text;
    EXPECT_NE(text.find("ledger ok"), std::string::npos);
}

TEST_F(LedgerTest, SchemaIsVersionedAndANewerDatabaseIsRefused)
{
    if (UsingPostgres()) GTEST_SKIP() << "the SQLite file's user_version; PostgreSQL has its own test";
    // Releases the storage before the file is opened and changed directly.
    storage.reset();
    {
        auto db = SqliteConnection::Open(path.string(), 1000, false);
        auto version = (*db)->Prepare("PRAGMA user_version");
        ASSERT_TRUE(version.Step());
        EXPECT_EQ(version.Int(0), SqliteStorage::SchemaVersion);
        auto mode = (*db)->Prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.Step());
        // SQLite records WAL mode in the file itself, so a fresh connection sees what the storage
        // set.
        EXPECT_EQ(mode.Text(0), "wal");
    }
    (*SqliteConnection::Open(path.string(), 1000, false))->Exec("PRAGMA user_version = 99");
    auto refused = SqliteStorage::Open(path.string(), 1000);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().message.find("newer"), std::string::npos);
}

TEST(ServerConfig, RefusesAFileWithoutKeysAmountsOrCertificate)
{
    // Gives several faults at once: 70000 is past the last port, "many" is no number, and the rest
    // is missing. The parser must gather them all into one message instead of stopping at the
    // first.
    auto refused =
        ParseServerConfig("[listen]\nport = 70000\n[rewards]\nimpression_vouchers = \"many\"\n", "/etc");
    ASSERT_FALSE(refused);
    const auto& text = refused.Error().message;
    for (const char* expected :
         {"missing setting auth.api_key", "missing setting auth.app_token",
          "missing setting auth.partner_secret", "missing setting auth.ad_network_secret",
          "missing setting rewards.welcome_bonus_vouchers", "missing setting players.country_iso",
          "missing setting storage.path", "missing setting payouts.exchange_rate",
          "missing setting payouts.tier_vouchers", "missing setting analytics.api_key",
          "listen.port must be a whole number from 0 to 65535",
          "rewards.impression_vouchers must be a whole number",
          "listen.tls_cert and listen.tls_key are required"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("=\""), std::string::npos); // values are never echoed

    EXPECT_FALSE(ParseServerConfig("[auth\n", ""));

    auto config = ParseServerConfig(
        ConfigText("data/db.sqlite") + "[ledger]\nidempotency_keep_seconds = 900\n", "/srv/rv");
    ASSERT_TRUE(config) << config.Error().message;
    if (!UsingPostgres()) {
        // A relative database path is resolved against the folder passed as the second argument.
        EXPECT_EQ(config->storage.path, "/srv/rv/data/db.sqlite");
    }
    EXPECT_EQ(config->ledger.idempotencyKeepSeconds, 900);
    EXPECT_EQ(config->auth.apiKey, ApiKey);
    EXPECT_EQ(config->auth.adNetworkSecret, AdNetworkSecret);
    // Without the setting, keys are kept for 86400 seconds, one day.
    EXPECT_EQ(ParseServerConfig(ConfigText("db.sqlite"), "")->ledger.idempotencyKeepSeconds, 86400);
    // Shorter than the game's retry ladder, a late retry would move again.
    auto tooShort =
        ParseServerConfig(ConfigText("db.sqlite") + "[ledger]\nidempotency_keep_seconds = 899\n", "");
    // 899 is one below the minimum, and the 900 accepted above is the minimum itself.
    ASSERT_FALSE(tooShort);
    EXPECT_NE(
        tooShort.Error().message.find("ledger.idempotency_keep_seconds must be a whole number from 900"),
        std::string::npos)
        << tooShort.Error().message;
}
