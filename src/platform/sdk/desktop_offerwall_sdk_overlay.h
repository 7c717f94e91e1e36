#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_handler.h"

#include <vector>

namespace Engine {
class Button;
class GameObject;
class Label;
} // namespace Engine

namespace Platform {

class DesktopOfferwallSdk;

// The desktop offerwall's screens, drawn over the game on their own canvas: the offer list (with the terms
// to accept at the first opening), or the face check. Built and owned by the SDK, which destroys it when
// it goes; the overlay closes itself when its answer is given. The back key presses close (cancel on the
// face check).
class DesktopOfferwallSdkOverlay : public Engine::Component, public Engine::BackHandler
{
public:
    static constexpr int canvasSortingOrder = 500; // above the popups' canvas

    static DesktopOfferwallSdkOverlay* BuildOfferwall(DesktopOfferwallSdk& i_sdk);
    static DesktopOfferwallSdkOverlay* BuildFaceCheck(DesktopOfferwallSdk& i_sdk);

    bool isFaceCheck() const { return faceCheck; }
    // The offer being played (its index), or -1.
    int playingOffer() const { return playing; }

    // What a player presses; tests press them too.
    Engine::Button* acceptButton = nullptr;
    Engine::Button* closeButton = nullptr;
    std::vector<Engine::Button*> playButtons;
    Engine::Button* verifyButton = nullptr;
    Engine::Button* lookAwayButton = nullptr;
    Engine::Button* cancelButton = nullptr;

    void OnBack() override;

protected:
    void Update() override;

private:
    void Play(int i_offer);
    void ShowOffers();
    void Close();

    DesktopOfferwallSdk* sdk = nullptr;
    bool faceCheck = false;
    int playing = -1;
    double played = 0;
    Engine::GameObject* termsGroup = nullptr;
    Engine::GameObject* offersGroup = nullptr;
    std::vector<Engine::Label*> statusLabels;
};

} // namespace Platform
