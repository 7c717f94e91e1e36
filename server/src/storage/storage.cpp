/*
 * Translates account kinds and payout states to text and back. The reverse lookups compare against
 * the forward names, so both directions share one spelling. The payout queries also spell some of
 * these names out in SQL, so renaming one means changing those too.
 */
#include "storage/storage.h"

namespace ReelvaultServer {

const char* AccountKindName(AccountKind i_kind)
{
    switch (i_kind) {
    case AccountKind::Vault:
        return "vault";
    case AccountKind::Wallet:
        return "wallet";
    case AccountKind::Issuance:
        return "issuance";
    case AccountKind::Payouts:
        return "payouts";
    }
    return "unknown";
}

std::optional<AccountKind> AccountKindFromName(const std::string& i_name)
{
    // A new kind needs a place in this list as well as a case above, or its name will not parse.
    for (auto kind : {AccountKind::Vault, AccountKind::Wallet, AccountKind::Issuance, AccountKind::Payouts})
        if (i_name == AccountKindName(kind)) return kind;
    return std::nullopt;
}

const char* PayoutStateName(PayoutState i_state)
{
    switch (i_state) {
    case PayoutState::Pending:
        return "pending";
    case PayoutState::Completed:
        return "completed";
    case PayoutState::Rejected:
        return "rejected";
    }
    return "unknown";
}

std::optional<PayoutState> PayoutStateFromName(const std::string& i_name)
{
    for (auto state : {PayoutState::Pending, PayoutState::Completed, PayoutState::Rejected})
        if (i_name == PayoutStateName(state)) return state;
    return std::nullopt;
}

} // namespace ReelvaultServer
