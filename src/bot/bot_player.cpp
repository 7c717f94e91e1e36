/*
 * Plays the slot machines through their own buttons, machine after machine, with choices drawn
 * from a seed. Play takes the machine on the screen, lets PlayMachine make its spins and follows
 * the switch button until it leads nowhere new. Taps do not count spins: the shared history store
 * reports each finished one to OnSpin, which moves the counters the coroutines wait on. Between
 * steps WaitUntilIdle clears ads and popups and waits for the machine to rest. The failed flag is
 * shared by these coroutines, so a step that sets it has to be followed by a check in its caller,
 * and Play still writes its summary afterwards.
 */
#include "bot/bot_player.h"

#include "bot/bot_feature_actions.h"
#include "bot/bot_touch.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "platform/sdk/desktop_ad_views.h"
#include "slot/controls/gui_controller.h"
#include "slot/controls/spin_button.h"
#include "slot/history/spin_history_panel.h"
#include "slot/history/spin_history_store.h"
#include "slot/math/machine_definition.h"
#include "slot/screen/extra_spin_window.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <utility>

namespace {

constexpr const char* kSpinButton = "SpinButton";
constexpr const char* kSwitchMachineButton = "SwitchMachineButton";
constexpr const char* kBonusSpinButton = "BonusSpinButton";
constexpr const char* kHistoryButton = "HistoryButton";
constexpr const char* kPopupYesButton = "YesButton";
constexpr const char* kBetMinusButton = "BetMinusButton";
constexpr const char* kAdOverlay = Platform::DesktopAdOverlay::objectName;
constexpr const char* kAdCloseButton = Platform::DesktopAdOverlay::closeButtonName;
constexpr const char* kExtraSpinCloseButton = Vantor::ExtraSpinWindow::closeButtonName;

// No window counts as no offer.
bool ExtraSpinsOffered()
{
    const Vantor::ExtraSpinWindow* window = Vantor::ExtraSpinWindow::instance();
    return window && window->IsOffered();
}
// The timed boost's icon, the badge it shows while a boost runs, and the pictures of the two boosts.
constexpr const char* kBoostOfferIcon = "TimedBonusButton";
constexpr const char* kBoostRunning = "TimedBonusOn";
// Pairs the name of a picture object with the wording for the log; BoostOffered answers with the
// wording of the first picture it finds.
constexpr std::array<std::pair<const char*, const char*>, 2> kBoostPictures{{
    {"DoubleCoins", "x2 COINS"},
    {"ExtraWilds", "WILDS"},
}};
// Also serves as the stop mark: TakeBoost raises the counter to this value to give up on the
// machine's boosts.
constexpr int kBoostTriesPerMachine = 6;

// The bet and line buttons the bot may press, and how often it picks each one.
struct BetChange
{
    const char* button;
    int weight;
};
// The weights are relative to the buttons that can be pressed at the time. With all five the sum
// is 9, so plus has 3 chances in 9 and the maximum bet 1 in 9.
constexpr std::array<BetChange, 5> kBetChanges{{
    {"BetPlusButton", 3},
    {"BetMinusButton", 3},
    {"MaxBetButton", 1},
    {"LinesMinusButton", 1},
    {"LinesPlusButton", 1},
}};

// Gives two decimals, so 2.5 becomes 2.50; the hold time in the log is written with it too.
// snprintf never writes past the buffer.
std::string DollarText(double i_dollars)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", i_dollars);
    return text;
}

double Now()
{
    return Engine::Time::timeAsDouble();
}

} // namespace

// The seed goes in before the first choice is drawn, so a repeated seed repeats the draws. The
// listener is in place before the play begins, so that the first spin is counted.
void BotPlayer::Start()
{
    choices.Seed(seed);
    listener = Vantor::SpinHistoryStore::Shared().SpinAdded.AddListener(
        [this](const Vantor::SpinRecord& i_record) { OnSpin(i_record); });
    StartCoroutine(Play());
}

// The listener captures this and sits in a shared store. Left there, a later spin would call into
// a destroyed bot.
void BotPlayer::OnDestroy()
{
    Vantor::SpinHistoryStore::Shared().SpinAdded.RemoveListener(listener);
}

// Each way out of the loop, failed or not, leads to the summary and to done at the end. A missing
// switch button or one that leads back to a played machine is a normal end and does not set
// failed.
Engine::Routine BotPlayer::Play()
{
    Say("bot: " + std::to_string(spinsPerMachine) + " spins on every machine it can reach, seed " +
        std::to_string(seed));
    double deadline = Now() + spinLimitSeconds;
    co_await Engine::WaitUntil(
        [this, deadline] { return (Machine() && Machine()->ready()) || Now() > deadline; });
    // The wait also ends at its deadline, so the machine is looked up again before it is used.
    if (!Machine() || !Machine()->ready()) {
        Say("bot: no machine with a SpinButton came on the screen within " +
            std::to_string(static_cast<int>(spinLimitSeconds)) + " s");
        failed = true;
    }
    while (!failed) {
        machine = Machine();
        machineKey = machine->machine->key;
        // The key is recorded before the play, so a switch that comes back to this machine is
        // recognised.
        played.insert(machineKey);
        co_await PlayMachine();
        if (failed) break;
        if (!BotTouch::Find(kSwitchMachineButton)) {
            Say("bot: no SwitchMachineButton on machine " + BotSessionReport::MachineName(machineKey) +
                ": no other machine to reach");
            break;
        }
        deadline = Now() + spinLimitSeconds;
        co_await Engine::WaitUntil(
            [deadline] { return BotTouch::Interactable(kSwitchMachineButton) || Now() > deadline; });
        co_await Tap(kSwitchMachineButton);
        deadline = Now() + spinLimitSeconds;
        // The machine left behind is gone once its scene is: a new controller may reuse its address.
        co_await Engine::WaitUntil([this, deadline] {
            const Vantor::SlotController* next = Machine();
            return (!machine.get() && next && next->ready()) || Now() > deadline;
        });
        Vantor::SlotController* next = Machine();
        // Three things must hold: a machine is on the screen, the old one is gone and the new one
        // is ready. The first test guards the ready call of the last.
        if (!next || machine.get() || !next->ready()) {
            Say("bot: SwitchMachineButton led to no other machine");
            break;
        }
        // With two machines that lead to each other, the bot plays the first, then the second, and
        // stops here when the button returns to the first.
        if (played.contains(next->machine->key)) {
            Say("bot: SwitchMachineButton leads back to machine " +
                BotSessionReport::MachineName(next->machine->key) + ": every machine it can reach is played");
            break;
        }
        Say("bot: SwitchMachineButton: now at machine " + BotSessionReport::MachineName(next->machine->key));
    }

    std::string reached, missed;
    for (const std::string& key : played)
        reached += (reached.empty() ? "" : ", ") + BotSessionReport::MachineName(key);
    for (const std::string& key :
         {Vantor::MachineDefinition::Machine1().key, Vantor::MachineDefinition::Machine2().key})
        if (!played.contains(key))
            missed += (missed.empty() ? "" : ", ") + BotSessionReport::MachineName(key);
    Say("bot: machines played: " + (reached.empty() ? std::string("none") : reached) +
        (missed.empty() ? "" : "; not reached: " + missed));
    for (const std::string& line : session.SummaryLines())
        Say("bot: " + line);
    if (const Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance())
        Say("bot: purse " + std::to_string(purse->Coins()) + " coins, " + DollarText(purse->Dollars()) +
            " dollars" + (failed ? "; the session stopped early" : ""));
    // Set last, after the summary has been written; from here on OnSpin ignores further spins.
    done = true;
}

// Each pass starts from a machine at rest and does one thing: a bonus spin, a boost, automatic
// mode or a single spin, perhaps after a change of bet. The continue statements bring the loop
// back to WaitUntilIdle, so no step starts on top of the last one's popups. The loop runs on
// spinsHere, which OnSpin raises.
Engine::Routine BotPlayer::PlayMachine()
{
    spinsHere = 0;
    boostTries = 0;
    bool triedAutomaticMode = false;
    Say("bot: machine " + BotSessionReport::MachineName(machineKey) + ": " + std::to_string(spinsPerMachine) +
        " spins from " +
        std::to_string(Vantor::SlotPlayer::Instance() ? Vantor::SlotPlayer::Instance()->Coins() : 0) +
        " coins");
    while (spinsHere < spinsPerMachine) {
        co_await WaitUntilIdle();
        // Spins can finish during the wait and reach the target, so the count is tested again
        // along with the failure.
        if (failed || spinsHere >= spinsPerMachine) break;

        if (BotTouch::Interactable(kBonusSpinButton)) {
            // Bonus spins are counted apart from the machine's own, so the wait watches that
            // counter and they do not use up spinsPerMachine. When the deadline passes, the loop
            // simply starts over.
            const int before = bonusSpins;
            Say("bot: pressing BonusSpinButton");
            co_await Tap(kBonusSpinButton);
            const double deadline = Now() + spinLimitSeconds;
            co_await Engine::WaitUntil(
                [this, before, deadline] { return bonusSpins > before || Now() > deadline; });
            continue;
        }

        if (takeBoosts && boostTries < kBoostTriesPerMachine && !BoostOffered().empty()) {
            co_await TakeBoost();
            continue;
        }

        co_await MaybeChangeBet();
        // Counts taps that left the bet as it was, over the whole lowering and not only in a row.
        // Five are tolerated; the sixth makes 6 > 5 and fails the run.
        int unanswered = 0;
        while (!failed && machine.exists() && !Affordable() && BotTouch::Interactable(kBetMinusButton) &&
               machine->controls.currentBetLineLocation > 0) {
            // Remembered before the tap, because the bet step staying the same is the only sign
            // that the tap did not reach the button.
            const int step = machine->controls.currentBetLineLocation;
            co_await Tap(kBetMinusButton);
            if (!machine.exists()) break;
            if (machine->controls.currentBetLineLocation == step) {
                // Something over the machine took the tap (the offer of coins for a video, coming up as the
                // purse ran short): once it is up it is answered as at any other time.
                if (++unanswered > 5) {
                    Say("bot: BetMinusButton did not lower the bet of " +
                        std::to_string(machine->controls.TotalBet()) + " on machine " +
                        BotSessionReport::MachineName(machineKey));
                    failed = true;
                    break;
                }
                co_await Engine::WaitForSeconds(0.5);
                if (BotTouch::Interactable(kPopupYesButton)) {
                    Say("bot: pressed YesButton on a popup");
                    co_await Tap(kPopupYesButton);
                }
                co_await WaitUntilIdle();
                continue;
            }
            Say("bot: pressed BetMinusButton for a bet the purse can pay: bet " +
                std::to_string(machine->controls.TotalBet()));
        }
        // With the machine gone, the WaitUntilIdle after the loop marks the run as failed, since
        // Idle needs a machine.
        if (failed || !machine.exists()) break;
        // Running out of coins ends this machine only. Failed stays unset, so the end picture and
        // the history are still taken and Play moves on.
        if (!Affordable()) {
            Say("bot: out of coins for a bet of " + std::to_string(machine->controls.TotalBet()) +
                " on machine " + BotSessionReport::MachineName(machineKey) + " after " +
                std::to_string(spinsHere) + " spins");
            break;
        }

        // Tried once, after a third of the spins and with at least two left. For 30 spins that is
        // from the 10th finished spin on; for 2 spins 2 / 3 is 0, so it comes first; for a single
        // spin it never comes. The target is capped so that automatic mode does not aim past the
        // machine's share.
        if (!triedAutomaticMode && spinsPerMachine - spinsHere >= 2 && spinsHere >= spinsPerMachine / 3) {
            triedAutomaticMode = true;
            co_await TryAutomaticMode(std::min(spinsPerMachine, spinsHere + autoSpins));
            continue;
        }

        const int before = spinsHere;
        // Read before the tap, because the tap itself can use up the pending ad. Comparing before
        // and after tells that case from a tap that did nothing.
        const bool adOwed = machine->interstitialPending();
        co_await Tap(kSpinButton);
        if (!machine.exists()) break;
        if (!machine->slotsRunned() && spinsHere == before && adOwed && !machine->interstitialPending()) {
            // A tap during the win show of an interstitial's spin brings that ad first: closed, SPIN again.
            Say("bot: the tap brought the interstitial");
            co_await WaitUntilIdle();
            continue;
        }
        // A very short spin may already be over when this is checked, so a raised count is
        // accepted as well as a running machine.
        if (!machine->slotsRunned() && spinsHere == before) {
            Say("bot: a tap on SPIN started no spin on machine " + BotSessionReport::MachineName(machineKey));
            Capture("stuck"); // what stood in the way, for whoever reads the session
            failed = true;
            break;
        }
        if (before == 0) {
            co_await Engine::WaitForSeconds(0.6);
            Capture("mid-spin");
        }
        const double deadline = Now() + spinLimitSeconds;
        // Returns at once when the spin was already counted during the pause for the picture.
        co_await Engine::WaitUntil(
            [this, before, deadline] { return spinsHere > before || Now() > deadline; });
        if (spinsHere == before) {
            Say("bot: a spin on machine " + BotSessionReport::MachineName(machineKey) +
                " did not finish within " + std::to_string(static_cast<int>(spinLimitSeconds)) + " s");
            failed = true;
            break;
        }
        // The name must be built just as Capture builds it. Testing it here saves the pause on
        // later wins once the picture has been taken.
        if (lastPaid > 0 && !captured.contains("machine" + machineKey + "-win")) {
            co_await Engine::WaitForSeconds(0.8);
            Capture("win");
        }
    }
    if (failed) co_return;
    co_await WaitUntilIdle(); // a free-spin series plays out
    Capture("end");
    co_await LookAtHistory();
}

// An empty answer stands for no offer, whether the icon cannot be pressed, a boost is already
// running or no known picture shows. PlayMachine tests only for that.
std::string BotPlayer::BoostOffered()
{
    if (!BotTouch::Interactable(kBoostOfferIcon) || BotTouch::Find(kBoostRunning)) return {};
    for (const auto& [picture, name] : kBoostPictures)
        if (BotTouch::Find(picture)) return name;
    return {};
}

Engine::Routine BotPlayer::TakeBoost()
{
    // Read before the offer is taken, since BoostOffered answers empty while a boost runs.
    const std::string boost = BoostOffered();
    ++boostTries;
    BotFeatureActions actions;
    actions.limitSeconds = spinLimitSeconds;
    actions.print = [this](const std::string& i_line) { Say(i_line); };
    BotFeatureActions::Outcome outcome;
    co_await actions.TakeTimedBoost(true, outcome);
    // An offer whose video does not come is not tapped again on this machine.
    if (!outcome.done) boostTries = kBoostTriesPerMachine;
    Say("bot: " + std::string(outcome.done ? "took the boost " : "did not get the boost ") + boost +
        " on machine " + BotSessionReport::MachineName(machineKey));
    co_await WaitUntilIdle();
}

// A button that cannot be pressed is passed over without a message, so callers judge a tap by its
// effect on the machine.
Engine::Routine BotPlayer::Tap(std::string i_button)
{
    if (!BotTouch::Down(i_button)) co_return;
    co_await Engine::NextFrame();
    BotTouch::Up();
    co_await Engine::NextFrame();
}

// Holds the spin button, checks that automatic mode came on, and stops it with a tap so that about
// i_target spins are finished on the machine. The machine may disappear during a wait, so it is
// tested before it is used again.
Engine::Routine BotPlayer::TryAutomaticMode(int i_target)
{
    Say("bot: holding SPIN for " + DollarText(holdSeconds) + " s for automatic mode");
    BotTouch::Down(kSpinButton);
    co_await Engine::WaitForSeconds(holdSeconds);
    BotTouch::Up();
    co_await Engine::NextFrame();
    if (!machine.exists()) co_return;
    if (!machine->controls.Auto()) {
        Say("bot: automatic mode did not come on");
        co_return;
    }
    const int from = spinsHere;
    Say("bot: automatic mode on");
    Capture("auto");
    // The tap goes in while the last wanted spin turns, so that automatic mode plays exactly up to the
    // target.
    const double deadline = Now() + spinLimitSeconds * std::max(1, i_target - spinsHere);
    // For a target of 15 the wait ends once 14 spins are counted and the 15th is turning. It also
    // ends when the mode stops by itself, the machine goes or the time runs out.
    co_await Engine::WaitUntil([this, i_target, deadline] {
        return !machine.exists() || !machine->controls.Auto() ||
               (spinsHere >= i_target - 1 && machine->slotsRunned()) || Now() > deadline;
    });
    if (!machine.exists()) co_return;
    if (machine->controls.Auto()) {
        co_await Tap(kSpinButton);
        co_await WaitUntilIdle();
        Say("bot: tapped SPIN: automatic mode " +
            std::string(machine.exists() && machine->controls.Auto() ? "still on" : "off") + " after " +
            std::to_string(spinsHere - from) + " spins");
    } else {
        Say("bot: automatic mode ended by itself after " + std::to_string(spinsHere - from) + " spins");
    }
}

// Changes the bet only when the draw is 0, so a larger betChangeEvery makes changes rarer. Zero or
// less turns changes off, and testing that first keeps a negative value from being cast to a huge
// unsigned one.
Engine::Routine BotPlayer::MaybeChangeBet()
{
    if (betChangeEvery <= 0 || choices.Below(static_cast<uint64_t>(betChangeEvery)) != 0) co_return;
    std::vector<BetChange> available;
    int total = 0;
    for (const BetChange& change : kBetChanges)
        if (BotTouch::Interactable(change.button)) {
            available.push_back(change);
            total += change.weight;
        }
    if (available.empty()) {
        // The insert succeeds only the first time, so the line is written once for a machine key.
        if (notes.insert("no bet buttons on " + machineKey).second) {
            Say("bot: no bet or line buttons on machine " + BotSessionReport::MachineName(machineKey) +
                "; the bet stays at " + std::to_string(machine->controls.TotalBet()));
        }
        co_return;
    }
    // Walks the weights until the draw falls inside one. With all five buttons a draw of 7 drops
    // to 4, then 1, then 0, and lands on LinesMinusButton. The draw is below the sum of the same
    // list, so some button is always found.
    int pick = static_cast<int>(choices.Below(static_cast<uint64_t>(total)));
    std::string button;
    for (const BetChange& change : available) {
        if (pick < change.weight) {
            button = change.button;
            break;
        }
        pick -= change.weight;
    }
    co_await Tap(button);
    if (!machine.exists()) co_return;
    Say("bot: pressed " + button + ": bet " + std::to_string(machine->controls.TotalBet()) + ", " +
        std::to_string(machine->controls.selectedLines.size()) + " lines");
}

// A missing button or a panel that does not open is only logged; the history does not decide
// whether the run failed.
Engine::Routine BotPlayer::LookAtHistory()
{
    const std::size_t kept = Vantor::SpinHistoryStore::Shared().history().spins().size();
    if (!BotTouch::Interactable(kHistoryButton)) {
        Say("bot: no HistoryButton to press; the spin history holds " + std::to_string(kept) + " spins");
        co_return;
    }
    co_await Tap(kHistoryButton);
    co_await Engine::WaitForSeconds(0.5);
    // The panel's close button is on the screen exactly while the panel is.
    if (!BotTouch::Interactable(Vantor::SpinHistoryPanel::closeButtonName)) {
        Say("bot: HistoryButton showed no spin history");
        co_return;
    }
    Say("bot: opened the spin history: " + std::to_string(kept) + " spins kept");
    Capture("history");
    co_await Engine::WaitForSeconds(0.1);
    co_await Tap(Vantor::SpinHistoryPanel::closeButtonName);
    if (BotTouch::Interactable(Vantor::SpinHistoryPanel::closeButtonName))
        Say("bot: the spin history stayed open after its close button");
}

// Returns with the machine at rest or with failed set. The deadline is set once for the whole
// wait, so answering popups does not extend it and a popup that keeps coming back cannot hold the
// bot forever.
Engine::Routine BotPlayer::WaitUntilIdle()
{
    const double deadline = Now() + spinLimitSeconds;
    for (;;) {
        co_await Engine::WaitUntil([this, deadline] {
            return Idle() || PopupAsks() || AutoAfterAd() || !machine.exists() || Now() > deadline;
        });
        // Automatic mode keeps Idle false, so without this tap the wait could run to its deadline
        // while the machine spins on.
        if (AutoAfterAd() && Now() <= deadline) {
            // The ad's end resumed automatic mode, which the bot had not asked for now.
            Say("bot: tapped SPIN: automatic mode came back after an ad");
            co_await Tap(kSpinButton);
            continue;
        }
        // Only a popup that can be answered in time goes on to the taps below; rest, a vanished
        // machine or a passed deadline leaves the loop.
        if (Idle() || !PopupAsks() || Now() > deadline) break;
        // An ad that has played is closed, as a player closes it.
        if (BotTouch::Interactable(kAdCloseButton)) {
            Say("bot: closed an ad");
            co_await Tap(kAdCloseButton);
            continue;
        }
        // The offer of automatic spins for a video after a big win: declined.
        if (BotTouch::Interactable(kExtraSpinCloseButton)) {
            Capture("extra-spins");
            Say("bot: closed the extra-spin offer");
            co_await Tap(kExtraSpinCloseButton);
            continue;
        }
        // A popup over the machine (a level-up) takes the taps until the player answers it.
        Say("bot: pressed YesButton on a popup");
        co_await Tap(kPopupYesButton);
    }
    // The state is read again after the loop, because the loop also ends without rest.
    if (!Idle()) {
        Say("bot: machine " + BotSessionReport::MachineName(machineKey) + " did not come to rest within " +
            std::to_string(static_cast<int>(spinLimitSeconds)) + " s");
        failed = true;
    }
}

// Called by the history store for each added spin. A record with the current machine's key counts
// towards its target and sets lastPaid; one with another key counts as a bonus spin. The session
// totals take both.
void BotPlayer::OnSpin(const Vantor::SpinRecord& i_record)
{
    if (done) return;
    session.Count(i_record);
    const Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance();
    Say("bot: " + BotSessionReport::SpinLine(session.totalSpins(), i_record, purse ? purse->Coins() : 0,
                                             purse ? purse->Dollars() : 0.0));
    if (i_record.machine == machineKey) {
        ++spinsHere;
        lastPaid = i_record.paid.coins;
    } else {
        ++bonusSpins;
    }
}

// Reaches the machine through its spin button, so a scene without that button gives null, as does
// a button without the behaviour.
Vantor::SlotController* BotPlayer::Machine() const
{
    const Engine::GameObject* button = BotTouch::Find(kSpinButton);
    const auto* behavior = button ? button->GetComponent<Vantor::SpinButtonBehavior>() : nullptr;
    return behavior ? behavior->controller : nullptr;
}

// True only when a tap on SPIN would meet a resting machine with nothing over it. Free spins count
// as unrest only while they play by themselves; otherwise they wait for the bot's own taps.
bool BotPlayer::Idle() const
{
    const Vantor::SlotController* slot = machine.get();
    return slot && slot->ready() && !slot->slotsRunned() && !slot->controls.Auto() &&
           !(slot->controls.HasFreeSpin() && slot->controls.autoPlayFreeSpins) &&
           Vantor::SlotGuiController::NoPopUp() && !BotTouch::Find(kAdOverlay) && !ExtraSpinsOffered() &&
           BotTouch::Interactable(kSpinButton);
}

// Says only that automatic mode is on with no ad over a tappable spin button. It is asked from
// WaitUntilIdle alone, where the bot does not want the mode on.
bool BotPlayer::AutoAfterAd() const
{
    return machine.exists() && machine->controls.Auto() && !BotTouch::Find(kAdOverlay) &&
           BotTouch::Interactable(kSpinButton);
}

bool BotPlayer::PopupAsks() const
{
    // An interstitial's close button comes once the ad has played.
    if (BotTouch::Interactable(kAdCloseButton) || BotTouch::Interactable(kExtraSpinCloseButton)) return true;
    // The yes button counts only while a popup is reported open.
    return !Vantor::SlotGuiController::NoPopUp() && BotTouch::Interactable(kPopupYesButton);
}

// A free spin passes whatever the purse holds. Without a free spin, a missing purse counts as too
// little money.
bool BotPlayer::Affordable() const
{
    const Vantor::SlotPlayer* purse = Vantor::SlotPlayer::Instance();
    return machine.exists() && (machine->controls.HasFreeSpin() ||
                                (purse && purse->HasMoneyForBet(machine->controls.TotalBet())));
}

// Without a printer the line goes to standard output, and endl flushes it so that the log is
// current while the run goes on.
void BotPlayer::Say(const std::string& i_line) const
{
    if (print) {
        print(i_line);
        return;
    }
    std::cout << i_line << std::endl;
}

// Takes one picture for each machine and moment; later calls with the same name do nothing. The
// name is recorded only when there is a capture function to receive it.
void BotPlayer::Capture(const std::string& i_moment)
{
    const std::string name = "machine" + machineKey + "-" + i_moment;
    if (!capture || captured.contains(name)) return;
    captured.insert(name);
    Say("bot: capture " + name);
    capture(name);
}
