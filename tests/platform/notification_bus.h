#pragma once

// A private session bus for the notifier's tests: a dbus-daemon of its own on a socket in a temporary
// folder, and a stand-in desktop notification service on it that owns org.freedesktop.Notifications and
// keeps every Notify call it receives.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Testing {

struct ReceivedNotification
{
    std::string appName;
    std::string appIcon;
    std::string summary;
    std::string body;
    std::map<std::string, std::string> hints; // the string and byte hints, as text
};

class NotificationBus
{
public:
    NotificationBus();
    ~NotificationBus();
    NotificationBus(const NotificationBus&) = delete;
    NotificationBus& operator=(const NotificationBus&) = delete;

    static bool DaemonAvailable();

    // Empty when the bus or the service did not come up.
    const std::string& address() const { return busAddress; }
    bool ready() const { return serviceReady; }
    // Why it is not ready.
    const std::string& why() const { return failure; }

    std::vector<ReceivedNotification> Received() const;
    // Waits up to i_limit of wall-clock time for at least i_count calls.
    bool WaitForCalls(std::size_t i_count, std::chrono::milliseconds i_limit) const;

    struct Service;

private:
    pid_t daemon = -1;
    int output = -1;
    std::filesystem::path folder;
    std::string busAddress;
    bool serviceReady = false;
    std::string failure;
    std::unique_ptr<Service> service;
};

} // namespace Testing
