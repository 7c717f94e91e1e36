// reelvault-sim: simulated players living days of the game against the real back end, and what they cost.
#include "child_process.h"
#include "ledger.h"
#include "profile.h"
#include "sim_backend.h"
#include "sim_report.h"
#include "worker.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kMaxPlayers = 100000;
constexpr int kMaxDays = 365;
constexpr int kMaxJobs = 512;
constexpr double kMaxStepMilliseconds = 100;

// The link gives the binary's absolute path whatever the working folder is and however the program
// was called. The path matters beyond this process: the workers are started from it, and the
// server and slotmath are looked for beside it.
std::filesystem::path SelfExecutable(const char* i_argv0)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(i_argv0) : self;
}

// The checkout's folder above the binary (build/<preset>/reelvault-sim), where assets/ and tools/ are.
std::filesystem::path SourceFolder(const std::filesystem::path& i_executable)
{
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("REELVAULT_SOURCE_DIR"); env && *env) return env;
    std::error_code error;
    // Walks up from the binary until a folder holds assets/sheets. It stops short of the root, and
    // then the working folder has to do.
    for (auto folder = i_executable.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path())
        if (std::filesystem::is_directory(folder / "assets" / "sheets", error)) return folder;
    return std::filesystem::current_path();
}

// Each player's own seed, from the run's and the player's number (SplitMix64's mix).
uint64_t PlayerSeed(uint64_t i_runSeed, int i_index)
{
    // The + 1 keeps player 0 of run seed 0 from starting at z = 0, which the mixing steps would
    // leave at 0. The arithmetic is unsigned, so it wraps by design.
    uint64_t z = i_runSeed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(i_index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Rounds to the nearest second, then drops the seconds from an hour upwards: 125.4 gives 2m05s and
// 3725 gives 1h02m.
std::string Duration(double i_seconds)
{
    const auto total = static_cast<long long>(i_seconds + 0.5);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lldh%02lldm", total / 3600, total / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%lldm%02llds", total / 60, total % 60);
    return text;
}

// slotmath's exact return of a machine's regular sheets; none when it cannot tell.
std::optional<double> ExactRtp(const std::filesystem::path& i_slotmath, const std::filesystem::path& i_sheets,
                               const std::string& i_machine, bool i_ftue)
{
    std::string output;
    std::vector<std::string> args{i_slotmath.string(), "--machine", i_machine,        "--exact",
                                  "--json",            "--sheets",  i_sheets.string()};
    if (i_ftue) args.push_back("--ftue");
    if (ChildProcess::Run(args, &output) != 0)
        return std::nullopt;
    // The false turns exceptions off: text that is not JSON gives a discarded value, which fails
    // is_object() and ends as none.
    const nlohmann::json json = nlohmann::json::parse(output, nullptr, false);
    if (json.is_object() && json.contains("exactFigures") && json["exactFigures"].is_object() &&
        json["exactFigures"].contains("rtp") && json["exactFigures"]["rtp"].is_number())
        return json["exactFigures"]["rtp"].get<double>();
    return std::nullopt;
}

// A file that cannot be opened reads as empty text, the same as an empty file.
std::string ReadFile(const std::filesystem::path& i_file)
{
    std::ifstream in(i_file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const std::filesystem::path& i_file, const std::string& i_text)
{
    std::ofstream out(i_file, std::ios::binary | std::ios::trunc);
    out << i_text;
    // The text may still sit in the stream's buffer, so a full disk can show only at the flush. A
    // file that failed to open ends as false here too.
    return static_cast<bool>(out.flush());
}

// Reports progress on stderr, which keeps stdout for the report alone. The clock starts when the
// object is made, and its lifetime is also the source of the run's wall time.
class Progress
{
public:
    Progress(int i_total, int i_days) : total(i_total), days(i_days), tty(isatty(STDERR_FILENO) != 0) {}

    void Show(int i_done, bool i_final = false)
    {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Only finished players count, so the rate stays at 0 until the first one ends, however
        // many days the running ones have played.
        const double daysPerSecond = elapsed > 0 ? static_cast<double>(i_done) * days / elapsed : 0;
        // Takes the time per finished player as the measure for the rest: 10 of 40 done in 60 s
        // gives 60 / 10 * 30 = 180 s, shown as 3m00s.
        const double eta = i_done > 0 ? elapsed / i_done * (total - i_done) : 0;
        char line[160];
        std::snprintf(line, sizeof line, "reelvault-sim: %d/%d players done, %.2f simulated days/s, ETA %s",
                      i_done, total, daysPerSecond, i_done > 0 ? Duration(eta).c_str() : "-");
        if (tty) {
            // The carriage return goes back over the old line, and the escape clears what a longer
            // one would leave behind.
            std::cerr << "\r" << line << "\033[K" << (i_final ? "\n" : "") << std::flush;
        } else if (i_final || i_done * 10 / std::max(1, total) != lastTenth) {
            // Plain lines for a log: one per tenth of the run.
            lastTenth = i_done * 10 / std::max(1, total);
            std::cerr << line << "\n";
        }
    }
    double Elapsed() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    int total;
    int days;
    bool tty;
    // Starts at -1 so that the first call, with 0 done, prints a line. With 25 players, 2 done is
    // still tenth 0 and 3 done is tenth 1.
    int lastTenth = -1;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// One player's process. The index is also the player's place in the outcomes, whatever order the
// players finish in, and a pid of -1 means that the process could not be started.
struct Job
{
    int index = 0;
    std::string profile;
    uint64_t seed = 0;
    std::filesystem::path folder;
    int pid = -1;
};

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path self = SelfExecutable(argv[0]);
    const std::filesystem::path source = SourceFolder(self);

    CLI::App app{"reelvault-sim: simulated players through the real game against the real back end"};
    int players = 10, days = 30;
    // hardware_concurrency may return 0 when the number is not known, hence the lower bound of 1.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    uint64_t seed = 1;
    std::vector<std::string> profileNames{"casual"};
    std::filesystem::path profileFile = source / "tools" / "sim" / "profiles.toml";
    std::filesystem::path jsonFile, chartFile, keepFolder;
    std::string postgres;
    double step = 50; // fine enough for every timing the players meet, three times fewer frames than 60 fps
    app.add_option("--players", players, "Players per profile (1 to " + std::to_string(kMaxPlayers) + ")")
        ->capture_default_str();
    app.add_option("--days", days, "Days each player plays (1 to " + std::to_string(kMaxDays) + ")")
        ->capture_default_str();
    app.add_option("--profile", profileNames, "Profile to play (may be given more than once)")
        ->capture_default_str();
    app.add_option("--profiles", profileFile, "The profile file (TOML)")->capture_default_str();
    app.add_option("--seed", seed, "The run's seed; each player's is derived from it")->capture_default_str();
    app.add_option("--jobs", jobs,
                   "Players played at once, one process each (1 to " + std::to_string(kMaxJobs) + ")")
        ->capture_default_str();
    app.add_option("--json", jsonFile, "Also write the report as JSON to this file");
    app.add_option("--chart", chartFile, "Also write the chart (SVG) to this file");
    app.add_option("--postgres", postgres,
                   "A libpq connection string: the back end on PostgreSQL, not SQLite");
    app.add_option("--step", step, "The manual clock's step per frame, in milliseconds (1 to 100)")
        ->capture_default_str();
    app.add_option("--keep", keepFolder, "Keep the run's folder (server, players' logs and data) here");
    bool payPayouts = false;
    app.add_flag("--pay-payouts", payPayouts,
                 "After the days, pay every pending payout through the back end's admin command and boot "
                 "each player that asked for one again to read its payout list");

    // A worker: one player in this process (the sim starts these itself).
    bool worker = false;
    WorkerOptions work;
    auto* workerOption = app.add_flag("--worker", worker)->group("");
    // The empty group hides these options from the help, and needs() refuses them on a command
    // line without --worker.
    for (auto* option :
         {app.add_option("--worker-profile", work.profile), app.add_option("--worker-days", work.days),
          app.add_option("--worker-seed", work.seed), app.add_option("--game-settings", work.gameSettings),
          app.add_option("--data-dir", work.dataFolder), app.add_option("--result", work.resultFile),
          app.add_option("--spin-log", work.spinLog), app.add_option("--worker-step", work.frameMilliseconds),
          app.add_flag("--worker-look-at-payouts", work.lookAtPayouts)})
        option->group("")->needs(workerOption);
    // The help and version requests derive from ParseError, so their handlers have to come before
    // the general one.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // A command line it cannot read starts nothing, like any other bad input.
        std::cerr << "reelvault-sim: " << error.what() << "\n";
        return 2;
    }

    // Leaves before the range checks below, which are for the run's own options. That is what lets
    // a worker be given 0 days, as the boot after the payouts does.
    if (worker) {
        work.profileFile = profileFile;
        work.assetsFolder = source / "assets";
        return RunWorker(work);
    }

    // Everything is checked before anything starts.
    const auto refuse = [](const std::string& i_why) {
        std::cerr << "reelvault-sim: " << i_why << "\n";
        return 2;
    };
    if (players < 1 || players > kMaxPlayers)
        return refuse("--players must be from 1 to " + std::to_string(kMaxPlayers) + ", not " +
                      std::to_string(players));
    if (days < 1 || days > kMaxDays)
        return refuse("--days must be from 1 to " + std::to_string(kMaxDays) + ", not " +
                      std::to_string(days));
    if (jobs < 1 || jobs > kMaxJobs)
        return refuse("--jobs must be from 1 to " + std::to_string(kMaxJobs) + ", not " +
                      std::to_string(jobs));
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(step >= 1 && step <= kMaxStepMilliseconds))
        return refuse("--step must be from 1 to " + std::to_string(static_cast<int>(kMaxStepMilliseconds)) +
                      " milliseconds, not " + std::to_string(step));
    const SimProfileResult loaded = LoadSimProfiles(profileFile);
    if (!loaded.file) return refuse(loaded.error);
    std::set<std::string> seen;
    for (const std::string& name : profileNames) {
        if (!loaded.file->profiles.contains(name)) {
            std::string known;
            for (const auto& [key, profile] : loaded.file->profiles)
                known += (known.empty() ? "" : ", ") + key;
            return refuse("--profile: no profile \"" + name + "\" in " + profileFile.string() + " (it has " +
                          known + ")");
        }
        if (!seen.insert(name).second) return refuse("--profile " + name + " is given twice");
    }
    const std::filesystem::path serverBinary = self.parent_path() / "reelvault-server";
    if (!std::filesystem::exists(serverBinary)) return refuse("no reelvault-server beside " + self.string());

    // The run's folder: the back end's database and settings, each player's device folder and log.
    std::filesystem::path folder = keepFolder;
    if (folder.empty()) {
        // mkdtemp replaces the six X in place, so it needs a buffer it can write to; afterwards
        // the string holds the folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "reelvault-sim-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return refuse("cannot make a folder for the run");
        folder = pattern;
    } else {
        std::error_code error;
        // Result files left by an earlier run could be taken for this run's, for instance when a
        // worker ends without writing its own.
        if (std::filesystem::exists(folder / "server.toml", error) ||
            std::filesystem::exists(folder / "players", error))
            return refuse("--keep " + folder.string() + " holds an earlier run; give an empty folder");
        std::filesystem::create_directories(folder, error);
        if (error) return refuse("--keep: cannot make " + folder.string() + ": " + error.message());
        folder = std::filesystem::absolute(folder);
    }
    // A --keep folder is made with the user's default permissions; this leaves it open to its
    // owner alone, as mkdtemp does.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);

    SimBackend backend;
    // An empty string means that the back end is up; otherwise it is the reason why not.
    const std::string started = backend.Start({folder, serverBinary, loaded.file->economy, postgres});
    if (!started.empty()) {
        std::cerr << "reelvault-sim: " << started << "\n";
        return 1;
    }

    // slotmath's exact figures take seconds of their own: they are worked out while the players play.
    std::map<std::string, std::future<std::optional<double>>> exactRtps, exactRtpsFtue;
    // Four slotmath runs, one for each machine with and without --ftue. launch::async starts them
    // now rather than at get(), and std::async copies its arguments, so the loop variables may go
    // out of scope while the threads run.
    for (const std::string key : {"1", "2"})
        for (const bool ftue : {false, true})
            (ftue ? exactRtpsFtue : exactRtps)[key] = std::async(
                std::launch::async, ExactRtp, self.parent_path() / "slotmath", source / "assets" / "sheets", key, ftue);

    std::vector<Job> pending;
    // The index runs on across the profiles: with 10 players each, the second profile starts at
    // 10. So seeds, folders and places in the outcomes are distinct for the whole run.
    int index = 0;
    for (const std::string& name : profileNames)
        for (int i = 0; i < players; ++i, ++index)
            pending.push_back({index, name, PlayerSeed(seed, index),
                               folder / "players" / (std::to_string(index) + "-" + name)});
    const int total = static_cast<int>(pending.size());
    Progress progress(total, days);
    std::vector<Job> running;
    std::vector<Job> finished;
    std::size_t next = 0;
    progress.Show(0);
    // Keeps up to --jobs workers going: fill the free places, collect those that ended, and sleep
    // only when none did, so that a free place is filled again at once.
    while (finished.size() < pending.size()) {
        while (running.size() < static_cast<std::size_t>(jobs) && next < pending.size()) {
            Job job = pending[next++];
            // The folder has to be there first, since Start opens the log in it and does not make
            // folders.
            std::filesystem::create_directories(job.folder);
            job.pid = ChildProcess::Start(
                {self.string(), "--worker", "--profiles", profileFile.string(), "--worker-profile",
                 job.profile, "--worker-days", std::to_string(days), "--worker-seed",
                 std::to_string(job.seed), "--worker-step", std::to_string(step), "--game-settings", backend.gameSettings().string(), "--data-dir",
                 (job.folder / "data").string(), "--result", (job.folder / "result.json").string()},
                job.folder / "player.log");
            running.push_back(job);
        }
        bool changed = false;
        for (auto it = running.begin(); it != running.end();) {
            // A worker that could not start is finished at once. Its exit status is not looked at;
            // whether the player succeeded is read from result.json later.
            if (it->pid < 0 || ChildProcess::Poll(it->pid) != -2) {
                finished.push_back(*it);
                it = running.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
        if (changed)
            progress.Show(static_cast<int>(finished.size()));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    progress.Show(total, true);

    // The back end's side of every player, through its admin command on the same database.
    RunFigures run;
    run.players = total;
    run.days = days;
    run.seed = seed;
    run.jobs = jobs;
    // Taken here so that the time for payouts and admin commands is not counted as playing time.
    run.wallSeconds = progress.Elapsed();
    run.economy = loaded.file->economy;
    // Sized up front and filled by job index, as the finished list is in the order the workers
    // ended.
    std::vector<PlayerOutcome> outcomes(pending.size());
    for (const Job& job : finished) {
        PlayerOutcome& outcome = outcomes[static_cast<std::size_t>(job.index)];
        outcome.index = job.index;
        outcome.profile = job.profile;
        outcome.seed = job.seed;
        std::string why;
        outcome.game = PlayerResultFromJson(ReadFile(job.folder / "result.json"), &why);
        if (!outcome.game) {
            outcome.problem =
                "its worker left no tally (" + why + "); see " + (job.folder / "player.log").string();
            continue;
        }
        // Without a user id there is no account to ask the back end about. Dropping the game's
        // result makes the payout and admin steps below pass this player over, and the worker's
        // own failure becomes the problem reported. A player that failed but has an id keeps its
        // result.
        if (outcome.game->userId.empty()) {
            outcome.problem = outcome.game->failure;
            outcome.game.reset();
            continue;
        }
    }
    if (payPayouts) {
        run.payoutsPaidByAdmin = true;
        // The operator pays what was asked for, then each player who asked opens the game again.
        std::string listed;
        // This runs only after all the workers have ended, so no player can ask for another payout
        // behind the list's back. A payout that cannot be paid is reported and the others still go
        // ahead.
        if (backend.Admin({"payouts", "--limit", "1000000"}, &listed) == 0)
            for (const LedgerPayout& payout : ParsePayouts(listed))
                if (payout.state == "pending") {
                    std::string paid;
                    if (backend.Admin({"payout-pay", std::to_string(payout.id)}, &paid) != 0)
                        std::cerr << "reelvault-sim: payout #" << payout.id << " not paid: " << paid << "\n";
                }
        // Only players who asked for a payout are booted again; the rest keep an outcome without a
        // list after the restart.
        std::vector<Job> again;
        for (const Job& job : finished)
            if (const auto& game = outcomes[static_cast<std::size_t>(job.index)].game;
                game && game->cashOutsAsked > 0)
                again.push_back(job);
        std::vector<Job> booted;
        // The list is kept in three parts: jobs before booted.size() have ended, those from there
        // up to started are running, and the rest wait. With 2 ended, 6 started and --jobs 4, 6 -
        // 2 = 4 are running, so nothing new starts until one ends.
        for (std::size_t started = 0; booted.size() < again.size();) {
            if (started < again.size() && started - booted.size() < static_cast<std::size_t>(jobs)) {
                Job& job = again[started++];
                // The same data folder and seed make it the same player's device, and 0 days means
                // that it plays none. The result goes to restart.json, so the tally in result.json
                // stays as it was.
                job.pid = ChildProcess::Start(
                    {self.string(), "--worker", "--profiles", profileFile.string(), "--worker-profile",
                     job.profile, "--worker-days", "0", "--worker-seed", std::to_string(job.seed),
                     "--worker-step", std::to_string(step), "--game-settings", backend.gameSettings().string(),
                     "--data-dir", (job.folder / "data").string(), "--result",
                     (job.folder / "restart.json").string(), "--worker-look-at-payouts"},
                    job.folder / "restart.log");
                continue;
            }
            bool changed = false;
            for (std::size_t i = booted.size(); i < started; ++i)
                if (again[i].pid < 0 || ChildProcess::Poll(again[i].pid) != -2) {
                    // Moves the ended job to the front of the running part, and the push then
                    // shifts the border past it, so that it is not polled again. The job that
                    // lands at i was already polled in this pass, so none is skipped.
                    std::swap(again[i], again[booted.size()]);
                    booted.push_back(again[booted.size()]);
                    changed = true;
                }
            if (!changed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const Job& job : booted) {
            // A boot that failed or left no result leaves the payout list unset, and the run goes
            // on.
            const auto restart = PlayerResultFromJson(ReadFile(job.folder / "restart.json"), nullptr);
            if (restart && restart->failure.empty())
                outcomes[static_cast<std::size_t>(job.index)].payoutListAfterRestart = restart->payoutList;
        }
    }
    // Three admin commands per player, run side by side like the players were.
    struct Query
    {
        std::size_t player;
        std::string command;
        std::filesystem::path output;
        int pid = -1;
        int status = -1;
    };
    // Filled completely before the first command starts: the active list below holds pointers into
    // this vector, and adding to it later could move its elements.
    std::vector<Query> queries;
    for (const Job& job : finished) {
        const std::size_t at = static_cast<std::size_t>(job.index);
        if (!outcomes[at].game) continue;
        for (const char* command : {"show", "payouts", "events"})
            queries.push_back({at, command, job.folder / (std::string("admin-") + command + ".txt")});
    }
    std::size_t launched = 0, done = 0;
    std::vector<Query*> active;
    while (done < queries.size()) {
        while (active.size() < static_cast<std::size_t>(jobs) && launched < queries.size()) {
            Query& query = queries[launched++];
            query.pid = ChildProcess::Start({serverBinary.string(), "admin", "--config",
                                             backend.configFile().string(), query.command,
                                             outcomes[query.player].game->userId, "--limit",
                                             query.command == "payouts" ? "1000" : "1000000"},
                                            query.output);
            active.push_back(&query);
        }
        bool changed = false;
        for (auto it = active.begin(); it != active.end();) {
            // A command that could not start gets -1 without a poll, so it still counts as done
            // and the loop can end.
            const int status = (*it)->pid < 0 ? -1 : ChildProcess::Poll((*it)->pid);
            if (status == -2) {
                ++it;
                continue;
            }
            (*it)->status = status;
            it = active.erase(it);
            ++done;
            changed = true;
        }
        if (!changed) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const Query& query : queries) {
        PlayerOutcome& outcome = outcomes[query.player];
        // After a failed command the text is empty, which gives an empty payout list and an event
        // count of -1. Only a failed show is put down as the player's problem.
        const std::string text = query.status == 0 ? ReadFile(query.output) : std::string();
        std::string why = "admin " + query.command + " exited with " + std::to_string(query.status);
        if (query.command == "show") {
            // When the command ran but its text is no account listing, ParseShow replaces the exit
            // status in why with its own reason.
            if (query.status == 0) outcome.ledger = ParseShow(text, &why);
            if (!outcome.ledger) outcome.problem = "the ledger's account could not be read: " + why;
        } else if (query.command == "payouts") {
            outcome.payouts = ParsePayouts(text);
        } else {
            outcome.analyticsEvents = ParseEventCount(text);
        }
    }
    std::string checked;
    const int check = backend.Admin({"check"}, &checked);
    // Both 0 and 2 mean that the check gave a verdict, and only 0 that the ledger passed. With any
    // other status the run is reported as not checked.
    run.ledgerChecked = check == 0 || check == 2;
    run.ledgerOk = check == 0;
    // Keeps the first line only; without a line break, find returns npos and the whole text is
    // kept.
    run.ledgerCheckText = checked.substr(0, checked.find('\n'));
    // get() waits for a slotmath run that is still going. A machine without an exact figure is
    // left out of the map rather than entered as 0.
    for (auto& [key, rtp] : exactRtps)
        if (const auto figure = rtp.get()) run.exactRtp[key] = *figure;
    for (auto& [key, rtp] : exactRtpsFtue)
        if (const auto figure = rtp.get()) run.exactRtpFtue[key] = *figure;
    // Comes after the last admin command and before the folder with the server's files may be
    // removed.
    backend.Stop();

    const SimReport report(run, std::move(outcomes));
    std::cout << report.Table();
    // A file that cannot be written does not keep the other from being tried, but it does make the
    // exit code 1.
    bool written = true;
    if (!jsonFile.empty() && !WriteFile(jsonFile, report.Json().dump(2) + "\n")) {
        std::cerr << "reelvault-sim: cannot write " << jsonFile << "\n";
        written = false;
    }
    if (!chartFile.empty() && !WriteFile(chartFile, report.Svg())) {
        std::cerr << "reelvault-sim: cannot write " << chartFile << "\n";
        written = false;
    }
    // A folder given with --keep is never removed. A temporary one goes only when the report
    // reconciles; otherwise its logs and data stay for finding out why.
    if (keepFolder.empty()) {
        std::error_code ignored;
        if (report.reconciled())
            std::filesystem::remove_all(folder, ignored);
        else
            std::cerr << "reelvault-sim: the run's folder is kept for a look: " << folder << "\n";
    }
    // Success takes all three: the report reconciles, the back end's own check passed, and every
    // file asked for was written. A check that could not run leaves ledgerOk false, so it fails
    // the run too.
    return report.reconciled() && run.ledgerOk && written ? 0 : 1;
}
