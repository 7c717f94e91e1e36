// reelvault: the game. `--headless` runs it without a window, on a virtual clock unless told otherwise.
#include "app/run.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace {

// "540x960" -> {540, 960}; none for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& i_text)
{
    int w = 0, h = 0;
    char x = 0;
    // All three conversions must succeed: "540" stops after one. The separator is read as any
    // character and checked afterwards, so "540*960" converts fully and is still refused. Each
    // side must lie between 1 and 8192.
    if (std::sscanf(i_text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w <= 0 ||
        h <= 0 || w > 8192 || h > 8192)
        return std::nullopt;
    return std::make_pair(w, h);
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Reelvault: a slot-machine game"};
    RunOptions options;
    // Run searches upwards from this path for the assets folder when neither --assets nor the
    // environment names one.
    options.executable = argv[0];
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_flag("--real-clock", options.realClock,
                 "Headless: run on the real clock instead of a virtual one");
    // Run treats 0 like no limit given: a windowed run then goes on until it is closed or
    // otherwise stopped.
    app.add_option("--seconds", options.seconds,
                   "Stop after this many seconds (game time on the virtual clock); "
                   "headless on the virtual clock defaults to 30")
        ->check(CLI::NonNegativeNumber);
    // Only the range is checked here. Run refuses the option with exit code 2 unless the run is
    // headless on the virtual clock, and turns milliseconds into seconds: 20 becomes 0.02.
    app.add_option("--step", options.stepMilliseconds,
                   "Headless on the virtual clock: milliseconds of game time per frame (default 1000/60; "
                   "at most 333, the longest step game time takes)")
        ->check(CLI::Range(1.0, 333.0));
    // The bot adds the number of rounds already played, so seed 7 over three rounds plays with 7,
    // 8 and 9.
    app.add_option("--seed", options.seed, "Seed the random source (bots, replays)");
    app.add_option("--assets", options.assetsFolder, "The assets folder (sheets, art, sounds)");
    app.add_option("--data-dir", options.dataFolder, "Where the device's preferences are kept");
    // Filled before the option is added, because capture_default_str() copies the current value
    // into the help text. Parsing writes into this same variable.
    std::string windowSize = "540x960";
    app.add_option("--window-size", windowSize, "Window (or headless frame) size in pixels, WIDTHxHEIGHT")
        ->capture_default_str();
    app.add_option("--capture", options.captureFile,
                   "Write the frame shown at --after seconds of game time to this PNG");
    // On the virtual clock without --seconds, a late capture lengthens the default 30 seconds:
    // --after 40 runs up to 41.
    app.add_option("--after", options.captureAfter, "Game time of the captured frame, in seconds")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_flag("--keep-running", options.keepRunning, "Go on running after the capture");
    app.add_flag("--developer", options.developer,
                 "Developer run: the cheat panel behind the settings menu's debug panel");
    app.add_option("--bot", options.botSpinsPerMachine,
                   "Let the bot play this many spins on every machine it can reach, then quit")
        ->check(CLI::PositiveNumber);
    app.add_option("--bot-rounds", options.botRounds,
                   "Let the bot play its round of every machine this many times (default 1)")
        ->check(CLI::PositiveNumber);
    // The first round's files carry the plain name; later rounds append their number, as in "-1",
    // so they don't overwrite it.
    app.add_option("--bot-captures", options.botCapturesFolder, "Folder for the bot's captures (PNG)");
    app.add_option("--spin-log", options.spinLog,
                   "Write every finished spin to this file, one JSON object per line");
    app.add_flag("--frame-stats", options.frameStats,
                 "Print p50/p99 frame time, frames drawn per second and CPU per second at the end (every "
                 "10 s in a window) and show them in the window's corner (F3 toggles the overlay)");
    app.set_version_flag("--version", REELVAULT_VERSION);
    // The macro returns from main itself on a bad option and after --help or --version, so the
    // lines below see only successfully parsed options.
    CLI11_PARSE(app, argc, argv);

    // The size is parsed as text, so its form is checked here, before Run opens or creates
    // anything.
    const auto size = ParseSize(windowSize);
    if (!size) {
        std::cerr << "reelvault: --window-size wants WIDTHxHEIGHT, e.g. 540x960, not \"" << windowSize
                  << "\"\n";
        return 2;
    }
    std::tie(options.windowWidth, options.windowHeight) = *size;
    return Run(options);
}
