#pragma once

#include "engine/component.h"
#include "slot/controls/pop_ups_controller.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Image;
class Label;
} // namespace Engine

namespace Vantor {

// A ladder of daily coin rewards: the reward day moves on by one with every claim, and one claim is
// taken per UTC day of the game clock. Kept in the device's preferences.
class DailyRewardList : public Engine::Component
{
public:
    static constexpr const char* dayKey = "vt_daily_ladder_day";
    static constexpr const char* claimedKey = "vt_daily_ladder_claimed"; // UTC day number of the last claim

    // Scene-set.
    std::vector<int64_t> rewards;
    bool repeatRewards = true;
    // What a claim gives; none pays the coins into the purse.
    std::function<void(int64_t)> grant;

    int rewardDay = 0;

    // The place in a list of i_count rewards of day i_day: the day modulo the count when rewards repeat,
    // else the day clamped to the list; -1 for an empty list.
    static int RewardIndex(int i_day, size_t i_count, bool i_repeat);
    int64_t RewardOf(int i_day) const;
    int64_t CurrentReward() const { return RewardOf(rewardDay); }

    bool CanClaim() const;
    // Grants the current day's reward and moves on to the next day; false when today's is taken.
    bool Claim();

    void Load();

protected:
    void Awake() override { Load(); }

private:
    static int64_t Today();

    int64_t lastClaimDay = -1;
};

// The seven-day reward list: seven days from two before the reward day, each with its reward, the
// current one marked; the apply button grants the current day's reward and closes the window.
class DailyRewardPopUp : public PopUpsController
{
public:
    static constexpr int shownDays = 7;

    struct DayView
    {
        Engine::GameObject* root = nullptr;
        Engine::Label* day = nullptr;
        Engine::Label* reward = nullptr;
        Engine::Image* plate = nullptr;
        Engine::GameObject* taken = nullptr; // a mark on days already claimed
    };

    DailyRewardList* controller = nullptr;
    std::array<DayView, shownDays> days;
    Engine::Button* applyButton = nullptr;
    Engine::Button* closeButton = nullptr;
    Engine::Label* hint = nullptr;

    // The first day the list shows.
    static int FirstShownDay(int i_rewardDay) { return i_rewardDay - 2 > 0 ? i_rewardDay - 2 : 0; }

    void RefreshWindow() override;
    void Apply();

protected:
    void Start() override;
};

// The window made under i_parent for the slot popup manager, showing i_controller's ladder.
DailyRewardPopUp* BuildDailyRewardPopUp(Engine::GameObject* i_parent, DailyRewardList* i_controller);

} // namespace Vantor
