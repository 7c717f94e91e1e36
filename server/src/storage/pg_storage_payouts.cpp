// The PostgreSQL backend's payouts, payment-provider logins and analytics events.
#include "storage/pg_storage_impl.h"

#include <limits>

namespace ReelvaultServer {
namespace {

// Keeps payouts, login tickets and analytics events in PostgreSQL, with each public method passing
// its statements as one body to Transaction or Read. Writing bodies set o_keep just before their
// successful return, so every earlier return rolls back. A body may run again after a lost race,
// which is why results are built inside the lambda and start fresh on each attempt. Current time
// comes in from the caller. Listing and settling payouts share one row reader, and finding and
// finishing a login share one lookup.
constexpr int64_t WalletBalanceMax = std::numeric_limits<int32_t>::max();
// ReadPayout picks these columns by position, so a change of order or a new column in the middle
// must be made in both places.
constexpr const char* PayoutColumns =
    "id, user_id, option_type, option_id, category_id, vouchers, state, created_at, settled_at, entry_id";

PayoutRecord ReadPayout(const PgRows& i_rows, std::size_t i_row)
{
    PayoutRecord payout;
    payout.id = i_rows.Int(i_row, 0);
    payout.userId = i_rows.Text(i_row, 1);
    payout.optionType = i_rows.Text(i_row, 2);
    payout.optionId = i_rows.Int(i_row, 3);
    payout.categoryId = i_rows.Int(i_row, 4);
    payout.vouchers = i_rows.Int(i_row, 5);
    payout.state = PayoutStateFromName(i_rows.Text(i_row, 6)).value_or(PayoutState::Pending);
    payout.createdAt = i_rows.Int(i_row, 7);
    payout.settledAt = i_rows.Int(i_row, 8);
    payout.entryId = i_rows.Int(i_row, 9);
    return payout;
}

// Used is tested before expired, so a spent ticket reports Used even after its expiry. A used_at
// of 0 counts as unused. Expiry is inclusive: with expires_at 1000 the ticket is open at 999 and
// expired at 1000. An unknown hash gives a default LoginLookup.
LoginLookup LookUp(PgConnection& i_db, const std::string& i_tokenHash, int64_t i_now)
{
    auto rows = i_db.Exec("SELECT user_id, expires_at, used_at FROM paypal_logins WHERE token_hash = $1",
                          {i_tokenHash});
    if (rows.Empty()) return {};
    LoginLookup lookup{LoginState::Open, rows.Text(0, 0)};
    if (rows.Int(0, 2) != 0)
        lookup.state = LoginState::Used;
    else if (i_now >= rows.Int(0, 1))
        lookup.state = LoginState::Expired;
    return lookup;
}

} // namespace

// An empty user id switches to the pending payouts of all players; a given one lists that player's
// payouts in every state. Both put the highest id first.
Result<std::vector<PayoutRecord>> PgStorage::ListPayouts(const std::string& i_userId, int64_t i_limit)
{
    using Payouts = std::vector<PayoutRecord>;
    return impl->Read<Payouts>([&](PgConnection& i_db) -> Result<Payouts> {
        auto rows = i_userId.empty()
                        ? i_db.Exec(std::string("SELECT ") + PayoutColumns +
                                        " FROM payouts WHERE state = 'pending' ORDER BY id DESC LIMIT $1",
                                    {Param(i_limit)})
                        : i_db.Exec(std::string("SELECT ") + PayoutColumns +
                                        " FROM payouts WHERE user_id = $1 ORDER BY id DESC LIMIT $2",
                                    {i_userId, Param(i_limit)});
        Payouts payouts;
        for (std::size_t i = 0; i < rows.Size(); ++i)
            payouts.push_back(ReadPayout(rows, i));
        return payouts;
    });
}

// Moves a payout out of Pending once. The state check and the update share a serializable
// transaction, so of two concurrent settlements the loser is rerun and then finds the payout no
// longer pending.
Result<SettleOutcome> PgStorage::SettlePayout(int64_t i_payoutId, PayoutState i_to, int64_t i_now)
{
    return impl->Transaction<SettleOutcome>([&](PgConnection& i_db, bool& o_keep) -> Result<SettleOutcome> {
        SettleOutcome outcome;
        auto rows = i_db.Exec(std::string("SELECT ") + PayoutColumns + " FROM payouts WHERE id = $1",
                              {Param(i_payoutId)});
        if (rows.Empty()) return outcome;
        outcome.payout = ReadPayout(rows, 0);
        if (outcome.payout.state != PayoutState::Pending || i_to == PayoutState::Pending) {
            outcome.status = SettleStatus::NotPending;
            return outcome;
        }
        // Only a rejection touches accounts, returning the vouchers to the player's wallet; other
        // target states change just the payout row.
        if (i_to == PayoutState::Rejected) {
            auto wallet = i_db.Exec("SELECT id, balance FROM accounts WHERE owner = $1 AND kind = 'wallet'",
                                    {outcome.payout.userId});
            auto payouts = i_db.Exec("SELECT id FROM accounts WHERE owner = '' AND kind = 'payouts'");
            // A returned Failure rolls back without a retry, since RunWithRetries repeats only on
            // a thrown PgError.
            if (wallet.Empty() || payouts.Empty()) return Failure{"the payout's accounts are missing"};
            // Checked before any write. With a balance of 2147483600, a refund of 47 just fits,
            // while 48 gives BalanceLimit and leaves the payout pending.
            if (wallet.Int(0, 1) + outcome.payout.vouchers > WalletBalanceMax) {
                outcome.status = SettleStatus::BalanceLimit;
                return outcome;
            }
            int64_t entryId =
                i_db.Exec("INSERT INTO journal(created_at, user_id, reason, detail) VALUES ($1, $2, "
                          "$3, $4) RETURNING id",
                          {Param(i_now), outcome.payout.userId, PayoutRefundReason,
                           "{\"payoutId\":" + Param(i_payoutId) + "}"})
                    .Int(0, 0);
            // The two postings must sum to zero: refunding 500 adds 500 to the wallet and takes
            // 500 from the payouts account. Each balance changes by the same amount as its
            // posting, keeping the two in step.
            for (auto [account, amount] : {std::pair{wallet.Int(0, 0), outcome.payout.vouchers},
                                           std::pair{payouts.Int(0, 0), -outcome.payout.vouchers}}) {
                i_db.Exec("INSERT INTO postings(entry_id, account_id, amount) VALUES ($1, $2, $3)",
                          {Param(entryId), Param(account), Param(amount)});
                i_db.Exec("UPDATE accounts SET balance = balance + $1 WHERE id = $2",
                          {Param(amount), Param(account)});
            }
        }
        i_db.Exec("UPDATE payouts SET state = $1, settled_at = $2 WHERE id = $3",
                  {PayoutStateName(i_to), Param(i_now), Param(i_payoutId)});
        // Mirrors the update in the record read earlier, so the caller gets the settled payout
        // without a second query.
        outcome.payout.state = i_to;
        outcome.payout.settledAt = i_now;
        outcome.status = SettleStatus::Settled;
        o_keep = true;
        return outcome;
    });
}

// Tickets outlive their expiry by 86400 in createdAt's units, so LookUp can still answer Used or
// Expired for them instead of treating the hash as unknown.
Result<Done> PgStorage::CreateLogin(const LoginTicket& i_ticket)
{
    return impl->Transaction<Done>([&](PgConnection& i_db, bool& o_keep) -> Result<Done> {
        // Old tickets are useless; dropping them here keeps the table small without a sweeper.
        i_db.Exec("DELETE FROM paypal_logins WHERE expires_at < $1", {Param(i_ticket.createdAt - 86400)});
        i_db.Exec(
            "INSERT INTO paypal_logins(token_hash, user_id, created_at, expires_at) VALUES ($1, $2, $3, $4)",
            {i_ticket.tokenHash, i_ticket.userId, Param(i_ticket.createdAt), Param(i_ticket.expiresAt)});
        o_keep = true;
        return Done{};
    });
}

Result<LoginLookup> PgStorage::FindLogin(const std::string& i_tokenHash, int64_t i_now)
{
    return impl->Read<LoginLookup>(
        [&](PgConnection& i_db) -> Result<LoginLookup> { return LookUp(i_db, i_tokenHash, i_now); });
}

// Looks up and spends the ticket in one serializable transaction, so two calls with the same token
// cannot both find it open.
Result<LoginLookup> PgStorage::FinishLogin(const std::string& i_tokenHash, int64_t i_now,
                                           const std::string& i_account)
{
    return impl->Transaction<LoginLookup>([&](PgConnection& i_db, bool& o_keep) -> Result<LoginLookup> {
        auto lookup = LookUp(i_db, i_tokenHash, i_now);
        if (lookup.state != LoginState::Open) return lookup;
        i_db.Exec("UPDATE paypal_logins SET used_at = $1 WHERE token_hash = $2", {Param(i_now), i_tokenHash});
        // With an empty account the ticket is still spent, but the player's stored account stays
        // as it was.
        if (!i_account.empty())
            i_db.Exec("UPDATE players SET paypal_account = $1 WHERE user_id = $2",
                      {i_account, lookup.userId});
        o_keep = true;
        // The lookup predates the update, so Open here tells the caller that this call spent the
        // ticket; a later call gets Used.
        return lookup;
    });
}

// Returns one flag per event, in input order, true when the event was new. A batch with ids A, B,
// A, none stored before, yields true, true, false. The batch commits as a whole, so a database
// error keeps none of it.
Result<std::vector<bool>> PgStorage::StoreEvents(const std::string& i_appId,
                                                 const std::vector<AnalyticsEvent>& i_events)
{
    using Stored = std::vector<bool>;
    return impl->Transaction<Stored>([&](PgConnection& i_db, bool& o_keep) -> Result<Stored> {
        Stored stored;
        for (const auto& event : i_events) {
            auto rows =
                i_db.Exec("INSERT INTO events(app_id, event_id, user_id, event_name, event_type, "
                          "event_timestamp, received_at, envelope) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) "
                          "ON CONFLICT (app_id, event_id) DO NOTHING",
                          {i_appId, event.eventId, event.userId, event.eventName, event.eventType,
                           Param(event.eventTimestamp), Param(event.receivedAt), event.envelope});
            stored.push_back(rows.affected > 0);
        }
        o_keep = true;
        return stored;
    });
}

Result<std::vector<AnalyticsEvent>> PgStorage::ListEvents(const std::string& i_userId, int64_t i_limit)
{
    using Events = std::vector<AnalyticsEvent>;
    return impl->Read<Events>([&](PgConnection& i_db) -> Result<Events> {
        // The inner query takes the newest rows and the outer one puts them back in ascending
        // order: for seq 1 to 5 and a limit of 2 it picks 5 and 4, then returns 4, 5.
        auto rows =
            i_db.Exec("SELECT event_id, user_id, event_name, event_type, event_timestamp, received_at, "
                      "envelope FROM (SELECT * FROM events WHERE user_id = $1 ORDER BY seq DESC LIMIT $2) "
                      "AS latest ORDER BY seq",
                      {i_userId, Param(i_limit)});
        Events events;
        for (std::size_t i = 0; i < rows.Size(); ++i)
            events.push_back({rows.Text(i, 0), rows.Text(i, 1), rows.Text(i, 2), rows.Text(i, 3),
                              rows.Int(i, 4), rows.Int(i, 5), rows.Text(i, 6)});
        return events;
    });
}

} // namespace ReelvaultServer
