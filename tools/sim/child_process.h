#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Programs the sim starts: the back end, its admin commands, slotmath, the workers. Started directly
// (no shell), so no argument is ever read as a command.
namespace ChildProcess {

// Starts the program with its output (stdout and stderr) to the file; the pid, or -1.
int Start(const std::vector<std::string>& i_args, const std::filesystem::path& i_output);
// Starts it with its output on a pipe; the pid, or -1; o_readFd is the pipe's reading end.
int StartPiped(const std::vector<std::string>& i_args, int* o_readFd);
// Runs it to its end; its exit status (-1 when it could not run or was killed), its output in o_output.
int Run(const std::vector<std::string>& i_args, std::string* o_output);
// The exit status once the child ended; -2 while it runs.
int Poll(int i_pid);
// SIGTERM, then the wait.
void Stop(int i_pid);

} // namespace ChildProcess
