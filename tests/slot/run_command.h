#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

// Runs a command line (a built tool, as an operator runs it) and answers what it printed, stderr included,
// with its exit status in o_status (-1 when it did not exit by itself).
inline std::string RunCommand(const std::string& i_command, int& o_status)
{
    std::string output;
    FILE* pipe = ::popen((i_command + " 2>&1").c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    o_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}
