/*
 * Turns the figures of one slot machine into either aligned text printed as it goes or a single
 * JSON document written at the end. Report builds one PlaySetup from the options and hands it to
 * the exact, Monte Carlo and shuffle calculations, so their results describe the same lines, bet
 * and placed wilds. The exact figures come first because both the boost returns and the Monte
 * Carlo agreement check compare against them. The helpers above Report only format, except
 * BoostReturns, which runs a further exact calculation. An error stored in the exact or Monte
 * Carlo figures does not stop the report; it is shown with them and makes the exit code 1.
 */
#include "report.h"

#include "slot/math/pay_table_analysis.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

using namespace Vantor;

namespace {

// Takes a share, not a percentage: 0.9534 becomes "95.340%". Values that are already percentages
// must not go through here.
std::string Percent(double i_share)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f%%", 100.0 * i_share);
    return text;
}

// Inverts a frequency into odds: 0.125 becomes "1 in 8.0". Zero has no inverse, so it reads
// "never" instead of dividing by zero.
std::string OneIn(double i_share)
{
    if (i_share <= 0.0) return "never";
    char text[32];
    std::snprintf(text, sizeof text, "1 in %.1f", 1.0 / i_share);
    return text;
}

// Needs two passes, since a column's width is known only once every row has been measured. Rows
// may differ in length; a short row simply ends early.
void PrintTable(const PayTableAnalysis::Table& i_table)
{
    std::vector<std::size_t> width;
    for (const auto& row : i_table)
        for (std::size_t c = 0; c < row.size(); ++c) {
            // The column index climbs from 0 in each row, so the width list is at most one entry
            // short here and a single push is enough.
            if (width.size() <= c) width.push_back(0);
            width[c] = std::max(width[c], row[c].size());
        }
    for (const auto& row : i_table) {
        // The star in the format takes its width as an int argument, hence the cast. Cells are
        // left-aligned and followed by two spaces, the last column included.
        for (std::size_t c = 0; c < row.size(); ++c)
            std::printf("%-*s  ", static_cast<int>(width[c]), row[c].c_str());
        std::printf("\n");
    }
}

// The library's implicit conversion does the work: the table becomes an array of rows, each an
// array of its cells.
nlohmann::json TableJson(const PayTableAnalysis::Table& i_table)
{
    return i_table;
}

nlohmann::json FiguresJson(const ReturnFigures& f)
{
    // Made an object explicitly, because a default json value is null and an empty histogram would
    // then be written as null instead of {}.
    nlohmann::json histogram = nlohmann::json::object();
    for (std::size_t i = 0; i < f.tally.histogram.size(); ++i)
        histogram[SpinTally::histogramNames[i]] = f.tally.histogram[i];
    nlohmann::json j{{"exact", f.exact},
                     {"paidSpins", f.paidSpins},
                     {"spins", f.tally.spins},
                     {"bet", f.bet},
                     {"coinsPerSpin", f.coinsPerSpin},
                     {"freeSpinsPerPaidSpin", f.freeSpinsPerPaidSpin},
                     {"hitFrequency", f.hitFrequency},
                     {"freeSpinFrequency", f.freeSpinFrequency},
                     {"dollarsPer1000Spins", f.dollarsPer1000},
                     {"histogram", histogram},
                     {"jackPots", f.tally.jackPots},
                     {"seconds", f.seconds},
                     {"combinationsPerSecond", f.combinationsPerSecond}};
    // Figures relative to the bet have no meaning when spins cost nothing, so these keys are
    // absent rather than zero and a reader of the JSON must allow for that. The standard error
    // appears for sampled figures only.
    if (!f.costsNothing()) {
        j["baseRtp"] = f.baseRtp;
        j["rtp"] = f.rtp;
        j["sdPerSpin"] = f.sdPerSpin;
        if (!f.exact) j["standardError"] = f.standardError;
    }
    // The key exists only on failure, beside whatever figures were formed, so its presence is the
    // test for a failed calculation.
    if (!f.error.empty()) j["error"] = f.error;
    return j;
}

void PrintFigures(const char* i_title, const ReturnFigures& f)
{
    std::printf("\n%s\n", i_title);
    // The same paidSpins field is shown as the number of combinations for an exact result and as
    // the number of sampled paid spins otherwise.
    if (f.exact)
        std::printf("  combinations           %llu in %.3f s (%.1f million per second)\n",
                    static_cast<unsigned long long>(f.paidSpins), f.seconds, f.combinationsPerSecond / 1e6);
    else
        std::printf("  paid spins             %llu (%llu spins with the free ones) in %.3f s\n",
                    static_cast<unsigned long long>(f.paidSpins),
                    static_cast<unsigned long long>(f.tally.spins), f.seconds);
    if (f.costsNothing()) {
        std::printf("  coins per spin         %.4f (spins cost nothing)\n", f.coinsPerSpin);
    } else {
        // The line is left open so that a sampled result can append its standard error; the next
        // print starts with the newline that closes it.
        std::printf("  RTP                    %s", Percent(f.rtp).c_str());
        if (!f.exact) std::printf(" +- %s (standard error)", Percent(f.standardError).c_str());
        // The free spins' part is the difference of the two returns: a total of 0.95 with a base
        // of 0.70 shows "free spins add 25.000%".
        std::printf("\n  base game RTP          %s (free spins add %s)\n", Percent(f.baseRtp).c_str(),
                    Percent(f.rtp - f.baseRtp).c_str());
        std::printf("  standard deviation     %.3f x bet per %s\n", f.sdPerSpin,
                    f.exact ? "spin" : "paid spin");
    }
    std::printf("  hit frequency          %s (%s)\n", Percent(f.hitFrequency).c_str(),
                OneIn(f.hitFrequency).c_str());
    std::printf("  free-spin frequency    %s (%s), %.4f free spins per paid spin\n",
                Percent(f.freeSpinFrequency).c_str(), OneIn(f.freeSpinFrequency).c_str(),
                f.freeSpinsPerPaidSpin);
    std::printf("  dollars per 1,000      %.4f (paid spins, their free spins included)\n", f.dollarsPer1000);
    std::printf("  win histogram (x bet per spin):");
    // Each count is divided by all spins, free ones included: 250 of 1,000 prints 25.000%. The
    // divisor is at least 1, so a run without spins prints zeros instead of dividing by zero.
    // Names and counts share one index and must keep the same order.
    for (std::size_t i = 0; i < f.tally.histogram.size(); ++i)
        std::printf(
            " %s %s", SpinTally::histogramNames[i],
            Percent(static_cast<double>(f.tally.histogram[i]) / std::max<double>(1, f.tally.spins)).c_str());
    std::printf("\n");
    // Only entries 1 to 3 are summed and printed; a count in entry 0 does not bring up this line.
    if (f.tally.jackPots[1] + f.tally.jackPots[2] + f.tally.jackPots[3] > 0)
        std::printf("  jackpots               mini %llu, maxi %llu, mega %llu\n",
                    static_cast<unsigned long long>(f.tally.jackPots[1]),
                    static_cast<unsigned long long>(f.tally.jackPots[2]),
                    static_cast<unsigned long long>(f.tally.jackPots[3]));
    if (!f.error.empty()) std::printf("  error: %s\n", f.error.c_str());
}

// Cells are stored from 0 but shown from 1, so reel 0 row 2 reads "reel 1 row 3". A symbol without
// an icon name is shown as its number.
std::string CellsText(const MachineDefinition& i_machine, const std::vector<PlacedSymbol>& i_cells)
{
    std::string text;
    for (const PlacedSymbol& cell : i_cells) {
        if (!text.empty()) text += ", ";
        // The cast makes a negative symbol a huge index, so the single upper bound check below
        // catches it too.
        const std::size_t symbol = static_cast<std::size_t>(cell.symbol);
        text +=
            "reel " + std::to_string(cell.reel + 1) + " row " + std::to_string(cell.row + 1) + " " +
            (symbol < i_machine.iconNames.size() ? i_machine.iconNames[symbol] : std::to_string(cell.symbol));
    }
    return text;
}

// What each timed boost returns while it runs (its every spin, free spins included) beside the plain
// figure: the cost of a boost to the house. None when the boosted figure cannot be formed.
std::optional<nlohmann::json> BoostReturns(const MachineMath& i_math, const PlaySetup& i_play,
                                           const ReturnFigures& i_plain,
                                           const std::vector<PlacedSymbol>& i_wilds, const Options& o)
{
    const MachineDefinition& machine = i_math.definition();
    // The double-coins boost doubles every coin win and nothing else: the coin return doubles.
    const double doubleCoins = 2.0 * i_plain.rtp;
    // Both returns are filled in before the wilds are looked at, so a machine without boost wilds
    // still yields a usable result.
    nlohmann::json out{{"plainRtp", i_plain.rtp}, {"doubleCoinsRtp", doubleCoins}};
    if (!o.json) {
        std::printf("\nboosts (every spin while one runs, its free spins included)\n");
        std::printf("  plain                  %s\n", Percent(i_plain.rtp).c_str());
        std::printf("  x2 COINS               %s (every coin win doubled)\n", Percent(doubleCoins).c_str());
    }
    // Having no wild cells is a normal outcome, not a failure: the caller gets the two returns
    // above and keeps its exit code.
    if (i_wilds.empty()) {
        if (!o.json) std::printf("  WILDS                  none on this machine (never offered here)\n");
        return out;
    }
    // A copy, so the caller's setup stays without wilds for the Monte Carlo and shuffle runs that
    // follow. Lines, bet and dollar setting carry over, which leaves the wilds as the only
    // difference from the plain figure.
    PlaySetup boosted = i_play;
    boosted.placed = i_wilds;
    const ReturnFigures wild = ExactReturn(i_math, boosted, o.threads);
    if (!wild.error.empty()) {
        // Goes to stderr to keep it out of the report on stdout. The empty result makes Report end
        // with exit code 1.
        std::fprintf(stderr, "slotmath: with the extra wilds: %s\n", wild.error.c_str());
        return std::nullopt;
    }
    // The JSON keeps reel and row counted from 0, unlike the text from CellsText.
    nlohmann::json cells = nlohmann::json::array();
    for (const PlacedSymbol& cell : i_wilds)
        cells.push_back({{"reel", cell.reel}, {"row", cell.row}, {"symbol", cell.symbol}});
    out["extraWilds"] = {{"cells", cells},
                         {"rtp", wild.rtp},
                         {"baseRtp", wild.baseRtp},
                         {"hitFrequency", wild.hitFrequency},
                         {"freeSpinsPerPaidSpin", wild.freeSpinsPerPaidSpin},
                         {"dollarsPer1000Spins", wild.dollarsPer1000}};
    if (!o.json)
        std::printf("  WILDS                  %s (%s: base %s, hit frequency %s, %.4f free spins per paid "
                    "spin, %.4f dollars per 1,000)\n",
                    Percent(wild.rtp).c_str(), CellsText(machine, i_wilds).c_str(),
                    Percent(wild.baseRtp).c_str(), Percent(wild.hitFrequency).c_str(),
                    wild.freeSpinsPerPaidSpin, wild.dollarsPer1000);
    return out;
}

} // namespace

// Runs each requested section in a fixed order and returns 0 on success, 1 when exact, boost or
// Monte Carlo figures carry an error, and 2 when a shuffled machine cannot be loaded.
int Report(const Options& o, const MachineMath& i_math, SheetSet i_set, const SheetSource& i_sheets,
           const Progress& i_progress)
{
    const MachineDefinition& machine = i_math.definition();
    PlaySetup play;
    // A request for more lines than the machine has is cut to its count: 50 asked of a 20-line
    // machine plays 20. Without a request all lines are played.
    play.lines = FirstLines(o.lines ? std::min(*o.lines, i_math.evaluator().LineCount())
                                    : i_math.evaluator().LineCount());
    // A given dollar balance decides through the thresholds and overrides the ftue flag; the flag
    // counts only when no balance is given.
    play.ftueDollars = o.playerDollars ? FtueThresholds{}.PaysFtueDollars(*o.playerDollars) : o.ftue;
    play.bet = o.bet;
    const std::vector<PlacedSymbol> boostWilds = machine.BoostWildCells();
    // Explicit cells are assigned last, so they replace the machine's own boost cells when both
    // options are set; the two are never merged.
    if (o.wildBoost) play.placed = boostWilds;
    if (!o.wildAt.empty()) play.placed = o.wildAt;
    const bool placesWilds = !play.placed.empty();
    int exitCode = 0;

    nlohmann::json out{{"machine", machine.key},
                       {"title", machine.title},
                       {"sheetSet", SheetSetName(i_set)},
                       {"sheetHash", MachineMath::HashText(i_math.SheetHash())},
                       {"lines", play.lines.size()},
                       {"ftueDollars", play.ftueDollars},
                       {"bet", machine.isMainController ? play.bet : 0}};
    // Only recorded for the reader; i_math is used as it was passed in.
    if (o.shuffle) out["shuffleSeed"] = *o.shuffle;
    if (placesWilds) {
        nlohmann::json cells = nlohmann::json::array();
        for (const PlacedSymbol& cell : play.placed)
            cells.push_back({{"reel", cell.reel}, {"row", cell.row}, {"symbol", cell.symbol}});
        out["placedWilds"] = cells;
    }
    // The temporary strings behind these c_str() calls live until the whole printf call ends, so
    // they must stay inside this one statement.
    if (!o.json)
        std::printf("machine %s (%s), %s strips, %zu lines, %s dollars, bet %lld, sheet hash %s%s\n",
                    machine.key.c_str(), machine.title.c_str(), SheetSetName(i_set), play.lines.size(),
                    play.ftueDollars ? "first-time" : "regular",
                    static_cast<long long>(machine.isMainController ? play.bet : 0),
                    MachineMath::HashText(i_math.SheetHash()).c_str(),
                    placesWilds ? (", every spin with wilds at " + CellsText(machine, play.placed)).c_str()
                                : "");

    PayTableAnalysis analysis(i_math, play.lines, play.ftueDollars);
    if (o.tables) {
        double sumPayOut = 0.0, sumPayoutFreeSpins = 0.0;
        const auto probability = analysis.CreatePropabilityTable();
        // Fills both sums through its reference parameters, so it has to run before they are
        // output. They are printed with a percent sign and no factor of 100, unlike the shares
        // given to Percent.
        const auto payTable = analysis.CreatePayTable(sumPayOut, sumPayoutFreeSpins);
        if (o.json) {
            out["probabilityTable"] = TableJson(probability);
            out["payTable"] = TableJson(payTable);
            out["sumPayOut"] = sumPayOut;
            out["sumPayoutFreeSpins"] = sumPayoutFreeSpins;
        } else {
            std::printf("\nhit probabilities\n");
            PrintTable(probability);
            std::printf("\npay table (payout %% of one line, one unit bet)\n");
            PrintTable(payTable);
            std::printf("sum of payouts %.6f%%, with free spins %.6f%%\n", sumPayOut, sumPayoutFreeSpins);
        }
    }
    if (o.combinations || o.randomCombinations) {
        // The triples are built once, ahead of both tests, which share this analysis object.
        analysis.CreateTriples();
        Engine::Xoshiro256 random(o.seed);
        // Measure runs the inner lambda, which stores its result in test by reference, and hands
        // back the text that heads the printed result. The name also serves as the JSON key, so
        // changing it changes the output format.
        const auto runTest = [&](const char* i_name, bool i_all) {
            PayTableAnalysis::WinTest test;
            const std::string timing = PayTableAnalysis::Measure(
                i_name, [&] { test = i_all ? analysis.CalcWin() : analysis.TestWin(random); });
            if (o.json) {
                out[i_name] = {{"combinations", test.combinations},
                               {"winning", test.winning},
                               {"payUnits", test.coins},
                               {"freeSpins", test.freeSpins}};
            } else {
                std::printf("\n%s\n  %llu combinations, %llu winning, %llu pay units, %llu free spins\n",
                            timing.c_str(), static_cast<unsigned long long>(test.combinations),
                            static_cast<unsigned long long>(test.winning),
                            static_cast<unsigned long long>(test.coins),
                            static_cast<unsigned long long>(test.freeSpins));
            }
        };
        if (o.combinations) runTest("combination win test ", true);
        if (o.randomCombinations) runTest("random combination win test ", false);
    }
    // Kept outside the block so that the Monte Carlo section can compare with it; it stays empty
    // when no exact run was asked for.
    std::optional<ReturnFigures> exact;
    if (o.exact) {
        exact = ExactReturn(i_math, play, o.threads);
        if (!exact->error.empty()) exitCode = 1;
        if (o.json)
            out["exactFigures"] = FiguresJson(*exact);
        else
            PrintFigures("exact (every stop combination)", *exact);
        // The boosts need a plain return to compare with, so they are skipped when spins cost
        // nothing, when wilds are already placed in every spin, or when the exact run failed.
        if (!exact->costsNothing() && !placesWilds && exitCode == 0) {
            const std::optional<nlohmann::json> boosts = BoostReturns(i_math, play, *exact, boostWilds, o);
            if (!boosts)
                exitCode = 1;
            else if (o.json)
                out["boosts"] = *boosts;
        }
    }
    if (o.monteCarlo) {
        const ReturnFigures mc = MonteCarloReturn(i_math, play, *o.monteCarlo, o.seed, o.threads, i_progress);
        if (!mc.error.empty()) exitCode = 1;
        if (o.json) {
            out["monteCarlo"] = FiguresJson(mc);
            out["monteCarlo"]["seed"] = o.seed;
        } else {
            PrintFigures("Monte Carlo", mc);
        }
        // A comparison needs an exact result and a positive standard error, which is the divisor
        // below.
        if (exact && !mc.costsNothing() && mc.standardError > 0) {
            // Distance between the two returns in standard errors: 0.953 sampled against 0.950
            // exact with an error of 0.002 gives 1.5, which counts as agreement because it lies
            // within 3 either way. A larger distance changes the text, not the exit code.
            const double z = (mc.rtp - exact->rtp) / mc.standardError;
            if (o.json)
                out["agreementStandardErrors"] = z;
            else
                std::printf("  Monte Carlo - exact    %.2f standard errors%s\n", z,
                            std::abs(z) <= 3.0 ? " (agree)" : " (DISAGREE)");
        }
    }
    if (o.shuffles && *o.shuffles > 0) {
        nlohmann::json spread = nlohmann::json::array();
        // Each low starts far above and each high far below any expected value, so the first
        // shuffle replaces them all. The guard above ensures at least one pass.
        double low = 1e300, high = -1e300, lowHit = 1e300, highHit = -1e300;
        // The seeds are 1 up to the requested count, so 3 shuffles use seeds 1, 2 and 3 and a
        // repeated run covers the same ones. Each pass loads the machine anew and plays it with
        // the unchanged setup.
        for (int seed = 1; seed <= *o.shuffles; ++seed) {
            std::string error;
            const std::optional<MachineMath> shuffled =
                MachineMath::Load(machine, i_sheets, i_set, static_cast<uint64_t>(seed), &error);
            if (!shuffled) {
                std::cerr << "slotmath: " << error << "\n";
                // Leaves at once, before the JSON is written, so in JSON mode the sections
                // gathered so far are not output.
                return 2;
            }
            const ReturnFigures f = ExactReturn(*shuffled, play, o.threads);
            // Free play has no return to player, so coins per spin stand in for it; the meaning of
            // "value" in the JSON follows this choice.
            const double value = f.costsNothing() ? f.coinsPerSpin : f.rtp;
            low = std::min(low, value);
            high = std::max(high, value);
            lowHit = std::min(lowHit, f.hitFrequency);
            highHit = std::max(highHit, f.hitFrequency);
            spread.push_back({{"seed", seed},
                              {"value", value},
                              {"hitFrequency", f.hitFrequency},
                              {"dollarsPer1000Spins", f.dollarsPer1000}});
        }
        if (o.json) {
            out["shuffles"] = spread;
        } else {
            std::printf("\nexact over %d shuffles: %s %s .. %s, hit frequency %s .. %s\n", *o.shuffles,
                        machine.isMainController ? "RTP" : "coins per spin",
                        machine.isMainController ? Percent(low).c_str() : std::to_string(low).c_str(),
                        machine.isMainController ? Percent(high).c_str() : std::to_string(high).c_str(),
                        Percent(lowHit).c_str(), Percent(highHit).c_str());
        }
    }
    // The document is written in one piece after all sections have added their keys; a new section
    // must fill it before this point.
    if (o.json) std::cout << out.dump(2) << "\n";
    return exitCode;
}
