#pragma once

#include "core/singletons.h"
#include "engine/routine.h"
#include "engine/ui/pointer_handler.h"

#include <functional>

namespace Engine {
class Button;
class GameObject;
} // namespace Engine

namespace Vantor {

// The offer shown after a big win: a rewarded video for automatic spinning to go on. A refused video
// opens the screen's no-ad panel and leaves the offer's button usable; a video closed before it paid
// changes nothing.
class ExtraSpinWindow : public SceneSingleton<ExtraSpinWindow>, public Engine::BackHandler
{
public:
    static constexpr const char* adPlacement = "Refresh Spins";
    static constexpr const char* closeButtonName = "ExtraSpinCloseButton";

    // Scene-set.
    Engine::Button* GetExtraSpinButton = nullptr;
    Engine::GameObject* panelToShow = nullptr;
    Engine::Button* closeButton = nullptr; // optional
    // The ads live above the slot screen: the scene hands over how to ask for a rewarded video (true when
    // one is showing, and then exactly one of the callbacks follows) and how to show the banner.
    std::function<bool(std::function<void()> i_closed, std::function<void()> i_rewarded)> requestRewardedAd;
    std::function<void()> showBanner;

    bool IsOpen() const;
    // Shown, or waiting for the big-win display to end before it shows.
    bool IsOffered() const { return IsOpen() || pendingShow.IsRunning(); }
    // Makes the button usable, waits for the big-win display to end, then shows the panel.
    void ShowWindow();
    void ExtraSpinPressed();
    void CloseWindow();

    bool TakesBack() const override { return IsOpen(); }
    void OnBack() override { CloseWindow(); }

protected:
    void Start() override;

private:
    Engine::Routine ShowAfterBigWin();
    void OnAdRewarded();

    Engine::RoutineHandle pendingShow;
};

} // namespace Vantor
