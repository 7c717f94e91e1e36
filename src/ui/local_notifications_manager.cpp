/*
 * Keeps reminders in a table keyed by title and hands those still in the future to the device's
 * notification service when the app pauses or quits. Resuming withdraws them from the device but
 * leaves the table alone. The inBackground flag ties the two sides together: ScheduleAll sets it,
 * CancelAllNotifications clears it, and pause and quit hand over only while it is clear. The
 * static calls work on the table alone, so a change made while the app runs reaches the device at
 * the next hand-over.
 */
#include "ui/local_notifications_manager.h"

#include "core/timer_utility.h"
#include "engine/debug.h"
#include "platform/notifications/local_notification_service.h"

#include <vector>

CallbackGenerics::EmptyVoidDelegate LocalNotificationsManager::OnLocalNotificationsWillSchedule;

void LocalNotificationsManager::OnAwake()
{
    if (!service) service = Platform::CreateDeviceNotificationService();
    service->RegisterChannel(
        {channelId, channelName, channelDescription, Platform::NotificationImportance::Default});
    // Whatever an earlier run handed over is stale now: this run's features schedule afresh.
    CancelAllNotifications();
}

void LocalNotificationsManager::OnApplicationPause(bool i_paused)
{
    // A second pause without a resume between would hand everything over twice.
    if (i_paused) {
        if (!inBackground) ScheduleAll();
        return;
    }
    CancelAllNotifications();
}

// A desktop window can be closed without going to the background first; a phone's app always does.
void LocalNotificationsManager::OnApplicationQuit()
{
    if (!inBackground) ScheduleAll();
}

void LocalNotificationsManager::ScheduleLocalNotificationWithUtcTimestamp(const std::string& i_title,
                                                                          const std::string& i_message,
                                                                          int64_t i_timestamp,
                                                                          NotificationGroup i_group)
{
    LocalNotificationsManager* manager = instance();
    if (!manager) return;
    NotificationDescriptor& descriptor = manager->ScheduledNotifications[i_title];
    descriptor.title = i_title;
    descriptor.message = i_message;
    descriptor.utcTimestamp = i_timestamp;
    descriptor.group = i_group;
}

void LocalNotificationsManager::RemoveNotification(const std::string& i_title)
{
    if (LocalNotificationsManager* manager = instance()) manager->ScheduledNotifications.erase(i_title);
}

void LocalNotificationsManager::CancelAllNotifications()
{
    inBackground = false;
    if (service) service->CancelAllNotifications();
}

void LocalNotificationsManager::ScheduleAll()
{
    inBackground = true;
    // Listeners run before the clock is read and the table walked, so a reminder they add or
    // remove here counts in this hand-over.
    OnLocalNotificationsWillSchedule.NotifyAction();
    const int64_t now = TimerUtility::CurrentTs();
    std::vector<std::string> past;
    for (const auto& [title, descriptor] : ScheduledNotifications) {
        // A time equal to now counts as past: at now = 1000 a reminder for 1000 is dropped and one
        // for 1001 is sent.
        if (descriptor.utcTimestamp <= now) {
            past.push_back(title);
            continue;
        }
        Platform::LocalNotification notification;
        notification.title = descriptor.title;
        notification.text = descriptor.message;
        notification.smallIcon = smallIcon;
        notification.largeIcon = largeIcon;
        notification.fireTime = Platform::ToLocalTime(descriptor.utcTimestamp);
        if (service && !service->SendNotification(notification, channelId))
            Engine::Debug::LogWarning("[Notifications] \"" + title + "\" was not handed to the device");
    }
    // Erased after the walk, because removing an entry of a map inside a range-for over it would
    // invalidate the loop's iterator.
    for (const std::string& title : past)
        ScheduledNotifications.erase(title);
}
