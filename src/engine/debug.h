#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

struct LogLine
{
    LogLevel level;
    std::string text;
};

// The engine's log facade. Every line also goes to an in-process capture that tests read.
class Debug
{
public:
    static void Log(std::string_view i_message);
    static void LogWarning(std::string_view i_message);
    static void LogError(std::string_view i_message);
    static void LogException(std::exception_ptr i_error);

    static std::vector<LogLine> CapturedLines();
    // True when a captured line contains i_fragment.
    static bool HasLine(std::string_view i_fragment);
    static size_t CountLines(std::string_view i_fragment);
    static void ClearCaptured();
    // Console output is on by default; tests turn it off to keep their output short.
    static void SetConsoleOutput(bool i_enabled);
    static void SetCaptureLimit(size_t i_lines);
};

} // namespace Engine
