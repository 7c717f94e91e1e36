#pragma once

#include "engine/component.h"

// The identity verification with plain popups, as a developer tries it: the question when the player is
// not verified yet, then what came of it. A real payout flow passes its own handlers to VerifyIdentity.
class AdjoeFaceVerificationExample : public Engine::Component
{
public:
    static constexpr const char* questionText =
        "We need to verify your identity, in order to protect your payout.";
    static constexpr const char* successText = "Identity verification was successful.";
    static constexpr const char* payoutText = "Payout request must be implemented here";
    static constexpr const char* pendingText = "Verification pending";
    static constexpr const char* tryAgainText = "try again later";

    void StartVerification();

private:
    bool askedQuestion = false;
};
