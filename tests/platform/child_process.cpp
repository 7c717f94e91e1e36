/*
 * Starts a program with posix_spawn and gives the caller the read end of a pipe the child writes
 * to. SpawnWithPipe sets up the pipe and the child's descriptors, and ReadFirstLine then waits on
 * that pipe for the first line.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace Testing {

ChildProcess SpawnWithPipe(std::vector<std::string> i_args, bool i_pipeFdArgument)
{
    ChildProcess child;
    int out[2];
    if (i_args.empty() || pipe(out) != 0) return child;
    // Everything the child needs is built before the spawn.
    for (std::string& arg : i_args)
        if (i_pipeFdArgument && arg == "{fd}") arg = std::to_string(out[1]);
    // These pointers go into the strings of i_args, so "{fd}" has to be replaced before this, and
    // i_args must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : i_args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (i_pipeFdArgument) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    }
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end; while it stayed open, a read would never see the end of
    // the pipe after the child exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        child.pid = -1;
        return child;
    }
    child.output = out[0];
    return child;
}

std::string ReadFirstLine(int i_fd)
{
    std::string line;
    char c = 0;
    // Reads byte by byte so that nothing after the newline is taken from the pipe. End of pipe or
    // an error also ends the loop.
    while (read(i_fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace Testing
