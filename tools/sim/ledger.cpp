/*
 * Turns the text of the back end's admin commands into figures by matching it against regular
 * expressions. An account listing gives the balances and the sums by reason, from which the
 * credited and paid-out totals are worked out on request. The patterns follow the printed layout
 * closely, down to the leading spaces, so a change to that layout needs a change here.
 */
#include "ledger.h"

#include <regex>
#include <set>
#include <sstream>

namespace {

// Vault postings under any other reason, such as transfer, do not count as credited.
const std::set<std::string>& CreditReasons()
{
    static const std::set<std::string> reasons{"impression", "welcome-bonus", "offerwall", "admin-credit"};
    return reasons;
}

} // namespace

int64_t LedgerAccount::Credited() const
{
    int64_t sum = 0;
    for (const auto& [reason, amount] : vaultByReason)
        if (CreditReasons().contains(reason)) sum += amount;
    return sum;
}

int64_t LedgerAccount::PaidOut() const
{
    // Payouts stand in the wallet's sums as negative amounts and refunds as positive ones: -500
    // and 200 give 500 - 200 = 300. A reason that never occurred counts as 0.
    const auto paid = walletByReason.find("payout");
    const auto refunded = walletByReason.find("payout-refund");
    return -(paid == walletByReason.end() ? 0 : paid->second) -
           (refunded == walletByReason.end() ? 0 : refunded->second);
}

std::optional<LedgerAccount> ParseShow(const std::string& i_output, std::string* o_error)
{
    static const std::regex balance(R"(^  (vault|wallet) +(-?\d+)$)");
    static const std::regex entry(R"(^  #\d+ \S+ (\S+) )");
    static const std::regex leg(R"( (player|system):([a-z]+) ([+-]?\d+))");
    LedgerAccount account;
    // All three must turn up for the text to pass as a listing. A journal heading with no entries
    // under it is enough.
    bool sawVault = false, sawWallet = false, sawJournal = false;
    std::istringstream lines(i_output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, balance)) {
            (match[1] == "vault" ? account.vault : account.wallet) = std::stoll(match[2]);
            (match[1] == "vault" ? sawVault : sawWallet) = true;
        } else if (line.rfind("journal", 0) == 0) {
            sawJournal = true;
        } else if (sawJournal && std::regex_search(line, match, entry)) {
            ++account.entries;
            const std::string reason = match[1];
            // The legs come after the entry's JSON detail: the last ones on the line.
            for (auto it = std::sregex_iterator(line.begin(), line.end(), leg); it != std::sregex_iterator();
                 ++it) {
                // Only the player's side of an entry is summed; the system's legs are passed over.
                if ((*it)[1] != "player") continue;
                const int64_t amount = std::stoll((*it)[3]);
                if ((*it)[2] == "vault") account.vaultByReason[reason] += amount;
                if ((*it)[2] == "wallet") account.walletByReason[reason] += amount;
            }
        }
    }
    if (!sawVault || !sawWallet || !sawJournal) {
        if (o_error) *o_error = "not an account listing: " + i_output.substr(0, 200);
        return std::nullopt;
    }
    return account;
}

std::vector<LedgerPayout> ParsePayouts(const std::string& i_output)
{
    // A line like "  #12 a b 500 vouchers c pending" gives id 12, 500 vouchers and the state
    // pending. Lines of another shape are skipped.
    static const std::regex row(R"(^  #(\d+) \S+ \S+ (\d+) vouchers \S+ (\w+)$)");
    std::vector<LedgerPayout> payouts;
    std::istringstream lines(i_output);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row))
            payouts.push_back({std::stoll(match[1]), std::stoll(match[2]), match[3]});
    }
    return payouts;
}

int64_t ParseEventCount(const std::string& i_output)
{
    static const std::regex count(R"(^(\d+) events of )");
    std::smatch match;
    return std::regex_search(i_output, match, count) ? std::stoll(match[1]) : -1;
}
