#pragma once

#include "engine/component.h"
#include "engine/routine.h"

namespace Engine {
class Button;
}

// The offerwall and face-verification buttons of a layout. The offerwall button stays hidden until the
// offerwall manager is initialised; the face-verification button runs the sample flow of the
// AdjoeFaceVerificationExample on the same object. Both buttons are scene-set.
class OpenAdjoe : public Engine::Component
{
public:
    Engine::Button* offerwallButton = nullptr;
    Engine::Button* faceVerificationButton = nullptr;

protected:
    void Start() override;

private:
    Engine::Routine ShowOfferwallButtonWhenReady();
};

// A layout binds a button to OnContact(): it asks for the offerwall.
class CallAdjoeOfferWall : public Engine::Component
{
public:
    void OnContact();
};
