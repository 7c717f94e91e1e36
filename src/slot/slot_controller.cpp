#include "slot/slot_controller.h"

#include "config/csv_loader.h"
#include "config/sheet_names.h"
#include "core/game_settings.h"
#include "engine/debug.h"
#include "engine/random.h"
#include "slot/reel_cylinder_view.h"

#include <algorithm>
#include <charconv>

namespace Vantor {

namespace {

std::optional<std::vector<CSVData>> CachedSheet(const std::string& i_name)
{
    if (CSVLoader::Sheet sheet = CSVLoader::GetCsvSheet(i_name)) return *sheet;
    return CSVLoader::HardLoadCSV(i_name);
}

int IntCell(const CSVData& i_row, const std::string& i_key)
{
    const std::optional<std::string> text = i_row.GetData(i_key);
    int value = 0;
    if (text) std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

} // namespace

void SlotController::Awake()
{
    current = this;
}

void SlotController::Start()
{
    if (!Build()) return;
    if (const auto general = CachedSheet(SheetNames::general)) {
        std::vector<std::string> steps;
        for (const CSVData& row : *general)
            if (auto cell = row.GetData("BetSteps"); cell && !cell->empty()) steps.push_back(*cell);
        controls.ReadBetSteps(steps);
    }
}

bool SlotController::Build()
{
    if (!machine) return false;
    usedSheets = ftue.UsesFtueStrips(static_cast<float>(controls.dollars), controls.coins)
                     ? SheetSet::Ftue
                     : SheetSet::Regular;
    const uint64_t seed = shuffleSeed ? *shuffleSeed : Engine::Random::Generator().Next();
    std::string error;
    math = MachineMath::Load(*machine, CachedSheet, usedSheets, seed, &error);
    if (!math) {
        Engine::Debug::LogError("SlotController " + machine->title + ": cannot build the machine: " + error);
        return false;
    }
    if (static_cast<int>(slotGroupsBeh.size()) != machine->nrReels) {
        Engine::Debug::LogError("SlotController " + machine->title + ": " +
                                std::to_string(slotGroupsBeh.size()) + " reels in the scene for " +
                                std::to_string(machine->nrReels));
        math.reset();
        return false;
    }
    for (size_t reel = 0; reel < slotGroupsBeh.size(); ++reel)
        slotGroupsBeh[reel]->CreateSlotCylinder(math->strips()[reel], machine->rowsPerReel, slotTilesCount);
    if (controls.selectedLines.empty() && machine->selectAllLines)
        controls.selectedLines = FirstLines(math->evaluator().LineCount());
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
}

void SlotController::SpinPress()
{
    SpinPressEvent.Invoke();
    RunSlots();
}

void SlotController::SetInputActivity(bool i_activity)
{
    inputActivity = i_activity && controls.freeSpins <= 0;
}

void SlotController::RunSlots()
{
    if (running) return;
    if (!ready()) {
        Engine::Debug::LogWarning("SlotController: no machine to spin");
        return;
    }
    if (view) view->WinShowCancel();
    if (controls.SelectedLinesCount() <= 0) {
        Engine::Debug::Log("Please select a any line.");
        controls.autoSpin = false;
        return;
    }
    if (controls.freeSpins <= 0) {
        freeSpin = false;
        if (!controls.ApplyBet()) {
            Engine::Debug::Log("SlotController: not enough coins for a bet of " +
                               std::to_string(controls.TotalBet()));
            controls.autoSpin = false;
            return;
        }
    } else {
        controls.SetFreeSpinsCount(controls.freeSpins - 1);
        if (!freeSpin) StartFreeGamesEvent.Invoke();
        freeSpin = true;
    }
    current = this;
    StartCoroutine(RunSlotsAsync());
}

void SlotController::RotateSlots(std::function<void()> i_rotCallBack)
{
    const std::vector<int> stops = rng->GetRandSymbols();
    reelsRotating = static_cast<int>(slotGroupsBeh.size());
    auto done = std::make_shared<std::function<void()>>(std::move(i_rotCallBack));
    for (size_t reel = 0; reel < slotGroupsBeh.size(); ++reel)
        slotGroupsBeh[reel]->NextRotateCylinderEase(rotation, stops[reel], [this, done] {
            if (--reelsRotating == 0 && *done) (*done)();
        });
}

Engine::Routine SlotController::RunSlotsAsync()
{
    StartSpinEvent.Invoke();
    if (GameSettings* settings = GameSettings::instance()) settings->SetIsSpinning(true);
    running = true;
    controls.winCoins = 0;
    controls.winDollars = 0;
    SetInputActivity(false);

    rotationComplete = false;
    RotateSlots([this] { rotationComplete = true; });
    if (machine->isMainController && !freeSpin) ++paidSpins;
    while (!rotationComplete)
        co_await Engine::WaitForSeconds(0.2);

    EndSpinEvent.Invoke();
    if (GameSettings* settings = GameSettings::instance()) settings->SetIsSpinning(false);
    BeginWinCalcEvent.Invoke();
    // Paid on what the reels stand at, which is the draw unless a reel is forced for debugging.
    spinStops.clear();
    for (const SlotGroupBehavior* reel : slotGroupsBeh)
        spinStops.push_back(reel->CurrOrderPosition);
    const bool ftueDollars = ftue.PaysFtueDollars(static_cast<float>(controls.dollars));
    const int64_t bet = controls.TotalBet();
    math->Spin(spinStops, controls.selectedLines, ftueDollars, result);
    coinsPaid = 0;

    if (!result.HasAnyWin()) {
        playFreeSpins = controls.autoPlayFreeSpins && controls.freeSpins > 0;
        running = false;
        SetInputActivity(true);
        if (const auto general = CachedSheet(SheetNames::general); general && !general->empty())
            piggyPoints += IntCell(general->front(), "PointForJustSpinning");
    } else {
        PayWin(bet);
        if (view) view->ShowWinningCells(WinningCells());
        running = false;
        SetInputActivity(!playFreeSpins);
    }
    spinHistory.Add(SpinRecord::Of(*math, usedSheets, spinStops, bet, controls.selectedLines, freeSpin,
                                   ftueDollars, result));

    if (playFreeSpins) {
        RunSlots();
    } else if (!machine->isMainController || interstitialEveryXSpins <= 0 ||
               paidSpins % interstitialEveryXSpins != 0) {
        if (controls.autoSpin) RunSlots();
    } else {
        const bool adShowing = requestInterstitial && requestInterstitial();
        if (!adShowing && controls.autoSpin) RunSlots();
    }
    UpdateRNGData();
}

void SlotController::PayWin(int64_t i_bet)
{
    coinsPaid = math->CoinsPaid(result, i_bet);
    if (coinsPaid > 0) controls.AddCoins(coinsPaid);
    if (result.dollars > 0) controls.AddDollars(result.dollars);
    controls.winCoins = coinsPaid;
    controls.winDollars = result.dollars;
    controls.AddFreeSpins(result.freeSpins);
    playFreeSpins = controls.autoPlayFreeSpins && controls.freeSpins > 0;
    if (freeSpin && !playFreeSpins) EndFreeGamesEvent.Invoke();
    EndWinCalcEvent.Invoke();
}

std::vector<std::pair<int, int>> SlotController::WinningCells() const
{
    std::vector<std::pair<int, int>> cells;
    const auto add = [&cells](std::pair<int, int> i_cell) {
        if (std::find(cells.begin(), cells.end(), i_cell) == cells.end()) cells.push_back(i_cell);
    };
    for (int k = 0; k < result.winLinesCount; ++k) {
        const LineWin& win = result.winningLines[static_cast<size_t>(k)];
        for (const auto& cell : math->evaluator().WinningCells(win.line, win.payLine))
            add(cell);
    }
    if (result.HasScatterWin())
        for (size_t reel = 0; reel < slotGroupsBeh.size(); ++reel)
            for (int row = 0; row < slotGroupsBeh[reel]->windowSize(); ++row)
                if (slotGroupsBeh[reel]->SymbolInRow(row) == machine->scatter_id)
                    add({static_cast<int>(reel), row});
    return cells;
}

void SlotController::PlayVisibleSymbolsAnimationOnce()
{
    if (view && !running) view->PlayVisibleOnce();
}

} // namespace Vantor
