#pragma once

#include "engine/component.h"

#include <functional>
#include <string>

namespace Engine {
class Button;
class GameObject;
class Image;
class Label;
} // namespace Engine

namespace Platform {

// The desktop's stand-in for a playing video ad: a full-screen overlay on the game's own UI, above every
// canvas, that counts its play time down and then lets the player close it. A rewarded video may be
// closed early (and then pays nothing); an interstitial only once it has played.
class DesktopAdOverlay : public Engine::Component
{
public:
    enum class Kind
    {
        Interstitial,
        Rewarded,
    };

    static constexpr const char* objectName = "AdOverlay";
    static constexpr const char* closeButtonName = "AdCloseButton";
    static constexpr int sortingOrder = 1000;

    // Builds the overlay as a root object kept across scene loads. i_onCompleted when the play time is
    // over, i_onClose when the player closes it (the overlay is destroyed right after).
    static DesktopAdOverlay* Open(Kind i_kind, const std::string& i_placement, double i_playSeconds,
                                  std::function<void()> i_onCompleted, std::function<void()> i_onClose);

    void Close();

    Kind kind() const { return adKind; }
    bool completed() const { return playedOut; }
    double secondsLeft() const { return remaining; }
    Engine::Button* closeButton() const { return close; }

protected:
    void Update() override;

private:
    void Refresh();

    Kind adKind = Kind::Interstitial;
    double playSeconds = 0;
    double remaining = 0;
    bool playedOut = false;
    bool closing = false;
    std::function<void()> onCompleted;
    std::function<void()> onClose;
    Engine::Label* countdown = nullptr;
    Engine::Image* progress = nullptr;
    Engine::Button* close = nullptr;
};

// The desktop's banner: a strip at the bottom of the screen, above the scenes and below the popups' ads.
class DesktopBannerView : public Engine::Component
{
public:
    static constexpr const char* objectName = "AdBanner";
    static constexpr int sortingOrder = 900;
    static constexpr float height = 150;

    static DesktopBannerView* Open(bool i_atTop, std::function<void()> i_onClicked);
};

} // namespace Platform
