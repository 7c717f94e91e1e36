#pragma once

#include "engine/component.h"
#include "engine/routine.h"

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

// A panel hidden under a cover: ten taps on the cover uncover the player's user id and the build
// version, for the makers to read off a running build and copy the id.
class DebugMenu : public Engine::Component
{
public:
    int tapsCounter = 0;
    int tapsToUncover = 10;
    Engine::Label* uuidTextRef = nullptr;     // scene-set
    Engine::GameObject* coverRef = nullptr;   // scene-set
    Engine::Label* buildVersionRef = nullptr; // scene-set

    void TapToUncover();
    void ShowUserId();
    void HideCover();
    void CopyUserId();

    // The online manager's user id; empty before it has logged in.
    static std::string UserId();

protected:
    void Start() override;

private:
    Engine::Routine ShowIdentityWhenLoggedIn();
};
