#pragma once

#include "common/clock.h"
#include "storage/storage.h"

#include <ostream>

namespace ReelvaultServer {

// `reelvault-server admin ...`: each command prints what it did and returns the process's exit code
// (0 done, 1 refused or failed, 2 the ledger check found problems).
class AdminCommands
{
public:
    AdminCommands(Storage& i_storage, std::ostream& i_out, Clock i_clock = SystemUnixSeconds)
        : storage(i_storage), out(i_out), clock(std::move(i_clock))
    {
    }

    int SetBarred(const std::string& i_userId, bool i_barred);
    int CreditVault(const std::string& i_userId, int64_t i_amount, const std::string& i_note);
    int Show(const std::string& i_userId, int64_t i_limit);
    int Check();
    // Pending payouts of every player when i_userId is empty.
    int ListPayouts(const std::string& i_userId, int64_t i_limit);
    int SettlePayout(int64_t i_payoutId, PayoutState i_to);
    int ListEvents(const std::string& i_userId, int64_t i_limit);
    // Support's recovery after a lost install: i_from's balances and PayPal login go to i_to, i_from is
    // barred.
    int Relink(const std::string& i_from, const std::string& i_to, const std::string& i_note);

private:
    Storage& storage;
    std::ostream& out;
    Clock clock;
};

} // namespace ReelvaultServer
