/*
 * Turns the outcomes of a simulation run into a text table, a JSON object and an SVG chart, and
 * checks the vouchers each player's game shows against the ledger. The constructor makes that
 * check once and keeps its findings in two lists, missing and differences, which Table and Json
 * print. Table, Json and Svg each call Profiles, which folds the players into one set of figures
 * per profile, so all three outputs rest on the same sums and means. Profiles keeps nothing
 * between calls, so each output works its figures out again from the stored run and players.
 */
#include "sim_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <tuple>

namespace {

// Formats with a fixed number of decimals, rounding the last: 2.0 / 3 with two decimals gives
// "0.67". The table and the chart both write their fractional numbers through it.
std::string Fixed(double i_value, int i_decimals)
{
    char text[64];
    // snprintf ends the text with a null and cuts it at 63 characters, so a huge value loses
    // digits rather than overrunning the buffer.
    std::snprintf(text, sizeof text, "%.*f", i_decimals, i_value);
    return text;
}

// An empty list gives 0 instead of dividing by zero, so a mean of 0 can also mean that there was
// nobody to average.
double Mean(const std::vector<double>& i_values)
{
    // The start value has to be 0.0: accumulate sums in the type of its start value, and a plain 0
    // would drop the fraction at each step.
    return i_values.empty() ? 0.0
                            : std::accumulate(i_values.begin(), i_values.end(), 0.0) /
                                  static_cast<double>(i_values.size());
}

// Percentiles and mean of one figure over a profile's players; all zero when there are no values.
struct Distribution
{
    double p10 = 0, p50 = 0, p90 = 0, p99 = 0, mean = 0;

    // Takes its list by value because it sorts it: Percentile needs ascending order, while the
    // caller's list keeps the order of the players.
    static Distribution Of(std::vector<double> i_values)
    {
        std::sort(i_values.begin(), i_values.end());
        return {Percentile(i_values, 0.10), Percentile(i_values, 0.50), Percentile(i_values, 0.90),
                Percentile(i_values, 0.99), Mean(i_values)};
    }
    nlohmann::json Json() const
    {
        return {{"p10", p10}, {"p50", p50}, {"p90", p90}, {"p99", p99}, {"mean", mean}};
    }
};

// Sum booked under one reason, or 0 when the account has no posting for it. The map is const, so
// it is searched with find; operator[] would have to insert the absent key.
int64_t Reason(const std::map<std::string, int64_t>& i_sums, const char* i_reason)
{
    const auto found = i_sums.find(i_reason);
    return found == i_sums.end() ? 0 : found->second;
}

// Vouchers that left for payouts the game's player asked for and that were not given back.
int64_t CashedOut(const PlayerOutcome& i_player)
{
    int64_t sum = 0;
    for (const LedgerPayout& payout : i_player.payouts)
        if (payout.state != "rejected") sum += payout.vouchers;
    return sum;
}

} // namespace

// Nearest-rank percentile: the result is always one of the values, never a blend of two. The list
// must already be sorted ascending. With four values, P50 has rank ceil(0.5 * 4) = 2 and gives the
// second smallest; P99 has rank ceil(3.96) = 4 and gives the largest.
double Percentile(const std::vector<double>& i_sorted, double i_q)
{
    if (i_sorted.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(i_q * static_cast<double>(i_sorted.size())));
    // The lower bound of 1 matters for i_q = 0, whose rank 0 would otherwise index before the
    // first element; the upper bound keeps the index inside the list.
    return i_sorted[std::clamp<std::size_t>(rank, 1, i_sorted.size()) - 1];
}

// The figures of one profile, filled by Profiles and read by the three outputs. Sums and counts
// are gathered player by player; means, shares and distributions are set after the last player has
// been added.
struct SimReport::ProfileFigures
{
    std::string name;
    int players = 0;
    // Players with both a game result and a ledger account: the divisor of the per-player money
    // and of the share reaching the minimum.
    int withFigures = 0;
    // Overlaps withFigures: of ten players, one without a ledger account and one whose game
    // reported a failure make failed 2 and withFigures 9.
    int failed = 0;
    // One entry for each player with figures; kept beside the distribution because Svg bins the
    // single values.
    std::vector<double> credited;
    Distribution creditedDistribution;
    std::map<std::string, double> meanBySource; // vouchers per player
    double meanSpinDollars = 0;
    double meanPiggyToWallet = 0;
    int payoutsRequested = 0;
    int payoutsPaid = 0;
    int payoutsShownPaid = 0; // rows "Status - completed" in the game's list after a restart
    double moneyPaidPerPlayer = 0;
    // A fraction from 0 to 1; Table and Svg multiply it by 100.
    double reachedMinimumShare = 0;
    // Covers just the players who reached the minimum, so it has to be read together with
    // reachedMinimumShare.
    Distribution dayReachedMinimum;
    // Coins bet and won on the regular sheets, by machine, summed over the profile's players;
    // ftueBetWon holds the same for the first-time sheets.
    std::map<std::string, std::pair<int64_t, int64_t>> regularBetWon;
    std::map<std::string, std::pair<int64_t, int64_t>> ftueBetWon;
    int64_t coinsBet = 0, coinsWon = 0;
    int64_t spins = 0;
    double meanAds = 0, meanBoosts = 0, meanBoostOffers = 0, meanPiggyBreaks = 0, meanPiggyLooks = 0,
           meanPiggyOffers = 0, meanOfferwall = 0;
    double bigWinsPerThousandSpins = 0;
    double meanAnalyticsEvents = 0;
    // Players with at least one event; a player with a count of zero still lowers
    // meanAnalyticsEvents but is not counted here.
    int playersWithEvents = 0;
    int stalls = 0;
};

// Compares game and ledger player by player. One without figures goes to missing, and a mismatch
// goes to differences, where one player can leave up to three lines. The loop reads the members,
// since the parameters have been moved from.
SimReport::SimReport(RunFigures i_run, std::vector<PlayerOutcome> i_players)
    : run(std::move(i_run)), players(std::move(i_players))
{
    for (const PlayerOutcome& player : players) {
        const std::string who = "player " + std::to_string(player.index) + " (" + player.profile + ")";
        if (!player.game || !player.ledger) {
            missing.push_back(who + ": " + (player.problem.empty() ? "no figures" : player.problem));
            continue;
        }
        const PlayerResult& game = *player.game;
        const LedgerAccount& ledger = *player.ledger;
        const int64_t cashedOut = CashedOut(player);
        // A negative balance stands for "not known". Adding it up would give a false total, two
        // short for -1 and -1, so this is reported by itself and the three comparisons are
        // skipped.
        if (game.vault < 0 || game.wallet < 0) {
            differences.push_back(who + ": the game never learned its balances");
            continue;
        }
        // Vouchers that were credited are still in the vault, in the wallet or cashed out: 300 +
        // 200 + 500 must match 1,000 credited.
        const int64_t shown = game.vault + game.wallet + cashedOut;
        if (shown != ledger.Credited())
            differences.push_back(who + " " + game.userId + ": the game shows " + std::to_string(shown) +
                                  " vouchers (vault + wallet + cashed out), the ledger credited " +
                                  std::to_string(ledger.Credited()));
        // The total alone would miss a move between the two that just one side has seen: 300 and
        // 200 in the game against 200 and 300 in the ledger add up alike.
        if (game.vault != ledger.vault || game.wallet != ledger.wallet)
            differences.push_back(who + " " + game.userId + ": the game's vault " +
                                  std::to_string(game.vault) + " and wallet " + std::to_string(game.wallet) +
                                  ", the ledger's " + std::to_string(ledger.vault) + " and " +
                                  std::to_string(ledger.wallet));
        // Sets the list of payouts against the ledger's own figure. A rejected payout counts for
        // nothing in cashedOut, so PaidOut has to be net of vouchers given back for the two to
        // agree.
        if (ledger.PaidOut() != cashedOut)
            differences.push_back(who + " " + game.userId + ": payouts of " + std::to_string(cashedOut) +
                                  " vouchers, the journal moved " + std::to_string(ledger.PaidOut()));
    }
}

// Two passes: the first makes one entry per profile name, the second goes through the players once
// for each entry and gathers its own.
std::vector<SimReport::ProfileFigures> SimReport::Profiles() const
{
    std::vector<ProfileFigures> out;
    std::map<std::string, std::size_t> at;
    for (const PlayerOutcome& player : players) {
        // Entries come in the order in which the profiles first appear among the players, which
        // sets the order of the table's sections, the JSON array and the chart's panels.
        if (!at.contains(player.profile)) {
            at[player.profile] = out.size();
            out.push_back({});
            out.back().name = player.profile;
        }
    }
    for (ProfileFigures& figures : out) {
        // One value per player with figures, turned into means below. days and events can be
        // shorter, as they take a value under a condition.
        std::vector<double> ads, boosts, offers, breaks, looks, piggyOffers, offerwall, events, days, dollars,
            piggy;
        std::map<std::string, std::vector<double>> sources;
        double money = 0;
        int64_t bigWins = 0;
        for (const PlayerOutcome& player : players) {
            if (player.profile != figures.name) continue;
            ++figures.players;
            // Such a player counts in players and failed but adds no zeros to the lists, so the
            // means are over players whose figures are known.
            if (!player.game || !player.ledger) {
                ++figures.failed;
                continue;
            }
            const PlayerResult& game = *player.game;
            const LedgerAccount& ledger = *player.ledger;
            // No continue here: a player who stopped early still has figures, and they stay in the
            // means.
            if (!game.failure.empty()) ++figures.failed;
            ++figures.withFigures;
            figures.credited.push_back(static_cast<double>(ledger.Credited()));
            // A player without postings from a source adds a 0, so the mean is per player and not
            // per receiver: 100 vouchers for one and none for another give 50.
            for (const char* source : {"impression", "offerwall", "welcome-bonus", "admin-credit"})
                sources[source].push_back(static_cast<double>(Reason(ledger.vaultByReason, source)));
            piggy.push_back(static_cast<double>(Reason(ledger.walletByReason, "transfer")));
            double spinDollars = 0;
            for (const MachineFigures& machine : game.machines) {
                spinDollars += machine.dollarsWon;
                figures.coinsBet += machine.coinsBet;
                figures.coinsWon += machine.coinsWon;
                figures.spins += machine.spins;
                // operator[] starts a machine at zero for both coins, and the references then add
                // to the stored pair. The totals are therefore weighted by coins bet, not an
                // average of the players' own returns.
                auto& [bet, won] = figures.regularBetWon[machine.key];
                bet += machine.regularBet;
                won += machine.regularWon;
                auto& [ftueBet, ftueWon] = figures.ftueBetWon[machine.key];
                ftueBet += machine.ftueBet;
                ftueWon += machine.ftueWon;
            }
            dollars.push_back(spinDollars);
            for (const LedgerPayout& payout : player.payouts) {
                // Requested counts each payout that was not rejected, so completed ones are in
                // both counts and paid can't exceed requested.
                if (payout.state != "rejected") ++figures.payoutsRequested;
                if (payout.state == "completed") {
                    ++figures.payoutsPaid;
                    // The rate is vouchers per unit of money: at a rate of 1,000, a payout of
                    // 5,000 vouchers adds 5. Payouts not yet completed add nothing.
                    money += static_cast<double>(payout.vouchers) / run.economy.exchangeRate;
                }
            }
            // The list is optional: a player without one adds nothing. The text must match the
            // game's status line exactly, so a change of wording there brings this count to 0.
            if (player.payoutListAfterRestart)
                for (const std::string& status : *player.payoutListAfterRestart)
                    if (status == "Status - completed") ++figures.payoutsShownPaid;
            // 0 means the minimum was never reached and stays out, or it would pull the median and
            // mean day down.
            if (game.dayReachedMinimum > 0) days.push_back(game.dayReachedMinimum);
            ads.push_back(game.adsWatched);
            boosts.push_back(game.boostsTaken);
            offers.push_back(game.boostOffersSeen);
            breaks.push_back(game.piggyBreaks);
            looks.push_back(game.piggyLooks);
            piggyOffers.push_back(game.piggyOffers);
            offerwall.push_back(game.offerwallPlayed);
            bigWins += game.bigWins;
            figures.stalls += game.stalls;
            // A negative count is left out as unknown, while zero is a real value: counts of -1, 0
            // and 10 give a mean of 5 and one player with events.
            if (player.analyticsEvents >= 0) events.push_back(static_cast<double>(player.analyticsEvents));
            if (player.analyticsEvents > 0) ++figures.playersWithEvents;
        }
        figures.creditedDistribution = Distribution::Of(figures.credited);
        for (const auto& [source, values] : sources)
            figures.meanBySource[source] = Mean(values);
        figures.meanSpinDollars = Mean(dollars);
        figures.meanPiggyToWallet = Mean(piggy);
        figures.moneyPaidPerPlayer = figures.withFigures ? money / figures.withFigures : 0;
        // Divides by all players with figures, not by those in days: 4 of 10 reaching the minimum
        // give 0.4, while the distribution below describes those 4.
        figures.reachedMinimumShare =
            figures.withFigures ? static_cast<double>(days.size()) / figures.withFigures : 0;
        figures.dayReachedMinimum = Distribution::Of(days);
        figures.meanAds = Mean(ads);
        figures.meanBoosts = Mean(boosts);
        figures.meanBoostOffers = Mean(offers);
        figures.meanPiggyBreaks = Mean(breaks);
        figures.meanPiggyLooks = Mean(looks);
        figures.meanPiggyOffers = Mean(piggyOffers);
        figures.meanOfferwall = Mean(offerwall);
        figures.meanAnalyticsEvents = Mean(events);
        // Taken over the profile's spins together, so a player with many spins weighs more: 3 big
        // wins in 1,500 spins give 2.
        figures.bigWinsPerThousandSpins =
            figures.spins ? 1000.0 * static_cast<double>(bigWins) / static_cast<double>(figures.spins) : 0;
    }
    return out;
}

// Writes a header on the run's speed, a section per profile, then the ledger check and the outcome
// of the comparison.
std::string SimReport::Table() const
{
    std::ostringstream out;
    // Converted before multiplying, so the product is not limited to the range of an int. 100
    // players x 30 days in 600 s are 5.00 player-days/s, and with 8 jobs 0.625 per job.
    const double playerDays = static_cast<double>(run.players) * run.days;
    out << "reelvault-sim: " << run.players << " players x " << run.days << " days, seed " << run.seed << ", "
        << run.jobs << " jobs, " << Fixed(run.wallSeconds, 1) << " s ("
        << Fixed(run.wallSeconds > 0 ? playerDays / run.wallSeconds : 0, 2) << " player-days/s, "
        << Fixed(run.wallSeconds > 0 && run.jobs > 0 ? playerDays / run.wallSeconds / run.jobs : 0, 3)
        << " per job)\n";
    // Pads the label to 44 columns so the values line up: a label of 31 characters gets 13 spaces.
    // A label of 44 or more gets one space, which keeps it apart from its value.
    const auto row = [&out](const std::string& i_label, const std::string& i_value) {
        out << "  " << i_label << std::string(i_label.size() < 44 ? 44 - i_label.size() : 1, ' ') << i_value
            << "\n";
    };
    for (const ProfileFigures& p : Profiles()) {
        out << "\nprofile " << p.name << ": " << p.players << " players";
        if (p.failed) out << " (" << p.failed << " did not play every day)";
        out << "\n";
        const Distribution& c = p.creditedDistribution;
        row("vouchers credited per player P10/P50/P90/P99",
            Fixed(c.p10, 0) + " / " + Fixed(c.p50, 0) + " / " + Fixed(c.p90, 0) + " / " + Fixed(c.p99, 0));
        row("vouchers credited per player, mean", Fixed(c.mean, 1));
        row("  from rewarded ads", Fixed(p.meanBySource.at("impression"), 1));
        row("  from the offerwall", Fixed(p.meanBySource.at("offerwall"), 1));
        row("  from the welcome bonus", Fixed(p.meanBySource.at("welcome-bonus"), 1));
        row("  from admin credits", Fixed(p.meanBySource.at("admin-credit"), 1));
        row("moved to the wallet by piggy breaks, mean", Fixed(p.meanPiggyToWallet, 1));
        row("spins' dollars per player (in game, mean)", Fixed(p.meanSpinDollars, 2));
        row("payouts asked / paid",
            std::to_string(p.payoutsRequested) + " / " + std::to_string(p.payoutsPaid));
        if (run.payoutsPaidByAdmin)
            row("  shown as paid after a restart", std::to_string(p.payoutsShownPaid));
        row("money paid out per player / per 1,000",
            Fixed(p.moneyPaidPerPlayer, 2) + " / " + Fixed(p.moneyPaidPerPlayer * 1000, 2) + " USD");
        row("players reaching the payout minimum", Fixed(100 * p.reachedMinimumShare, 1) + "%");
        // The days collected are 1 or more, so a mean of 0 can only come from an empty list:
        // nobody reached the minimum, and a dash is shown instead of day 0.
        if (!p.dayReachedMinimum.mean)
            row("  on day (P50 / mean)", "-");
        else
            row("  on day (P50 / mean)",
                Fixed(p.dayReachedMinimum.p50, 0) + " / " + Fixed(p.dayReachedMinimum.mean, 1));
        // Coins of all spins, boosts included, so this figure is not the one to hold against
        // slotmath; the rows per machine below are.
        row("spins; coins RTP (boosts counted)",
            std::to_string(p.spins) + ", " +
                (p.coinsBet
                     ? Fixed(100.0 * static_cast<double>(p.coinsWon) / static_cast<double>(p.coinsBet), 2) +
                           "%"
                     : std::string("-")));
        // Runs the same rows for both kinds of sheets, each with its own exact figures. The tuples
        // hold pointers, so the maps are not copied.
        for (const auto& [sheets, betWons, exacts] :
             {std::tuple{"", &p.regularBetWon, &run.exactRtp},
              std::tuple{", first-time sheets", &p.ftueBetWon, &run.exactRtpFtue}})
            for (const auto& [machine, betWon] : *betWons) {
                // A machine is listed for both kinds of sheets even if it was played on one;
                // without bets there is no return to show, and the division below needs a bet
                // above zero.
                if (betWon.first <= 0) continue;
                const auto exact = exacts->find(machine);
                row("  machine " + machine + sheets + " RTP realised / slotmath exact",
                    Fixed(100.0 * static_cast<double>(betWon.second) / static_cast<double>(betWon.first), 2) +
                        "% / " +
                        (exact == exacts->end() ? std::string("-") : Fixed(100.0 * exact->second, 2) + "%"));
            }
        row("rewarded ads watched per player", Fixed(p.meanAds, 2));
        row("boosts offered seen / taken per player",
            Fixed(p.meanBoostOffers, 2) + " / " + Fixed(p.meanBoosts, 2));
        row("piggy looks / offers by the game / breaks", Fixed(p.meanPiggyLooks, 2) + " / " +
                                                             Fixed(p.meanPiggyOffers, 2) + " / " +
                                                             Fixed(p.meanPiggyBreaks, 2));
        row("offerwall sessions played per player", Fixed(p.meanOfferwall, 2));
        row("big wins per 1,000 spins", Fixed(p.bigWinsPerThousandSpins, 2));
        row("bot stops behind a popup, helped out", std::to_string(p.stalls));
        row("analytics events per player (players)",
            Fixed(p.meanAnalyticsEvents, 1) + " (" + std::to_string(p.playersWithEvents) + ")");
    }
    // Whether the check ran is asked first, so an unset ok flag is not printed as "BROKEN" when
    // there was no check.
    out << "\nledger check: "
        << (!run.ledgerChecked ? "not run"
            : run.ledgerOk     ? "ok"
                               : "BROKEN")
        << " (" << run.ledgerCheckText << ")\n";
    if (reconciled()) {
        out << "reconciled: every player's vouchers credited equal the ledger's postings\n";
    } else {
        out << "NOT RECONCILED:\n";
        for (const std::string& line : missing)
            out << "  " << line << "\n";
        for (const std::string& line : differences)
            out << "  " << line << "\n";
    }
    return out.str();
}

nlohmann::json SimReport::Json() const
{
    nlohmann::json profiles = nlohmann::json::array();
    for (const ProfileFigures& p : Profiles()) {
        nlohmann::json machines = nlohmann::json::object();
        for (const auto& [machine, betWon] : p.regularBetWon) {
            const auto exact = run.exactRtp.find(machine);
            // Assigns the machine's whole object, so this loop has to come before the first-time
            // one, which adds its keys with update; the other way round these would wipe them out.
            machines[machine] = {
                {"regularCoinsBet", betWon.first},
                {"regularCoinsWon", betWon.second},
                {"rtpRealised",
                 betWon.first ? static_cast<double>(betWon.second) / static_cast<double>(betWon.first) : 0.0},
                {"rtpExact", exact == run.exactRtp.end() ? nlohmann::json() : nlohmann::json(exact->second)}};
        }
        for (const auto& [machine, betWon] : p.ftueBetWon) {
            const auto exact = run.exactRtpFtue.find(machine);
            machines[machine].update(
                {{"ftueCoinsBet", betWon.first},
                 {"ftueCoinsWon", betWon.second},
                 {"ftueRtpRealised",
                  betWon.first ? static_cast<double>(betWon.second) / static_cast<double>(betWon.first) : 0.0},
                 {"ftueRtpExact",
                  exact == run.exactRtpFtue.end() ? nlohmann::json() : nlohmann::json(exact->second)}});
        }
        // meanBySource is keyed by the ledger's reasons, and the output's own names are set here,
        // so a renamed reason need not change the JSON. spinsDollarsInGame is the mean of the
        // dollars won in spins, not an amount of vouchers.
        profiles.push_back({{"profile", p.name},
                            {"players", p.players},
                            {"failed", p.failed},
                            {"vouchersCredited", p.creditedDistribution.Json()},
                            {"vouchersBySourceMean",
                             {{"rewardedAds", p.meanBySource.at("impression")},
                              {"offerwall", p.meanBySource.at("offerwall")},
                              {"welcomeBonus", p.meanBySource.at("welcome-bonus")},
                              {"adminCredit", p.meanBySource.at("admin-credit")},
                              {"piggyBankToWallet", p.meanPiggyToWallet},
                              {"spinsDollarsInGame", p.meanSpinDollars}}},
                            {"payoutsRequested", p.payoutsRequested},
                            {"payoutsPaid", p.payoutsPaid},
                            {"payoutsShownPaidAfterRestart", p.payoutsShownPaid},
                            {"moneyPaidPerPlayer", p.moneyPaidPerPlayer},
                            {"moneyPaidPerThousandPlayers", p.moneyPaidPerPlayer * 1000},
                            {"reachedMinimumShare", p.reachedMinimumShare},
                            {"dayReachedMinimum", p.dayReachedMinimum.Json()},
                            {"spins", p.spins},
                            {"coinsBet", p.coinsBet},
                            {"coinsWon", p.coinsWon},
                            {"machines", machines},
                            {"adsWatchedMean", p.meanAds},
                            {"boostOffersSeenMean", p.meanBoostOffers},
                            {"boostsTakenMean", p.meanBoosts},
                            {"piggyLooksMean", p.meanPiggyLooks},
                            {"piggyBreaksMean", p.meanPiggyBreaks},
                            {"piggyOffersMean", p.meanPiggyOffers},
                            {"offerwallPlayedMean", p.meanOfferwall},
                            {"bigWinsPerThousandSpins", p.bigWinsPerThousandSpins},
                            {"analyticsEventsMean", p.meanAnalyticsEvents},
                            {"playersWithAnalyticsEvents", p.playersWithEvents},
                            {"botStalls", p.stalls}});
    }
    // Players without figures and real mismatches go out as one list under "differences", the
    // missing ones first, as in the table.
    nlohmann::json unreconciled = nlohmann::json::array();
    for (const std::string& line : missing)
        unreconciled.push_back(line);
    for (const std::string& line : differences)
        unreconciled.push_back(line);
    return {
        {"players", run.players},
        {"days", run.days},
        {"seed", run.seed},
        {"jobs", run.jobs},
        {"wallSeconds", run.wallSeconds},
        {"playerDaysPerSecondPerJob",
         run.wallSeconds > 0 && run.jobs > 0
             ? static_cast<double>(run.players) * run.days / run.wallSeconds / run.jobs
             : 0.0},
        {"slotmathExactRtp", run.exactRtp},
        {"slotmathExactRtpFtue", run.exactRtpFtue},
        {"profiles", profiles},
        {"ledgerCheck", {{"run", run.ledgerChecked}, {"ok", run.ledgerOk}, {"text", run.ledgerCheckText}}},
        {"reconciled", reconciled()},
        {"differences", unreconciled}};
}

// Draws one histogram per profile, stacked, with a dashed line at the payout minimum. The
// horizontal scale is shared, so panels can be compared by position; the vertical one is each
// panel's own.
std::string SimReport::Svg() const
{
    const std::vector<ProfileFigures> profiles = Profiles();
    constexpr int kWidth = 800, kPanel = 260, kLeft = 60, kBins = 20;
    static constexpr const char* kColors[] = {"#3b7dd8", "#d8843b", "#4aa35a", "#a34a9a"};
    // Starting at 1.25 times the minimum keeps the dashed line at no more than 80% of the plot's
    // width, even if nobody came near it. With a minimum of 1,000 and a best player at 900, top is
    // 1,250 and a bin 62.5 wide.
    double top = run.economy.minPayoutVouchers * 1.25;
    for (const ProfileFigures& p : profiles)
        for (double value : p.credited)
            top = std::max(top, value);
    const double binWidth = top / kBins;
    std::ostringstream svg;
    const int height = kPanel * std::max<int>(1, static_cast<int>(profiles.size())) + 40;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
           "fill=\"white\"/>\n"
        << "<text x=\"" << kLeft << "\" y=\"20\" font-size=\"14\">Vouchers credited per player after "
        << run.days << " days (" << run.players << " players, seed " << run.seed << ")</text>\n";
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const ProfileFigures& p = profiles[i];
        std::vector<int> bins(kBins, 0);
        // A value equal to top divides to 20, one past the last bin, and is put in bin 19. In the
        // example above, 900 / 62.5 = 14.4 goes to bin 14.
        for (double value : p.credited)
            ++bins[std::min<std::size_t>(kBins - 1, static_cast<std::size_t>(value / binWidth))];
        // At least 1, so a profile without any figures draws flat bars instead of dividing by
        // zero.
        const int most = std::max(1, *std::max_element(bins.begin(), bins.end()));
        // The y of the panel's axis; SVG's y grows downwards, so what stands above it is
        // subtracted. The first panel has its axis at 260, the second at 520, and the 40 below
        // each leaves room for the axis labels.
        const int base = 40 + kPanel * static_cast<int>(i) + kPanel - 40;
        const double plotWidth = kWidth - kLeft - 20;
        svg << "<text x=\"" << kLeft << "\" y=\"" << base - kPanel + 60 << "\">" << p.name << ": P50 "
            << Fixed(p.creditedDistribution.p50, 0) << ", mean " << Fixed(p.creditedDistribution.mean, 0)
            << ", reaching the minimum " << Fixed(100 * p.reachedMinimumShare, 1) << "%</text>\n";
        for (int b = 0; b < kBins; ++b) {
            // The fullest bin is always 170 high (260 - 90), and the others are in proportion; the
            // number written beside the axis says how many players that height stands for.
            const double h = (kPanel - 90.0) * bins[b] / most;
            svg << "<rect x=\"" << Fixed(kLeft + plotWidth * b / kBins, 1) << "\" y=\"" << Fixed(base - h, 1)
                << "\" width=\"" << Fixed(plotWidth / kBins - 2, 1) << "\" height=\"" << Fixed(h, 1)
                << "\" fill=\"" << kColors[i % 4] << "\"><title>" << bins[b] << " players</title></rect>\n";
        }
        // The same scale as the bars: with a plot 720 wide, a minimum of 1,000 and a top of 1,250,
        // the line stands at 60 + 576 = 636.
        const double minX = kLeft + plotWidth * run.economy.minPayoutVouchers / top;
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << base << "\" x2=\"" << kWidth - 20 << "\" y2=\"" << base
            << "\" stroke=\"black\"/>\n<line x1=\"" << Fixed(minX, 1) << "\" y1=\"" << base - kPanel + 70
            << "\" x2=\"" << Fixed(minX, 1) << "\" y2=\"" << base
            << "\" stroke=\"red\" stroke-dasharray=\"4 3\"/>\n"
            << "<text x=\"" << Fixed(minX + 4, 1) << "\" y=\"" << base - kPanel + 80
            << "\" fill=\"red\">payout minimum</text>\n<text x=\"" << kLeft << "\" y=\"" << base + 16
            << "\">0</text>\n"
            << "<text x=\"" << kWidth - 20 << "\" y=\"" << base + 16 << "\" text-anchor=\"end\">"
            << Fixed(top, 0) << " vouchers</text>\n<text x=\"" << kLeft - 6 << "\" y=\""
            << base - (kPanel - 90) << "\" text-anchor=\"end\">" << most << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}
