#include "platform/webview/helper_web_view.h"

#include "engine/debug.h"
#include "engine/runtime.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. Passing it to the spawn gives the helper the
// game's environment.
extern char** environ;

namespace Platform {
namespace {

namespace Protocol = WebViewProtocol;

// The helper's end of the socket, as it sees it.
constexpr int HelperChannelFd = 3;

void LogWarning(const std::string& i_text)
{
    Engine::Debug::LogWarning("[WebView] " + i_text);
}

// What the log shows of a malformed line: its first word and its length. The rest may be an address
// of the login, which is its credential.
std::string Excerpt(const std::string& i_line)
{
    std::string shown;
    for (unsigned char c : i_line.substr(0, std::min<std::size_t>(i_line.find(' '), 16)))
        shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return "\"" + shown + "\" (" + std::to_string(i_line.size()) + " bytes)";
}

} // namespace

HelperWebView::HelperWebView(Engine::Runtime& i_runtime, HelperWebViewOptions i_options)
    : runtime(i_runtime), runtimeLife(i_runtime.Life()), options(std::move(i_options))
{
    // Hooked up before the start and kept even if that fails: the first Pump() then finds no
    // channel and reports the close, after the constructor has returned.
    hook = runtime.AddFrameHook(Engine::FramePhase::AsyncWork, [this] { Pump(); });
    Start();
}

HelperWebView::~HelperWebView()
{
    // The helper is stopped whether or not the runtime still exists; the hook is removed only
    // while the life token says there is a runtime to remove it from.
    StopHelper();
    if (hook && runtimeLife->alive) runtime.RemoveFrameHook(hook);
}

void HelperWebView::Start()
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        LogWarning(std::string("no socket for the browser helper: ") + std::strerror(errno));
        return;
    }
    // Everything the child needs is built before the spawn.
    const std::string path = options.helperPath.string();
    std::vector<std::string> args = {path, "--channel-fd", std::to_string(HelperChannelFd)};
    if (!options.caFile.empty()) {
        args.push_back("--ca-file");
        args.push_back(options.caFile);
    }
    // These pointers reach into the strings of args, which must not change until the spawn is
    // done. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy: only this end reaches the helper.
    posix_spawn_file_actions_adddup2(&actions, fds[1], HelperChannelFd);
    // Nothing else of the game's (its files, its sockets) reaches the browser.
    posix_spawn_file_actions_addclosefrom_np(&actions, HelperChannelFd + 1);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The game must drop its copy of the helper's end, or the socket would stay open after the
    // helper's death and the read in Pump() would never see the end.
    close(fds[1]);
    // posix_spawn returns the error number itself, so errno is not consulted here.
    if (spawned != 0) {
        close(fds[0]);
        LogWarning("cannot start the browser helper " + path + ": " + std::strerror(spawned));
        return;
    }
    helper = pid;
    channel = fds[0];
    // Reads and writes happen on the main thread and must not wait. The flag belongs to this end
    // alone; the helper's end keeps its own mode.
    fcntl(channel, F_SETFL, fcntl(channel, F_GETFL) | O_NONBLOCK);
}

void HelperWebView::Load(const std::string& i_url)
{
    // A refused address is reported within this call, whereas a page the helper fails to load is
    // reported from a later Pump().
    if (destroyed()) return;
    if (!Protocol::IsLoadableUrl(i_url)) {
        LogWarning("refused to load an address that is not http or https");
        NotifyLoadFailed(i_url, "not an http or https address");
        return;
    }
    Send({Protocol::Verb::Load, i_url});
}

void HelperWebView::SetRect(const ScreenRect& i_rect)
{
    Protocol::Message message{Protocol::Verb::Rect, {}};
    message.x = i_rect.x;
    message.y = i_rect.y;
    message.width = i_rect.width;
    message.height = i_rect.height;
    Send(message);
}

void HelperWebView::Show()
{
    Send({Protocol::Verb::Show, {}});
}

void HelperWebView::Snapshot(const std::filesystem::path& i_file, std::function<void(bool)> i_done)
{
    // One snapshot at a time: a request made while another is waiting is answered with false at
    // once, as is a relative path.
    if (destroyed() || channel < 0 || snapshotDone || !i_file.is_absolute()) {
        if (i_done) i_done(false);
        return;
    }
    snapshotDone = std::move(i_done);
    Send({Protocol::Verb::Snapshot, i_file.string()});
}

void HelperWebView::Close()
{
    StopHelper();
    // A snapshot still waiting gets its answer here, because no event from the helper can bring it
    // any more.
    if (auto done = std::move(snapshotDone)) done(false);
}

void HelperWebView::Send(const Protocol::Message& i_message)
{
    if (destroyed() || channel < 0) return;
    const std::string line = Protocol::Format(i_message);
    if (line.empty()) {
        LogWarning("a command the helper would refuse was not sent");
        return;
    }
    // Appended behind whatever is still unsent, so commands arrive whole and in the order they
    // were given.
    outgoing += line;
    Flush();
}

void HelperWebView::Flush()
{
    while (!outgoing.empty() && channel >= 0) {
        // MSG_NOSIGNAL turns a write to a dead helper into an error instead of a SIGPIPE that
        // would end the game. The socket may take just a part: of 100 bytes with 60 sent, 40 stay
        // queued.
        const ssize_t wrote = send(channel, outgoing.data(), outgoing.size(), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return; // the rest goes next frame
        if (wrote <= 0) return;                                             // the read side reports it
        outgoing.erase(0, static_cast<std::size_t>(wrote));
    }
}

void HelperWebView::Pump()
{
    if (destroyed()) return;
    if (channel < 0) {
        HelperGone("the browser helper did not start");
        return;
    }
    Flush();
    char buffer[4096];
    bool ended = false;
    while (true) {
        const ssize_t got = read(channel, buffer, sizeof buffer);
        if (got > 0) {
            reader.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // Zero bytes mean that the helper closed its end. An error that only says "nothing to read
        // now" is the normal way out of the loop.
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (reader.droppedLines() > overlongSeen) {
        // droppedLines() is a running total, so only the growth is added: a total of 3 with 1
        // already seen adds 2.
        refused += static_cast<int>(reader.droppedLines() - overlongSeen);
        overlongSeen = reader.droppedLines();
        LogWarning("the browser helper sent an overlong line; ignored");
    }
    // Lines that came before the end of the connection are handled first, so a last event is not
    // lost. When Handle() returns false, the rest of the lines are left alone.
    while (auto line = reader.NextLine())
        if (!Handle(*line)) return;
    if (ended) HelperGone("the browser helper went away");
}

bool HelperWebView::Handle(const std::string& i_line)
{
    const Protocol::Parsed parsed = Protocol::ParseEvent(i_line);
    if (!parsed.message) {
        ++refused;
        LogWarning("ignored a line from the browser helper (" + parsed.error + "): " + Excerpt(i_line));
        return true;
    }
    const Protocol::Message& event = *parsed.message;
    switch (event.verb) {
    case Protocol::Verb::Finished:
        return NotifyPageFinished(event.text);
    case Protocol::Verb::Failed:
        return NotifyLoadFailed(event.text, "the page could not be loaded");
    case Protocol::Verb::Closed:
        Back();
        return false;
    case Protocol::Verb::SnapshotResult:
        if (auto done = std::move(snapshotDone)) {
            // Cleared by hand, since a moved-from std::function holds no defined value. It happens
            // before the call, so the callback may ask for another snapshot.
            snapshotDone = nullptr;
            done(event.text == "ok");
        }
        return !destroyed();
    default:
        return true; // ready
    }
}

void HelperWebView::HelperGone(const std::string& i_why)
{
    LogWarning(i_why + "; the web view counts as closed");
    Back();
}

// Asked to quit through its socket, the helper ends at once; one that does not is killed. The reaping
// runs beside the game, so a hung helper never holds up the main thread.
void HelperWebView::StopHelper()
{
    if (channel >= 0) {
        // Sent directly, past anything still in the buffer. The result does not matter, as the
        // close that follows ends the connection either way.
        const std::string quit = Protocol::Format({Protocol::Verb::Quit, {}});
        (void)!send(channel, quit.data(), quit.size(), MSG_NOSIGNAL);
        close(channel);
        channel = -1;
    }
    // With -1, waitpid would reap any child of the game, so a missing helper must stop here.
    if (helper <= 0) return;
    // Zero means the helper is still running; otherwise it has just been reaped and no thread is
    // needed.
    if (waitpid(helper, nullptr, WNOHANG) == 0) {
        // The thread copies the process id and not the view, which may be gone before the wait is
        // over. It looks every 5 ms for about half a second, then kills and reaps.
        std::thread([pid = helper] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (waitpid(pid, nullptr, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }).detach();
    }
    helper = -1;
}

} // namespace Platform
