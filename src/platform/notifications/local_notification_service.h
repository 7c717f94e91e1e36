#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace Platform {

// How insistently the device presents a channel's notifications; Default is the ordinary one.
enum class NotificationImportance : int
{
    Low = 2,
    Default = 3,
    High = 4,
};

struct NotificationChannel
{
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

// A reminder the device shows at its fire time, even when the game is in the background or closed.
struct LocalNotification
{
    std::string title;
    std::string text;
    std::string smallIcon; // icon resources of the app, by name
    std::string largeIcon;
    // The device's wall clock, as a phone's alarm takes it.
    std::chrono::local_seconds fireTime{};
};

// The device's local-notification service: channels, notifications handed over for later, and the
// withdrawal of everything the app handed over.
class LocalNotificationService
{
public:
    virtual ~LocalNotificationService() = default;

    virtual void RegisterChannel(const NotificationChannel& i_channel) = 0;
    // False when the device refused it (an unknown channel, nowhere to keep it); nothing is shown then.
    virtual bool SendNotification(const LocalNotification& i_notification,
                                  const std::string& i_channelId) = 0;
    virtual void CancelAllNotifications() = 0;
};

// This device's service: on the desktop, DesktopNotificationService on the app's data folder.
std::shared_ptr<LocalNotificationService> CreateDeviceNotificationService();
// Whether that service starts the notifier that shows the reminders. Off unless the game runs in a
// window: bots, tests and headless runs have no one to remind, and a notifier would outlive them by a day.
void SetDeviceNotifierEnabled(bool i_enabled);

// Unix seconds (UTC) as the device's wall clock shows them, and back.
std::chrono::local_seconds ToLocalTime(int64_t i_unixSeconds);
int64_t ToUnixSeconds(std::chrono::local_seconds i_localTime);

} // namespace Platform
