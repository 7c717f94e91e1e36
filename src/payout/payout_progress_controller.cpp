#include "payout/payout_progress_controller.h"

#include "core/timer_utility.h"
#include "online/online_manager.h"
#include "payout/payout_tiers_holder.h"
#include "ui/local_notifications_manager.h"

#include <sstream>

namespace {

bool TiersReady()
{
    const PayoutTiersHolder* holder = PayoutTiersHolder::instance();
    if (!holder) return false;
    const std::vector<Online::PayoutOption>* options = holder->FirstProviderOptions();
    return options && !options->empty();
}

} // namespace

void PayoutProgressController::Awake()
{
    StartCoroutine(WaitForTiers());
}

void PayoutProgressController::OnDestroy()
{
    LocalNotificationsManager::OnLocalNotificationsWillSchedule.Unregister(
        {this, &PayoutProgressController::ScheduleReminder});
}

Engine::Routine PayoutProgressController::WaitForTiers()
{
    // Options none of which is a usable amount give no tiers: the bar stays hidden until some arrive.
    const auto usable = [this] {
        if (!TiersReady()) return false;
        tiers = PayoutTiers::TiersOf(*PayoutTiersHolder::instance()->CachedProvider());
        return tiers.has_value();
    };
    if (!usable()) co_await Engine::WaitUntil(usable);
    initFinished = true;
    // The notifications may hear of a pause before this does and hand their table over without it.
    LocalNotificationsManager::OnLocalNotificationsWillSchedule.Register(
        {this, &PayoutProgressController::ScheduleReminder});
}

ProgressBarData PayoutProgressController::GetProgressBarData()
{
    if (!tiers) return PayoutTiers::kBeforeTiers;
    // The wallet counts vouchers: its money is at the service's rate, the one the payout popup uses.
    const OnlineManager* online = OnlineManager::instance();
    curPayout = online ? PayoutTiers::MoneyOfWallet(online->WalletAmount(), online->VouchersToCurrency) : 0;
    return PayoutTiers::BarDataFor(*tiers, curPayout);
}

std::string PayoutProgressController::ReminderText(float i_start)
{
    std::ostringstream amount;
    amount << i_start;
    return "Tap to claim your money! You can get " + amount.str() + "$!";
}

void PayoutProgressController::ScheduleReminder()
{
    LocalNotificationsManager::RemoveNotification(notificationID);
    const ProgressBarData data = GetProgressBarData();
    if (data.startValue <= 0) return;
    LocalNotificationsManager::ScheduleLocalNotificationWithUtcTimestamp(
        notificationID, ReminderText(data.startValue), TimerUtility::CurrentTs() + reminderDelaySeconds,
        NotificationGroup::All);
}

void PayoutProgressController::OnApplicationPause(bool i_paused)
{
    if (i_paused) {
        ScheduleReminder();
        return;
    }
    LocalNotificationsManager::RemoveNotification(notificationID);
}
