#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "payout/progress_bar_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PayoutProgressView;

// Turns the wallet into the progress bar's data: from the last payout tier reached to the next one.
// While the app is in the background with a tier reached, a reminder says that a payout is waiting.
class PayoutProgressController : public Engine::Component
{
public:
    static constexpr const char* notificationID = "Payout available";
    static constexpr int64_t reminderDelaySeconds = 3600;

    PayoutProgressView* progView = nullptr;
    std::optional<std::vector<float>> tiers;
    float curPayout = 0;
    bool initFinished = false;

    ProgressBarData GetProgressBarData();

    // "Tap to claim your money! You can get 5$!"
    static std::string ReminderText(float i_start);

protected:
    void Awake() override;
    void OnApplicationPause(bool i_paused) override;
    void OnDestroy() override;

private:
    Engine::Routine WaitForTiers();
    // Into the notifications' table before they go to the device, whichever hears of the pause first.
    void ScheduleReminder();
};
