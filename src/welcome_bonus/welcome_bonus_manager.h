#pragma once

#include "core/singletons.h"
#include "engine/routine.h"

// Asks the maker's service, once per player, to credit the welcome bonus to the vault: at every game
// start until one request succeeds; then the profile's flag keeps it from being asked again.
class WelcomeBonusManager : public PersistentSingleton<WelcomeBonusManager>
{
public:
    bool welcomeBonusAwarded = false;
    // The wait between attempts is retryDelay * retryDelay + 1 seconds.
    float retryDelay = 0;

protected:
    void OnAwake() override;

private:
    Engine::Routine Deliver();
};
