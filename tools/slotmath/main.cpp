// slotmath: the designers' proof of a machine's math, through the evaluation code the game pays with.
//
//   slotmath [--machine 1|2|bonus] [--ftue] [--tables] [--exact] [--monte-carlo N] [--json]
//            [--wild-boost | --wild-at REEL:ROW ...] ...
//   slotmath replay FILE
//
// Exit codes: 0 done (replay: every payment matches); 1 replay found a payment that differs, or the figures
// cannot be formed (free-spin series that never end); 2 the sheets or the input could not be read.
#include "report.h"
#include "sheet_files.h"

#include "slot/math/pay_table_analysis.h"
#include "slot/math/return_analysis.h"
#include "slot/math/spin_record.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

using namespace Vantor;

namespace {

constexpr int kExitDone = 0;
constexpr int kExitMismatch = 1;
constexpr int kExitFailed = 2;

// Redraws one line of stderr by returning the cursor to its start, which keeps stdout for the
// figures. Both numbers round down: 25 of 200 fills 5 of the 40 places and shows 12%. A total of 0
// counts as complete. i_done must not exceed i_total, or the count of blanks would go negative and
// turn into a huge string length.
void ProgressBar(uint64_t i_done, uint64_t i_total)
{
    const int width = 40;
    const int filled = i_total ? static_cast<int>(width * i_done / i_total) : width;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), ' ').c_str(),
                 i_total ? static_cast<int>(100 * i_done / i_total) : 100);
    // The line is ended only at completion; a newline on earlier calls would leave a trail of bars
    // instead of one that moves.
    if (i_done >= i_total) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

// A file that can't be read as records at all ends with kExitFailed, while a single bad record
// only counts as a spin that differs and the rest are still replayed. A file with no records ends
// with kExitDone, as 0 of 0 match.
int RunReplay(const std::string& i_file, const SheetSource& i_sheets, bool i_json, bool i_quiet)
{
    std::ifstream file(i_file, std::ios::binary);
    if (!file) {
        std::cerr << "slotmath: cannot read " << i_file << "\n";
        return kExitFailed;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    const std::optional<std::vector<nlohmann::json>> items = ReadSpinRecordsText(text.str(), &error);
    if (!items) {
        std::cerr << "slotmath: " << i_file << ": " << error << "\n";
        return kExitFailed;
    }
    SpinReplayer replayer(i_sheets);
    std::size_t matched = 0;
    nlohmann::json failures = nlohmann::json::array();
    for (std::size_t i = 0; i < items->size(); ++i) {
        std::string why;
        const std::optional<SpinRecord> record = SpinRecord::FromJson((*items)[i], &why);
        // A record that can't be parsed becomes a failed outcome carrying the parser's reason, so
        // it takes the same path below as a payment that differs.
        const SpinReplayer::Outcome outcome =
            record ? replayer.Replay(*record) : SpinReplayer::Outcome{false, why, {}};
        if (outcome.matches) {
            ++matched;
            continue;
        }
        // Spins are numbered from 1 by their place in the file. The list is filled even under
        // --quiet, since the JSON output prints it; the text lines are held back with --json so
        // that stdout stays one JSON document.
        failures.push_back({{"spin", i + 1}, {"reason", outcome.message}});
        if (!i_json && !i_quiet) std::cout << "spin " << i + 1 << ": " << outcome.message << "\n";
    }
    if (i_json)
        std::cout
            << nlohmann::json{{"spins", items->size()}, {"matched", matched}, {"failures", failures}}.dump(2)
            << "\n";
    else
        std::cout << items->size() << " spins replayed, " << matched << " payments match, "
                  << items->size() - matched << " differ\n";
    return matched == items->size() ? kExitDone : kExitMismatch;
}

} // namespace

// Parses the options, then either replays a file or loads one machine's math and hands it to
// Report, whose return value becomes the exit code. Everything that can refuse the input runs
// before Report, so a bad option prints no figures.
int main(int argc, char** argv)
{
    CLI::App app{"slotmath: pay tables, exact return to player, Monte Carlo and spin replay of the machines"};
    Options o;
    app.add_option("--machine", o.machine, "machine: 1, 2 or bonus")
        ->check(CLI::IsMember({"1", "2", "bonus"}));
    app.add_flag("--ftue", o.ftue, "the first-time strips (and first-time dollars unless --player-dollars)");
    app.add_option("--player-dollars", o.playerDollars,
                   "the player's dollars, which choose the line dollars");
    app.add_option("--sheets", o.sheets, "folder of the sheets (default assets/sheets)");
    app.add_flag("--packed", o.packed, "read the packed <Name>Binary.bytes instead of the authored CSV");
    app.add_option("--lines", o.lines, "selected lines: the first N (default all)");
    app.add_option("--bet", o.bet, "the bet (default 100, the first bet step)");
    app.add_flag("--tables", o.tables, "probability table and pay table with payout and payout %");
    app.add_flag("--exact", o.exact, "exact figures by every stop combination, on every core");
    app.add_option("--monte-carlo", o.monteCarlo, "Monte Carlo over N paid spins");
    app.add_option("--seed", o.seed, "Monte Carlo seed (default 1)");
    app.add_option("--threads", o.threads, "threads (default every core)");
    app.add_option("--shuffle", o.shuffle, "shuffle the strips as the game does at a start, with this seed");
    app.add_option("--shuffles", o.shuffles, "exact figures over the game's shuffles with seeds 1..N");
    app.add_flag("--combinations", o.combinations,
                 "triples: evaluate every combination of one triple per reel");
    app.add_flag("--random-combinations", o.randomCombinations,
                 "triples: evaluate 10,000 random combinations");
    app.add_flag("--wild-boost", o.wildBoost,
                 "every figure with the extra-wilds boost's wilds on each spin (--exact also prints what "
                 "each boost returns without this)");
    // Kept as text during parsing, because the allowed reels and rows depend on the machine, which
    // is known only afterwards.
    std::vector<std::string> wildAt;
    app.add_option("--wild-at", wildAt,
                   "REEL:ROW (from 1, row 1 top): every figure with the machine's wild there, as a boost "
                   "placing it would play (repeatable)");
    app.add_flag("--json", o.json, "print JSON");
    std::string replayFile;
    bool quiet = false;
    CLI::App* replay = app.add_subcommand("replay", "re-evaluate recorded spins and check every payment");
    replay->add_option("file", replayFile, "spin records: a JSON array, a spin history or JSON lines")
        ->required();
    replay->add_flag("--quiet", quiet, "print only the summary");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives here as a ParseError; exit() prints the text and returns 0
        // for it. The library's various error codes are folded into kExitFailed.
        return app.exit(e) == 0 ? kExitDone : kExitFailed;
    }

    // A problem with the folder doesn't stop the run here; its text is kept and added to the
    // message if loading the math fails.
    std::string sheetError;
    const SheetSource sheets = FolderSheets(o.sheets, o.packed, &sheetError);
    // The replay branches off before the machine is chosen, so options such as --machine and
    // --wild-at have no effect on it.
    if (*replay) return RunReplay(replayFile, sheets, o.json, quiet);

    // The dereference counts on ByKey knowing every key that the IsMember check lets through.
    const MachineDefinition& machine = *MachineDefinition::ByKey(o.machine);
    for (const std::string& cell : wildAt) {
        int reel = 0, row = 0;
        char colon = 0, rest = 0;
        // The fourth field is there to catch trailing text: "2:3" reads three items, "2:3x" reads
        // four and "2" only one, so anything but three is refused. "2-3" also reads three, which
        // is why the separator is compared as well.
        if (std::sscanf(cell.c_str(), "%d%c%d%c", &reel, &colon, &row, &rest) != 3 || colon != ':') {
            std::cerr << "slotmath: --wild-at " << cell << ": not REEL:ROW\n";
            return kExitFailed;
        }
        if (reel < 1 || reel > machine.nrReels || row < 1 || row > machine.rowsPerReel) {
            std::cerr << "slotmath: --wild-at " << cell << ": the window has reels 1 to " << machine.nrReels
                      << " and rows 1 to " << machine.rowsPerReel << "\n";
            return kExitFailed;
        }
        // A negative wild_id marks a machine without a wild, so there would be no symbol to place.
        if (machine.wild_id < 0) {
            std::cerr << "slotmath: machine " << machine.key << " has no wild\n";
            return kExitFailed;
        }
        // The command line counts from 1 and the placement from 0: "2:3" becomes reel 1, row 2. A
        // cell given twice is added twice.
        o.wildAt.push_back({reel - 1, row - 1, machine.wild_id});
    }
    if (o.wildBoost && !o.wildAt.empty()) {
        std::cerr << "slotmath: --wild-boost and --wild-at place different wilds: give one\n";
        return kExitFailed;
    }
    const SheetSet set = o.ftue ? SheetSet::Ftue : SheetSet::Regular;
    std::string error;
    // The shuffle is tested for being given, not for its value, so --shuffle 0 still shuffles with
    // seed 0.
    const std::optional<MachineMath> math = MachineMath::Load(
        machine, sheets, set, o.shuffle ? std::optional<uint64_t>(*o.shuffle) : std::nullopt, &error);
    if (!math) {
        std::cerr << "slotmath: " << error << (sheetError.empty() ? "" : " (" + sheetError + ")") << "\n";
        return kExitFailed;
    }
    // With no kind of figure asked for, the tables and the exact figures are printed. Options that
    // only change how figures are formed or shown, such as --ftue, --wild-at or --json, don't
    // count as asking, so "--machine 2 --json" gives both.
    if (!o.tables && !o.exact && !o.monteCarlo && !o.combinations && !o.randomCombinations && !o.shuffles) {
        o.tables = true;
        o.exact = true;
    }
    // This check needs the loaded math, so it can't join the range checks above; an empty text
    // means the placement is accepted.
    if (const std::string placement = math->PlacementError(o.wildAt); !placement.empty()) {
        std::cerr << "slotmath: --wild-at: " << placement << "\n";
        return kExitFailed;
    }
    // The bar is drawn only when stderr is a terminal, so that a redirected log isn't filled with
    // carriage returns, and not with --json. Otherwise Report gets an empty Progress.
    const bool showProgress = !o.json && ::isatty(STDERR_FILENO);
    return Report(o, *math, set, sheets, showProgress ? Progress(ProgressBar) : Progress());
}
