/*
 * Presents one boost and trades it for a rewarded video. The controller opens the panel with the
 * index of the boost; the get button requests the video, and its reward callback hands the boost
 * back through the controller's GiveReward and closes the panel. The static isOpen is set for as
 * long as the offer stands, and the controller stops its countdowns by it.
 */
#include "timed_bonus/timed_bonus_panel.h"

#include "ads/ads_manager.h"
#include "analytics/tracking_manager.h"
#include "engine/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "slot/screen/slot_ui_controller.h"
#include "timed_bonus/timed_bonus_controller.h"
#include "engine/ui/label.h"
#include "ui/localized_text.h"
#include "ui/popup_factory.h"

namespace {

void ShowText(Engine::Label* i_label, const std::string& i_textId, const std::string& i_english)
{
    if (!i_label) return;
    i_label->text = i_english;
    if (i_textId.empty()) return;
    auto* text = i_label->gameObject()->GetComponent<LocalizedText>();
    if (!text) text = Localize(i_label, i_textId);
    // The label keeps its component between offers, so the id has to be replaced each time or a
    // refresh would bring back the previous boost's text.
    text->textId = i_textId;
    text->Refresh();
}

} // namespace

void TimedBonusPanel::Start()
{
    if (panel) panel->localScale = {0, 0, 1};
    if (bg) bg->SetActive(false);
    isOpen = false;
    if (getButton) getButton->onClick.AddListener([this] { OnGetButtonPressed(); });
    if (backToGameButton) backToGameButton->onClick.AddListener([this] { ClosePanel(); });
}

void TimedBonusPanel::OnDestroy()
{
    // The flag is static: if the panel went away while open, it would stay set and hold the
    // countdowns of the next screen.
    isOpen = false;
}

void TimedBonusPanel::OpenPanel(int i_rewardIndex)
{
    isOpen = true;
    if (bg) bg->SetActive(true);
    // An index outside the list leaves the previous picture in place.
    if (panelImage && i_rewardIndex >= 0 && static_cast<size_t>(i_rewardIndex) < rewardPanelSprites.size())
        panelImage->sprite = rewardPanelSprites[static_cast<size_t>(i_rewardIndex)];
    if (i_rewardIndex >= 0 && static_cast<size_t>(i_rewardIndex) < rewardTextIds.size()) {
        const RewardTexts& texts = rewardTextIds[static_cast<size_t>(i_rewardIndex)];
        ShowText(rewardName, texts.nameId, texts.name);
        ShowText(description, texts.descriptionId, texts.description);
    }
    if (getButton) {
        // OnAdRewarded hides both buttons, so a later offer has to bring them back.
        getButton->gameObject()->SetActive(true);
        getButton->interactable = true;
    }
    if (backToGameButton) backToGameButton->gameObject()->SetActive(true);
    ScalePanelTo(1);
}

void TimedBonusPanel::ClosePanel()
{
    // Cleared at once, not when the shrinking ends, so the countdowns resume while the panel is
    // still closing.
    isOpen = false;
    if (getButton) getButton->interactable = false;
    ScalePanelTo(0);
    if (bg) bg->SetActive(false);
}

void TimedBonusPanel::OnGetButtonPressed()
{
    // Blocks a second tap from requesting another video while the first request is under way.
    if (getButton) getButton->interactable = false;
    // The reward can arrive after the panel has been destroyed; the handle lets the callback
    // notice that and do nothing.
    Engine::Handle<TimedBonusPanel> self(this);
    const bool started =
        AdsManager::exists() && AdsManager::instance()->RequestRewardedAd([] {},
                                                                          [self] {
                                                                              if (self) self->OnAdRewarded();
                                                                          });
    if (started) {
        AdsManager::instance()->ShowBanner();
        if (TrackingManager* tracking = TrackingManager::instance())
            tracking->TrackAdRewardedShowEvent(adPlacement);
        return;
    }
    // The slot screen's one no-ad panel; a screen without one says it with the factory's popup.
    if (!Vantor::SlotUIController::OpenNoAdPanel())
        if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdDenialPopup();
    // No video started, so the player may try again.
    if (getButton) getButton->interactable = true;
}

void TimedBonusPanel::OnAdRewarded()
{
    if (getButton) getButton->gameObject()->SetActive(false);
    if (backToGameButton) backToGameButton->gameObject()->SetActive(false);
    // The boost replaces the offer while isOpen still holds the countdowns; ClosePanel then lets
    // the boost's time run.
    if (timedBonusController) timedBonusController->GiveReward();
    ClosePanel();
}

void TimedBonusPanel::ScalePanelTo(float i_scale)
{
    if (!panel) return;
    // A close while it is still opening turns it round from where it is.
    Engine::CancelTweens(*this);
    Engine::ScaleTo(*this, Engine::Field(panel->localScale), {i_scale, i_scale, 1}, kScaleSeconds)
        .SetEase(Engine::Ease::OutCubic);
}
