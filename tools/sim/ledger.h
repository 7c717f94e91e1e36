#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One player's accounts as the back end's admin command `show` prints them: the balances, and the
// journal's postings to the player's accounts summed by the entry's reason.
struct LedgerAccount
{
    int64_t vault = 0;
    int64_t wallet = 0;
    // Postings to the player's vault by reason (impression, welcome-bonus, offerwall, admin-credit,
    // transfer).
    std::map<std::string, int64_t> vaultByReason;
    std::map<std::string, int64_t> walletByReason;
    int entries = 0;

    // Vouchers that came into the player's accounts from the issuance account.
    int64_t Credited() const;
    // Vouchers that left the wallet for payouts, less refunds.
    int64_t PaidOut() const;
};

// None, with the reason, for output that is not a player's `show`.
std::optional<LedgerAccount> ParseShow(const std::string& i_output, std::string* o_error);

struct LedgerPayout
{
    int64_t id = 0;
    int64_t vouchers = 0;
    std::string state; // pending, completed, rejected
};
// The lines of `payouts USER`.
std::vector<LedgerPayout> ParsePayouts(const std::string& i_output);
// The count `events USER` reports; -1 when the output has none.
int64_t ParseEventCount(const std::string& i_output);
