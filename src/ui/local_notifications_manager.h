#pragma once

#include "core/callback_lists.h"
#include "core/singletons.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Platform {
class LocalNotificationService;
} // namespace Platform

enum class NotificationGroup : int
{
    All = 0,
};

// The reminders features want shown while the game is not running. They are kept here and reach the
// device only when the app goes to the background; coming back withdraws them all, and the table stays
// as it was, so the next pause hands over again whatever is still in the future.
class LocalNotificationsManager : public PersistentSingleton<LocalNotificationsManager>
{
public:
    struct NotificationDescriptor
    {
        std::string title; // also the reminder's key
        std::string message;
        int64_t utcTimestamp = 0; // Unix seconds, UTC
        NotificationGroup group = NotificationGroup::All;
    };

    static constexpr const char* channelId = "channel_id";
    static constexpr const char* channelName = "Default Channel";
    static constexpr const char* channelDescription = "Generic notifications";
    static constexpr const char* smallIcon = "small_icon";
    static constexpr const char* largeIcon = "large_icon";

    // Notified just before the reminders are handed over, so features can add last-minute ones.
    static CallbackGenerics::EmptyVoidDelegate OnLocalNotificationsWillSchedule;

    // The device's service; set by the scene before Awake, else this device's own is made.
    std::shared_ptr<Platform::LocalNotificationService> service;

    std::map<std::string, NotificationDescriptor> ScheduledNotifications;

    // Add a reminder under its title, or replace the message, time and group of the one with that title.
    // Nothing happens while the manager does not exist.
    static void ScheduleLocalNotificationWithUtcTimestamp(const std::string& i_title,
                                                          const std::string& i_message, int64_t i_timestamp,
                                                          NotificationGroup i_group = NotificationGroup::All);
    static void RemoveNotification(const std::string& i_title);

    // Withdraws every notification handed to the device.
    void CancelAllNotifications();

    // Whether the reminders are with the device now (between a pause and the next resume).
    bool handedOver() const { return inBackground; }

protected:
    void OnAwake() override;
    void OnApplicationPause(bool i_paused) override;
    void OnApplicationQuit() override;

private:
    void ScheduleAll();

    bool inBackground = false;
};
