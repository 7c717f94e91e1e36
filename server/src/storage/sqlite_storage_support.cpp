// The SQLite backend's support operations: login tries and the relink of a lost install's account.
#include "storage/ledger_rules.h"
#include "storage/sqlite_storage_impl.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ReelvaultServer {
namespace {

// One side of a relink as it stood before any write; the checks, the postings and the returned
// balances are all worked out from this snapshot.
struct RelinkParty
{
    bool barred = false;
    std::string paypalAccount;
    Balances balances;
    int64_t vaultId = 0;
    int64_t walletId = 0;
};

// Nothing means that the player doesn't exist. An account row that isn't found leaves its id and
// balance at their initial values rather than failing.
std::optional<RelinkParty> ReadParty(SqliteConnection& i_db, const std::string& i_userId)
{
    auto player = i_db.Prepare("SELECT barred, paypal_account FROM players WHERE user_id = ?1");
    player.Bind(1, i_userId);
    if (!player.Step()) return std::nullopt;
    RelinkParty party{player.Int(0) != 0, player.Text(1), {}, 0, 0};
    auto accounts = i_db.Prepare(
        "SELECT id, kind, balance FROM accounts WHERE owner = ?1 AND kind IN ('vault', 'wallet')");
    accounts.Bind(1, i_userId);
    while (accounts.Step()) {
        // The query admits just the two kinds, so whatever isn't the vault is the wallet.
        bool vault = accounts.Text(1) == "vault";
        (vault ? party.vaultId : party.walletId) = accounts.Int(0);
        (vault ? party.balances.vault : party.balances.wallet) = accounts.Int(2);
    }
    return party;
}

// COALESCE turns the NULL entry of a relink that moved no vouchers back into 0, the value
// ApplyRelink uses for "no entry". The order must match the indexes in ReadRelink.
constexpr const char* RelinkColumns =
    "from_user_id, to_user_id, created_at, COALESCE(entry_id, 0), vault, wallet, paypal_carried, note";

RelinkRecord ReadRelink(const SqliteQuery& i_query)
{
    return {i_query.Text(0),
            i_query.Text(1),
            i_query.Int(2),
            i_query.Int(3),
            {i_query.Int(4), i_query.Int(5)},
            i_query.Int(6) != 0,
            i_query.Text(7)};
}

// Looks only at the giving side, so a player who has received an account before isn't found here.
std::optional<RelinkRecord> RelinkFrom(SqliteConnection& i_db, const std::string& i_userId)
{
    static const std::string select = std::string("SELECT ") + RelinkColumns +
                                      " FROM relinks WHERE "
                                      "from_user_id = ?1";
    auto query = i_db.Prepare(select.c_str());
    query.Bind(1, i_userId);
    if (!query.Step()) return std::nullopt;
    return ReadRelink(query);
}

// Runs all its checks first and writes afterwards, so each refusal returns before anything has
// changed and with o_keep untouched. On success the balances move, the old player is barred, the
// payment account may be carried over, and a relinks row records it all.
Result<RelinkOutcome> ApplyRelink(SqliteConnection& i_db, const RelinkRequest& i_request, bool& o_keep)
{
    RelinkOutcome outcome;
    auto refuse = [&](RelinkStatus i_status) {
        outcome.status = i_status;
        return outcome;
    };
    if (i_request.fromUserId == i_request.toUserId) return refuse(RelinkStatus::SamePlayer);
    auto from = ReadParty(i_db, i_request.fromUserId);
    if (!from) return refuse(RelinkStatus::UnknownFrom);
    auto to = ReadParty(i_db, i_request.toUserId);
    if (!to) return refuse(RelinkStatus::UnknownTo);
    // Tested ahead of the remaining refusals, so a repeated request gets the earlier record back,
    // whatever has happened to either player since.
    if (auto earlier = RelinkFrom(i_db, i_request.fromUserId)) {
        outcome.record = *earlier;
        return refuse(RelinkStatus::AlreadyRelinked);
    }
    // Only the receiving player's bar matters; a barred old player can still be relinked.
    if (to->barred) return refuse(RelinkStatus::ToBarred);
    {
        // A pending payout could still be rejected, and SettlePayout refunds to the payout's own
        // user: the vouchers would land on the old player after its balance had moved. The id is
        // returned so that the payout can be settled first.
        auto pending = i_db.Prepare("SELECT id FROM payouts WHERE user_id = ?1 AND state = 'pending'");
        pending.Bind(1, i_request.fromUserId);
        if (pending.Step()) {
            outcome.payoutId = pending.Int(0);
            return refuse(RelinkStatus::PayoutPending);
        }
    }
    // Carried only into an empty place. If both players have the same account there is nothing to
    // carry and no conflict; two different ones are refused below.
    bool carryPaypal = !from->paypalAccount.empty() && to->paypalAccount.empty();
    if (!from->paypalAccount.empty() && !to->paypalAccount.empty() &&
        from->paypalAccount != to->paypalAccount)
        return refuse(RelinkStatus::PaypalConflict);
    // Vault and wallet are checked separately, each against the full limit, and one that would go
    // over refuses the whole relink.
    if (to->balances.vault + from->balances.vault > PlayerBalanceMax ||
        to->balances.wallet + from->balances.wallet > PlayerBalanceMax)
        return refuse(RelinkStatus::BalanceLimit);

    struct Posting
    {
        int64_t accountId;
        int64_t amount;
    };
    // Each balance above zero adds a pair that cancels out. A vault of 300 and an empty wallet
    // give two postings, -300 on the old vault and +300 on the new one.
    std::vector<Posting> postings;
    if (from->balances.vault > 0)
        postings.insert(postings.end(),
                        {{from->vaultId, -from->balances.vault}, {to->vaultId, from->balances.vault}});
    if (from->balances.wallet > 0)
        postings.insert(postings.end(),
                        {{from->walletId, -from->balances.wallet}, {to->walletId, from->balances.wallet}});
    // Stays 0 when there is nothing to move; no journal entry is written then, but the relink
    // still goes ahead.
    int64_t entryId = 0;
    if (!postings.empty()) {
        // Under the new id, so the player's journal and wallet log show where the vouchers came from; stray
        // bytes in the operator's note become U+FFFD instead of an exception inside the transaction.
        auto entry =
            i_db.Prepare("INSERT INTO journal(created_at, user_id, reason, detail) VALUES (?1, ?2, ?3, ?4)");
        entry.Bind(1, i_request.now).Bind(2, i_request.toUserId).Bind(3, std::string(RelinkReason));
        entry.Bind(4, nlohmann::json{{"from", i_request.fromUserId},
                                     {"to", i_request.toUserId},
                                     {"note", i_request.note}}
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        entry.Run();
        // Taken before the postings, whose own inserts would change the last row id.
        entryId = i_db.LastInsertId();
        for (const auto& posting : postings) {
            auto insert =
                i_db.Prepare("INSERT INTO postings(entry_id, account_id, amount) VALUES (?1, ?2, ?3)");
            insert.Bind(1, entryId).Bind(2, posting.accountId).Bind(3, posting.amount);
            insert.Run();
            auto update = i_db.Prepare("UPDATE accounts SET balance = balance + ?1 WHERE id = ?2");
            update.Bind(1, posting.amount).Bind(2, posting.accountId);
            update.Run();
        }
    }
    {
        // Done even when no vouchers moved. It also keeps the old player from being the target of
        // a later relink while the bar stands, through the ToBarred check.
        auto bar = i_db.Prepare("UPDATE players SET barred = 1 WHERE user_id = ?1");
        bar.Bind(1, i_request.fromUserId);
        bar.Run();
    }
    if (carryPaypal) {
        auto link = i_db.Prepare("UPDATE players SET paypal_account = ?1 WHERE user_id = ?2");
        link.Bind(1, from->paypalAccount).Bind(2, i_request.toUserId);
        link.Run();
    }
    outcome.record = {i_request.fromUserId, i_request.toUserId, i_request.now, entryId,
                      from->balances,       carryPaypal,        i_request.note};
    {
        // NULLIF stores an entry id of 0 as NULL, so the row doesn't point at a journal entry that
        // was never written. Vault and wallet are the amounts moved, not the resulting balances.
        auto insert =
            i_db.Prepare("INSERT INTO relinks(from_user_id, to_user_id, created_at, entry_id, vault, "
                         "wallet, paypal_carried, note) VALUES (?1, ?2, ?3, NULLIF(?4, 0), ?5, ?6, "
                         "?7, ?8)");
        insert.Bind(1, i_request.fromUserId).Bind(2, i_request.toUserId).Bind(3, i_request.now);
        insert.Bind(4, entryId).Bind(5, from->balances.vault).Bind(6, from->balances.wallet);
        insert.Bind(7, int64_t{carryPaypal}).Bind(8, i_request.note);
        insert.Run();
    }
    // Added up from the snapshot instead of read again: 300 moved onto a vault of 50 gives 350,
    // the same sum the updates made.
    outcome.balances = {to->balances.vault + from->balances.vault,
                        to->balances.wallet + from->balances.wallet};
    outcome.status = RelinkStatus::Relinked;
    o_keep = true;
    return outcome;
}

} // namespace

// Counts one failed try against an open ticket and closes the ticket when the last one is spent. A
// ticket that is unknown, used or expired is reported without counting.
Result<LoginTry> SqliteStorage::RefuseLogin(const std::string& i_tokenHash, int64_t i_now, int64_t i_maxTries)
{
    return impl->batcher.WriteResult<LoginTry>([&](SqliteConnection& i_db, bool& o_keep) -> Result<LoginTry> {
        auto query = i_db.Prepare(
            "SELECT user_id, expires_at, used_at, tries FROM paypal_logins WHERE token_hash = ?1");
        query.Bind(1, i_tokenHash);
        if (!query.Step()) return LoginTry{};
        LoginTry attempt{LoginState::Open, query.Text(0), 0};
        if (query.Int(2) != 0) {
            attempt.state = LoginState::Used;
            return attempt;
        }
        if (i_now >= query.Int(1)) {
            attempt.state = LoginState::Expired;
            return attempt;
        }
        int64_t tries = query.Int(3) + 1;
        // Clamped at 0, so a limit lower than the tries already counted can't give a negative
        // number.
        attempt.triesLeft = std::max<int64_t>(i_maxTries - tries, 0);
        // With a limit of 3 and 2 tries stored, this one makes 3 and leaves 0, so used_at is set
        // and later lookups answer Used. The call that spends the last try still returns Open,
        // with triesLeft at 0.
        auto count = i_db.Prepare("UPDATE paypal_logins SET tries = ?1, used_at = CASE WHEN ?2 = 0 THEN ?3 "
                                  "ELSE used_at END WHERE token_hash = ?4");
        count.Bind(1, tries).Bind(2, attempt.triesLeft).Bind(3, i_now).Bind(4, i_tokenHash);
        count.Run();
        o_keep = true;
        return attempt;
    });
}

Result<RelinkOutcome> SqliteStorage::Relink(const RelinkRequest& i_request)
{
    return impl->batcher.WriteResult<RelinkOutcome>(
        [&](SqliteConnection& i_db, bool& o_keep) { return ApplyRelink(i_db, i_request, o_keep); });
}

// Lists relinks with the player on either side, oldest first; rowid settles the order of those
// created at the same time.
Result<std::vector<RelinkRecord>> SqliteStorage::ListRelinks(const std::string& i_userId)
{
    using Records = std::vector<RelinkRecord>;
    return impl->batcher.ReadResult<Records>([&](SqliteConnection& i_db) -> Result<Records> {
        static const std::string select = std::string("SELECT ") + RelinkColumns +
                                          " FROM relinks WHERE from_user_id = ?1 OR to_user_id = ?1 ORDER BY "
                                          "created_at, rowid";
        auto query = i_db.Prepare(select.c_str());
        query.Bind(1, i_userId);
        Records records;
        while (query.Step())
            records.push_back(ReadRelink(query));
        return records;
    });
}

} // namespace ReelvaultServer
