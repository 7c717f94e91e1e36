// The PostgreSQL backend: schema, players, the ledger's moves, the journal, the offerwall and the check.
#include "storage/pg_storage_impl.h"

#include "storage/ledger_rules.h"
#include "storage/pg_ledger_port.h"

#include <limits>
#include <map>
#include <set>

namespace ReelvaultServer {
namespace {

// Each entry moves the schema one version up; a database is never opened by a server older than it.
const char* const PgMigrations[] = {
    R"sql(
    CREATE TABLE players(
        user_id TEXT PRIMARY KEY,
        secret_hash TEXT NOT NULL,
        barred BOOLEAN NOT NULL DEFAULT FALSE,
        country_iso TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        profile TEXT,
        offerwall_seen BIGINT NOT NULL DEFAULT 0,
        offerwall_acked BIGINT NOT NULL DEFAULT 0,
        offerwall_acked_at BIGINT NOT NULL DEFAULT 0,
        paypal_account TEXT NOT NULL DEFAULT '');
    CREATE TABLE accounts(
        id BIGSERIAL PRIMARY KEY,
        owner TEXT NOT NULL,
        kind TEXT NOT NULL,
        balance BIGINT NOT NULL DEFAULT 0,
        UNIQUE(owner, kind),
        CHECK(kind = 'issuance' OR balance >= 0));
    CREATE TABLE journal(
        id BIGSERIAL PRIMARY KEY,
        created_at BIGINT NOT NULL,
        user_id TEXT NOT NULL,
        reason TEXT NOT NULL,
        detail TEXT NOT NULL);
    CREATE INDEX journal_by_reason ON journal(user_id, reason, created_at);
    CREATE TABLE postings(
        entry_id BIGINT NOT NULL REFERENCES journal(id),
        account_id BIGINT NOT NULL REFERENCES accounts(id),
        amount BIGINT NOT NULL CHECK(amount != 0),
        PRIMARY KEY(entry_id, account_id));
    CREATE INDEX postings_by_account ON postings(account_id, entry_id);
    CREATE TABLE claims(
        user_id TEXT NOT NULL,
        claim TEXT NOT NULL,
        entry_id BIGINT NOT NULL REFERENCES journal(id),
        PRIMARY KEY(user_id, claim));
    CREATE TABLE answers(
        user_id TEXT NOT NULL,
        endpoint TEXT NOT NULL,
        body_hash TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        status INTEGER NOT NULL,
        body TEXT NOT NULL,
        entry_id BIGINT NOT NULL REFERENCES journal(id),
        PRIMARY KEY(user_id, endpoint, body_hash));
    CREATE TABLE payouts(
        id BIGSERIAL PRIMARY KEY,
        user_id TEXT NOT NULL,
        option_type TEXT NOT NULL,
        option_id BIGINT NOT NULL,
        category_id BIGINT NOT NULL,
        vouchers BIGINT NOT NULL CHECK(vouchers > 0),
        state TEXT NOT NULL,
        request_hash TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        settled_at BIGINT NOT NULL DEFAULT 0,
        entry_id BIGINT NOT NULL REFERENCES journal(id));
    CREATE UNIQUE INDEX payouts_one_pending ON payouts(user_id) WHERE state = 'pending';
    CREATE INDEX payouts_by_user ON payouts(user_id, id);
    CREATE TABLE paypal_logins(
        token_hash TEXT PRIMARY KEY,
        user_id TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL,
        used_at BIGINT NOT NULL DEFAULT 0);
    CREATE TABLE events(
        seq BIGSERIAL PRIMARY KEY,
        app_id TEXT NOT NULL,
        event_id TEXT NOT NULL,
        user_id TEXT NOT NULL,
        event_name TEXT NOT NULL,
        event_type TEXT NOT NULL,
        event_timestamp BIGINT NOT NULL,
        received_at BIGINT NOT NULL,
        envelope TEXT NOT NULL,
        UNIQUE(app_id, event_id));
    CREATE INDEX events_by_user ON events(user_id, seq);
    INSERT INTO accounts(owner, kind, balance) VALUES ('', 'issuance', 0), ('', 'payouts', 0);
    )sql",
    R"sql(
    ALTER TABLE paypal_logins ADD COLUMN tries BIGINT NOT NULL DEFAULT 0;
    CREATE TABLE relinks(
        from_user_id TEXT PRIMARY KEY,
        to_user_id TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        entry_id BIGINT REFERENCES journal(id),
        vault BIGINT NOT NULL,
        wallet BIGINT NOT NULL,
        paypal_carried BOOLEAN NOT NULL,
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
        created_at BIGINT NOT NULL,
        status INTEGER NOT NULL,
        body TEXT NOT NULL,
        entry_id BIGINT NOT NULL REFERENCES journal(id),
        PRIMARY KEY(user_id, endpoint, request_key));
    CREATE TABLE ad_reports(
        report_id TEXT PRIMARY KEY,
        user_id TEXT NOT NULL,
        placement TEXT NOT NULL,
        shown_at BIGINT NOT NULL,
        received_at BIGINT NOT NULL,
        entry_id BIGINT REFERENCES journal(id));
    CREATE INDEX ad_reports_unconsumed ON ad_reports(user_id, received_at) WHERE entry_id IS NULL;
    )sql",
};
// The entry at index n takes a database from version n to n + 1, so the array's length is the
// schema version. Entries that have run on a database must keep their place and text, since they
// are not run there again.
static_assert(std::size(PgMigrations) == PgStorage::SchemaVersion,
              "append a migration and raise SchemaVersion together");

// Brings the database to this server's version in one transaction. PostgreSQL rolls back schema
// changes like data, so a migration that fails halfway leaves the old schema and the old version
// number together.
Result<Done> Migrate(PgStorage::Impl& i_impl)
{
    return i_impl.Transaction<Done>([](PgConnection& i_db, bool& o_keep) -> Result<Done> {
        i_db.Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
        auto rows = i_db.Exec("SELECT version FROM schema_version");
        // A fresh database has the version table just created and no row in it, which counts as
        // version 0 and runs the migrations from the start.
        int64_t version = rows.Empty() ? 0 : rows.Int(0, 0);
        int64_t known = static_cast<int64_t>(std::size(PgMigrations));
        // Returning before o_keep is set leaves the newer database as it was found.
        if (version > known)
            return Failure{"database schema version " + std::to_string(version) +
                           " is newer than this server's " + std::to_string(known)};
        // The version is also the index of the next migration: a database at 1 runs entries 1 and
        // 2 and ends at 3. The texts hold several statements, which PostgreSQL accepts in one call
        // only without parameters.
        for (int64_t next = version; next < known; ++next)
            i_db.Exec(PgMigrations[next]);
        // Deleting first leaves exactly one row, whether the table was empty or held an older
        // version.
        i_db.Exec("DELETE FROM schema_version");
        i_db.Exec("INSERT INTO schema_version(version) VALUES ($1)", {Param(known)});
        o_keep = true;
        return Done{};
    });
}

} // namespace

// Opens the connections first and migrates on one of them, so a PgStorage exists only over a
// database at the current version. The first failure ends the opening; the connections made so far
// belong to impl and go with it.
Result<std::unique_ptr<PgStorage>> PgStorage::Open(const std::string& i_url, int i_connections)
{
    auto impl = std::make_unique<Impl>();
    impl->url = i_url;
    for (int i = 0; i < i_connections; ++i) {
        auto connection = PgConnection::Open(i_url);
        if (!connection) return connection.Error();
        impl->idle.push_back(std::move(*connection));
    }
    if (auto migrated = Migrate(*impl); !migrated) return migrated.Error();
    return std::unique_ptr<PgStorage>(new PgStorage(std::move(impl)));
}

PgStorage::PgStorage(std::unique_ptr<Impl> i_impl) : impl(std::move(i_impl)) {}
// Defined here, where Impl is a complete type, because the unique_ptr has to be able to delete it.
PgStorage::~PgStorage() = default;

// Writes the player and both accounts in one transaction, so a player never exists without a vault
// and a wallet.
Result<Done> PgStorage::CreatePlayer(const PlayerRecord& i_player)
{
    return impl->Transaction<Done>([&](PgConnection& i_db, bool& o_keep) -> Result<Done> {
        // Gives a taken id a readable failure; without this test the insert would raise a primary
        // key error instead.
        if (PgLedgerPort(i_db).PlayerExists(i_player.userId))
            return Failure{"player " + i_player.userId + " exists"};
        // The creation time is used twice, the second time as offerwall_acked_at, so the first
        // offerwall range a player sees begins when the player was created.
        i_db.Exec(
            "INSERT INTO players(user_id, secret_hash, barred, country_iso, created_at, offerwall_acked_at) "
            "VALUES ($1, $2, $3, $4, $5, $5)",
            {i_player.userId, i_player.secretHash, i_player.barred ? "true" : "false", i_player.countryIso,
             Param(i_player.createdAt)});
        // Both balances start at the column's default of 0. The rows have to exist before a move,
        // because ApplyMove refuses a leg whose account it cannot find.
        i_db.Exec("INSERT INTO accounts(owner, kind) VALUES ($1, 'vault'), ($1, 'wallet')",
                  {i_player.userId});
        o_keep = true;
        return Done{};
    });
}

// Keeps two outcomes apart: an empty optional means there is no such player, a Failure means the
// database could not answer.
Result<std::optional<PlayerRecord>> PgStorage::FindPlayer(const std::string& i_userId)
{
    using Found = std::optional<PlayerRecord>;
    return impl->Read<Found>([&](PgConnection& i_db) -> Result<Found> {
        auto rows =
            i_db.Exec("SELECT secret_hash, barred, country_iso, created_at, paypal_account FROM players "
                      "WHERE user_id = $1",
                      {i_userId});
        if (rows.Empty()) return Found{};
        // PostgreSQL prints a boolean as t or f, although it accepts the words true and false on
        // the way in.
        return Found{PlayerRecord{i_userId, rows.Text(0, 0), rows.Text(0, 1) == "t", rows.Text(0, 2),
                                  rows.Int(0, 3), rows.Text(0, 4)}};
    });
}

// Returns whether the player exists, not whether the flag changed: PostgreSQL counts matched rows,
// so barring a barred player again still gives true.
Result<bool> PgStorage::SetBarred(const std::string& i_userId, bool i_barred)
{
    return impl->Transaction<bool>([&](PgConnection& i_db, bool& o_keep) -> Result<bool> {
        auto rows = i_db.Exec("UPDATE players SET barred = $1 WHERE user_id = $2",
                              {i_barred ? "true" : "false", i_userId});
        o_keep = true;
        return rows.affected > 0;
    });
}

// A player without a saved profile and an unknown player give the same empty result.
Result<std::optional<std::string>> PgStorage::LoadProfile(const std::string& i_userId)
{
    using Found = std::optional<std::string>;
    return impl->Read<Found>([&](PgConnection& i_db) -> Result<Found> {
        auto rows = i_db.Exec("SELECT profile FROM players WHERE user_id = $1", {i_userId});
        // The test for no rows has to come first, since IsNull looks into row 0.
        if (rows.Empty() || rows.IsNull(0, 0)) return Found{};
        return Found{rows.Text(0, 0)};
    });
}

// Replaces the whole profile text. An unknown player matches no row, and the call still returns
// Done.
Result<Done> PgStorage::SaveProfile(const std::string& i_userId, const std::string& i_profile)
{
    return impl->Transaction<Done>([&](PgConnection& i_db, bool& o_keep) -> Result<Done> {
        i_db.Exec("UPDATE players SET profile = $1 WHERE user_id = $2", {i_profile, i_userId});
        o_keep = true;
        return Done{};
    });
}

Result<Balances> PgStorage::GetBalances(const std::string& i_userId)
{
    return impl->Read<Balances>(
        [&](PgConnection& i_db) -> Result<Balances> { return PgLedgerPort(i_db).ReadBalances(i_userId); });
}

// Runs the shared ledger rules inside one transaction of this backend. ApplyMove sets o_keep
// itself, so a refusal travels back as a normal outcome while the rows it may have written are
// dropped.
Result<MoveOutcome> PgStorage::Move(const MoveRequest& i_move)
{
    // Names the players whose accounts the move touches, the mover first. House accounts have an
    // empty owner and are left out; for a vault-to-wallet transfer the list holds just the mover,
    // as both legs are theirs.
    std::vector<std::string> players{i_move.userId};
    for (const auto& leg : i_move.legs)
        if (!leg.account.owner.empty() && leg.account.owner != i_move.userId)
            players.push_back(leg.account.owner);
    return impl->Transaction<MoveOutcome>(
        [&](PgConnection& i_db, bool& o_keep) -> Result<MoveOutcome> {
            // Built anew on each run. Since i_move is const as well, running the transaction again
            // starts from the same input.
            PgLedgerPort rows(i_db);
            return ApplyMove(rows, i_move, o_keep);
        },
        false, players);
}

// Reads the newest entries first, then their legs in a second query for the whole batch instead of
// one query per entry. The filter picks entries that touch the given account, but the entries
// found come back with their legs on other accounts too.
Result<std::vector<JournalEntry>>
PgStorage::Journal(const std::string& i_userId, std::optional<AccountKind> i_onlyAccount, int64_t i_limit)
{
    using Entries = std::vector<JournalEntry>;
    return impl->Read<Entries>([&](PgConnection& i_db) -> Result<Entries> {
        // An empty second parameter switches the account filter off. The limit counts entries, not
        // legs, so an entry is never cut in the middle.
        auto rows =
            i_db.Exec("SELECT j.id, j.created_at, j.reason, j.detail FROM journal j WHERE j.user_id = $1 "
                      "AND ($2 = '' OR EXISTS (SELECT 1 FROM postings p JOIN accounts a ON a.id = "
                      "p.account_id WHERE p.entry_id = j.id AND a.owner = $1 AND a.kind = $2)) ORDER BY "
                      "j.id DESC LIMIT $3",
                      {i_userId, i_onlyAccount ? AccountKindName(*i_onlyAccount) : "", Param(i_limit)});
        Entries entries;
        // Maps an entry's id to its position in the result, because the legs arrive in ascending
        // id order while the entries are descending.
        std::map<int64_t, std::size_t> byId;
        // Builds a PostgreSQL array literal: entries 12 and 9 become {12,9}. The ids come from a
        // BIGINT column, so they need no quoting, and the whole list travels as one parameter.
        std::string ids = "{";
        for (std::size_t i = 0; i < rows.Size(); ++i) {
            entries.push_back(
                {rows.Int(i, 0), rows.Int(i, 1), i_userId, rows.Text(i, 2), rows.Text(i, 3), {}});
            byId[rows.Int(i, 0)] = i;
            ids += (i ? "," : "") + rows.Text(i, 0);
        }
        // Without entries there are no legs to fetch.
        if (entries.empty()) return entries;
        // Ordering by amount within an entry puts the negative legs, the accounts paying, before
        // the positive ones.
        auto legs =
            i_db.Exec("SELECT p.entry_id, a.owner, a.kind, p.amount FROM postings p JOIN accounts a ON "
                      "a.id = p.account_id WHERE p.entry_id = ANY($1::BIGINT[]) ORDER BY p.entry_id, "
                      "p.amount",
                      {ids + "}"});
        // The query returns legs of the listed entries only, so the lookup in byId finds an
        // existing position and never adds one. A kind name that is not recognised is read as
        // issuance.
        for (std::size_t i = 0; i < legs.Size(); ++i)
            entries[byId[legs.Int(i, 0)]].legs.push_back(
                {{legs.Text(i, 1), AccountKindFromName(legs.Text(i, 2)).value_or(AccountKind::Issuance)},
                 legs.Int(i, 3)});
        return entries;
    });
}

// Sums the vault credits from the offerwall booked after the last acknowledged entry. It needs a
// transaction rather than a plain read because it may also record how far the player has seen.
Result<OfferwallAggregate> PgStorage::ReadOfferwall(const std::string& i_userId, bool i_markSeen,
                                                    int64_t i_now)
{
    return impl->Transaction<OfferwallAggregate>([&](PgConnection& i_db,
                                                     bool& o_keep) -> Result<OfferwallAggregate> {
        auto player = i_db.Exec("SELECT offerwall_acked, offerwall_acked_at FROM players WHERE user_id = $1",
                                {i_userId});
        if (player.Empty()) return Failure{"no player " + i_userId};
        int64_t acked = player.Int(0, 0);
        // The range runs from the last acknowledgement to now; the sum is filled in below.
        OfferwallAggregate aggregate{0, player.Int(0, 1), i_now};
        // The aggregates return one row even without matches, and COALESCE turns their nulls into
        // 0. The highest entry id is fetched in the same statement as the sum, so the mark set
        // below covers exactly the entries that were added up.
        auto sum = i_db.Exec("SELECT COALESCE(SUM(p.amount), 0), COALESCE(MAX(j.id), 0) FROM journal j JOIN "
                             "postings p ON p.entry_id = j.id JOIN accounts a ON a.id = p.account_id WHERE "
                             "j.user_id = $1 AND j.reason = $2 AND j.id > $3 AND a.owner = $1 AND a.kind = "
                             "'vault'",
                             {i_userId, OfferwallReason, Param(acked)});
        aggregate.vouchers = sum.Int(0, 0);
        int64_t lastId = sum.Int(0, 1);
        // With 40 acknowledged and credits of 10 and 5 in entries 45 and 52, the sum is 15 and the
        // seen mark becomes 52. The acknowledged mark stays at 40, so the next read gives the same
        // 15 again. When nothing is marked, o_keep stays false because there is nothing to commit.
        if (i_markSeen && lastId > acked) {
            i_db.Exec("UPDATE players SET offerwall_seen = $1 WHERE user_id = $2", {Param(lastId), i_userId});
            o_keep = true;
        }
        return aggregate;
    });
}

// Moves the acknowledged mark up to what was seen, not to the newest entry: a credit booked after
// the player's last marked read stays pending and shows up next time.
Result<Done> PgStorage::AcknowledgeOfferwall(const std::string& i_userId, int64_t i_now)
{
    return impl->Transaction<Done>([&](PgConnection& i_db, bool& o_keep) -> Result<Done> {
        // The condition makes a repeat harmless. Without it, a call with nothing newly seen would
        // still move the acknowledgement time, and with it the start of the next range.
        i_db.Exec(
            "UPDATE players SET offerwall_acked = offerwall_seen, offerwall_acked_at = $1 WHERE user_id = $2 "
            "AND offerwall_seen > offerwall_acked",
            {Param(i_now), i_userId});
        o_keep = true;
        return Done{};
    });
}

// Compares the stored balances, postings and payouts with each other and changes nothing. Each
// broken rule adds a readable line to problems, so an empty list means these checks agreed. The
// listing queries stop at 20 rows each to keep the report short, so the number of lines is not the
// number of faults.
Result<InvariantReport> PgStorage::CheckInvariants()
{
    return impl->Read<InvariantReport>([&](PgConnection& i_db) -> Result<InvariantReport> {
        InvariantReport report;
        // What one leg takes another must give, so the postings of an entry sum to 0.
        auto unbalanced = i_db.Exec(
            "SELECT entry_id, SUM(amount) FROM postings GROUP BY entry_id HAVING SUM(amount) != 0 LIMIT 20");
        for (std::size_t i = 0; i < unbalanced.Size(); ++i)
            report.problems.push_back("journal entry " + unbalanced.Text(i, 0) + " does not balance (" +
                                      unbalanced.Text(i, 1) + ")");
        // Starts from the journal, not the postings, so an entry without any posting is found too;
        // grouping the postings as above cannot show it.
        auto short_ =
            i_db.Exec("SELECT id FROM journal WHERE id NOT IN (SELECT entry_id FROM postings GROUP BY "
                      "entry_id HAVING COUNT(*) >= 2) LIMIT 20");
        for (std::size_t i = 0; i < short_.Size(); ++i)
            report.problems.push_back("journal entry " + short_.Text(i, 0) + " has fewer than two legs");
        // Finds accounts whose balance differs from the sum of their postings, is negative outside
        // issuance, or exceeds the player limit. One message serves the three cases, so the two
        // figures in it may be equal when the balance is merely out of range.
        auto accounts = i_db.Exec("SELECT a.owner, a.kind, a.balance, COALESCE((SELECT SUM(p.amount) FROM "
                                  "postings p WHERE p.account_id = "
                                  "a.id), 0) AS journal FROM accounts a WHERE a.balance != COALESCE((SELECT "
                                  "SUM(p.amount) FROM postings "
                                  "p WHERE p.account_id = a.id), 0) OR (a.kind != 'issuance' AND a.balance < "
                                  "0) OR (a.kind IN ('vault', "
                                  "'wallet') AND a.balance > $1) LIMIT 20",
                                  {Param(PlayerBalanceMax)});
        for (std::size_t i = 0; i < accounts.Size(); ++i)
            report.problems.push_back("account " + accounts.Text(i, 1) + " of '" + accounts.Text(i, 0) +
                                      "' holds " + accounts.Text(i, 2) + " but its journal sums to " +
                                      accounts.Text(i, 3) + " (or it is out of range)");
        // Issuance goes down by what it hands out, so its balance is negated: -500 means 500
        // credited. A CASE without a match yields null, which SUM skips, and COALESCE covers the
        // case where nothing is left to add.
        auto totals =
            i_db.Exec("SELECT COALESCE(SUM(CASE WHEN kind = 'issuance' THEN -balance END), 0), "
                      "COALESCE(SUM(CASE WHEN kind IN ('vault', 'wallet') THEN balance END), 0), "
                      "COALESCE(SUM(CASE WHEN kind = 'payouts' THEN balance END), 0), COUNT(*) FROM "
                      "accounts");
        report.credited = totals.Int(0, 0);
        report.held = totals.Int(0, 1);
        report.paidOut = totals.Int(0, 2);
        report.accounts = totals.Int(0, 3);
        report.entries = i_db.Exec("SELECT COUNT(*) FROM journal").Int(0, 0);
        // Pending payouts count as well as settled ones, since only the rejected are left out; the
        // payouts account is expected to hold the same total.
        int64_t payouts =
            i_db.Exec("SELECT COALESCE(SUM(vouchers), 0) FROM payouts WHERE state != 'rejected'").Int(0, 0);
        if (payouts != report.paidOut)
            report.problems.push_back("the payouts account holds " + std::to_string(report.paidOut) +
                                      " but the payouts not rejected sum to " + std::to_string(payouts));
        // Vouchers credited are either still with players or paid out: 500 credited with 380 held
        // leaves 120 for the payouts account.
        if (report.held + report.paidOut != report.credited)
            report.problems.push_back("players hold " + std::to_string(report.held) + " and " +
                                      std::to_string(report.paidOut) + " were paid out, but " +
                                      std::to_string(report.credited) + " were credited");
        return report;
    });
}

// Creates the database unless it exists, so calling it again is harmless. It works on a connection
// of its own, outside the storage's transactions, because PostgreSQL does not allow CREATE
// DATABASE inside a transaction block.
Result<Done> CreatePgDatabase(const std::string& i_adminUrl, const std::string& i_name)
{
    // Capitals are refused as well: PostgreSQL folds an unquoted name to lower case, so the lookup
    // by the given name would miss the database it had created.
    for (char c : i_name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return Failure{"database names here are lower-case letters, digits and _"};
    auto admin = PgConnection::Open(i_adminUrl);
    if (!admin) return admin.Error();
    try {
        if ((*admin)->Exec("SELECT 1 FROM pg_database WHERE datname = $1", {i_name}).Empty())
            (*admin)->Exec("CREATE DATABASE " + i_name); // checked above: an identifier cannot be a parameter
    } catch (const PgError& error) {
        // 42P04 says the database already exists: someone else created it between the lookup and
        // the statement, which is as good as having created it here.
        if (error.sqlState != "42P04") return Failure{error.what()};
    }
    return Done{};
}

} // namespace ReelvaultServer
