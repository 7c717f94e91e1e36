/*
 * Decides whether a voucher move may happen and writes it through the LedgerPort of whichever
 * backend calls. ApplyMove looks for a kept answer first, then runs its checks, then writes the
 * entry and what hangs on it. Some refusals come after rows were written, so the caller must run
 * it in a transaction and roll back unless o_keep was set.
 */
#include "storage/ledger_rules.h"

#include "common/time_text.h"

#include <set>
#include <string>
#include <utility>

namespace ReelvaultServer {

MoveOutcome Refusal(MoveStatus i_status)
{
    MoveOutcome outcome;
    outcome.status = i_status;
    return outcome;
}

bool LegsAreValid(const std::vector<Leg>& i_legs)
{
    if (i_legs.size() < 2) return false;
    std::set<std::pair<std::string, int>> accounts;
    int64_t sum = 0;
    for (const auto& leg : i_legs) {
        // Bounding each leg before adding it also keeps the sum far from overflowing.
        if (leg.amount == 0 || leg.amount > PlayerBalanceMax || leg.amount < -PlayerBalanceMax) return false;
        // ApplyMove tests each leg against the balance before the move, so two legs on one account
        // could each pass alone and overdraw it together.
        if (!accounts.emplace(leg.account.owner, static_cast<int>(leg.account.kind)).second) return false;
        sum += leg.amount;
    }
    return sum == 0;
}

MoveOutcome ApplyMove(LedgerPort& i_rows, const MoveRequest& i_move, bool& o_keep)
{
    MoveOutcome outcome;
    if (i_move.requestKey) {
        const RequestKey& key = *i_move.requestKey;
        // Comes before the other checks, so a retry gets its first answer even if the vault is
        // empty or the bonus claimed by now. With now at 1000 and 600 seconds to keep, answers
        // from 400 on count.
        if (auto kept = i_rows.FindAnswer(i_move.userId, key, i_move.now - key.keepSeconds)) {
            if (kept->bodyHash != key.bodyHash) return Refusal(MoveStatus::KeyReused);
            outcome.status = MoveStatus::Repeat;
            outcome.answer = kept->answer;
            outcome.entryId = kept->entryId;
            outcome.balances = i_rows.ReadBalances(i_move.userId);
            return outcome;
        }
    }
    if (!i_rows.PlayerExists(i_move.userId)) return Refusal(MoveStatus::UnknownPlayer);
    if (!LegsAreValid(i_move.legs)) return Refusal(MoveStatus::Invalid);
    if (i_move.onceKey && i_rows.HasClaim(i_move.userId, *i_move.onceKey))
        return Refusal(MoveStatus::AlreadyDone);
    if (i_move.payout && i_rows.HasPendingPayout(i_move.userId)) return Refusal(MoveStatus::PayoutOpen);
    if (i_move.dailyLimit && i_rows.CountEntriesSince(i_move.userId, i_move.reason,
                                                      StartOfUtcDay(i_move.now)) >= *i_move.dailyLimit)
        return Refusal(MoveStatus::LimitReached);
    std::optional<std::string> adReport;
    if (i_move.consumesAdReport) {
        // Only picked here; it is marked consumed once the entry id exists.
        adReport = i_rows.OldestUnconsumedAdReport(i_move.userId);
        if (!adReport) return Refusal(MoveStatus::NoAdReport);
    }

    std::vector<std::pair<int64_t, int64_t>> postings; // account id, amount
    for (const auto& leg : i_move.legs) {
        auto account = i_rows.FindAccount(leg.account);
        if (!account) return Refusal(MoveStatus::Invalid);
        // A vault of 100 with a leg of -130 gives -30 and is refused. Issuance may go below zero,
        // being the counterpart of the credits.
        int64_t balance = account->balance + leg.amount;
        bool contra = leg.account.kind == AccountKind::Issuance;
        bool player = leg.account.kind == AccountKind::Vault || leg.account.kind == AccountKind::Wallet;
        if (!contra && balance < 0) return Refusal(MoveStatus::Insufficient);
        if (player && balance > PlayerBalanceMax) return Refusal(MoveStatus::BalanceLimit);
        postings.emplace_back(account->id, leg.amount);
    }
    outcome.entryId = i_rows.InsertEntry(i_move.now, i_move.userId, i_move.reason, i_move.detail);
    for (const auto& [accountId, amount] : postings) {
        i_rows.InsertPosting(outcome.entryId, accountId, amount);
        // By the amount, so the balance stays the sum of its postings whatever the read above saw.
        i_rows.AddToBalance(accountId, amount);
    }
    if (i_move.onceKey) i_rows.InsertClaim(i_move.userId, *i_move.onceKey, outcome.entryId);
    if (i_move.payout) {
        int64_t vouchers = 0;
        // A wallet leg of -500 opens a payout of 500. Without a wallet leg this stays 0 and the
        // move is refused.
        for (const auto& leg : i_move.legs)
            if (leg.account.kind == AccountKind::Wallet) vouchers = -leg.amount;
        if (vouchers <= 0) return Refusal(MoveStatus::Invalid);
        i_rows.InsertPendingPayout(i_move.userId, *i_move.payout, vouchers, i_move.now, outcome.entryId);
    }
    if (adReport && !i_rows.ConsumeAdReport(*adReport, outcome.entryId))
        return Refusal(MoveStatus::NoAdReport);
    outcome.balances = i_rows.ReadBalances(i_move.userId);
    outcome.answer = i_move.answer ? i_move.answer(outcome.balances) : StoredAnswer{200, "{}"};
    if (i_move.requestKey) {
        // The player's answers of this endpoint past their keep time go first: a range, never a scan.
        const RequestKey& key = *i_move.requestKey;
        // Must precede the insert: an expired answer under the same key is not found above, yet
        // would still collide with the new row's primary key.
        i_rows.PruneAnswers(i_move.userId, key.endpoint, i_move.now - key.keepSeconds);
        i_rows.StoreAnswer(i_move.userId, key, i_move.now, outcome.answer, outcome.entryId);
    }
    outcome.status = MoveStatus::Applied;
    o_keep = true;
    return outcome;
}

} // namespace ReelvaultServer
