#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

// Covers the screen with a blocking popup while the game is not online: the online manager initialised,
// the network reachable and the server time valid. It survives scene loads once it starts.
class NoInternetListener : public Engine::Component
{
public:
    Engine::Handle<Engine::GameObject> blockingPopupRef;
    float waitSecondsBeforeChecking = 2;

    bool isConnected() const { return connected; }

    // A full-screen cover of its own (a dimming panel over everything, catching every touch, with a
    // message) as blockingPopupRef, under the listener's object.
    void BuildBlockingCover();

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Handle<Engine::Label> messageLabel;
    float seconds = 0;
    bool connected = false;
};
