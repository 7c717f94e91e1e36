#pragma once

#include "engine/routine.h"

#include <functional>
#include <string>

// The bot's moves beside the spins, each through the game's own buttons by object name as a player makes
// them: take the timed boost's video, break the piggy bank. Each leaves the machine screen as it found it
// (popups closed) and says in its outcome what happened; every wait has a limit of game time.
class BotFeatureActions
{
public:
    struct Outcome
    {
        bool tried = false; // the button was there to press
        bool done = false;  // the boost started, the bank broke
        std::string note;   // what the bot saw, for the log
    };

    double limitSeconds = 90; // game time any one wait may take
    // How long a rewarded video is watched before its close: it pays only after its time (the desktop's 15
    // s).
    double rewardedVideoSeconds = 16;
    double popupSettleSeconds = 1; // a popup's opening animation, before its buttons are touched
    // Each printed line, without its end; nothing when empty.
    std::function<void(const std::string&)> print;

    // Taps the boost's icon when it shows; watches the video (closes the ad once it lets it) when i_watch,
    // else goes back to the game.
    Engine::Routine TakeTimedBoost(bool i_watch, Outcome& o_outcome);
    // Taps the piggy icon (or answers the piggy popup already open); breaks the bank when its popup
    // offers "BREAK!", else closes the popup.
    Engine::Routine BreakPiggy(Outcome& o_outcome);
    // Opens the offerwall through the piggy bank's MORE VOUCHERS, accepts its terms the first time, plays
    // up to i_plays offers (the first one listed, for its time) and closes it; o_outcome.done when one
    // played.
    Engine::Routine PlayOfferwall(int i_plays, Outcome& o_outcome);
    // Taps the wallet and, when it holds the minimum, cashes the minimum out: the cash-out popup's CASH OUT,
    // the face check the first time (agreed, passed in the offerwall's check, its success acknowledged),
    // the payment provider's login in the web view, then the outcome's message, whose text is the note;
    // o_outcome.done when it said SUCCESS.
    Engine::Routine CashOut(Outcome& o_outcome);
    // One of the piggy bank's popups (its first, its main, the break menu) is on the screen.
    static bool PiggyPopupOpen();

    // Closes what popup is open (back, no or close buttons, a finished ad), a few rounds at most.
    Engine::Routine ClosePopups();
    // A press and release of the button, a frame each; nothing when there is no such button.
    Engine::Routine Tap(std::string i_button);

    // The caption of the first label on or under a button; empty when there is none.
    static std::string Caption(const std::string& i_button);

private:
    // A press and release of the active object of that name under the active object i_root names.
    Engine::Routine TapWithin(std::string i_root, std::string i_button);
    // The break menu's yes, and the wait for the delivery.
    Engine::Routine ConfirmBreak(Outcome& o_outcome);
    Engine::Routine WaitFor(std::function<bool()> i_condition);
    void Say(const std::string& i_line) const;
};
