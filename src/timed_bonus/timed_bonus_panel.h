#pragma once

#include "engine/component.h"
#include "engine/render/sprite.h"

#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Image;
class Label;
class RectTransform;
} // namespace Engine

class TimedBonusController;

// The offer of the timed boost: a panel scaled in over a backdrop with the boost's picture, a button
// that plays a rewarded video for it and one that goes back to the game.
class TimedBonusPanel : public Engine::Component
{
public:
    static constexpr const char* adPlacement = "Timed Bonus";
    static constexpr float kScaleSeconds = 0.5f;
    // The timed coin piggy waits while the offer is open.
    static inline bool isOpen = false;

    Engine::RectTransform* panel = nullptr;
    Engine::Image* panelImage = nullptr;
    // Indexed by the boost's ETimedBonusReward value.
    std::vector<Engine::Sprite> rewardPanelSprites;
    // What the boost on offer is and does: localization ids and the English texts shown until the sheet
    // is loaded; indexed like the sprites. The labels are optional.
    struct RewardTexts
    {
        std::string nameId;
        std::string name;
        std::string descriptionId;
        std::string description;
    };
    std::vector<RewardTexts> rewardTextIds;
    Engine::Label* rewardName = nullptr;
    Engine::Label* description = nullptr;
    Engine::GameObject* bg = nullptr;
    Engine::Button* getButton = nullptr;
    Engine::Button* backToGameButton = nullptr;
    TimedBonusController* timedBonusController = nullptr;

    void OpenPanel(int i_rewardIndex);
    void ClosePanel();
    void OnGetButtonPressed();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ScalePanelTo(float i_scale);
    void OnAdRewarded();
};
