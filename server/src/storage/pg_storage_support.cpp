// The PostgreSQL backend's support operations: login tries and the relink of a lost install's account.
#include "storage/ledger_rules.h"
#include "storage/pg_storage_impl.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace ReelvaultServer {
namespace {

// What a relink needs to know of one side. ReadParty fills it once at the start, so the checks,
// the postings and the returned balances in ApplyRelink work from the same numbers.
struct RelinkParty
{
    // Read for both sides, but ApplyRelink tests it only on the receiving side; an old id that is
    // already barred can still be relinked.
    bool barred = false;
    std::string paypalAccount;
    Balances balances;
    // Account row ids, 0 until ReadParty finds a row of that kind.
    int64_t vaultId = 0;
    int64_t walletId = 0;
};

// Gives nullopt when there is no such player. The player and the accounts come from two queries,
// so the caller has to run this inside a transaction for them to agree.
std::optional<RelinkParty> ReadParty(PgConnection& i_db, const std::string& i_userId)
{
    auto player = i_db.Exec("SELECT barred, paypal_account FROM players WHERE user_id = $1", {i_userId});
    if (player.Empty()) return std::nullopt;
    RelinkParty party{player.Text(0, 0) == "t", player.Text(0, 1), {}, 0, 0};
    auto accounts =
        i_db.Exec("SELECT id, kind, balance FROM accounts WHERE owner = $1 AND kind IN ('vault', 'wallet')",
                  {i_userId});
    for (std::size_t i = 0; i < accounts.Size(); ++i) {
        bool vault = accounts.Text(i, 1) == "vault";
        (vault ? party.vaultId : party.walletId) = accounts.Int(i, 0);
        (vault ? party.balances.vault : party.balances.wallet) = accounts.Int(i, 2);
    }
    return party;
}

// ReadRelink reads these by position, so the order here and there must change together. The stored
// entry_id is NULL when a relink moved no vouchers; COALESCE turns that into 0, the reverse of the
// NULLIF in ApplyRelink's insert.
constexpr const char* RelinkColumns =
    "from_user_id, to_user_id, created_at, COALESCE(entry_id, 0), vault, wallet, paypal_carried, note";

RelinkRecord ReadRelink(const PgRows& i_rows, std::size_t i_row)
{
    return {i_rows.Text(i_row, 0),
            i_rows.Text(i_row, 1),
            i_rows.Int(i_row, 2),
            i_rows.Int(i_row, 3),
            {i_rows.Int(i_row, 4), i_rows.Int(i_row, 5)},
            i_rows.Text(i_row, 6) == "t",
            i_rows.Text(i_row, 7)};
}

// Makes every check before the first write, so a refusal leaves the rows as they were and o_keep
// untouched. A refusal is an ordinary outcome with its status, plus the earlier record or the
// pending payout's id where that is the cause.
Result<RelinkOutcome> ApplyRelink(PgConnection& i_db, const RelinkRequest& i_request, bool& o_keep)
{
    RelinkOutcome outcome;
    auto refuse = [&](RelinkStatus i_status) {
        outcome.status = i_status;
        return outcome;
    };
    // Without this the vouchers would be posted out of and into the same account, and the player
    // would end up barred.
    if (i_request.fromUserId == i_request.toUserId) return refuse(RelinkStatus::SamePlayer);
    auto from = ReadParty(i_db, i_request.fromUserId);
    if (!from) return refuse(RelinkStatus::UnknownFrom);
    auto to = ReadParty(i_db, i_request.toUserId);
    if (!to) return refuse(RelinkStatus::UnknownTo);
    auto earlier = i_db.Exec(std::string("SELECT ") + RelinkColumns + " FROM relinks WHERE from_user_id = $1",
                             {i_request.fromUserId});
    if (!earlier.Empty()) {
        outcome.record = ReadRelink(earlier, 0);
        return refuse(RelinkStatus::AlreadyRelinked);
    }
    if (to->barred) return refuse(RelinkStatus::ToBarred);
    auto pending =
        i_db.Exec("SELECT id FROM payouts WHERE user_id = $1 AND state = 'pending'", {i_request.fromUserId});
    if (!pending.Empty()) {
        outcome.payoutId = pending.Int(0, 0);
        return refuse(RelinkStatus::PayoutPending);
    }
    // The old PayPal account moves only to a player who has none. Two equal accounts pass with
    // nothing to carry; two different ones are refused below.
    bool carryPaypal = !from->paypalAccount.empty() && to->paypalAccount.empty();
    if (!from->paypalAccount.empty() && !to->paypalAccount.empty() &&
        from->paypalAccount != to->paypalAccount)
        return refuse(RelinkStatus::PaypalConflict);
    if (to->balances.vault + from->balances.vault > PlayerBalanceMax ||
        to->balances.wallet + from->balances.wallet > PlayerBalanceMax)
        return refuse(RelinkStatus::BalanceLimit);

    // Each balance moves as a pair of legs that sum to zero: with 300 in the vault and 0 in the
    // wallet the list is (old vault, -300), (new vault, +300). An empty balance adds no legs, and
    // with both empty no journal entry is written and entryId stays 0.
    std::vector<std::pair<int64_t, int64_t>> postings; // account, amount
    if (from->balances.vault > 0)
        postings.insert(postings.end(),
                        {{from->vaultId, -from->balances.vault}, {to->vaultId, from->balances.vault}});
    if (from->balances.wallet > 0)
        postings.insert(postings.end(),
                        {{from->walletId, -from->balances.wallet}, {to->walletId, from->balances.wallet}});
    int64_t entryId = 0;
    if (!postings.empty()) {
        // Under the new id, so the player's journal and wallet log show where the vouchers came from; stray
        // bytes in the operator's note become U+FFFD instead of an exception inside the transaction.
        auto detail = nlohmann::json{{"from", i_request.fromUserId},
                                     {"to", i_request.toUserId},
                                     {"note", i_request.note}}
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        entryId =
            i_db.Exec("INSERT INTO journal(created_at, user_id, reason, detail) VALUES ($1, $2, $3, $4) "
                      "RETURNING id",
                      {Param(i_request.now), i_request.toUserId, RelinkReason, detail})
                .Int(0, 0);
        // The posting and the balance change go together, because an account's balance has to
        // equal the sum of its postings.
        for (const auto& [account, amount] : postings) {
            i_db.Exec("INSERT INTO postings(entry_id, account_id, amount) VALUES ($1, $2, $3)",
                      {Param(entryId), Param(account), Param(amount)});
            i_db.Exec("UPDATE accounts SET balance = balance + $1 WHERE id = $2",
                      {Param(amount), Param(account)});
        }
    }
    // Also keeps the old id from receiving a later relink: while it is barred, a request that
    // names it as the target ends in ToBarred.
    i_db.Exec("UPDATE players SET barred = TRUE WHERE user_id = $1", {i_request.fromUserId});
    if (carryPaypal)
        i_db.Exec("UPDATE players SET paypal_account = $1 WHERE user_id = $2",
                  {from->paypalAccount, i_request.toUserId});
    outcome.record = {i_request.fromUserId, i_request.toUserId, i_request.now, entryId,
                      from->balances,       carryPaypal,        i_request.note};
    i_db.Exec(
        "INSERT INTO relinks(from_user_id, to_user_id, created_at, entry_id, vault, wallet, paypal_carried, "
        "note) VALUES ($1, $2, $3, NULLIF($4::BIGINT, 0), $5, $6, $7, $8)",
        {i_request.fromUserId, i_request.toUserId, Param(i_request.now), Param(entryId),
         Param(from->balances.vault), Param(from->balances.wallet), carryPaypal ? "true" : "false",
         i_request.note});
    outcome.balances = {to->balances.vault + from->balances.vault,
                        to->balances.wallet + from->balances.wallet};
    outcome.status = RelinkStatus::Relinked;
    o_keep = true;
    return outcome;
}

} // namespace

// Counts one failed try against an open login. With i_maxTries 3, the second refusal leaves 1 try;
// the third leaves 0 and also sets used_at, so a fourth call finds the login Used. Used is tested
// before Expired, and neither of them nor an unknown token writes anything.
Result<LoginTry> PgStorage::RefuseLogin(const std::string& i_tokenHash, int64_t i_now, int64_t i_maxTries)
{
    return impl->Transaction<LoginTry>([&](PgConnection& i_db, bool& o_keep) -> Result<LoginTry> {
        auto rows =
            i_db.Exec("SELECT user_id, expires_at, used_at, tries FROM paypal_logins WHERE token_hash = $1",
                      {i_tokenHash});
        if (rows.Empty()) return LoginTry{};
        LoginTry attempt{LoginState::Open, rows.Text(0, 0), 0};
        if (rows.Int(0, 2) != 0) {
            attempt.state = LoginState::Used;
            return attempt;
        }
        if (i_now >= rows.Int(0, 1)) {
            attempt.state = LoginState::Expired;
            return attempt;
        }
        int64_t tries = rows.Int(0, 3) + 1;
        attempt.triesLeft = std::max<int64_t>(i_maxTries - tries, 0);
        i_db.Exec(
            "UPDATE paypal_logins SET tries = $1, used_at = CASE WHEN $2::BIGINT = 0 THEN $3::BIGINT ELSE "
            "used_at END WHERE token_hash = $4",
            {Param(tries), Param(attempt.triesLeft), Param(i_now), i_tokenHash});
        o_keep = true;
        return attempt;
    });
}

Result<RelinkOutcome> PgStorage::Relink(const RelinkRequest& i_request)
{
    return impl->Transaction<RelinkOutcome>(
        [&](PgConnection& i_db, bool& o_keep) { return ApplyRelink(i_db, i_request, o_keep); }, false,
        {i_request.fromUserId, i_request.toUserId});
}

// Matches the player on either side: after A to B and then B to C, asking for B lists both, oldest
// first.
Result<std::vector<RelinkRecord>> PgStorage::ListRelinks(const std::string& i_userId)
{
    using Records = std::vector<RelinkRecord>;
    return impl->Read<Records>([&](PgConnection& i_db) -> Result<Records> {
        auto rows = i_db.Exec(std::string("SELECT ") + RelinkColumns +
                                  " FROM relinks WHERE from_user_id = $1 OR to_user_id = $1 ORDER BY "
                                  "created_at, from_user_id",
                              {i_userId});
        Records records;
        for (std::size_t i = 0; i < rows.Size(); ++i)
            records.push_back(ReadRelink(rows, i));
        return records;
    });
}

} // namespace ReelvaultServer
