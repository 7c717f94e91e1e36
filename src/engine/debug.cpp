/*
 * Sends each log line to a bounded in-memory capture and, when console output is on, to a coloured
 * spdlog logger. The public functions share one lazily created state, and its mutex guards both
 * the capture and the settings.
 */
#include "engine/debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <mutex>

namespace Engine {
namespace {

struct LogState
{
    // Not recursive, so a function holding it must not log or call another Debug function that
    // locks.
    std::mutex mutex;
    std::deque<LogLine> captured;
    size_t captureLimit = 10000;
    bool console = true;
    std::shared_ptr<spdlog::logger> logger;

    LogState()
    {
        // spdlog registers loggers by name and throws on a duplicate, so this constructor may run
        // only once per process; State() sees to that.
        logger = spdlog::stdout_color_mt("reelvault");
        logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    }
};

LogState& State()
{
    // Never destroyed: lines may be logged while statics are torn down at exit.
    static LogState* state = new LogState();
    return *state;
}

void Write(LogLevel i_level, std::string_view i_message)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Captured before the console check, so tests can read lines with the console off. Past the
    // limit the oldest go first: with a limit of 3, a fourth line pushes out the first.
    state.captured.push_back({i_level, std::string(i_message)});
    while (state.captured.size() > state.captureLimit) state.captured.pop_front();
    if (!state.console) return;
    switch (i_level) {
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    case LogLevel::Info: state.logger->info("{}", i_message); break;
    case LogLevel::Warning: state.logger->warn("{}", i_message); break;
    case LogLevel::Error: state.logger->error("{}", i_message); break;
    }
}

} // namespace

void Debug::Log(std::string_view i_message) { Write(LogLevel::Info, i_message); }
void Debug::LogWarning(std::string_view i_message) { Write(LogLevel::Warning, i_message); }
void Debug::LogError(std::string_view i_message) { Write(LogLevel::Error, i_message); }

void Debug::LogException(std::exception_ptr i_error)
{
    try {
        // Rethrowing is the way to reach the exception behind an exception_ptr. A null pointer
        // throws nothing and logs nothing.
        if (i_error) std::rethrow_exception(i_error);
    } catch (const std::exception& e) {
        Write(LogLevel::Error, std::string("Exception: ") + e.what());
    } catch (...) {
        Write(LogLevel::Error, "Exception of unknown type");
    }
}

std::vector<LogLine> Debug::CapturedLines()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Copied while the lock is held, so the caller can walk the lines while others log.
    return {state.captured.begin(), state.captured.end()};
}

bool Debug::HasLine(std::string_view i_fragment) { return CountLines(i_fragment) > 0; }

// Counts lines, not occurrences: a line containing the fragment twice adds one.
size_t Debug::CountLines(std::string_view i_fragment)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    size_t count = 0;
    for (const LogLine& line : state.captured)
        if (line.text.find(i_fragment) != std::string::npos) ++count;
    return count;
}

void Debug::ClearCaptured()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.captured.clear();
}

void Debug::SetConsoleOutput(bool i_enabled)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.console = i_enabled;
}

void Debug::SetCaptureLimit(size_t i_lines)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // At least one line is kept. A lowered limit trims the capture at the next logged line, not
    // here.
    state.captureLimit = i_lines == 0 ? 1 : i_lines;
}

} // namespace Engine
