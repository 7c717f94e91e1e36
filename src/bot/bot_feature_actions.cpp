/*
 * Works the game's side features by touching named buttons: the timed boost's video, the piggy
 * bank, the offerwall and the wallet's cash-out. An action clears its Outcome, checks that its
 * entry button can be pressed, then alternates taps with waits of limited game time. A wait ends
 * the same way whether its condition came or the time ran out, so the screen is read again
 * afterwards and that reading decides the branch. Objects are looked up by name after each pause
 * instead of being held across frames. Once something has been opened, the paths lead through
 * ClosePopups, so that the next action starts from the machine screen.
 */
#include "bot/bot_feature_actions.h"
#include "ui/money_text.h"

#include "bot/bot_touch.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_input.h"
#include "platform/sdk/desktop_ad_views.h"
#include "slot/controls/gui_controller.h"

#include <array>

namespace {

constexpr const char* kBoostIcon = "TimedBonusButton";
constexpr const char* kBoostWatch = "TimedBonusGetButton";
constexpr const char* kBoostBack = "TimedBonusBackButton";
constexpr const char* kPiggyIcon = "PiggyButton";
constexpr const char* kYes = "YesButton";
constexpr const char* kPiggyFirstPopup = "PiggyFirstPopup";
constexpr const char* kPiggyMainPopup = "PiggybankMainPopup";
constexpr const char* kPiggyBreakMenu = "PiggyBankBreakMenu";
constexpr const char* kVideoOverlay = Platform::DesktopAdOverlay::objectName;
constexpr const char* kAdClose = Platform::DesktopAdOverlay::closeButtonName;
// The captions of the piggy popup's break and of the break menu's confirmation.
constexpr const char* kBreakCaption = "BREAK!";
constexpr const char* kBreakMenuCaption = "BREAK";

constexpr const char* kMoreVouchers = "GetMoreVouchersButton";
// With a full gold bar the break button itself asks for more vouchers.
constexpr const char* kGetMoreVouchersCaption = "Get more vouchers";
constexpr const char* kOfferwall = "DesktopOfferwall";
constexpr const char* kOfferwallAccept = "AcceptButton";
constexpr const char* kOfferwallPlay = "PlayButton";

constexpr const char* kWallet = "WalletBalance";
constexpr const char* kCashOutPopup = "PaypalPayoutPopup";
constexpr const char* kNotEnoughPopup = "NotEnoughMoneyPayoutPopup";
constexpr const char* kFaceAsk = "FaceMainPopup";
constexpr const char* kFaceCheck = "DesktopFaceCheck";
constexpr const char* kFaceVerify = "VerifyButton";
constexpr const char* kFacePassed = "FaceSuccessPopup";
constexpr const char* kMessagePopup = "SimplePopup";
constexpr const char* kOk = "OkButton";
// The wallet button counts a press only this long after the last one (buttonTimeDifference, 0.15 s).
constexpr double kWalletPressGap = 0.2;

// The deadlines in WaitFor count in game time, the unit limitSeconds is given in.
double GameNow()
{
    return Engine::Time::timeAsDouble();
}

// Searches depth first: a child is tested before its own children, and its whole branch before the
// next sibling. The root itself is not tested, and an inactive child hides everything under it. A
// match must also carry a RectTransform, which TapWithin relies on when it reads the rectangle
// without a check.
Engine::GameObject* FindWithin(const Engine::GameObject* i_object, const std::string& i_name)
{
    // The null test sits in the loop condition so that callers can pass a lookup that found
    // nothing straight in and get null back.
    for (size_t i = 0; i_object && i < i_object->childCount(); ++i) {
        Engine::GameObject* child = i_object->GetChild(i);
        if (!child->activeInHierarchy()) continue;
        if (child->name() == i_name && child->GetComponent<Engine::RectTransform>()) return child;
        if (Engine::GameObject* found = FindWithin(child, i_name)) return found;
    }
    return nullptr;
}

// Button names such as YesButton and CloseButton occur in several popups, so the search is bound
// to one root. A missing root, a missing button or an object without a Selectable all answer
// false.
bool InteractableWithin(const std::string& i_root, const std::string& i_name)
{
    const Engine::GameObject* object = FindWithin(BotTouch::Find(i_root), i_name);
    const auto* button = object ? object->GetComponent<Engine::Selectable>() : nullptr;
    return button && button->isActiveAndEnabled() && button->IsInteractable();
}

} // namespace

// A missing button and a missing label both give an empty text, so a comparison with an expected
// caption fails without a separate check.
std::string BotFeatureActions::Caption(const std::string& i_button)
{
    const Engine::GameObject* object = BotTouch::Find(i_button);
    const auto* label = object ? object->GetComponentInChildren<Engine::Label>() : nullptr;
    return label ? label->text : std::string();
}

// The name is taken by value because the coroutine outlives the call that started it. Press and
// release fall in different frames, and one more frame passes after the release, so callers look
// at the screen only after the game has had a frame to react. A press that finds no button ends at
// once without a release.
Engine::Routine BotFeatureActions::Tap(std::string i_button)
{
    if (!BotTouch::Down(i_button)) co_return;
    co_await Engine::NextFrame();
    BotTouch::Up();
    co_await Engine::NextFrame();
}

// Does not tell the caller whether the condition held or the time ran out. With limitSeconds at 90
// and a start at 100 s, the wait ends at the first check later than 190 s. The lambda may refer to
// i_condition because the parameter lives in this coroutine's frame for as long as the wait does.
Engine::Routine BotFeatureActions::WaitFor(std::function<bool()> i_condition)
{
    const double deadline = GameNow() + limitSeconds;
    co_await Engine::WaitUntil([&i_condition, deadline] { return i_condition() || GameNow() > deadline; });
}

// The outcome stays untried when the icon cannot be pressed. With i_watch false the action ends
// with tried set and done unset, which there means only that no video was asked for.
Engine::Routine BotFeatureActions::TakeTimedBoost(bool i_watch, Outcome& o_outcome)
{
    o_outcome = {};
    if (!BotTouch::Interactable(kBoostIcon)) {
        o_outcome.note = "no timed boost offered";
        co_return;
    }
    o_outcome.tried = true;
    co_await Tap(kBoostIcon);
    co_await WaitFor(
        [] { return BotTouch::Interactable(kBoostWatch) || BotTouch::Interactable(kBoostBack); });
    // The panel scales in; a touch lands where its buttons are once it stands.
    co_await Engine::WaitForSeconds(popupSettleSeconds);
    if (!i_watch) {
        co_await Tap(kBoostBack);
        o_outcome.note = "opened the boost's offer and went back to the game";
        Say("bot: " + o_outcome.note);
        co_return;
    }
    // The wait above also ends on the back button alone or on the time limit, so the watch button
    // is checked by itself before it is tapped.
    if (!BotTouch::Interactable(kBoostWatch)) {
        o_outcome.note = "the boost's offer showed no WATCH VIDEO";
        Say("bot: " + o_outcome.note);
        co_await ClosePopups();
        co_return;
    }
    co_await Tap(kBoostWatch);
    // The video comes over everything once it has loaded (or the no-ad popup does); it pays only when
    // watched for its time, so the bot watches that long before it looks for the close button.
    co_await WaitFor([] { return BotTouch::Find(kVideoOverlay) || !Vantor::SlotGuiController::NoPopUp(); });
    // Skipped when no video came, so a no-ad popup does not cost the full watching time.
    if (BotTouch::Find(kVideoOverlay)) co_await Engine::WaitForSeconds(rewardedVideoSeconds);
    co_await WaitFor([] { return BotTouch::Interactable(kAdClose) || !BotTouch::Find(kVideoOverlay); });
    // Three cases arrive here. A close button goes on to the tap, an overlay without one means the
    // time limit passed, and no overlay means the video never came or has already gone.
    if (!BotTouch::Interactable(kAdClose)) {
        o_outcome.note = BotTouch::Find(kVideoOverlay) ? "the video did not let itself be closed"
                                                       : "no video came for the boost";
        Say("bot: " + o_outcome.note);
        co_await ClosePopups();
        co_return;
    }
    co_await Tap(kAdClose);
    co_await WaitFor([] { return !BotTouch::Find(kVideoOverlay); });
    // The boost starts when the video pays; the panel closes with it.
    co_await WaitFor([] { return !BotTouch::Find(kBoostWatch); });
    // The panel is looked up again because the wait before also ends on its time limit. A panel
    // still standing counts as no boost.
    o_outcome.done = !BotTouch::Find(kBoostWatch);
    o_outcome.note = o_outcome.done ? "watched the boost's video" : "the video paid no boost";
    Say("bot: " + o_outcome.note);
    co_await ClosePopups();
}

// Starts from a popup already open or from the icon, and passes through the popup to the break
// menu unless that menu is already there. ConfirmBreak writes the final outcome when the menu is
// reached.
Engine::Routine BotFeatureActions::BreakPiggy(Outcome& o_outcome)
{
    o_outcome = {};
    // A popup the game opened by itself (a full bar) is answered where it stands.
    const bool open = PiggyPopupOpen();
    if (!open && !BotTouch::Interactable(kPiggyIcon)) {
        o_outcome.note = "no piggy bank to tap";
        co_return;
    }
    o_outcome.tried = true;
    if (!open) co_await Tap(kPiggyIcon);
    co_await WaitFor([] {
        return BotTouch::Find(kPiggyFirstPopup) || BotTouch::Find(kPiggyMainPopup) ||
               BotTouch::Find(kPiggyBreakMenu);
    });
    co_await Engine::WaitForSeconds(popupSettleSeconds);
    if (BotTouch::Find(kPiggyBreakMenu)) co_await ConfirmBreak(o_outcome);
    // ConfirmBreak leaves a note on each of its paths, so a note here means the break menu was
    // already open and has been dealt with. An empty one means the popup still has to be answered.
    if (o_outcome.done || !o_outcome.note.empty()) co_return;
    const std::string caption = Caption(kYes);
    // The popup's yes button changes its meaning with its caption, so being tappable is not
    // enough: only the exact break caption leads on.
    if (!BotTouch::Interactable(kYes) || caption != kBreakCaption) {
        // The order of the tests matters: first no popup at all, then a tappable button with
        // another caption, which is quoted in the note, and last a button that cannot be pressed.
        o_outcome.note = !BotTouch::Find(kPiggyFirstPopup) && !BotTouch::Find(kPiggyMainPopup)
                             ? "the piggy bank's popup did not open"
                         : BotTouch::Interactable(kYes)
                             ? "the piggy bank cannot be broken yet (" + caption + ")"
                             : "the piggy bank is not full yet";
        Say("bot: " + o_outcome.note);
        co_await ClosePopups();
        co_return;
    }
    co_await Tap(kYes);
    // The break menu comes in place of the popup; its own yes button starts the delivery.
    co_await WaitFor([] {
        // Caption and Tap find the yes button by name alone. Both earlier popups must be gone
        // first, or the next touch could reach their button instead of the menu's.
        return BotTouch::Find(kPiggyBreakMenu) && !BotTouch::Find(kPiggyFirstPopup) &&
               !BotTouch::Find(kPiggyMainPopup);
    });
    co_await Engine::WaitForSeconds(popupSettleSeconds);
    co_await ConfirmBreak(o_outcome);
}

// Presses the centre of the object: a rectangle at 100, 200 of size 60 by 40 is touched at 130,
// 220. The point is worked out once, so the release lands where the press did even if the object
// moves or disappears in between. Whether the button is interactable is not checked here; a
// missing one is passed over silently.
Engine::Routine BotFeatureActions::TapWithin(std::string i_root, std::string i_button)
{
    const Engine::GameObject* object = FindWithin(BotTouch::Find(i_root), i_button);
    if (!object) co_return;
    const Engine::RectF rect = object->GetComponent<Engine::RectTransform>()->CanvasRect();
    const Engine::Vec2 at{rect.x + rect.w / 2, rect.y + rect.h / 2};
    Engine::UiInput::PushPointer(Engine::PointerPhase::Down, at);
    co_await Engine::NextFrame();
    Engine::UiInput::PushPointer(Engine::PointerPhase::Up, at);
    co_await Engine::NextFrame();
}

Engine::Routine BotFeatureActions::PlayOfferwall(int i_plays, Outcome& o_outcome)
{
    o_outcome = {};
    if (!PiggyPopupOpen()) {
        if (!BotTouch::Interactable(kPiggyIcon)) {
            o_outcome.note = "no piggy bank to open the offerwall from";
            co_return;
        }
        co_await Tap(kPiggyIcon);
        co_await WaitFor([] { return PiggyPopupOpen(); });
        co_await Engine::WaitForSeconds(popupSettleSeconds);
    }
    // There are two ways to the offerwall. The dedicated button is preferred, and the yes button
    // serves only while its caption asks for vouchers, since the same button can also break the
    // bank.
    const char* moreVouchers = BotTouch::Interactable(kMoreVouchers) ? kMoreVouchers
                               : BotTouch::Interactable(kYes) && Caption(kYes) == kGetMoreVouchersCaption
                                   ? kYes
                                   : nullptr;
    if (!moreVouchers) {
        o_outcome.note = "the piggy bank offers no MORE VOUCHERS";
        Say("bot: " + o_outcome.note);
        co_await ClosePopups();
        co_return;
    }
    o_outcome.tried = true;
    co_await Tap(moreVouchers);
    co_await WaitFor([] { return BotTouch::Find(kOfferwall) != nullptr; });
    co_await Engine::WaitForSeconds(popupSettleSeconds);
    if (!BotTouch::Find(kOfferwall)) {
        o_outcome.note = "MORE VOUCHERS opened no offerwall";
        Say("bot: " + o_outcome.note);
        co_await ClosePopups();
        co_return;
    }
    // The terms are asked for only while the accept button shows; otherwise the offers are there
    // already.
    if (InteractableWithin(kOfferwall, kOfferwallAccept)) {
        co_await TapWithin(kOfferwall, kOfferwallAccept);
        co_await Engine::WaitForSeconds(popupSettleSeconds);
    }
    int plays = 0;
    // The count rises after each offer's tap and the wait that follows. With i_plays at 3 and a
    // play button that does not return after the second offer, the loop breaks with plays at 2,
    // and the outcome still counts as done.
    for (; plays < i_plays; ++plays) {
        co_await WaitFor([] { return InteractableWithin(kOfferwall, kOfferwallPlay); });
        if (!InteractableWithin(kOfferwall, kOfferwallPlay)) break;
        co_await TapWithin(kOfferwall, kOfferwallPlay);
        // The offer's buttons come back once its time was played and the vendor reported it.
        co_await Engine::WaitForSeconds(1);
        // After the last offer too, this holds back the close until the play button has returned
        // or the time limit has passed.
        co_await WaitFor([] { return InteractableWithin(kOfferwall, kOfferwallPlay); });
    }
    co_await TapWithin(kOfferwall, "CloseButton");
    co_await WaitFor([] { return !BotTouch::Find(kOfferwall); });
    o_outcome.done = plays > 0;
    o_outcome.note = "played " + std::to_string(plays) + " offerwall offers";
    Say("bot: " + o_outcome.note);
    co_await ClosePopups();
}

// Follows one path with optional stages: the face check may be asked for or not, and may end in
// its success popup or directly in a message. The waits therefore accept either next popup, and
// the code branches on the one it finds.
Engine::Routine BotFeatureActions::CashOut(Outcome& o_outcome)
{
    o_outcome = {};
    if (!BotTouch::Interactable(kWallet)) {
        o_outcome.note = "no wallet to tap";
        co_return;
    }
    o_outcome.tried = true;
    co_await Engine::WaitForSeconds(kWalletPressGap);
    co_await Tap(kWallet);
    co_await WaitFor([] { return BotTouch::Find(kCashOutPopup) || BotTouch::Find(kNotEnoughPopup); });
    co_await Engine::WaitForSeconds(popupSettleSeconds);
    if (!BotTouch::Find(kCashOutPopup)) {
        o_outcome.note = BotTouch::Find(kNotEnoughPopup) ? "the wallet is under the payout minimum"
                                                         : "the wallet opened no cash-out";
        Say("bot: " + o_outcome.note);
        // This popup is answered with its yes button, which ClosePopups does not have among its
        // closers.
        if (BotTouch::Find(kNotEnoughPopup)) co_await TapWithin(kNotEnoughPopup, kYes);
        co_await ClosePopups();
        co_return;
    }
    // The slider stays at its start: the minimum is asked for.
    co_await TapWithin(kCashOutPopup, kYes);
    co_await WaitFor([] { return BotTouch::Find(kFaceAsk) || BotTouch::Find(kMessagePopup); });
    if (BotTouch::Find(kFaceAsk)) {
        co_await Engine::WaitForSeconds(popupSettleSeconds);
        co_await TapWithin(kFaceAsk, kYes);
        co_await WaitFor([] { return BotTouch::Find(kFaceCheck) != nullptr; });
        co_await Engine::WaitForSeconds(popupSettleSeconds);
        co_await TapWithin(kFaceCheck, kFaceVerify);
        // A message may come in place of the success popup. Then there is nothing to acknowledge,
        // and the wait below finds its condition already met.
        co_await WaitFor([] { return BotTouch::Find(kFacePassed) || BotTouch::Find(kMessagePopup); });
        if (BotTouch::Find(kFacePassed)) {
            co_await Engine::WaitForSeconds(popupSettleSeconds);
            co_await TapWithin(kFacePassed, kOk);
        }
        co_await WaitFor([] { return BotTouch::Find(kMessagePopup) != nullptr; });
    }
    // The provider's login runs in the web view by itself; the outcome is a message.
    const Engine::GameObject* message = BotTouch::Find(kMessagePopup);
    const Engine::GameObject* text = message ? FindWithin(message, "Description") : nullptr;
    const auto* label = text ? text->GetComponent<Engine::Label>() : nullptr;
    o_outcome.note = label ? "cash-out: " + label->text : "the cash-out gave no answer";
    // Only the beginning of the text is compared, so further words may follow the success wording.
    // Another message still becomes the note but leaves done unset.
    o_outcome.done = label && label->text.starts_with(MoneyText::Say("payout.success", "SUCCESS."));
    Say("bot: " + o_outcome.note);
    if (message) {
        co_await Engine::WaitForSeconds(popupSettleSeconds);
        co_await TapWithin(kMessagePopup, kOk);
        co_await Engine::WaitForSeconds(0.5);
    }
    co_await ClosePopups();
}

bool BotFeatureActions::PiggyPopupOpen()
{
    return BotTouch::Find(kPiggyFirstPopup) || BotTouch::Find(kPiggyMainPopup) ||
           BotTouch::Find(kPiggyBreakMenu);
}

// Writes a note whether the break worked, was refused or never came up; BreakPiggy depends on that
// to know the menu was handled.
Engine::Routine BotFeatureActions::ConfirmBreak(Outcome& o_outcome)
{
    // The comparison is exact, so the popup's "BREAK!" does not pass for the menu's "BREAK".
    if (!BotTouch::Find(kPiggyBreakMenu) || Caption(kYes) != kBreakMenuCaption) {
        o_outcome.note = "no break menu came";
        Say("bot: " + o_outcome.note);
        co_await ClosePopups();
        co_return;
    }
    co_await Tap(kYes);
    // The menu closes once the vouchers moved (or at once for coins only); a refused move leaves it open.
    co_await WaitFor([] { return !BotTouch::Find(kPiggyBreakMenu); });
    o_outcome.done = !BotTouch::Find(kPiggyBreakMenu);
    o_outcome.note = o_outcome.done ? "broke the piggy bank" : "the piggy bank's break was refused";
    Say("bot: " + o_outcome.note);
    co_await ClosePopups();
}

// Makes at most one tap a round, so each choice is made on the screen the last tap left, and a
// popup uncovered by another is met in the next round. With the default settle time a round takes
// about 1 + 0.5 s, so four rounds need some 6 s of game time. A round that finds nothing to tap
// ends it early.
Engine::Routine BotFeatureActions::ClosePopups()
{
    // "MORE COINS" is how the piggy's popups close while the bank cannot be broken.
    // The screen's no-ad panel (no video could play) comes over the boost's panel: its OK goes first.
    static constexpr std::array<const char*, 6> closers{"NoAdOkButton", kBoostBack,    "GetMoreGoldButton",
                                                        "NoButton",     "CloseButton", kAdClose};
    // A piggy popup comes over the boost's panel, whose back button still takes a touch by its name: the
    // popup's own closers go first, found under it. So do those of the offerwall's reward notice, whose
    // close button shares its name with the hidden ones of other popups.
    static constexpr std::array<const char*, 4> piggyPopups{kPiggyBreakMenu, kPiggyMainPopup,
                                                            kPiggyFirstPopup, "AdjoeRewardPopup"};
    for (int round = 0; round < 4; ++round) {
        bool tapped = false;
        for (const char* popup : piggyPopups)
            for (const char* closer : closers)
                if (!tapped && BotTouch::Find(popup) && InteractableWithin(popup, closer)) {
                    co_await Engine::WaitForSeconds(popupSettleSeconds);
                    co_await TapWithin(popup, closer);
                    co_await Engine::WaitForSeconds(0.5);
                    tapped = true;
                }
        // Reached with tapped still false only when no popup in the first list offered a closer.
        for (const char* closer : closers)
            if (!tapped && BotTouch::Interactable(closer)) {
                co_await Engine::WaitForSeconds(popupSettleSeconds);
                co_await Tap(closer);
                co_await Engine::WaitForSeconds(0.5);
                tapped = true;
            }
        if (!tapped) co_return;
    }
}

// Calling an empty std::function throws, so a bot without a printer skips the line.
void BotFeatureActions::Say(const std::string& i_line) const
{
    if (print) print(i_line);
}
