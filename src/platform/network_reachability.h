#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace Platform {

// How the device reaches the network, as the phone platforms name it. A desktop has no carrier data.
enum class NetworkReachability
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// Whether the services can be reached: a TCP connection to the host and port of an address (the
// service root) is opened now and then on a short-lived thread of its own, so the main thread never
// blocks; Poll() starts the attempts and takes their outcome. Until the first attempt ended the network
// counts as not reachable. Main thread only.
class ReachabilityMonitor
{
public:
    // An address without a usable host is never reachable.
    explicit ReachabilityMonitor(std::string i_url);
    ~ReachabilityMonitor();
    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    // Called every frame with the real time in seconds.
    void Poll(double i_realtimeSeconds);
    // Attempts of every monitor of the process still out (a manual clock can hold the game for them).
    static int attemptsInFlight() { return inFlight; }
    NetworkReachability reachability() const { return current; }
    bool reachable() const { return current != NetworkReachability::NotReachable; }

    // Seconds between attempts while reachable and while not; the bound of one attempt.
    double recheckWhileReachableSeconds = 5.0;
    double recheckWhileUnreachableSeconds = 1.0;
    double connectTimeoutSeconds = 2.0;

    // "host" and "port" of an http(s) address (port from the scheme when absent); false when none.
    static bool HostAndPort(const std::string& i_url, std::string* o_host, std::string* o_port);

private:
    struct Attempt;
    void Collect();

    std::string host;
    std::string port;
    NetworkReachability current = NetworkReachability::NotReachable;
    double nextAttemptAt = 0;
    double lastPoll = 0;
    std::shared_ptr<Attempt> running;
    static inline std::atomic<int> inFlight{0};
};

} // namespace Platform
