#pragma once

#include "platform/notifications/local_notification_service.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Platform {

struct DesktopNotificationOptions
{
    // Where the pending notifications and the helper's locks and log live (the app's data folder).
    std::filesystem::path folder;
    // The reelvault-notifier executable; empty: the one beside this program.
    std::filesystem::path helperPath;
    // The helper's session bus instead of the inherited one (tests run a private bus).
    std::optional<std::string> sessionBusAddress;
    // How often the helper looks at the file and the clock.
    double helperTickSeconds = 1.0;
    // Without it the notifications are only kept in the file, for a later notifier to show.
    bool startHelper = true;
};

// The desktop's local notifications: what the game hands over goes to a file of the data folder, and a
// helper process of ours (reelvault-notifier) waits for each fire time and shows it through the
// desktop's notification service (org.freedesktop.Notifications). The helper is started by the first
// notification handed over, outlives the game, and ends once nothing is pending; cancelling empties
// the file, so the helper shows nothing more and ends at its next look.
class DesktopNotificationService : public LocalNotificationService
{
public:
    explicit DesktopNotificationService(DesktopNotificationOptions i_options);
    ~DesktopNotificationService() override;

    void RegisterChannel(const NotificationChannel& i_channel) override;
    bool SendNotification(const LocalNotification& i_notification, const std::string& i_channelId) override;
    void CancelAllNotifications() override;

    const std::filesystem::path& folder() const { return options.folder; }
    // The helper this service started, while it runs; -1 otherwise.
    pid_t helperPid();

    static std::filesystem::path DefaultHelperPath();

private:
    // Called under the data lock, after the file says something is pending.
    void EnsureHelper();
    void Reap();

    DesktopNotificationOptions options;
    pid_t helper = -1;
    // Helpers started earlier that may not have been collected yet.
    std::vector<pid_t> finishing;
};

} // namespace Platform
