// The SQLite backend's payouts, payment-provider logins and analytics events.
#include "storage/sqlite_storage_impl.h"

#include <limits>

namespace ReelvaultServer {
namespace {

// Upper bound of a wallet after a refund, 2147483647, though the sums here are done in 64 bits so
// that the check itself can't overflow.
constexpr int64_t WalletBalanceMax = std::numeric_limits<int32_t>::max();

// Reads by position, so the indexes must follow the order of PayoutColumns; a column added in the
// middle of that list shifts the ones after it.
PayoutRecord ReadPayout(const SqliteQuery& i_query)
{
    PayoutRecord payout;
    payout.id = i_query.Int(0);
    payout.userId = i_query.Text(1);
    payout.optionType = i_query.Text(2);
    payout.optionId = i_query.Int(3);
    payout.categoryId = i_query.Int(4);
    payout.vouchers = i_query.Int(5);
    payout.state = PayoutStateFromName(i_query.Text(6)).value_or(PayoutState::Pending);
    payout.createdAt = i_query.Int(7);
    payout.settledAt = i_query.Int(8);
    payout.entryId = i_query.Int(9);
    return payout;
}

// Shared by each SELECT whose rows go to ReadPayout, which keeps the column order in one place.
constexpr const char* PayoutColumns =
    "id, user_id, option_type, option_id, category_id, vouchers, state, created_at, settled_at, entry_id";

// Shared by FindLogin on a read connection and FinishLogin inside its write. An unknown token hash
// gives a default LoginLookup with no user filled in.
LoginLookup LookUp(SqliteConnection& i_db, const std::string& i_tokenHash, int64_t i_now)
{
    auto query = i_db.Prepare("SELECT user_id, expires_at, used_at FROM paypal_logins WHERE token_hash = ?1");
    query.Bind(1, i_tokenHash);
    if (!query.Step()) return {};
    LoginLookup lookup{LoginState::Open, query.Text(0)};
    // Used is tested before expired, so a ticket that was used and has since run out still reads
    // as Used. The expiry moment itself counts as expired: with expires_at 500, a ticket is open
    // at 499 and expired at 500.
    if (query.Int(2) != 0)
        lookup.state = LoginState::Used;
    else if (i_now >= query.Int(1))
        lookup.state = LoginState::Expired;
    return lookup;
}

} // namespace

// Newest first. An empty user id switches from one player's payouts in any state to the pending
// payouts of all players.
Result<std::vector<PayoutRecord>> SqliteStorage::ListPayouts(const std::string& i_userId, int64_t i_limit)
{
    using Payouts = std::vector<PayoutRecord>;
    return impl->batcher.ReadResult<Payouts>([&](SqliteConnection& i_db) -> Result<Payouts> {
        static const std::string byUser = std::string("SELECT ") + PayoutColumns +
                                          " FROM payouts WHERE user_id = ?1 ORDER BY id DESC LIMIT ?2";
        static const std::string pending = std::string("SELECT ") + PayoutColumns +
                                           " FROM payouts WHERE state = 'pending' AND ?1 = '' ORDER BY id "
                                           "DESC LIMIT ?2";
        // Both statements take the same two parameters, so the binding below serves either one.
        // The static strings outlive the query, which keeps the pointers from c_str() valid.
        auto query = i_db.Prepare(i_userId.empty() ? pending.c_str() : byUser.c_str());
        query.Bind(1, i_userId).Bind(2, i_limit);
        Payouts payouts;
        while (query.Step())
            payouts.push_back(ReadPayout(query));
        return payouts;
    });
}

// Moves a payout out of Pending once. A rejection also returns the vouchers to the wallet through
// a journal entry, in the same write as the state change, so neither can be kept without the
// other. An unknown id returns the outcome as it was constructed.
Result<SettleOutcome> SqliteStorage::SettlePayout(int64_t i_payoutId, PayoutState i_to, int64_t i_now)
{
    return impl->batcher.WriteResult<SettleOutcome>([&](SqliteConnection& i_db,
                                                        bool& o_keep) -> Result<SettleOutcome> {
        SettleOutcome outcome;
        static const std::string select =
            std::string("SELECT ") + PayoutColumns + " FROM payouts WHERE id = ?1";
        auto query = i_db.Prepare(select.c_str());
        query.Bind(1, i_payoutId);
        if (!query.Step()) return outcome;
        outcome.payout = ReadPayout(query);
        // This is what stops a second refund: after the first settlement the state is no longer
        // Pending, so a repeated call ends here and returns the payout as it stands. Pending is
        // refused as a target too, since it would settle nothing.
        if (outcome.payout.state != PayoutState::Pending || i_to == PayoutState::Pending) {
            outcome.status = SettleStatus::NotPending;
            return outcome;
        }
        // Only a rejection touches the ledger; with any other target state the balances stay as
        // they are and just the payout row changes.
        if (i_to == PayoutState::Rejected) {
            auto wallet =
                i_db.Prepare("SELECT id, balance FROM accounts WHERE owner = ?1 AND kind = 'wallet'");
            wallet.Bind(1, outcome.payout.userId);
            auto payouts = i_db.Prepare("SELECT id FROM accounts WHERE owner = '' AND kind = 'payouts'");
            if (!wallet.Step() || !payouts.Step()) return Failure{"the payout's accounts are missing"};
            // Tested before the first write, so a refusal leaves the payout pending and it can be
            // settled later. A wallet at 2147483600 can take back 47 vouchers, but not 48.
            if (wallet.Int(1) + outcome.payout.vouchers > WalletBalanceMax) {
                outcome.status = SettleStatus::BalanceLimit;
                return outcome;
            }
            auto entry = i_db.Prepare(
                "INSERT INTO journal(created_at, user_id, reason, detail) VALUES (?1, ?2, ?3, ?4)");
            entry.Bind(1, i_now).Bind(2, outcome.payout.userId).Bind(3, std::string(PayoutRefundReason));
            entry.Bind(4, "{\"payoutId\":" + std::to_string(i_payoutId) + "}");
            entry.Run();
            // Must be read before the postings are inserted, because their inserts would replace
            // the last row id.
            int64_t entryId = i_db.LastInsertId();
            // Double entry: the two postings of an entry sum to zero. Refunding 500 vouchers adds
            // 500 to the wallet and takes 500 from the payouts account, and each balance changes
            // by the same amount as its posting, so balances and postings stay in step.
            for (auto [account, amount] : {std::pair{wallet.Int(0), outcome.payout.vouchers},
                                           std::pair{payouts.Int(0), -outcome.payout.vouchers}}) {
                auto posting =
                    i_db.Prepare("INSERT INTO postings(entry_id, account_id, amount) VALUES (?1, ?2, ?3)");
                posting.Bind(1, entryId).Bind(2, account).Bind(3, amount);
                posting.Run();
                auto update = i_db.Prepare("UPDATE accounts SET balance = balance + ?1 WHERE id = ?2");
                update.Bind(1, amount).Bind(2, account);
                update.Run();
            }
        }
        auto update = i_db.Prepare("UPDATE payouts SET state = ?1, settled_at = ?2 WHERE id = ?3");
        update.Bind(1, std::string(PayoutStateName(i_to))).Bind(2, i_now).Bind(3, i_payoutId);
        update.Run();
        // The record was read before the update, so the new state and time are copied in by hand
        // to return what the row now holds.
        outcome.payout.state = i_to;
        outcome.payout.settledAt = i_now;
        outcome.status = SettleStatus::Settled;
        o_keep = true;
        return outcome;
    });
}

Result<Done> SqliteStorage::CreateLogin(const LoginTicket& i_ticket)
{
    return impl->batcher.WriteResult<Done>([&](SqliteConnection& i_db, bool& o_keep) -> Result<Done> {
        // Old tickets are useless; dropping them here keeps the table small without a sweeper.
        auto sweep = i_db.Prepare("DELETE FROM paypal_logins WHERE expires_at < ?1");
        // The cutoff lies 86400 before the new ticket's creation, not at it, so a ticket that has
        // just expired keeps its row and LookUp can still answer Expired instead of finding
        // nothing. The sweep covers the tickets of all players.
        sweep.Bind(1, i_ticket.createdAt - 86400);
        sweep.Run();
        auto insert = i_db.Prepare(
            "INSERT INTO paypal_logins(token_hash, user_id, created_at, expires_at) VALUES (?1, ?2, ?3, ?4)");
        insert.Bind(1, i_ticket.tokenHash).Bind(2, i_ticket.userId).Bind(3, i_ticket.createdAt);
        insert.Bind(4, i_ticket.expiresAt);
        insert.Run();
        o_keep = true;
        return Done{};
    });
}

Result<LoginLookup> SqliteStorage::FindLogin(const std::string& i_tokenHash, int64_t i_now)
{
    return impl->batcher.ReadResult<LoginLookup>(
        [&](SqliteConnection& i_db) -> Result<LoginLookup> { return LookUp(i_db, i_tokenHash, i_now); });
}

// Uses up an open ticket and links the payment account in one write. The lookup is repeated here,
// since an earlier FindLogin may be out of date by now.
Result<LoginLookup> SqliteStorage::FinishLogin(const std::string& i_tokenHash, int64_t i_now,
                                               const std::string& i_account)
{
    return impl->batcher.WriteResult<LoginLookup>(
        [&](SqliteConnection& i_db, bool& o_keep) -> Result<LoginLookup> {
            auto lookup = LookUp(i_db, i_tokenHash, i_now);
            // Used, expired and unknown tickets are meant to leave without a write. Of two calls
            // for one ticket, the second sees the used_at set by the first and gets Used.
            if (lookup.state != LoginState::Open) return lookup;
            auto use = i_db.Prepare("UPDATE paypal_logins SET used_at = ?1 WHERE token_hash = ?2");
            use.Bind(1, i_now).Bind(2, i_tokenHash);
            use.Run();
            // An empty account still uses up the ticket but leaves the player's linked account
            // unchanged.
            if (!i_account.empty()) {
                auto link = i_db.Prepare("UPDATE players SET paypal_account = ?1 WHERE user_id = ?2");
                link.Bind(1, i_account).Bind(2, lookup.userId);
                link.Run();
            }
            o_keep = true;
            // Still says Open, the state found before the update: for the caller, Open means that
            // this call finished the login.
            return lookup;
        });
}

// Returns one flag per event, in the order of i_events: true for a new row, false for an event id
// already stored for this app. A repeat inside the same batch counts too, so the ids a, b, a give
// true, true, false.
Result<std::vector<bool>> SqliteStorage::StoreEvents(const std::string& i_appId,
                                                     const std::vector<AnalyticsEvent>& i_events)
{
    using Stored = std::vector<bool>;
    return impl->batcher.WriteResult<Stored>([&](SqliteConnection& i_db, bool& o_keep) -> Result<Stored> {
        Stored stored;
        for (const auto& event : i_events) {
            auto insert = i_db.Prepare(
                "INSERT INTO events(app_id, event_id, user_id, event_name, event_type, event_timestamp, "
                "received_at, envelope) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(app_id, "
                "event_id) DO NOTHING");
            insert.Bind(1, i_appId).Bind(2, event.eventId).Bind(3, event.userId).Bind(4, event.eventName);
            insert.Bind(5, event.eventType).Bind(6, event.eventTimestamp).Bind(7, event.receivedAt);
            insert.Bind(8, event.envelope);
            insert.Run();
            // Read after each insert, because the count covers only the latest statement.
            stored.push_back(i_db.Changes() > 0);
        }
        // Kept even when some events were duplicates; they don't undo the new ones beside them.
        o_keep = true;
        return stored;
    });
}

Result<std::vector<AnalyticsEvent>> SqliteStorage::ListEvents(const std::string& i_userId, int64_t i_limit)
{
    using Events = std::vector<AnalyticsEvent>;
    return impl->batcher.ReadResult<Events>([&](SqliteConnection& i_db) -> Result<Events> {
        // The inner query picks the newest rows by seq, the outer one puts them back in order of
        // arrival. With seq 1 to 5 and a limit of 2, the result is 4, then 5.
        auto query = i_db.Prepare(
            "SELECT event_id, user_id, event_name, event_type, event_timestamp, received_at, envelope FROM "
            "(SELECT * FROM events WHERE user_id = ?1 ORDER BY seq DESC LIMIT ?2) ORDER BY seq");
        query.Bind(1, i_userId).Bind(2, i_limit);
        Events events;
        while (query.Step())
            events.push_back({query.Text(0), query.Text(1), query.Text(2), query.Text(3), query.Int(4),
                              query.Int(5), query.Text(6)});
        return events;
    });
}

} // namespace ReelvaultServer
