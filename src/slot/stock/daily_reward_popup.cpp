/*
 * Keeps a ladder of daily rewards and the window that shows it. DailyRewardList holds the reward
 * day and the UTC day of the last claim, loads both on Awake and saves them with each claim. The
 * popup reads that list to fill its plates, and its apply button claims through it. The ladder
 * moves by claims and not by the calendar, so missed days neither skip nor reset it.
 */
#include "slot/stock/daily_reward_popup.h"

#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "slot/slot_player.h"
#include "slot/stock/digit_pattern.h"
#include "ui/localization_manager.h"
#include "ui/localized_text.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Vantor {

namespace {

using namespace Engine;

const Color kDailyGold = Color::FromBytes(255, 214, 80);
const Color kDailyPale = Color::FromBytes(245, 238, 255);

} // namespace

int DailyRewardList::RewardIndex(int i_day, size_t i_count, bool i_repeat)
{
    if (i_count == 0) return -1;
    const int count = static_cast<int>(i_count);
    // The remainder takes the sign of i_day in C++, so count is added and the remainder taken
    // again. With seven rewards, day 9 gives 2 and day -1 gives 6; without repeating, day 9 stays
    // on the last place, 6.
    if (i_repeat) return ((i_day % count) + count) % count;
    return std::clamp(i_day, 0, count - 1);
}

int64_t DailyRewardList::RewardOf(int i_day) const
{
    const int index = RewardIndex(i_day, rewards.size(), repeatRewards);
    // An empty list pays 0 instead of being indexed with -1.
    return index < 0 ? 0 : rewards[static_cast<size_t>(index)];
}

int64_t DailyRewardList::Today()
{
    // Whole days of 86400 seconds, rounded down: the number changes at midnight UTC, not at the
    // player's local midnight.
    return TimerUtility::CurrentTs() / 86400;
}

void DailyRewardList::Load()
{
    rewardDay = std::max(0, PlayerPrefs::GetInt(dayKey, 0));
    // With nothing stored, -1 lies before the current day number, so a new player can claim at
    // once.
    lastClaimDay = std::strtoll(PlayerPrefs::GetString(claimedKey, "-1").c_str(), nullptr, 10);
}

bool DailyRewardList::CanClaim() const
{
    // Compares day numbers, not elapsed hours: a claim just before midnight UTC can be followed by
    // another just after it. If the clock is set back, claiming waits until the day passes the
    // stored one.
    return !rewards.empty() && lastClaimDay < Today();
}

bool DailyRewardList::Claim()
{
    if (!CanClaim()) return false;
    // Read before rewardDay moves on, since CurrentReward() depends on it; afterwards it would be
    // the next day's amount.
    const int64_t coins = CurrentReward();
    lastClaimDay = Today();
    ++rewardDay;
    // Both values are stored before the coins are given, so a grant callback that asks CanClaim()
    // or calls Claim() again finds today's reward taken.
    PlayerPrefs::SetInt(dayKey, rewardDay);
    PlayerPrefs::SetString(claimedKey, std::to_string(lastClaimDay));
    if (grant)
        grant(coins);
    else if (SlotPlayer* player = SlotPlayer::Instance())
        player->AddCoins(coins);
    return true;
}

void DailyRewardPopUp::Start()
{
    if (applyButton) applyButton->onClick.AddListener([this] { Apply(); });
    if (closeButton) closeButton->onClick.AddListener([this] { CloseWindow(); });
    RefreshWindow();
}

void DailyRewardPopUp::RefreshWindow()
{
    if (!controller) return;
    // With rewardDay 5 the list starts at day 3 and runs to day 9, shown as DAY 4 to DAY 10, the
    // current one third. On the first two days it starts at 0, so the current plate is first or
    // second.
    const int first = FirstShownDay(controller->rewardDay);
    const std::string dayText = LocalizationManager::Text("daily.day", "DAY {0}");
    for (int i = 0; i < shownDays; ++i) {
        const DayView& view = days[static_cast<size_t>(i)];
        const int day = first + i;
        if (view.day) {
            std::string text = dayText;
            // The number is put where the translation has its {0}; a text without it is shown
            // unchanged. Days count from 0 inside and from 1 on screen.
            if (const size_t at = text.find("{0}"); at != std::string::npos)
                text.replace(at, 3, std::to_string(day + 1));
            view.day->text = text;
        }
        if (view.reward)
            view.reward->text = FormatDigitPatternTrimmed(controller->RewardOf(day), "# ### ### ### ###");
        // A claim moves rewardDay on at once, so a window opened later the same day marks the next
        // reward and shows the one just taken as dimmed.
        const bool current = day == controller->rewardDay;
        // Today's plate is the gold-rimmed one; the days already taken are dimmed.
        if (view.plate) {
            view.plate->sprite = Sprite::Named(current ? "art/ui/panel" : "art/ui/panel_dark");
            view.plate->color = Color(1, 1, 1, day < controller->rewardDay ? 0.55f : 1);
        }
        if (view.taken) view.taken->SetActive(day < controller->rewardDay);
    }
    // The button and the hint take turns: they are placed over one another in the panel, so one
    // must be hidden whenever the other shows.
    const bool canClaim = controller->CanClaim();
    if (applyButton) applyButton->gameObject()->SetActive(canClaim);
    if (hint) hint->gameObject()->SetActive(!canClaim);
}

void DailyRewardPopUp::Apply()
{
    // Claim() checks for itself whether today's reward is still free, so a refused claim pays
    // nothing and the window closes all the same.
    if (controller) controller->Claim();
    CloseWindow();
}

// Builds the window's objects with placeholder looks; texts, plates and marks get their real state
// from RefreshWindow, which Start calls. The controller and views must be set by then, and a null
// i_controller leaves the plates unfilled.
DailyRewardPopUp* BuildDailyRewardPopUp(GameObject* i_parent, DailyRewardList* i_controller)
{
    RectTransform* root = Layout::Element("DailyRewardPopUp", i_parent);
    root->Stretch();
    GameObject* window = root->gameObject();
    RectTransform* overlay = Layout::Element("Overlay", window);
    overlay->Stretch();
    overlay->coversCanvas = true;
    Layout::AddFill(overlay->gameObject(), Color(0.02f, 0.0f, 0.06f, 0.8f));

    GameObject* panel =
        Layout::Panel("Panel", window, {0.5f, 0.5f}, {0, 0}, {960, 1080}, "art/ui/panel", 64)->gameObject();
    auto* popup = window->AddComponent<DailyRewardPopUp>();
    popup->controller = i_controller;
    Label* title = Layout::Text("Title", panel, {0.5f, 0.0f}, {0, 110}, {640, 96},
                                {.fontSize = 68, .color = kDailyGold}, "DAILY REWARDS");
    Localize(title, "daily.title");
    popup->closeButton = Layout::ButtonAt("DailyRewardCloseButton", panel, {1.0f, 0.0f}, {-60, 60}, {96, 108},
                                          {.sprite = "art/ui/close"});

    // Four days in the first row, three in the second, each a plate with its day over its reward.
    constexpr float kDayCell = 200, kDayGap = 16;
    // Each row is centred on the panel by taking half of its last column index from col. With a
    // step of 216, the first row sits at x -324, -108, 108 and 324, the second at -216, 0 and 216.
    // The rows start at y 250 and 526.
    for (int i = 0; i < DailyRewardPopUp::shownDays; ++i) {
        const int row = i < 4 ? 0 : 1;
        const int inRow = row == 0 ? 4 : 3;
        const int col = row == 0 ? i : i - 4;
        const float x =
            (static_cast<float>(col) - (static_cast<float>(inRow) - 1) / 2) * (kDayCell + kDayGap);
        const float y = 250 + static_cast<float>(row) * (kDayCell + 60 + kDayGap);
        DailyRewardPopUp::DayView& view = popup->days[static_cast<size_t>(i)];
        RectTransform* cell = Layout::Panel("Day" + std::to_string(i + 1), panel, {0.5f, 0.0f}, {x, y},
                                            {kDayCell, kDayCell + 60}, "art/ui/panel_dark", 64);
        view.root = cell->gameObject();
        // The panel's own image, kept so that RefreshWindow can swap its sprite and dim it.
        view.plate = view.root->GetComponent<Image>();
        view.day = Layout::Text("Day", view.root, {0.5f, 0.0f}, {0, 22}, {kDayCell - 30, 48},
                                {.fontSize = 34, .color = kDailyPale});
        Image* coin = Layout::Picture("Coin", view.root, {0.5f, 0.0f}, {0, 78}, {92, 92}, "art/icons/coin");
        coin->raycastTarget = false;
        view.reward = Layout::Text("Reward", view.root, {0.5f, 0.0f}, {0, 184}, {kDayCell - 24, 48},
                                   {.fontSize = 36, .color = kDailyGold});
        Label* taken = Layout::Text("Taken", view.root, {0.5f, 0.0f}, {0, 96}, {kDayCell - 30, 56},
                                    {.fontSize = 40, .color = Color::FromBytes(120, 255, 140)}, "\u2713");
        view.taken = taken->gameObject();
    }
    popup->applyButton =
        Layout::ButtonAt("DailyRewardApplyButton", panel, {0.5f, 0.0f}, {0, 860}, {440, 130},
                         {.sprite = "art/ui/button_green", .pressedSprite = "art/ui/button_green_pressed"});
    Label* caption = Layout::Text("Caption", popup->applyButton->gameObject(), {0.5f, 0.5f}, {0, -4},
                                  {380, 90}, {.fontSize = 50}, "CLAIM");
    Localize(caption, "daily.claim");
    popup->hint =
        Layout::Text("Hint", panel, {0.5f, 0.0f}, {0, 880}, {760, 90}, {.fontSize = 42, .color = kDailyPale},
                     "Come back tomorrow for the next reward!");
    Localize(popup->hint, "daily.come_back");
    return popup;
}

} // namespace Vantor
