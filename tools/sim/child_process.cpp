/*
 * Starts child programs with posix_spawn, their input from /dev/null and their output going to a
 * file or a pipe, and collects their exit statuses. Start and StartPiped hand back a pid that the
 * caller still has to collect, with Poll or Stop, while Run does the start, the reading and the
 * wait itself.
 */
#include "child_process.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ChildProcess {
namespace {

// The first argument must be the program's path, as posix_spawn does not search PATH. The pointers
// in argv lead into i_args, which outlives the call.
int Spawn(const std::vector<std::string>& i_args, posix_spawn_file_actions_t* i_actions)
{
    if (i_args.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& arg : i_args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], i_actions, nullptr, argv.data(), environ);
    return failed ? -1 : pid;
}

// Exit codes run from 0 to 255, so they cannot clash with the -1 for a killed child or with Poll's
// -2.
int StatusOf(int i_status)
{
    return WIFEXITED(i_status) ? WEXITSTATUS(i_status) : -1;
}

} // namespace

int Start(const std::vector<std::string>& i_args, const std::filesystem::path& i_output)
{
    const int fd = open(i_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int pid = Spawn(i_args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    return pid;
}

int StartPiped(const std::vector<std::string>& i_args, int* o_readFd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int pid = Spawn(i_args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the writing end has to go, or a reader would never see the end of the
    // output.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    *o_readFd = fds[0];
    return pid;
}

int Run(const std::vector<std::string>& i_args, std::string* o_output)
{
    int fd = -1;
    const int pid = StartPiped(i_args, &fd);
    if (pid < 0) return -1;
    char buffer[4096];
    // The pipe is drained before the wait: a child blocked on a full pipe would never exit.
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        if (o_output) o_output->append(buffer, static_cast<std::size_t>(got));
    close(fd);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return StatusOf(status);
}

int Poll(int i_pid)
{
    int status = 0;
    // The call that returns a status also reaps the child; a later one for the same pid gives -1.
    const pid_t got = waitpid(i_pid, &status, WNOHANG);
    if (got == 0) return -2;
    return got == i_pid ? StatusOf(status) : -1;
}

void Stop(int i_pid)
{
    if (i_pid <= 0) return;
    kill(i_pid, SIGTERM);
    int status = 0;
    waitpid(i_pid, &status, 0);
}

} // namespace ChildProcess
