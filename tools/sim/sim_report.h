#pragma once

#include "ledger.h"
#include "profile.h"
#include "tally_json.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

// One player's run: what the game showed and what the back end holds for that player.
struct PlayerOutcome
{
    int index = 0;
    std::string profile;
    uint64_t seed = 0;
    std::optional<PlayerResult> game;
    std::optional<LedgerAccount> ledger;
    std::vector<LedgerPayout> payouts;
    int64_t analyticsEvents = -1;
    // The statuses the game's payout list showed at a second boot of the player's data folder, when asked.
    std::optional<std::vector<std::string>> payoutListAfterRestart;
    std::string problem; // why the player has no figures
};

struct RunFigures
{
    int players = 0;
    int days = 0;
    uint64_t seed = 0;
    int jobs = 0;
    double wallSeconds = 0;
    SimEconomy economy;
    // slotmath's exact return of each machine's regular sheets; absent when it could not tell.
    std::map<std::string, double> exactRtp;
    std::map<std::string, double> exactRtpFtue; // of the first-time sheets
    bool ledgerChecked = false;
    bool ledgerOk = false;
    std::string ledgerCheckText;
    bool payoutsPaidByAdmin = false; // --pay-payouts: the pending payouts were paid, the list looked at again
};

// The report of a run, per profile.
class SimReport
{
public:
    SimReport(RunFigures i_run, std::vector<PlayerOutcome> i_players);

    // Every player's figures reconcile: the game's vault + wallet + cashed-out vouchers equal what the
    // ledger credited to that player, and its balances equal the ledger's.
    bool reconciled() const { return differences.empty() && missing.empty(); }
    const std::vector<std::string>& reconciliationDifferences() const { return differences; }

    std::string Table() const;
    nlohmann::json Json() const;
    // A chart of the vouchers credited per player, by profile (a histogram with the payout minimum).
    std::string Svg() const;

private:
    struct ProfileFigures;
    std::vector<ProfileFigures> Profiles() const;

    RunFigures run;
    std::vector<PlayerOutcome> players;
    std::vector<std::string> differences;
    std::vector<std::string> missing;
};

// The value at fraction i_q (0..1) of sorted values, by nearest rank; 0 for none.
double Percentile(const std::vector<double>& i_sorted, double i_q);
