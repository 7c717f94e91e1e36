/*
 * Tells whether a configured host can be reached by opening a TCP connection to it now and then.
 * Poll, driven by the caller's clock, starts an attempt on a worker thread when one is due, and
 * Collect takes its result on a later call. The worker and the monitor share only the Attempt's
 * atomics and the inFlight count, so Poll does not wait for the network.
 */
#include "platform/network_reachability.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <thread>

namespace Platform {

// Owned by the monitor until the worker is joined, which is why the thread can use a plain pointer
// to it.
struct ReachabilityMonitor::Attempt
{
    std::thread worker;
    std::atomic<bool> done{false};
    std::atomic<bool> connected{false};
};

namespace {

// Tries one address. The socket is non-blocking, so poll can limit the wait; 2.5 seconds becomes
// 2500 ms.
bool ConnectOnce(const addrinfo& i_address, double i_timeoutSeconds)
{
    const int fd = ::socket(i_address.ai_family, i_address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            i_address.ai_protocol);
    if (fd < 0) return false;
    bool connected = ::connect(fd, i_address.ai_addr, i_address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd watch{fd, POLLOUT, 0};
        if (::poll(&watch, 1, static_cast<int>(i_timeoutSeconds * 1000)) == 1) {
            // A socket also becomes writable when the connection fails, so SO_ERROR decides.
            int error = 0;
            socklen_t length = sizeof(error);
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

} // namespace

ReachabilityMonitor::ReachabilityMonitor(std::string i_url)
{
    // An unusable address leaves host empty, and Poll then never starts an attempt.
    if (!HostAndPort(i_url, &host, &port)) host.clear();
}

ReachabilityMonitor::~ReachabilityMonitor()
{
    // An attempt is bounded by the connect time-out (and the resolver's own).
    if (running && running->worker.joinable()) running->worker.join();
}

bool ReachabilityMonitor::HostAndPort(const std::string& i_url, std::string* o_host, std::string* o_port)
{
    std::string defaultPort;
    std::size_t start = 0;
    if (i_url.rfind("https://", 0) == 0) {
        defaultPort = "443";
        start = 8;
    } else if (i_url.rfind("http://", 0) == 0) {
        defaultPort = "80";
        start = 7;
    } else {
        return false;
    }
    const std::size_t end = i_url.find_first_of("/?#", start);
    std::string authority = i_url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string hostPart;
    std::string portPart;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        // Brackets are dropped because getaddrinfo expects a bare IPv6 address.
        hostPart = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            portPart = authority.substr(close + 2);
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        hostPart = authority.substr(0, colon);
        if (colon != std::string::npos) portPart = authority.substr(colon + 1);
    }
    if (portPart.empty()) portPart = defaultPort;
    // At most five digits also keeps stoi below from overflowing.
    if (hostPart.empty() || portPart.size() > 5) return false;
    for (const char c : portPart)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (std::stoi(portPart) < 1 || std::stoi(portPart) > 65535) return false;
    *o_host = hostPart;
    *o_port = portPart;
    return true;
}

void ReachabilityMonitor::Poll(double i_realtimeSeconds)
{
    // Set before Collect, which counts the next attempt's time from it.
    lastPoll = i_realtimeSeconds;
    Collect();
    // One attempt at a time, and none before its time.
    if (host.empty() || running || i_realtimeSeconds < nextAttemptAt) return;
    auto attempt = std::make_shared<Attempt>();
    const double timeout = connectTimeoutSeconds;
    // Raised before the thread exists, so the worker's decrement cannot come first.
    ++inFlight;
    // The thread gets its own copies: nothing of the monitor is touched from it.
    attempt->worker = std::thread([attempt = attempt.get(), host = host, port = port, timeout] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        bool connected = false;
        if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0) {
            // Stops at the first address that connects; the time-out applies to each address
            // separately.
            for (addrinfo* address = found; address && !connected; address = address->ai_next) {
                connected = ConnectOnce(*address, timeout);
            }
            ::freeaddrinfo(found);
        }
        attempt->connected = connected;
        // Must follow connected: once Collect sees done, the result is final.
        attempt->done = true;
        --inFlight;
    });
    running = std::move(attempt);
}

void ReachabilityMonitor::Collect()
{
    if (!running || !running->done) return;
    // The worker has almost finished by now, so the join is brief. It must happen before reset,
    // since destroying a joinable thread ends the program.
    running->worker.join();
    current = running->connected ? NetworkReachability::ReachableViaLocalAreaNetwork
                                 : NetworkReachability::NotReachable;
    running.reset();
    // Uses the result just stored, so the wait depends on whether this attempt succeeded.
    nextAttemptAt = lastPoll + (reachable() ? recheckWhileReachableSeconds : recheckWhileUnreachableSeconds);
}

} // namespace Platform
