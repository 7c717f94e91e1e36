#pragma once

#include "bot/bot_feature_actions.h"
#include "bot/bot_session_report.h"
#include "engine/component.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "profile.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class ManualClock;
}
namespace Vantor {
class SlotController;
struct SpinRecord;
}

// What one simulated player did, as the game showed it.
struct SimPlayerTally
{
    std::string userId;
    BotSessionReport spins; // every spin of every session, machine by machine
    int sessions = 0;
    int stalls = 0;  // times the bot stopped behind a popup and was helped out of it
    int bigWins = 0; // coin wins of at least kBigWinTimesBet times the spin's bet
    // Spins on the regular sheets, by machine: coins bet and won with a boost's doubling taken out and the
    // spins of the extra-wilds boost left out, for the return beside slotmath's exact figure of those sheets.
    std::map<std::string, std::pair<int64_t, int64_t>> regularBetWon;
    // The same on the first-time sheets, which a machine plays until the player holds their thresholds (six
    // million coins): a casual player's spins all month.
    std::map<std::string, std::pair<int64_t, int64_t>> ftueBetWon;
    int boostOffersSeen = 0;
    int adsWatched = 0; // rewarded videos watched to their close
    int boostsTaken = 0;
    int piggyLooks = 0;
    int piggyOffers = 0; // the game opened the piggy bank by itself
    int piggyBreaks = 0;
    int offerwallOpened = 0;
    int offerwallPlayed = 0; // openings with at least one offer played
    int cashOutsTried = 0;   // the wallet tapped holding the minimum
    int cashOutsAsked = 0;   // the game said the payout was asked for
    // The status lines of the game's payout list ("Status - completed"), newest first, when it was looked at.
    std::vector<std::string> payoutList;
    // The game's view at the end: -1 when it never learned a balance.
    int64_t vault = -1;
    int64_t wallet = -1;
    // The first day (from 1) at whose end vault and wallet together held the payout minimum; 0: never.
    int dayReachedMinimum = 0;
    int daysPlayed = 0;
    std::string failure; // empty when every day was played
};

// One player living days of the game: sessions of spins through BotPlayer, the features through
// BotFeatureActions, and between sessions the manual clock moved on to the next session's hour, so the
// game's clock, its timers and its cooldowns see the day pass. Put it on an object that survives scene loads.
class SimPlayer : public Engine::Component
{
public:
    static constexpr int kBigWinTimesBet = 10;
    static constexpr int kOfferwallPlays = 2; // offers played each time the offerwall is opened

    SimProfile profile;
    SimEconomy economy;
    int days = 1;
    // After the days: opens the payout list and keeps its rows' statuses in the tally.
    bool lookAtPayouts = false;
    uint64_t seed = 1;
    Engine::ManualClock* clock = nullptr;
    std::function<void(const std::string&)> log;
    // Called after each day with the days played so far.
    std::function<void(int)> dayDone;

    bool finished() const { return done; }
    const SimPlayerTally& tally() const { return result; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine Live();
    Engine::Routine Session(int i_day, int i_session);
    Engine::Routine PlaySpins(int i_spins, double i_until);
    Engine::Routine RefreshBalances();
    Engine::Routine AnswerPiggy();
    Engine::Routine LookAtPayouts();
    void OnSpin(const Vantor::SpinRecord& i_record);
    void HookMachine();
    void DrawStops(Vantor::SlotController* i_machine);
    bool Chance(double i_probability);
    void Say(const std::string& i_line) const;

    SimPlayerTally result;
    BotFeatureActions actions;
    Engine::Xoshiro256 choices{1};
    double dayStartClock = 0;
    int listener = 0;
    Engine::Handle<Vantor::SlotController> hooked; // the machine whose spins draw from the player's seed
    int hookedListener = 0;
    uint64_t spinsDrawn = 0;
    bool done = false;
};
