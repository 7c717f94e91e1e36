#pragma once

// Test programs in child processes (the back end, an X server) that say on a pipe when they are ready.
#include <string>
#include <sys/types.h>
#include <vector>

namespace Testing {

struct ChildProcess
{
    pid_t pid = -1;
    int output = -1; // the read end of the child's pipe
};

// Starts i_args[0] with a pipe: its stdout and stderr when i_pipeFdArgument is false; else the pipe's
// write end keeps its number, which replaces the argument "{fd}" (stderr then goes to /dev/null).
// pid is -1 when it did not start.
ChildProcess SpawnWithPipe(std::vector<std::string> i_args, bool i_pipeFdArgument);

// The first line the child writes, without its newline; what came before the pipe closed otherwise.
std::string ReadFirstLine(int i_fd);

} // namespace Testing
