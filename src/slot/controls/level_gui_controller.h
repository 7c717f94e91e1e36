#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "slot/controls/gui_controller.h"

#include <string>

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Vantor {

class SlotPlayer;

// The level label and progress bar of the top bar; a level-up opens a popup with the new level and its
// reward, which closes by its button or by itself after autoCloseSeconds.
class LevelGUIController : public Engine::Component
{
public:
    // Scene-set; any may be missing.
    Engine::Label* LevelNumberText = nullptr;
    Engine::Label* progressText = nullptr;
    Engine::Image* progressSlider = nullptr; // a filled image
    MessageTemplate LevelUpCongratulationTemplate;
    std::string levelNumberPrefix = "LEVEL ";
    // The prefix's row in the translations; the prefix itself until they are loaded.
    std::string levelNumberPrefixId = "machine.level";
    float autoCloseSeconds = 4;

    float shownProgress() const { return levelxp; }
    WarningMessController* levelUpPopup() const { return popup.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh(bool i_animate);
    void ShowLevelNumber();
    void LevelChanged(int i_level, int i_reward, bool i_useReward);
    void ShowLevelUp(int i_level, int i_reward);

    Engine::Handle<SlotPlayer> player;
    int levelListener = 0;
    int progressListener = 0;
    int loadListener = 0;
    float levelxp = 0;
    float oldLevelxp = 0;
    Engine::Handle<WarningMessController> popup;
};

} // namespace Vantor
