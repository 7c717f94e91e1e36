#include "sim_player.h"

#include "ads/adjoe_manager.h"
#include "analytics/tracking_manager.h"
#include "bot/bot_player.h"
#include "bot/bot_touch.h"
#include "engine/clock.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "online/online_manager.h"
#include "platform/sdk/desktop_offerwall_sdk.h"
#include "slot/controls/gui_controller.h"
#include "slot/controls/spin_button.h"
#include "slot/slot_controller.h"
#include "slot/history/spin_history_store.h"
#include "slot/math/spin_record.h"
#include "welcome_bonus/welcome_bonus_manager.h"

#include <chrono>

namespace {

constexpr const char* kSpinButton = "SpinButton";
constexpr const char* kMaxBetButton = "MaxBetButton";
constexpr const char* kPayoutsButton = "PayoutsStatusButton";
constexpr const char* kPayoutList = "TransactionsStatusPopup";
constexpr const char* kPayoutRow = "PayoutTransaction";
constexpr const char* kNoPayouts = "NoPayoutsYet";
constexpr double kDaySeconds = 24 * 3600.0;
// Game time the boot, a wait for the buttons or a balance's answer may take.
constexpr double kBootSeconds = 300;
constexpr double kWaitSeconds = 120;
constexpr double kRealWaitSeconds = 60;

double Now()
{
    return Engine::Time::timeAsDouble();
}

// A wait's end: its game time and real time both past. The frames run as fast as they can, so the game
// time of a wait for the back end's answer is no measure of the answer's lateness on a busy machine.
class Deadline
{
public:
    explicit Deadline(double i_gameSeconds, double i_realSeconds = kRealWaitSeconds)
        : game(Now() + i_gameSeconds),
          real(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(i_realSeconds)))
    {
    }
    bool Passed() const { return Now() > game && std::chrono::steady_clock::now() > real; }

private:
    double game;
    std::chrono::steady_clock::time_point real;
};

// The popups on the screen, for the log of a player that got stuck.
void CollectPopups(const Engine::GameObject* i_object, int i_depth, std::string& o_names)
{
    if (!i_object || !i_object->activeInHierarchy() || i_depth > 4) return;
    const std::string& name = i_object->name();
    if (name.ends_with("Popup") || name.ends_with("Menu") || name.ends_with("Overlay"))
        o_names += (o_names.empty() ? "" : ", ") + name;
    for (size_t i = 0; i < i_object->childCount(); ++i)
        CollectPopups(i_object->GetChild(i), i_depth + 1, o_names);
}

std::string OpenPopups()
{
    std::string names;
    CollectPopups(Engine::GameObject::Find("PopupFactoryCanvas"), 0, names);
    return names.empty() ? "none" : names;
}

bool AtRest()
{
    return BotTouch::Interactable(kSpinButton) && Vantor::SlotGuiController::NoPopUp();
}

} // namespace

void SimPlayer::Start()
{
    choices.Seed(seed);
    actions.print = log;
    listener = Vantor::SpinHistoryStore::Shared().SpinAdded.AddListener(
        [this](const Vantor::SpinRecord& i_record) { OnSpin(i_record); });
    StartCoroutine(Live());
}

void SimPlayer::Update()
{
    HookMachine();
}

void SimPlayer::OnDestroy()
{
    Vantor::SpinHistoryStore::Shared().SpinAdded.RemoveListener(listener);
    if (hooked.exists()) hooked->StartSpinEvent.RemoveListener(hookedListener);
}

// The machine draws its stops every frame from the game's random source, and the frames between two spins
// follow the back end's answers in real time; so each spin's stops are drawn again, as it starts, from the
// player's seed and the spin's number, and the same seed plays the same spins.
void SimPlayer::HookMachine()
{
    if (hooked.exists()) return; // a machine goes only with its scene
    const Engine::GameObject* button = BotTouch::Find(kSpinButton);
    const auto* behavior = button ? button->GetComponent<Vantor::SpinButtonBehavior>() : nullptr;
    Vantor::SlotController* machine = behavior ? behavior->controller : nullptr;
    if (!machine) return;
    hooked = machine;
    hookedListener = machine->StartSpinEvent.AddListener([this, machine] { DrawStops(machine); });
}

void SimPlayer::DrawStops(Vantor::SlotController* i_machine)
{
    ++spinsDrawn;
    Engine::Random::InitState(seed ^ (0x9E3779B97F4A7C15ull * spinsDrawn) ^ 0x5DEECE66Dull);
    i_machine->UpdateRNGData();
}

Engine::Routine SimPlayer::Live()
{
    const Deadline bootDeadline(kBootSeconds);
    co_await Engine::WaitUntil([&bootDeadline] {
        const OnlineManager* online = OnlineManager::instance();
        const TrackingManager* tracking = TrackingManager::instance();
        return (online && online->isInitialized() && tracking && tracking->isInitialized() && AtRest()) ||
               bootDeadline.Passed();
    });
    if (!OnlineManager::instance() || !OnlineManager::instance()->isInitialized() || !AtRest()) {
        result.failure = "the game did not come up with its services and a machine within " +
                         std::to_string(static_cast<int>(kBootSeconds)) + " s";
        done = true;
        co_return;
    }
    // The first answers settle before the first spin (the welcome bonus, the balances), so that they
    // land at the same point of every run of a seed.
    const Deadline settleDeadline(kWaitSeconds);
    co_await Engine::WaitUntil([&settleDeadline] {
        const OnlineManager* online = OnlineManager::instance();
        const WelcomeBonusManager* welcome = WelcomeBonusManager::instance();
        return (online && online->VaultAmount() >= 0 && online->WalletAmount() >= 0 && welcome &&
                welcome->welcomeBonusAwarded) ||
               settleDeadline.Passed();
    });
    co_await Engine::WaitForSeconds(2);
    result.userId = *TrackingManager::instance()->userId;
    Say("sim: player " + result.userId + ", profile " + profile.name + ", " + std::to_string(days) + " days");
    dayStartClock = clock ? clock->Now() : 0;
    for (int day = 1; day <= days && result.failure.empty(); ++day) {
        for (int session = 0; session < profile.sessionsPerDay && result.failure.empty(); ++session) {
            co_await Session(day, session);
            // The player is away until the next session's hour: the clock moves, the frames do not.
            const double next = dayStartClock + (day - 1) * kDaySeconds +
                                (session + 1) * kDaySeconds / profile.sessionsPerDay;
            if (clock && clock->Now() < next) {
                clock->Advance(next - clock->Now());
                co_await Engine::NextFrame();
            }
        }
        co_await RefreshBalances();
        if (result.dayReachedMinimum == 0 && result.vault >= 0 && result.wallet >= 0 &&
            result.vault + result.wallet >= economy.minPayoutVouchers)
            result.dayReachedMinimum = day;
        result.daysPlayed = day;
        if (dayDone) dayDone(day);
    }
    if (lookAtPayouts && result.failure.empty()) co_await LookAtPayouts();
    done = true;
}

Engine::Routine SimPlayer::LookAtPayouts()
{
    co_await actions.Tap(kPayoutsButton);
    // The list asks the payout service for the wallet's log each time it opens, then builds its rows.
    const Deadline deadline(kWaitSeconds);
    co_await Engine::WaitUntil([&deadline] {
        return BotTouch::Find(kPayoutRow) || BotTouch::Find(kNoPayouts) || deadline.Passed();
    });
    co_await Engine::WaitForSeconds(1);
    const Engine::GameObject* list = BotTouch::Find(kPayoutList);
    for (const Engine::Label* label : list ? list->GetComponentsInChildren<Engine::Label>()
                                           : std::vector<Engine::Label*>{})
        if (label->gameObject()->activeInHierarchy() && label->gameObject()->name() == "Status")
            result.payoutList.push_back(label->text);
    Say("sim: the payout list shows " + std::to_string(result.payoutList.size()) + " payouts");
    co_await actions.ClosePopups();
}

Engine::Routine SimPlayer::Session(int i_day, int i_session)
{
    ++result.sessions;
    // The session starts from the player's seed and its number: the waits before it (the boot, the
    // balances' answers) take as many frames as the back end's answers take real time, and effects draw
    // from the game's random source on those frames.
    Engine::Random::InitState(seed ^ (0xD1B54A32D192ED03ull * static_cast<uint64_t>(result.sessions)));
    Say("sim: day " + std::to_string(i_day) + ", session " + std::to_string(i_session + 1));
    const double end = Now() + profile.sessionMinutes * 60;
    if (profile.bet == SimProfile::Bet::Max) co_await actions.Tap(kMaxBetButton);
    // Half the spins, a look at the boost (it shows a minute after the last one), the other half under it.
    co_await PlaySpins((profile.spinsPerSession + 1) / 2, end);
    if (result.failure.empty() && Chance(profile.timedBoost)) {
        BotFeatureActions::Outcome boost;
        co_await actions.TakeTimedBoost(Chance(profile.rewardedAd), boost);
        if (boost.tried) ++result.boostOffersSeen;
        if (boost.done) {
            ++result.adsWatched;
            ++result.boostsTaken;
        }
    }
    if (result.failure.empty()) co_await PlaySpins(profile.spinsPerSession / 2, end);
    if (result.failure.empty() && Chance(profile.offerwall)) {
        BotFeatureActions::Outcome offerwall;
        co_await actions.PlayOfferwall(kOfferwallPlays, offerwall);
        if (offerwall.tried) ++result.offerwallOpened;
        if (offerwall.done) ++result.offerwallPlayed;
    }
    if (result.failure.empty() && Chance(profile.piggyBreak)) {
        BotFeatureActions::Outcome piggy;
        co_await actions.BreakPiggy(piggy);
        if (piggy.tried) ++result.piggyLooks;
        if (piggy.done) ++result.piggyBreaks;
    }
    // The wallet fills by the piggy's breaks; a player who cashes out at the minimum does so once it holds it.
    const OnlineManager* online = OnlineManager::instance();
    if (result.failure.empty() && profile.cashOutAtMinimum && online &&
        online->WalletAmount() >= economy.minPayoutVouchers) {
        BotFeatureActions::Outcome cashOut;
        co_await actions.CashOut(cashOut);
        if (cashOut.tried) ++result.cashOutsTried;
        if (cashOut.done) ++result.cashOutsAsked;
    }
}

Engine::Routine SimPlayer::PlaySpins(int i_spins, double i_until)
{
    // A bot that got stuck behind a popup it does not know is helped out of it and plays on, a few times.
    for (int attempt = 0; attempt < 3 && i_spins > 0 && Now() < i_until; ++attempt) {
        Engine::GameObject* object = Engine::GameObject::Create("SimBot");
        Engine::DontDestroyOnLoad(object);
        BotPlayer* player = object->AddComponent<BotPlayer>();
        player->spinsPerMachine = i_spins;
        player->seed = choices.Next();
        player->betChangeEvery = profile.bet == SimProfile::Bet::Varied ? 8 : 0;
        player->print = [this](const std::string& i_line) { Say(i_line); };
        Engine::Handle<BotPlayer> bot = player;
        for (;;) {
            co_await Engine::WaitUntil([&bot, i_until] {
                return !bot.exists() || bot->finished() || Now() > i_until ||
                       BotFeatureActions::PiggyPopupOpen();
            });
            if (!BotFeatureActions::PiggyPopupOpen() || !bot.exists() || bot->finished() || Now() > i_until)
                break;
            // The game opened the piggy bank by itself (its bar filled): the player answers it as the
            // profile says, while the bot waits for the machine to take touches again.
            co_await AnswerPiggy();
        }
        const bool stuck = bot.exists() && bot->finished() && !bot->succeeded();
        const BotSessionReport::MachineTally* first =
            bot.exists() && !bot->report().machines().empty() ? &bot->report().machines().front() : nullptr;
        const int played = first ? first->spins - first->freeSpinsPlayed : 0;
        if (bot.exists() && !bot->finished()) Say("sim: the session's time is up");
        Engine::Destroy(object);
        // A spin the bot started plays out; a popup it left waits for an answer.
        const Deadline deadline(kWaitSeconds);
        co_await Engine::WaitUntil([&deadline] { return AtRest() || deadline.Passed(); });
        if (!stuck && AtRest()) co_return;
        ++result.stalls;
        Say("sim: the bot stopped (popups open: " + OpenPopups() + ")");
        if (BotFeatureActions::PiggyPopupOpen()) co_await AnswerPiggy();
        co_await actions.ClosePopups();
        co_await Engine::WaitUntil([&deadline] { return AtRest() || deadline.Passed(); });
        if (!AtRest()) break;
        i_spins -= played;
    }
    if (!AtRest())
        result.failure = "the machine did not come to rest on day " + std::to_string(result.daysPlayed + 1) +
                         " (popups open: " + OpenPopups() + ")";
}

Engine::Routine SimPlayer::AnswerPiggy()
{
    ++result.piggyOffers;
    if (Chance(profile.piggyBreak)) {
        BotFeatureActions::Outcome piggy;
        co_await actions.BreakPiggy(piggy);
        if (piggy.done) ++result.piggyBreaks;
    }
    co_await actions.ClosePopups();
}

Engine::Routine SimPlayer::RefreshBalances()
{
    // The offerwall vendor's reports of the plays credit the vault on their own connection: a refresh
    // sent before the back end answered them would show the vault without them.
    const Deadline reportsDeadline(kWaitSeconds);
    co_await Engine::WaitUntil([&reportsDeadline] {
        const AdjoeManager* offerwall = AdjoeManager::instance();
        const auto* vendor =
            offerwall ? dynamic_cast<const Platform::DesktopOfferwallSdk*>(offerwall->offerwallSdk()) : nullptr;
        return !vendor || vendor->reportsWaiting() == 0 || reportsDeadline.Passed();
    });
    OnlineManager* online = OnlineManager::instance();
    if (!online) co_return;
    const Engine::RoutineHandle vault = online->RefreshVault();
    const Engine::RoutineHandle wallet = online->RefreshWallet();
    const Deadline deadline(kWaitSeconds);
    co_await Engine::WaitUntil([&vault, &wallet, &deadline] {
        return (!vault.IsRunning() && !wallet.IsRunning()) || deadline.Passed();
    });
    if (OnlineManager* still = OnlineManager::instance()) {
        result.vault = still->VaultAmount();
        result.wallet = still->WalletAmount();
    }
}

void SimPlayer::OnSpin(const Vantor::SpinRecord& i_record)
{
    if (done) return;
    result.spins.Count(i_record);
    // A spin with the boost's wilds placed plays another window than the sheets' (slotmath --wild-boost).
    if (i_record.wilds.empty()) {
        auto& [bet, won] = (i_record.sheetSet == Vantor::SheetSet::Regular ? result.regularBetWon
                                                                             : result.ftueBetWon)[i_record.machine];
        if (!i_record.freeSpin) bet += i_record.bet;
        won += i_record.paid.coins / std::max(1, i_record.coinFactor);
    }
    if (!i_record.freeSpin && i_record.bet > 0 && i_record.paid.coins >= kBigWinTimesBet * i_record.bet)
        ++result.bigWins;
}

bool SimPlayer::Chance(double i_probability)
{
    if (i_probability <= 0) return false;
    if (i_probability >= 1) return true;
    return choices.NextDouble() < i_probability;
}

void SimPlayer::Say(const std::string& i_line) const
{
    if (log) log(i_line);
}
