// The game binary as an operator runs it: headless, on the virtual clock, against the shipped sheets.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

// What one run of the binary left behind, with stdout and stderr merged in one string so that a
// failed check can print it all.
struct RunResult
{
    // Holds -1 when the pipe could not be opened or the shell did not exit normally, otherwise the
    // status the shell reported.
    int exitCode;
    std::string output;
};

// i_environment: NAME=value words put before the command.
RunResult RunGame(const std::string& i_arguments, const std::string& i_environment = {})
{
    // The shell splits this string into words, so a path or value with a space in it must arrive
    // already quoted.
    const std::string command = (i_environment.empty() ? std::string() : "env " + i_environment + " ") +
                                std::string(REELVAULT_BINARY_DIR) + "/reelvault " + i_arguments + " 2>&1";
    // The deleter closes the pipe on an early exit, such as an exception while the output grows; a
    // null pipe is never passed to it.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    RunResult result{-1, {}};
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    // The pipe is drained to its end before it is closed, because a child that still writes would
    // otherwise block or be cut short.
    while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        result.output.append(buffer.data(), read);
    // release() takes the pipe from the pointer so that it is closed once only; pclose waits for
    // the child and returns its wait status.
    const int status = pclose(pipe.release());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

// Three seconds of game time leave one second beyond the expected scene change.
TEST(HeadlessGame, BootsIntoTheMainSceneAfterTwoSecondsOfGameTime)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's data.
    const auto data = std::filesystem::temp_directory_path() / ("rv-app-" + std::to_string(::getpid()));
    const RunResult run = RunGame("--headless --seconds 3 --assets " + std::string(REELVAULT_SOURCE_DIR) +
                                  "/assets --data-dir " + data.string());
    // Removed before the checks, since a failed ASSERT returns from the test at once.
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Sheets loaded: 12 of 12"), std::string::npos) << run.output;
    // The match keeps iterators into run.output, so that string must stay alive and unchanged
    // while the match is read.
    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(run.output, match, std::regex(R"(Loading scene 1 \(MainMenu\) at ([0-9.]+) s)")))
        << run.output;
    const double at = std::stod(match[1]);
    // A scene loads on a frame, so the printed time is 2 s or slightly more; the 0.05 s of slack
    // is for the frame that crosses the mark.
    EXPECT_GE(at, 2.0);
    EXPECT_LT(at, 2.05);
    EXPECT_NE(run.output.find("Saving this date to prefs: "), std::string::npos) << "quit is orderly";
}

// The sheets folder exists but is empty, and the run lasts twice the usual two-second wait.
// Staying in the boot scene still counts as a normal run, so the exit code must be 0.
TEST(HeadlessGame, StaysInTheBootSceneWithoutItsSheets)
{
    const auto root = std::filesystem::temp_directory_path() / ("rv-app-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "assets" / "sheets");
    const RunResult run = RunGame("--headless --seconds 4 --assets " + (root / "assets").string() +
                                  " --data-dir " + (root / "data").string());
    std::filesystem::remove_all(root);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Sheets loaded: 0 of 12"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Loading scene 1"), std::string::npos) << run.output;
}

// Without --data-dir the run keeps its files where the platform's device folders say: a `[folders] data`
// setting first, else the XDG data folder; --data-dir beats both.
TEST(HeadlessGame, KeepsItsPreferencesInTheDeviceDataFolder)
{
    const auto root =
        std::filesystem::temp_directory_path() / ("rv-app-folders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const auto settings = root / "with-folders.toml";
    {
        FILE* file = std::fopen(settings.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file,
                     "[service]\nroot_url = \"http://127.0.0.1:9\"\napi_key = \"k\"\napp_token = \"t\"\n"
                     "[profile]\npass_phrase = \"pp-abcdefghijklmnopqrstuvwxyz\"\n"
                     "[app]\npackage_identifier = \"com.reelvault.game\"\nversion = \"0.1.0\"\n"
                     "[folders]\ndata = \"%s\"\n",
                     (root / "from-setting").c_str());
        // Closing flushes the buffered text, which has to be on disk before the game is started
        // with this path.
        std::fclose(file);
    }
    // One row for each source of the data folder. The first names a settings file that is never
    // written, so only XDG can decide; the other two share the settings file, so the last shows
    // the argument winning over a setting that is present.
    struct Case
    {
        const char* what;
        std::string environment;
        std::string arguments;
        std::filesystem::path expected;
    } cases[] = {
        {"the XDG data folder",
         "XDG_DATA_HOME=" + (root / "xdg").string() + " REELVAULT_CONFIG=" + (root / "none.toml").string(),
         "", root / "xdg" / "reelvault"},
        {"the setting",
         "XDG_DATA_HOME=" + (root / "xdg2").string() + " REELVAULT_CONFIG=" + settings.string(), "",
         root / "from-setting"},
        {"--data-dir", "REELVAULT_CONFIG=" + settings.string(), " --data-dir " + (root / "asked").string(),
         root / "asked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One second is shorter than the boot wait, so the preferences file has to appear without
        // the main scene being entered.
        const RunResult run = RunGame("--headless --seconds 1 --assets " + std::string(REELVAULT_SOURCE_DIR) +
                                          "/assets" + c.arguments,
                                      c.environment);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(std::filesystem::exists(c.expected / "preferences.sqlite")) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(root / "xdg2")) << "the setting moves the folder away from XDG";
    std::filesystem::remove_all(root);
}
