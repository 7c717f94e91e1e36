#include "slot/slot_controller.h"

#include "config/csv_loader.h"
#include "config/csv_numbers.h"
#include "config/sheet_names.h"
#include "core/game_settings.h"
#include "engine/checked_math.h"
#include "engine/debug.h"
#include "engine/random.h"
#include "slot/controls/bet_affordability.h"
#include "slot/controls/gui_controller.h"
#include "slot/history/spin_history_store.h"
#include "slot/reels/reel_cylinder_view.h"
#include "slot/slot_events.h"
#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"
#include "slot/win/payment_spawners.h"
#include "slot/win/victory_effect.h"
#include "slot/win/win_controller.h"
#include "ui/money_text.h"
#include "ui/popup_factory.h"

#include <algorithm>
#include <climits>

namespace Vantor {

namespace {

std::optional<std::vector<CSVData>> CachedSheet(const std::string& i_name)
{
    if (CSVLoader::Sheet sheet = CSVLoader::GetCsvSheet(i_name)) return *sheet;
    return CSVLoader::HardLoadCSV(i_name);
}

// "PointForJustSpinning": a losing spin's piggy points; none without a value, and none (logged) for text
// that is no count in range.
int PointsForJustSpinning(const CSVData& i_row)
{
    const std::optional<std::string> cell = i_row.GetData("PointForJustSpinning");
    if (!cell || cell->empty()) return 0;
    int points = 0;
    std::string error;
    if (!SheetNumbers::ReadInt(i_row, std::string(SheetNames::general) + " row 0", "PointForJustSpinning", 0,
                               SlotController::maxPointsForJustSpinning, points, &error)) {
        Engine::Debug::LogError("SlotController: " + error + "; a losing spin earns no piggy points");
        return 0;
    }
    return points;
}

} // namespace

void SlotController::Awake()
{
    current = this;
}

void SlotController::Start()
{
    controls.slot = this;
    if (!Build()) return;
    const auto general = CachedSheet(SheetNames::general);
    if (!controls.Load(general ? &*general : nullptr, math->evaluator().LineCount()))
        Engine::Debug::LogError("SlotController " + machine->title + ": no bet steps in the General sheet");
    controls.SetSelectedLinesCount(machine->selectAllLines ? controls.LinesCount() : 1, false);
}

bool SlotController::Build()
{
    if (!machine) return false;
    const SlotPlayer* player = SlotPlayer::Instance();
    // Without a purse the condition is true as well, so the Ftue sheets are used.
    usedSheets = !player || ftue.UsesFtueStrips(player->Dollars(), player->Coins()) ? SheetSet::Ftue
                                                                                    : SheetSet::Regular;
    const uint64_t seed = shuffleSeed ? *shuffleSeed : Engine::Random::Generator().Next();
    std::string error;
    math = MachineMath::Load(*machine, CachedSheet, usedSheets, seed, &error);
    if (!math) {
        Engine::Debug::LogError("SlotController " + machine->title + ": cannot build the machine: " + error);
        return false;
    }
    // Strips, stops and scene reels are matched by index from here on, so the counts must agree.
    // Dropping math on a mismatch keeps ready() false, and RunSlots then refuses to spin.
    if (static_cast<int>(slotGroupsBeh.size()) != machine->nrReels) {
        Engine::Debug::LogError("SlotController " + machine->title + ": " +
                                std::to_string(slotGroupsBeh.size()) + " reels in the scene for " +
                                std::to_string(machine->nrReels));
        math.reset();
        return false;
    }
    for (size_t reel = 0; reel < slotGroupsBeh.size(); ++reel)
        slotGroupsBeh[reel]->CreateSlotCylinder(math->strips()[reel], machine->rowsPerReel, slotTilesCount);
    UpdateRNGData();
    return true;
}

void SlotController::UpdateRNGData()
{
    if (!math) return;
    rng.emplace(RNGType::Platform, math->strips(), Engine::Random::Generator());
    rng->Update();
}

void SlotController::Update()
{
    if (rng) rng->Update();
    if (coinsOffered && PursePaysBet()) coinsOffered = false;
}

bool SlotController::PursePaysBet() const
{
    const SlotPlayer* player = SlotPlayer::Instance();
    return controls.isBonusControls || controls.HasFreeSpin() ||
           (player && controls.TotalBet() > 0 && player->HasMoneyForBet(controls.TotalBet()));
}

bool SlotController::WaitsForCoins() const
{
    return coinsOffered && !PursePaysBet();
}

void SlotController::SpinPress()
{
    SpinPressEvent.Invoke();
    RunSlots();
}

void SlotController::SetInputActivity(bool i_activity)
{
    inputActivity = i_activity && !controls.HasFreeSpin();
    // Free spins left to the player keep SPIN usable; during a spin it only stops automatic mode.
    startActivity = i_activity || controls.Auto();
}

void SlotController::RunSlots()
{
    if (running) return;
    if (!ready()) {
        Engine::Debug::LogWarning("SlotController: no machine to spin");
        return;
    }
    // The player cut the owed spin's show short: its interstitial comes before this spin, which a shown ad
    // replaces (the player spins again once it has closed).
    if (interstitialOwed && !controls.HasFreeSpin() && RequestOwedInterstitial()) return;
    ClearWinShow();
    if (!controls.AnyLineSelected()) {
        if (SlotGuiController* gui = SlotGuiController::Instance())
            gui->ShowMessage("", "Please select a any line.", 1.5f);
        else
            Engine::Debug::Log("Please select a any line.");
        controls.ResetAutoSpinsMode();
        return;
    }
    if (!controls.ApllyFreeSpin()) {
        freeSpin = false;
        if (!controls.ApplyBet()) {
            Engine::Debug::Log("SlotController: not enough coins for a bet of " +
                               std::to_string(controls.TotalBet()));
            controls.ResetAutoSpinsMode();
            OfferForShortPurse();
            return;
        }
    } else {
        if (!freeSpin) {
            seriesCoins = 0;
            StartFreeGamesEvent.Invoke();
        }
        freeSpin = true;
    }
    current = this;
    ++spinsStarted;
    StartCoroutine(RunSlotsAsync());
}

void SlotController::ClearWinShow()
{
    if (!winController) return;
    winController->WinEffectsShow(false, false);
    winController->WinShowCancel();
    winController->ResetLineWinning();
    // The lines the step above lit for the last win go too, even when no spin follows.
    winController->HideAllLines();
}

void SlotController::OfferForShortPurse()
{
    const SlotPlayer* player = SlotPlayer::Instance();
    const int64_t coins = player ? player->Coins() : 0;
    const int refused = controls.TotalBet();
    const BetAdvice advice = AdviseBet(coins, controls.betIncrements, controls.currentBetLineLocation);
    if (advice.shortfall == BetShortfall::LowerBet) {
        // A lower bet the purse pays is set, not sold: the next tap spins at it.
        controls.SetLineBet(advice.step);
        const std::string text =
            MoneyText::Say("slot.bet_lowered", "%1 coins cannot pay a bet of %2: the bet is now %3.",
                           MoneyText::Coins(coins), MoneyText::Coins(refused), MoneyText::Coins(controls.TotalBet()));
        if (SlotGuiController* gui = SlotGuiController::Instance())
            gui->ShowMessage(MoneyText::Say("slot.bet_lowered.title", "BET LOWERED"), text, 2.5f);
        return;
    }
    // Not even the smallest bet: coins for a video.
    coinsOffered = true;
    if (PopupFactory* factory = PopupFactory::instance()) factory->LaunchAdsForCashPopup();
}

void SlotController::RotateSlots(std::function<void()> i_rotCallBack)
{
    const std::vector<int> stops = rng->GetRandSymbols();
    PlaceBoostWilds(stops);
    reelsRotating = static_cast<int>(slotGroupsBeh.size());
    auto done = std::make_shared<std::function<void()>>(std::move(i_rotCallBack));
    for (size_t reel = 0; reel < slotGroupsBeh.size(); ++reel)
        slotGroupsBeh[reel]->NextRotateCylinderEase(rotation, stops[reel], [this, done] {
            if (--reelsRotating == 0 && *done) (*done)();
        });
}

void SlotController::PlaceBoostWilds(std::span<const int> i_stops)
{
    // The last spin's wilds leave the strips: a placed wild pays on the spin of its boost only.
    for (SlotGroupBehavior* reel : slotGroupsBeh)
        reel->ReleasePlacedSymbols();
    placedWilds.clear();
    if (!debugPredictSymbols || !wildBoostRunning || !wildBoostRunning()) return;
    std::vector<PlacedSymbol> cells = machine->BoostWildCells();
    if (const std::string error = math->PlacementError(cells); !error.empty()) {
        Engine::Debug::LogError("SlotController " + machine->title + ": boost wilds not placed: " + error);
        return;
    }
    for (const PlacedSymbol& cell : cells) {
        SlotGroupBehavior* reel = slotGroupsBeh[static_cast<size_t>(cell.reel)];
        // The cell stops on the strip entry target + row: that entry shows the wild.
        reel->PlaceSymbol(reel->TargetFor(i_stops[static_cast<size_t>(cell.reel)]) + cell.row, cell.symbol);
    }
    placedWilds = std::move(cells);
}

Engine::Routine SlotController::RunSlotsAsync()
{
    const int thisSpin = spinsStarted;
    StartSpinEvent.Invoke();
    if (GameSettings* settings = GameSettings::instance()) settings->SetIsSpinning(true);
    running = true;
    SlotPlayer* player = SlotPlayer::Instance();
    if (player) {
        player->SetWinCoinsCount(0);
        player->SetWinDollarsCount(0);
    }
    if (controls.Auto() && !freeSpin) controls.IncAutoSpinsCounter();
    SetInputActivity(false);
    if (winController) winController->HideAllLines();
    SlotSoundController* sound = SlotSoundController::Instance();
    if (sound) {
        sound->StopAllClip(false);
        if (machine->isMainController)
            sound->SoundPlayRotation();
        else
            sound->SoundPlayBonusGame();
    }

    rotationComplete = false;
    RotateSlots([this] {
        if (SlotSoundController* stopped = SlotSoundController::Instance()) {
            stopped->StopLoopClip();
            stopped->SoundPlayReelStop();
        }
        rotationComplete = true;
    });
    if (machine->isMainController && !freeSpin) {
        ++paidSpins;
        if (interstitialEveryXSpins > 0 && paidSpins % interstitialEveryXSpins == 0) interstitialOwed = true;
    }
    while (!rotationComplete)
        co_await Engine::WaitForSeconds(0.2);

    EndSpinEvent.Invoke();
    if (GameSettings* settings = GameSettings::instance()) settings->SetIsSpinning(false);
    BeginWinCalcEvent.Invoke();
    // Paid on what the reels stand at, which is the draw unless a reel is forced for debugging.
    spinStops.clear();
    for (const SlotGroupBehavior* reel : slotGroupsBeh)
        spinStops.push_back(reel->CurrOrderPosition);
    player = SlotPlayer::Instance(); // the scene may have gone while the reels turned
    const bool ftueDollars = !player || ftue.PaysFtueDollars(player->Dollars());
    const int64_t bet = controls.TotalBet();
    math->Spin(spinStops, controls.selectedLines, ftueDollars, result, placedWilds);
    coinsPaid = 0;
    spinCoinFactor = coinWinFactor ? std::clamp(coinWinFactor(), 1, 2) : 1;

    const bool won = result.HasAnyWin();
    sound = SlotSoundController::Instance();
    if (!won) {
        if (sound) sound->SoundPlaySlotLoose();
        playFreeSpins = controls.autoPlayFreeSpins && controls.HasFreeSpin();
        running = false;
        SetInputActivity(true);
        if (sound) sound->PlayCurrentMusic();
        if (player) player->AddLevelProgress(loseSpinLevelProgress);
        if (const auto general = CachedSheet(SheetNames::general); general && !general->empty()) {
            const int points = PointsForJustSpinning(general->front());
            piggyPoints = Engine::SaturatingAdd(piggyPoints, points);
            OnPiggyPointsForJustSpinningAwarded.Invoke(points);
        }
        // A series can end on a losing spin as well as on a winning one.
        if (freeSpin && !playFreeSpins) EndFreeGamesEvent.Invoke();
    } else {
        if (winController) {
            winController->SearchWinSymbols(result, bet, ftueDollars);
            if (winLineFlashing != WinLineFlashing::None)
                winController->WinEffectsShow(controls.Auto(), winSymbolParticles);
        }
        PayWin(bet);
        if (winController) winController->TriggerWinningAnimation();
        running = false;
        SetInputActivity(!playFreeSpins);
        if (sound) sound->PlayCurrentMusic();
    }
    SpinRecord record = SpinRecord::Of(*math, usedSheets, spinStops, bet, controls.selectedLines, freeSpin,
                                       ftueDollars, result, spinCoinFactor, placedWilds);
    SpinHistoryStore::Shared().Add(record);
    spinHistory.Add(std::move(record));

    // What comes next waits for the popups the spin opened (a level-up) and for a mini game.
    while (!SlotGuiController::NoPopUp() || SlotEvents::AnyMiniGameStarted())
        co_await Engine::WaitForSeconds(0.1);
    // Raised once for the win even when the player spins on before its show.
    if (won && winController) winController->StartLineEvents(result);
    // The player may spin again while a popup is open or the show runs: that spin carries on from there.
    if (LaterSpinStarted(thisSpin)) co_return;
    if (won && winController && winLineFlashing != WinLineFlashing::None) {
        winLineFlashing = controls.Auto() ? WinLineFlashing::All : WinLineFlashing::Sequenced;
        symbolShowEnded = false;
        winController->WinSymbolShow(winLineFlashing == WinLineFlashing::Sequenced, nullptr, nullptr, nullptr,
                                     [this] { symbolShowEnded = true; });
        while (!symbolShowEnded && !LaterSpinStarted(thisSpin))
            co_await Engine::WaitForSeconds(0.2);
        if (LaterSpinStarted(thisSpin)) co_return;
        while (!SlotGuiController::NoPopUp())
            co_await Engine::WaitForSeconds(0.1);
    }
    if (playFreeSpins) {
        RunSlots();
    } else if (!interstitialOwed) {
        if (controls.Auto()) RunSlots();
    } else if (!RequestOwedInterstitial() && controls.Auto()) {
        RunSlots();
    }
    UpdateRNGData();
}

bool SlotController::RequestOwedInterstitial()
{
    interstitialOwed = false;
    const bool adShowing = requestInterstitial && requestInterstitial();
    // Always reset while the ad shows, so that VideoFinished resumes only a run the ad interrupted.
    if (adShowing) controls.ResetAutoSpinsMode();
    return adShowing;
}

void SlotController::PayWin(int64_t i_bet)
{
    coinsPaid = math->CoinsPaid(result, i_bet, spinCoinFactor);
    const int coins = static_cast<int>(std::min<int64_t>(coinsPaid, INT_MAX));
    const float dollars = static_cast<float>(result.dollars);
    SlotPlayer* player = SlotPlayer::Instance();
    // Paid exactly once: through the payment effects when the scene has them, else straight into the purse.
    if (coins > 0) {
        if (CoinSpawner* spawner = CoinSpawner::instance()) {
            spawner->SpawnCoins(coins);
        } else if (player) {
            player->SetWinCoinsCount(coins);
            player->AddCoins(coins);
        }
    }
    if (dollars > 0) {
        if (CashSpawner* spawner = CashSpawner::instance()) {
            spawner->SpawnCoins(dollars);
        } else if (player) {
            player->SetWinDollarsCount(dollars);
            player->AddDollars(dollars);
        }
    }
    if (player) {
        // Relative to the first bet step: the bet itself (100 and up) would fill the 0-100 bar many
        // times over on every win.
        const float betFactor = useLineBetProgressMultiplier && controls.minLineBet > 0
                                    ? static_cast<float>(i_bet) / static_cast<float>(controls.minLineBet)
                                    : 1.0f;
        player->AddLevelProgress(winSpinLevelProgress * static_cast<float>(result.winLinesCount) * betFactor);
    }
    if (VictoryEffectController* victory = VictoryEffectController::instance();
        victory &&
        (victory->CoinsCallForVictory(coinsPaid) || victory->DollarsCallForVictory(result.dollars)))
        victory->ShowVictoryEffectAnimation();
    if (coinsPaid > 0) OnGlobalCoinsAwarded.Invoke(static_cast<int>(std::min<int64_t>(coinsPaid, INT_MAX)));
    if (result.dollars > 0) OnGlobalDollarsAwarded.Invoke(static_cast<float>(result.dollars));
    if (freeSpin) seriesCoins = Engine::SaturatingAdd(seriesCoins, coinsPaid);
    if (result.freeSpins > 0)
        if (SlotSoundController* sound = SlotSoundController::Instance())
            // After the coins' sound when the spin paid coins or a jackpot as well.
            sound->SoundPlayWinFreeSpin(coinsPaid > 0 || result.jackPot != JackPotType::None ? 1.5f : 0.0f);
    controls.AddFreeSpins(result.freeSpins);
    playFreeSpins = controls.autoPlayFreeSpins && controls.HasFreeSpin();
    if (freeSpin && !playFreeSpins) EndFreeGamesEvent.Invoke();
    if (winController) winController->ScatterWinEvent(result);
    EndWinCalcEvent.Invoke();
}

void SlotController::PlayVisibleSymbolsAnimationOnce()
{
    if (view && !running) view->PlayVisibleOnce();
}

} // namespace Vantor
