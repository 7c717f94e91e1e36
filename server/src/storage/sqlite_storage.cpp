/*
 * Keeps players, their voucher accounts, the journal and the offerwall marks in one SQLite file.
 * Open brings the schema up to date before the batcher exists; from then on each operation is a
 * body handed to the batcher, either as a read on a pooled connection or as a write on the single
 * writer. A write body's changes stay only if it sets o_keep, so one that returns early leaves
 * nothing behind. Vouchers are held twice, as an account's balance and as the sum of its postings,
 * and CheckInvariants compares the two.
 */
#include "storage/sqlite_storage.h"

#include "storage/ledger_rules.h"
#include "storage/sqlite_ledger_port.h"
#include "storage/sqlite_storage_impl.h"

#include <limits>
#include <set>

namespace ReelvaultServer {
namespace {

// Each entry moves the schema one version up; a database is never opened by a server older than it.
const char* const SqliteMigrations[] = {
    R"sql(
    CREATE TABLE players(
        user_id TEXT PRIMARY KEY,
        secret_hash TEXT NOT NULL,
        barred INTEGER NOT NULL DEFAULT 0,
        country_iso TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        profile TEXT,
        offerwall_seen INTEGER NOT NULL DEFAULT 0,
        offerwall_acked INTEGER NOT NULL DEFAULT 0,
        offerwall_acked_at INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE accounts(
        id INTEGER PRIMARY KEY,
        owner TEXT NOT NULL,
        kind TEXT NOT NULL,
        balance INTEGER NOT NULL DEFAULT 0,
        UNIQUE(owner, kind),
        CHECK(kind = 'issuance' OR balance >= 0));
    CREATE TABLE journal(
        id INTEGER PRIMARY KEY,
        created_at INTEGER NOT NULL,
        user_id TEXT NOT NULL,
        reason TEXT NOT NULL,
        detail TEXT NOT NULL);
    CREATE INDEX journal_by_reason ON journal(user_id, reason, created_at);
    CREATE TABLE postings(
        entry_id INTEGER NOT NULL REFERENCES journal(id),
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        amount INTEGER NOT NULL CHECK(amount != 0),
        PRIMARY KEY(entry_id, account_id));
    CREATE INDEX postings_by_account ON postings(account_id, entry_id);
    CREATE TABLE claims(
        user_id TEXT NOT NULL,
        claim TEXT NOT NULL,
        entry_id INTEGER NOT NULL REFERENCES journal(id),
        PRIMARY KEY(user_id, claim));
    CREATE TABLE answers(
        user_id TEXT NOT NULL,
        endpoint TEXT NOT NULL,
        body_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        status INTEGER NOT NULL,
        body TEXT NOT NULL,
        entry_id INTEGER NOT NULL REFERENCES journal(id),
        PRIMARY KEY(user_id, endpoint, body_hash));
    INSERT INTO accounts(owner, kind, balance) VALUES ('', 'issuance', 0), ('', 'payouts', 0);
    )sql",
    R"sql(
    ALTER TABLE players ADD COLUMN paypal_account TEXT NOT NULL DEFAULT '';
    CREATE TABLE payouts(
        id INTEGER PRIMARY KEY,
        user_id TEXT NOT NULL,
        option_type TEXT NOT NULL,
        option_id INTEGER NOT NULL,
        category_id INTEGER NOT NULL,
        vouchers INTEGER NOT NULL CHECK(vouchers > 0),
        state TEXT NOT NULL,
        request_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        settled_at INTEGER NOT NULL DEFAULT 0,
        entry_id INTEGER NOT NULL REFERENCES journal(id));
    CREATE UNIQUE INDEX payouts_one_pending ON payouts(user_id) WHERE state = 'pending';
    CREATE INDEX payouts_by_user ON payouts(user_id, id);
    CREATE TABLE paypal_logins(
        token_hash TEXT PRIMARY KEY,
        user_id TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        expires_at INTEGER NOT NULL,
        used_at INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE events(
        seq INTEGER PRIMARY KEY,
        app_id TEXT NOT NULL,
        event_id TEXT NOT NULL,
        user_id TEXT NOT NULL,
        event_name TEXT NOT NULL,
        event_type TEXT NOT NULL,
        event_timestamp INTEGER NOT NULL,
        received_at INTEGER NOT NULL,
        envelope TEXT NOT NULL,
        UNIQUE(app_id, event_id));
    CREATE INDEX events_by_user ON events(user_id, seq);
    )sql",
    R"sql(
    ALTER TABLE paypal_logins ADD COLUMN tries INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE relinks(
        from_user_id TEXT PRIMARY KEY,
        to_user_id TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        entry_id INTEGER REFERENCES journal(id),
        vault INTEGER NOT NULL,
        wallet INTEGER NOT NULL,
        paypal_carried INTEGER NOT NULL,
        note TEXT NOT NULL);
    CREATE INDEX relinks_by_to ON relinks(to_user_id);
    )sql",
    // Repeats are recognised by the client's request key, no longer by a hash of the body; impressions
    // consume the ad network's reports.
    R"sql(
    DROP TABLE answers;
    ALTER TABLE payouts DROP COLUMN request_hash;
    CREATE TABLE request_keys(
        user_id TEXT NOT NULL,
        endpoint TEXT NOT NULL,
        request_key TEXT NOT NULL,
        body_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        status INTEGER NOT NULL,
        body TEXT NOT NULL,
        entry_id INTEGER NOT NULL REFERENCES journal(id),
        PRIMARY KEY(user_id, endpoint, request_key));
    CREATE INDEX request_keys_by_age ON request_keys(user_id, endpoint, created_at);
    CREATE TABLE ad_reports(
        report_id TEXT PRIMARY KEY,
        user_id TEXT NOT NULL,
        placement TEXT NOT NULL,
        shown_at INTEGER NOT NULL,
        received_at INTEGER NOT NULL,
        entry_id INTEGER REFERENCES journal(id));
    CREATE INDEX ad_reports_unconsumed ON ad_reports(user_id, received_at) WHERE entry_id IS NULL;
    )sql",
};
// Migrate takes the target version from the length of the array, so a version is a count of
// entries applied. Entries already in use must keep their place and content, since a database that
// has passed them does not run them again.
static_assert(std::size(SqliteMigrations) == SqliteStorage::SchemaVersion,
              "append a migration and raise SchemaVersion together");

// Moves the database to the newest version in one transaction, so a failure part way leaves the
// old schema whole. BEGIN IMMEDIATE takes the write lock before the version is read; with a plain
// BEGIN two servers starting together could both read the old version and both try to apply the
// same steps.
Result<Done> Migrate(SqliteConnection& i_db)
{
    try {
        i_db.Exec("BEGIN IMMEDIATE");
        auto query = i_db.Prepare("PRAGMA user_version");
        int64_t version = query.Step() ? query.Int(0) : 0;
        query.Run();
        int64_t known = static_cast<int64_t>(std::size(SqliteMigrations));
        // A newer schema may lack columns this server's statements use, so the server refuses to
        // open it instead of trying.
        if (version > known) {
            i_db.Exec("ROLLBACK");
            return Failure{"database schema version " + std::to_string(version) +
                           " is newer than this server's " + std::to_string(known)};
        }
        // The stored version is also the index of the first entry still to run: at version 2 the
        // entries at index 2 and 3 run, a new file at 0 runs them all, and a current one runs
        // none.
        for (int64_t next = version; next < known; ++next)
            i_db.Exec(SqliteMigrations[next]);
        i_db.Exec("PRAGMA user_version = " + std::to_string(known));
        i_db.Exec("COMMIT");
    } catch (const SqliteError& error) {
        // The transaction may still be open here. Open returns the failure and drops the
        // connection, and closing it rolls the changes back.
        return Failure{std::string("schema migration failed: ") + error.what(), error.transient};
    }
    return Done{};
}

// Appends the entry's legs ordered by amount, so the accounts that gave come before those that
// received. The statement is reset on return, which lets Journal call this once per entry.
void ReadLegs(SqliteConnection& i_db, JournalEntry& io_entry)
{
    auto query = i_db.Prepare("SELECT a.owner, a.kind, p.amount FROM postings p JOIN accounts a ON a.id = "
                              "p.account_id WHERE p.entry_id = ?1 ORDER BY p.amount");
    query.Bind(1, io_entry.id);
    while (query.Step())
        io_entry.legs.push_back(
            {{query.Text(0), AccountKindFromName(query.Text(1)).value_or(AccountKind::Issuance)},
             query.Int(2)});
}

} // namespace

// The writer is migrated before Impl takes it over, so no read or write can meet an older schema.
// A failure at either step returns before Impl is built and closes the connection.
Result<std::unique_ptr<SqliteStorage>> SqliteStorage::Open(const std::string& i_path, int i_busyTimeoutMs)
{
    auto writer = SqliteConnection::Open(i_path, i_busyTimeoutMs, false);
    if (!writer) return writer.Error();
    if (auto migrated = Migrate(**writer); !migrated) return migrated.Error();
    auto impl = std::make_unique<Impl>(std::move(*writer), i_path, i_busyTimeoutMs);
    return std::unique_ptr<SqliteStorage>(new SqliteStorage(std::move(impl)));
}

SqliteStorage::SqliteStorage(std::unique_ptr<Impl> i_impl) : impl(std::move(i_impl)) {}
// Defaulted here and not in the header because destroying the unique_ptr needs the complete Impl,
// which this file includes.
SqliteStorage::~SqliteStorage() = default;

// Writes the player and both accounts in one body, so a player without accounts cannot be left
// behind. The check comes first to give a readable Failure; the primary key would otherwise refuse
// the insert with SQLite's own message.
Result<Done> SqliteStorage::CreatePlayer(const PlayerRecord& i_player)
{
    return impl->batcher.WriteResult<Done>([&](SqliteConnection& i_db, bool& o_keep) -> Result<Done> {
        if (SqliteLedgerPort(i_db).PlayerExists(i_player.userId))
            return Failure{"player " + i_player.userId + " exists"};
        // The creation time is bound twice: offerwall_acked_at starts there too, so the first
        // offerwall aggregate reaches back to the player's creation instead of to 0.
        auto insert = i_db.Prepare(
            "INSERT INTO players(user_id, secret_hash, barred, country_iso, created_at, offerwall_acked_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
        insert.Bind(1, i_player.userId).Bind(2, i_player.secretHash).Bind(3, int64_t{i_player.barred});
        insert.Bind(4, i_player.countryIso).Bind(5, i_player.createdAt);
        insert.Run();
        // Both balances start at the column's default of 0. Moves only update account rows, so the
        // rows have to exist from the beginning.
        auto accounts =
            i_db.Prepare("INSERT INTO accounts(owner, kind) VALUES (?1, 'vault'), (?1, 'wallet')");
        accounts.Bind(1, i_player.userId);
        accounts.Run();
        o_keep = true;
        return Done{};
    });
}

// An unknown player is an empty optional inside a successful result; a Failure means that the read
// itself did not work.
Result<std::optional<PlayerRecord>> SqliteStorage::FindPlayer(const std::string& i_userId)
{
    using Found = std::optional<PlayerRecord>;
    return impl->batcher.ReadResult<Found>([&](SqliteConnection& i_db) -> Result<Found> {
        auto query = i_db.Prepare("SELECT secret_hash, barred, country_iso, created_at, paypal_account FROM "
                                  "players WHERE user_id = ?1");
        query.Bind(1, i_userId);
        if (!query.Step()) return Found{};
        return Found{PlayerRecord{i_userId, query.Text(0), query.Int(1) != 0, query.Text(2), query.Int(3),
                                  query.Text(4)}};
    });
}

// The bool tells whether the player exists, not whether the flag changed: barring a player who is
// already barred still returns true.
Result<bool> SqliteStorage::SetBarred(const std::string& i_userId, bool i_barred)
{
    return impl->batcher.WriteResult<bool>([&](SqliteConnection& i_db, bool& o_keep) -> Result<bool> {
        if (!SqliteLedgerPort(i_db).PlayerExists(i_userId)) return false;
        auto query = i_db.Prepare("UPDATE players SET barred = ?1 WHERE user_id = ?2");
        query.Bind(1, int64_t{i_barred}).Bind(2, i_userId);
        query.Run();
        o_keep = true;
        return true;
    });
}

Result<std::optional<std::string>> SqliteStorage::LoadProfile(const std::string& i_userId)
{
    using Found = std::optional<std::string>;
    return impl->batcher.ReadResult<Found>([&](SqliteConnection& i_db) -> Result<Found> {
        auto query = i_db.Prepare("SELECT profile FROM players WHERE user_id = ?1");
        query.Bind(1, i_userId);
        // A missing player and a player who has not saved a profile yet give the same empty
        // answer.
        if (!query.Step() || query.IsNull(0)) return Found{};
        return Found{query.Text(0)};
    });
}

// The UPDATE matches no row for an unknown id and returns Done all the same, so the result does
// not tell whether the player exists.
Result<Done> SqliteStorage::SaveProfile(const std::string& i_userId, const std::string& i_profile)
{
    return impl->batcher.WriteResult<Done>([&](SqliteConnection& i_db, bool& o_keep) -> Result<Done> {
        auto query = i_db.Prepare("UPDATE players SET profile = ?1 WHERE user_id = ?2");
        query.Bind(1, i_profile).Bind(2, i_userId);
        query.Run();
        o_keep = true;
        return Done{};
    });
}

Result<Balances> SqliteStorage::GetBalances(const std::string& i_userId)
{
    return impl->batcher.ReadResult<Balances>([&](SqliteConnection& i_db) -> Result<Balances> {
        return SqliteLedgerPort(i_db).ReadBalances(i_userId);
    });
}

// The rules of a move live in ApplyMove; this only gives it a port on the writer's connection. Its
// checks and its writes run in the same body on the one writer thread, so no other move can change
// a balance between them. ApplyMove decides through o_keep whether its changes stay.
Result<MoveOutcome> SqliteStorage::Move(const MoveRequest& i_move)
{
    return impl->batcher.WriteResult<MoveOutcome>(
        [&](SqliteConnection& i_db, bool& o_keep) -> Result<MoveOutcome> {
            SqliteLedgerPort rows(i_db);
            return ApplyMove(rows, i_move, o_keep);
        });
}

// Newest first, at most i_limit entries. With i_onlyAccount, only entries with a posting on the
// player's own account of that kind count, and the limit applies after that filter: if entries 5
// and 7 touch the wallet and 6 does not, a limit of 2 for the wallet gives 7 and 5.
Result<std::vector<JournalEntry>>
SqliteStorage::Journal(const std::string& i_userId, std::optional<AccountKind> i_onlyAccount, int64_t i_limit)
{
    using Entries = std::vector<JournalEntry>;
    return impl->batcher.ReadResult<Entries>([&](SqliteConnection& i_db) -> Result<Entries> {
        Entries entries;
        {
            // EXISTS tests for a fitting posting without joining it in, so an entry comes back
            // once however many legs it has.
            auto query = i_db.Prepare("SELECT j.id, j.created_at, j.reason, j.detail FROM journal j WHERE "
                                      "j.user_id = ?1 AND (?2 = '' OR "
                                      "EXISTS (SELECT 1 FROM postings p JOIN accounts a ON a.id = "
                                      "p.account_id WHERE p.entry_id = j.id "
                                      "AND a.owner = ?1 AND a.kind = ?2)) ORDER BY j.id DESC LIMIT ?3");
            query.Bind(1, i_userId)
                .Bind(2, std::string(i_onlyAccount ? AccountKindName(*i_onlyAccount) : ""));
            query.Bind(3, i_limit);
            while (query.Step())
                entries.push_back({query.Int(0), query.Int(1), i_userId, query.Text(2), query.Text(3), {}});
        }
        // The legs are loaded for every leg of the entry, including those on other accounts, even
        // when the entries were filtered by one account.
        for (auto& entry : entries)
            ReadLegs(i_db, entry);
        return entries;
    });
}

// Sums what the offerwall credited to the vault since the last acknowledgement. Progress is kept
// as journal ids: offerwall_acked is the last entry acknowledged, offerwall_seen the last one
// shown. With acked at 40 and entries 41 for 100 and 45 for 50, the answer is 150 and seen becomes
// 45. If entry 46 arrives before the player acknowledges, acked moves to 45 and 46 is left for the
// next aggregate. It runs as a write because it may have to set the mark.
Result<OfferwallAggregate> SqliteStorage::ReadOfferwall(const std::string& i_userId, bool i_markSeen,
                                                        int64_t i_now)
{
    return impl->batcher.WriteResult<OfferwallAggregate>([&](SqliteConnection& i_db,
                                                             bool& o_keep) -> Result<OfferwallAggregate> {
        auto player =
            i_db.Prepare("SELECT offerwall_acked, offerwall_acked_at FROM players WHERE user_id = ?1");
        player.Bind(1, i_userId);
        if (!player.Step()) return Failure{"no player " + i_userId};
        int64_t acked = player.Int(0);
        OfferwallAggregate aggregate{0, player.Int(1), i_now};
        // The aggregate query returns one row even when nothing matches; COALESCE then makes both
        // columns 0.
        auto sum = i_db.Prepare(
            "SELECT COALESCE(SUM(p.amount), 0), COALESCE(MAX(j.id), 0) FROM journal j JOIN postings p ON "
            "p.entry_id = j.id JOIN accounts a ON a.id = p.account_id WHERE j.user_id = ?1 AND j.reason = ?2 "
            "AND j.id > ?3 AND a.owner = ?1 AND a.kind = 'vault'");
        sum.Bind(1, i_userId).Bind(2, std::string(OfferwallReason)).Bind(3, acked);
        sum.Step();
        aggregate.vouchers = sum.Int(0);
        int64_t lastId = sum.Int(1);
        // With nothing new lastId is 0, and writing it would move the seen mark back behind
        // entries already acknowledged. Without i_markSeen, o_keep stays false and the call
        // changes nothing.
        if (i_markSeen && lastId > acked) {
            auto mark = i_db.Prepare("UPDATE players SET offerwall_seen = ?1 WHERE user_id = ?2");
            mark.Bind(1, lastId).Bind(2, i_userId);
            mark.Run();
            o_keep = true;
        }
        return aggregate;
    });
}

// Acknowledges up to what ReadOfferwall last marked as seen, not up to the newest entry, so
// credits the player has not been shown stay open. The WHERE clause makes a repeat harmless: once
// acked equals seen no row matches, and offerwall_acked_at keeps the time of the first call.
Result<Done> SqliteStorage::AcknowledgeOfferwall(const std::string& i_userId, int64_t i_now)
{
    return impl->batcher.WriteResult<Done>([&](SqliteConnection& i_db, bool& o_keep) -> Result<Done> {
        auto query =
            i_db.Prepare("UPDATE players SET offerwall_acked = offerwall_seen, offerwall_acked_at = ?1 "
                         "WHERE user_id = ?2 AND offerwall_seen > offerwall_acked");
        query.Bind(1, i_now).Bind(2, i_userId);
        query.Run();
        o_keep = true;
        return Done{};
    });
}

// Checks the books from the single entry up to the totals and collects the problems as text;
// broken books are a filled report, not a Failure. The queries share one read transaction, so
// moves committed meanwhile cannot make the sums disagree. The searches for single entries and
// accounts stop at 20 rows each, so a full list may not be complete.
Result<InvariantReport> SqliteStorage::CheckInvariants()
{
    return impl->batcher.ReadResult<InvariantReport>([&](SqliteConnection& i_db) -> Result<InvariantReport> {
        InvariantReport report;
        {
            auto query = i_db.Prepare("SELECT entry_id, SUM(amount) FROM postings GROUP BY entry_id HAVING "
                                      "SUM(amount) != 0 LIMIT 20");
            while (query.Step())
                report.problems.push_back("journal entry " + std::to_string(query.Int(0)) +
                                          " does not balance (" + std::to_string(query.Int(1)) + ")");
        }
        {
            // Finds what the sum check above cannot: an entry with no postings at all forms no
            // group there. NOT IN works here because entry_id is never NULL; a single NULL in the
            // list would make it match nothing.
            auto query = i_db.Prepare("SELECT id FROM journal WHERE id NOT IN (SELECT entry_id FROM postings "
                                      "GROUP BY entry_id HAVING COUNT(*) >= 2) LIMIT 20");
            while (query.Step())
                report.problems.push_back("journal entry " + std::to_string(query.Int(0)) +
                                          " has fewer than two legs");
        }
        {
            // Recomputes each account from its postings; COALESCE lets an account without postings
            // count as 0. The range tests share the query, so a row can be reported although its
            // balance equals its journal sum, which is why the message ends as it does.
            auto query = i_db.Prepare(
                "SELECT a.owner, a.kind, a.balance, COALESCE((SELECT SUM(p.amount) FROM postings p WHERE "
                "p.account_id = a.id), 0) AS journal FROM accounts a WHERE a.balance != journal OR (a.kind "
                "!= "
                "'issuance' AND a.balance < 0) OR (a.kind IN ('vault', 'wallet') AND a.balance > ?1) LIMIT "
                "20");
            query.Bind(1, PlayerBalanceMax);
            while (query.Step())
                report.problems.push_back("account " + query.Text(1) + " of '" + query.Text(0) + "' holds " +
                                          std::to_string(query.Int(2)) + " but its journal sums to " +
                                          std::to_string(query.Int(3)) + " (or it is out of range)");
        }
        {
            // Credits leave the issuance account, so its balance runs negative and is negated
            // here. Crediting 100 and then paying out 30 leaves issuance at -100, the players at
            // 70 and payouts at 30, which reads as credited 100, held 70 and paidOut 30. CASE
            // without ELSE yields NULL for the other kinds, and SUM skips it.
            auto query = i_db.Prepare("SELECT COALESCE(SUM(CASE WHEN kind = 'issuance' THEN -balance END), "
                                      "0), COALESCE(SUM(CASE WHEN "
                                      "kind IN ('vault', 'wallet') THEN balance END), 0), COALESCE(SUM(CASE "
                                      "WHEN kind = 'payouts' THEN "
                                      "balance END), 0), COUNT(*) FROM accounts");
            query.Step();
            report.credited = query.Int(0);
            report.held = query.Int(1);
            report.paidOut = query.Int(2);
            report.accounts = query.Int(3);
        }
        {
            auto query = i_db.Prepare("SELECT COUNT(*) FROM journal");
            query.Step();
            report.entries = query.Int(0);
        }
        {
            // Pending payouts count as paid out as well, since their vouchers already sit in the
            // payouts account. Rejecting one therefore has to move its vouchers out of that
            // account along with the change of state, or this check reports the difference.
            auto query =
                i_db.Prepare("SELECT COALESCE(SUM(vouchers), 0) FROM payouts WHERE state != 'rejected'");
            query.Step();
            if (query.Int(0) != report.paidOut)
                report.problems.push_back("the payouts account holds " + std::to_string(report.paidOut) +
                                          " but the payouts not rejected sum to " +
                                          std::to_string(query.Int(0)));
        }
        // Every voucher issued has to be either with a player or paid out: in the example above,
        // 70 + 30 = 100.
        if (report.held + report.paidOut != report.credited)
            report.problems.push_back("players hold " + std::to_string(report.held) + " and " +
                                      std::to_string(report.paidOut) + " were paid out, but " +
                                      std::to_string(report.credited) + " were credited");
        return report;
    });
}

} // namespace ReelvaultServer
