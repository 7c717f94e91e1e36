/*
 * Runs the operator's commands on players, balances, payouts and events, and prints what came of
 * them as text. The rules on balances and states are kept by the storage: a command passes its
 * request on, then turns the returned status into a message. A result is tested in two steps,
 * first whether the storage call worked, then what it answered. The returned number serves as an
 * exit code: 0 for done, 1 for refused or failed, and 2 only from Check, for a ledger that doesn't
 * add up.
 */
#include "admin/admin_commands.h"

#include "common/time_text.h"

#include <nlohmann/json.hpp>

namespace ReelvaultServer {
namespace {

// A note from the command line may be any bytes: invalid UTF-8 becomes U+FFFD instead of an exception.
std::string JsonText(const nlohmann::json& i_value)
{
    // Indent -1 keeps the text on one line, and line breaks inside a string come out escaped. The
    // default error handler would throw on the first invalid byte.
    return i_value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The same as valid UTF-8 text, for the columns that keep a note as it is.
std::string ValidText(const std::string& i_text)
{
    // Writes the text as a JSON string, which replaces the bad bytes, and reads it back without
    // quotes and escapes. The parse can't fail, since its input was just written as valid JSON.
    return nlohmann::json::parse(JsonText(i_text)).get<std::string>();
}

} // namespace

int AdminCommands::SetBarred(const std::string& i_userId, bool i_barred)
{
    auto changed = storage.SetBarred(i_userId, i_barred);
    if (!changed) {
        out << "storage failed: " << changed.Error().message << "\n";
        return 1;
    }
    // The call worked but answered false, which is reported as an unknown player; a failed call
    // was handled above.
    if (!*changed) {
        out << "no player " << i_userId << "\n";
        return 1;
    }
    out << "player " << i_userId << (i_barred ? " barred" : " unbarred") << "\n";
    return 0;
}

int AdminCommands::CreditVault(const std::string& i_userId, int64_t i_amount, const std::string& i_note)
{
    // Refused before the storage is asked: a negative amount would turn the two legs round and
    // take vouchers out of the vault. It also makes the negation below free of overflow.
    if (i_amount <= 0) {
        out << "the amount must be above 0\n";
        return 1;
    }
    MoveRequest move;
    move.userId = i_userId;
    move.reason = "admin-credit";
    move.detail = JsonText({{"note", i_note}});
    // The legs must sum to zero, so a credit of 500 books -500 on the issuance account and +500 on
    // the player's vault. The empty owner marks an account of the system, which Show prints as
    // such.
    move.legs = {{{"", AccountKind::Issuance}, -i_amount}, {{i_userId, AccountKind::Vault}, i_amount}};
    move.now = clock();
    auto outcome = storage.Move(move);
    if (!outcome) {
        out << "storage failed: " << outcome.Error().message << "\n";
        return 1;
    }
    switch (outcome->status) {
    case MoveStatus::Applied:
        out << "credited " << i_amount << " to the vault of " << i_userId << " (entry " << outcome->entryId
            << "); vault " << outcome->balances.vault << "\n";
        return 0;
    case MoveStatus::UnknownPlayer:
        out << "no player " << i_userId << "\n";
        return 1;
    case MoveStatus::BalanceLimit:
        out << "the vault would exceed its largest balance\n";
        return 1;
    // Statuses without a message of their own end here, so a new one is reported as a refusal, not
    // as a success.
    default:
        out << "the ledger refused the credit\n";
        return 1;
    }
}

// Makes all four reads before it prints anything, so a failed read gives one error line and not
// half a report.
int AdminCommands::Show(const std::string& i_userId, int64_t i_limit)
{
    auto player = storage.FindPlayer(i_userId);
    auto balances = storage.GetBalances(i_userId);
    auto journal = storage.Journal(i_userId, std::nullopt, i_limit);
    auto relinks = storage.ListRelinks(i_userId);
    if (!player || !balances || !journal || !relinks) {
        out << "storage failed\n";
        return 1;
    }
    // The read worked but holds no player. This must come before the value() calls below, which
    // would throw on an empty optional.
    if (!*player) {
        out << "no player " << i_userId << "\n";
        return 1;
    }
    out << "player " << i_userId << (player->value().barred ? " (barred)" : "") << ", country "
        << player->value().countryIso << ", since " << FormatUtc(player->value().createdAt) << "\n";
    out << "  vault  " << balances->vault << "\n  wallet " << balances->wallet << "\n";
    // The list holds relinks in both directions, so the side that matches the shown id decides
    // between "to" and "from". An entryId of 0 means there is no journal entry to name. The note
    // is stored as plain text, so it is quoted here to keep a line break in it from splitting the
    // row.
    for (const auto& link : *relinks)
        out << "  "
            << (link.fromUserId == i_userId ? "relinked to " + link.toUserId
                                            : "relinked from " + link.fromUserId)
            << " on " << FormatUtc(link.createdAt) << ": vault " << link.moved.vault << ", wallet "
            << link.moved.wallet << (link.entryId ? " (entry #" + std::to_string(link.entryId) + ")" : "")
            << (link.paypalCarried ? ", PayPal login carried" : "") << ", note " << JsonText(link.note)
            << "\n";
    out << "journal (newest first, at most " << i_limit << "):\n";
    for (const auto& entry : *journal) {
        out << "  #" << entry.id << " " << FormatUtc(entry.createdAt) << " " << entry.reason << " "
            << entry.detail;
        // Only a positive amount needs its sign added, as a negative one prints its own: +500
        // against -500.
        for (const auto& leg : entry.legs)
            out << " " << (leg.account.owner.empty() ? "system" : "player") << ":"
                << AccountKindName(leg.account.kind) << (leg.amount > 0 ? " +" : " ") << leg.amount;
        out << "\n";
    }
    return 0;
}

int AdminCommands::Check()
{
    auto report = storage.CheckInvariants();
    if (!report) {
        out << "storage failed: " << report.Error().message << "\n";
        return 1;
    }
    out << report->entries << " journal entries, " << report->accounts << " accounts; credited "
        << report->credited << ", held " << report->held << ", paid out " << report->paidOut << "\n";
    for (const auto& problem : report->problems)
        out << "PROBLEM: " << problem << "\n";
    out << (report->Ok() ? "ledger ok\n" : "ledger broken\n");
    // Code 2 lets a script tell a broken ledger from a check that could not run, which returns 1.
    return report->Ok() ? 0 : 2;
}

int AdminCommands::ListPayouts(const std::string& i_userId, int64_t i_limit)
{
    auto payouts = storage.ListPayouts(i_userId, i_limit);
    if (!payouts) {
        out << "storage failed: " << payouts.Error().message << "\n";
        return 1;
    }
    // An empty id asks for the pending payouts instead of one player's, which is why each row also
    // names its player and state.
    out << (i_userId.empty() ? "pending payouts" : "payouts of " + i_userId) << " (newest first):\n";
    for (const auto& payout : *payouts)
        out << "  #" << payout.id << " " << FormatUtc(payout.createdAt) << " " << payout.userId << " "
            << payout.vouchers << " vouchers " << payout.optionType << "/" << payout.optionId << " "
            << PayoutStateName(payout.state) << "\n";
    return 0;
}

// Closes a payout with the state given in i_to. The storage makes the change and reports why it
// could not; only a rejection returns vouchers, so only that message mentions them.
int AdminCommands::SettlePayout(int64_t i_payoutId, PayoutState i_to)
{
    auto outcome = storage.SettlePayout(i_payoutId, i_to, clock());
    if (!outcome) {
        out << "storage failed: " << outcome.Error().message << "\n";
        return 1;
    }
    switch (outcome->status) {
    case SettleStatus::Settled:
        out << "payout #" << i_payoutId << " of " << outcome->payout.userId << " " << PayoutStateName(i_to)
            << (i_to == PayoutState::Rejected ? "; its vouchers are back in the wallet" : "") << "\n";
        return 0;
    case SettleStatus::NotFound:
        out << "no payout #" << i_payoutId << "\n";
        return 1;
    // Prints the state the payout already has, not the one asked for, so a repeated command shows
    // how it was settled.
    case SettleStatus::NotPending:
        out << "payout #" << i_payoutId << " is already " << PayoutStateName(outcome->payout.state) << "\n";
        return 1;
    // Concerns the refund of a rejection: the wallet can't take the vouchers back.
    case SettleStatus::BalanceLimit:
        out << "the refund would push the wallet of " << outcome->payout.userId
            << " past its largest balance; pay it out instead or move vouchers first\n";
        return 1;
    }
    // The switch has no default, so a compiler can warn about a status added later; such a value
    // would end here as a failure.
    return 1;
}

int AdminCommands::ListEvents(const std::string& i_userId, int64_t i_limit)
{
    auto events = storage.ListEvents(i_userId, i_limit);
    if (!events) {
        out << "storage failed: " << events.Error().message << "\n";
        return 1;
    }
    // The count is of the events returned, which i_limit may have cut short.
    out << events->size() << " events of " << i_userId << " (oldest first):\n";
    for (const auto& event : *events)
        out << "  " << FormatUtc(event.receivedAt) << " " << event.envelope << "\n";
    return 0;
}

int AdminCommands::Relink(const std::string& i_from, const std::string& i_to, const std::string& i_note)
{
    // The record keeps the note as text and not inside JSON, so it is made valid UTF-8 first.
    auto outcome = storage.Relink({i_from, i_to, ValidText(i_note), clock()});
    if (!outcome) {
        // A lost commit answer may hide a relink that was made; running it again is safe either way.
        out << "storage failed: " << outcome.Error().message
            << "; run the relink again (one already made is refused as such)\n";
        return 1;
    }
    // The meaning depends on the status: after Relinked it is the move just made, after
    // AlreadyRelinked the earlier one, whose target may differ from i_to. The other cases don't
    // read it.
    const auto& link = outcome->record;
    switch (outcome->status) {
    case RelinkStatus::Relinked:
        out << "relinked " << i_from << " to " << i_to << ": moved vault " << link.moved.vault
            << " and wallet " << link.moved.wallet;
        if (link.entryId) out << " (entry #" << link.entryId << ")";
        // These are the new id's full balances after the move, while the amounts printed before
        // are only what was moved.
        out << "; " << i_to << " now holds vault " << outcome->balances.vault << ", wallet "
            << outcome->balances.wallet << "; " << i_from << " is barred";
        if (link.paypalCarried) out << "; its PayPal login now belongs to " << i_to;
        out << "\n";
        return 0;
    case RelinkStatus::SamePlayer:
        out << "the old and the new id are the same player " << i_from << "\n";
        return 1;
    case RelinkStatus::UnknownFrom:
        out << "no player " << i_from << "\n";
        return 1;
    case RelinkStatus::UnknownTo:
        out << "no player " << i_to << "\n";
        return 1;
    case RelinkStatus::AlreadyRelinked:
        out << i_from << " was already relinked to " << link.toUserId << " on " << FormatUtc(link.createdAt)
            << "; an id is relinked once\n";
        return 1;
    case RelinkStatus::ToBarred:
        out << i_to << " is barred; unbar it first if that install is the player's\n";
        return 1;
    // Checked by the storage before anything moves; the payout's number is printed because the
    // settling commands need it.
    case RelinkStatus::PayoutPending:
        out << i_from << " has payout #" << outcome->payoutId
            << " pending: settle it first (payout-pay or payout-reject), or its vouchers would be lost in "
               "the "
               "barred account or paid twice\n";
        return 1;
    case RelinkStatus::PaypalConflict:
        out << i_from << " and " << i_to << " are linked to different PayPal accounts; nothing changed\n";
        return 1;
    case RelinkStatus::BalanceLimit:
        out << "a balance of " << i_to
            << " would pass 2,147,483,647 (the game reads 32-bit amounts); nothing "
            << "changed\n";
        return 1;
    }
    return 1;
}

} // namespace ReelvaultServer
