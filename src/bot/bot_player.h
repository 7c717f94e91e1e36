#pragma once

#include "bot/bot_session_report.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"

#include <functional>
#include <set>
#include <string>

namespace Vantor {
class SlotController;
struct SpinRecord;
} // namespace Vantor

// A player for machines without a display, and for the end-to-end tests: it plays the game through its
// own buttons, found by object name and touched through the engine's input (BotTouch), waits for each
// spin to finish and prints it. On every machine it can reach it plays spinsPerMachine spins, changes the
// bet now and then, holds SPIN once for automatic mode and taps it off, looks at the spin history, then
// moves on with "SwitchMachineButton" while that leads to a machine it has not played. Put it on an object
// that survives scene loads; it starts once a machine is on the screen.
class BotPlayer : public Engine::Component
{
public:
    int spinsPerMachine = 25;
    uint64_t seed = 1;        // the bot's own choices; the reels draw from the game's random source
    int betChangeEvery = 8;   // on average, spins between two bet or line changes
    int autoSpins = 3;        // spins automatic mode runs before the tap that ends it
    double holdSeconds = 1.5; // longer than the spin button's hold
    // Takes every timed boost offered between spins (its video watched through the offer's buttons).
    bool takeBoosts = true;
    double spinLimitSeconds =
        90; // game time a spin (or a wait for the buttons) may take before the bot gives up
    // Each printed line, without its end; stdout when empty.
    std::function<void(const std::string&)> print;
    // Asks for a capture of the coming frame under a name such as "machine1-mid-spin"; none: no captures.
    std::function<void(const std::string&)> capture;

    bool finished() const { return done; }
    // Finished, and every machine it reached got its spins.
    bool succeeded() const { return done && !failed; }
    const BotSessionReport& report() const { return session; }
    const std::set<std::string>& machinesPlayed() const { return played; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine Play();
    Engine::Routine PlayMachine();
    Engine::Routine Tap(std::string i_button);
    Engine::Routine TryAutomaticMode(int i_target);
    Engine::Routine MaybeChangeBet();
    Engine::Routine LookAtHistory();
    Engine::Routine WaitUntilIdle();
    Engine::Routine TakeBoost();
    // The name of the boost the icon offers now ("x2 COINS", "WILDS"); empty without an open offer.
    static std::string BoostOffered();
    bool PopupAsks() const;
    // Automatic mode on again after an interstitial ended it (the ad's end resumes it).
    bool AutoAfterAd() const;

    void OnSpin(const Vantor::SpinRecord& i_record);
    // The main machine behind the screen's spin button; none while there is no such button.
    Vantor::SlotController* Machine() const;
    bool Idle() const;
    bool Affordable() const;
    void Say(const std::string& i_line) const;
    void Capture(const std::string& i_moment);

    BotSessionReport session;
    Engine::Xoshiro256 choices{1};
    Engine::Handle<Vantor::SlotController> machine;
    std::string machineKey;
    std::set<std::string> played;
    std::set<std::string> captured;
    std::set<std::string> notes; // what was said once
    int spinsHere = 0;           // spins of the machine being played
    int bonusSpins = 0;          // spins of a bonus machine beside it
    int boostTries = 0;          // offers tapped on this machine; a few that pay nothing end the tries
    int64_t lastPaid = 0;
    int listener = 0;
    bool done = false;
    bool failed = false;
};
