/*
 * Shows the player's level and progress, and answers a level-up with a reward and a popup. Start
 * subscribes to the player's level events and the language events; progress events lead to
 * Refresh, which snaps the bar or tweens it upward. A level change snaps the bar first, then may
 * pay and open the message window. The listeners capture this object, so OnDestroy has to remove
 * what Start added.
 */
#include "slot/controls/level_gui_controller.h"

#include "engine/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "slot/controls/slot_labels.h"
#include "slot/slot_player.h"
#include "ui/localization_manager.h"

#include <algorithm>

namespace Vantor {

void LevelGUIController::Start()
{
    // Without a player nothing is subscribed and the scene's own texts stay as they are.
    player = SlotPlayer::Instance();
    if (!player) return;
    levelListener = player->ChangeLevelEvent.AddListener(
        [this](int i_level, int i_reward, bool i_useReward) { LevelChanged(i_level, i_reward, i_useReward); });
    progressListener = player->ChangeLevelProgressEvent.AddListener([this](float) { Refresh(true); });
    loadListener = player->LoadLevelProgressEvent.AddListener([this](float) { Refresh(false); });
    oldLevelxp = levelxp = player->LevelProgress();
    LocalizationManager::OnLanguageChanged.Register({this, &LevelGUIController::ShowLevelNumber});
    LocalizationManager::OnLocalizationLoaded.Register({this, &LevelGUIController::ShowLevelNumber});
    Refresh(false);
}

void LevelGUIController::OnDestroy()
{
    LocalizationManager::OnLanguageChanged.Unregister({this, &LevelGUIController::ShowLevelNumber});
    LocalizationManager::OnLocalizationLoaded.Unregister({this, &LevelGUIController::ShowLevelNumber});
    // The handle tests empty once the player is gone, and there is then no event left to leave.
    if (!player) return;
    player->ChangeLevelEvent.RemoveListener(levelListener);
    player->ChangeLevelProgressEvent.RemoveListener(progressListener);
    player->LoadLevelProgressEvent.RemoveListener(loadListener);
}

void LevelGUIController::ShowLevelNumber()
{
    if (!player || !LevelNumberText) return;
    // The trailing space goes because one is added below: "LEVEL " at level 7 gives "LEVEL 7",
    // with a single space, whichever text the translation supplies.
    std::string prefix = levelNumberPrefix;
    while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    LevelNumberText->text =
        LocalizationManager::Text(levelNumberPrefixId, prefix) + " " + std::to_string(player->Level());
}

void LevelGUIController::Refresh(bool i_animate)
{
    if (!player) return;
    // A bar tween still running would go on writing its own values over the ones set here.
    Engine::CancelTweens(*this);
    ShowLevelNumber();
    const float target = std::clamp(player->LevelProgress(), 0.0f, 100.0f);
    if (progressText) progressText->text = std::to_string(static_cast<int>(target)) + "%";
    // levelxp follows the bar even in mid-tween, so a new tween starts where the bar stands: at 30
    // on the way to 50, a target of 60 runs from 30 to 60.
    oldLevelxp = levelxp;
    // A drop, such as 95 to 5 after a level-up, is set at once instead of running the bar
    // backwards.
    if (!i_animate || target <= oldLevelxp) {
        levelxp = target;
        if (progressSlider) progressSlider->fillAmount = levelxp / 100.0f;
        return;
    }
    Engine::TweenValue(*this, oldLevelxp, target, 0.3f, [this](float i_value) {
        levelxp = i_value;
        if (progressSlider) progressSlider->fillAmount = i_value / 100.0f;
    });
}

void LevelGUIController::LevelChanged(int i_level, int i_reward, bool i_useReward)
{
    Refresh(false);
    if (i_useReward && i_reward >= 1) ShowLevelUp(i_level, i_reward);
}

void LevelGUIController::ShowLevelUp(int i_level, int i_reward)
{
    // Paid as the level is reached: a popup that closes by itself, or a scene left while it shows, must not
    // lose the reward.
    player->AddCoins(i_reward);
    SlotGuiController* gui = SlotGuiController::Instance();
    if (!gui) return;
    // Two level-ups within autoCloseSeconds would otherwise stack their windows; the older one
    // leaves silently.
    if (popup.exists()) popup->CloseWindow(false);
    WarningMessController* message =
        gui->CreateMessage(LevelUpCongratulationTemplate, "LEVEL UP!",
                           "You reached level " + std::to_string(i_level) + "\nReward: " +
                               SlotLabels::Grouped(i_reward) + " coins",
                           [] {}, nullptr, nullptr);
    if (!message) return;
    message->SetYesCaption("COLLECT");
    popup = message;
    if (autoCloseSeconds > 0) {
        // The button may have closed and destroyed the window before the delay ends, so the
        // callback holds a handle and not the bare pointer.
        Engine::Handle<WarningMessController> shown(message);
        Engine::DelayedCall(*message, autoCloseSeconds, [shown] {
            if (shown.exists()) shown->CloseWindow();
        });
    }
}

} // namespace Vantor
