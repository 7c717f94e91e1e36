/*
 * Keeps one symbol object for each window cell in step with the stopped reels, then finds and
 * plays the wins on those cells. SearchWinSymbols stores a spin's wins on the lines and in the
 * scatter and jackpot lists, and the show methods read those stores, so it has to run before them.
 * Playback uses two sequences: onceTS is a single pass over the wins, contTS repeats such passes
 * until WinShowCancel breaks both. Cancelling belongs before the next search, which empties the
 * lists the cancel walks.
 */
#include "slot/win/win_controller.h"

#include "engine/checked_math.h"
#include "engine/game_object.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "slot/math/win_evaluator.h"
#include "slot/reels/reel_cylinder_view.h"
#include "slot/reels/slot_group_behavior.h"
#include "slot/reels/slot_symbol.h"
#include "slot/slot_controller.h"
#include "slot/tween/tween_simple.h"

namespace Vantor {

void WinController::Start()
{
    if (slot && slot->machine) useScatter = slot->machine->useScatter;
    BuildSymbols();
}

// Placed late in the frame, so the cells follow what the frame's updates did to the view and the
// reels.
void WinController::LateUpdate()
{
    PlaceSymbols();
}

void WinController::BuildSymbols()
{
    // Builds once; a filled grid returns here, which lets Symbol call this before Start has run.
    // Without a slot or machine the grid stays empty and a later call tries again.
    if (!cells.empty() || !slot || !slot->machine) return;
    symbolRoot = Engine::GameObject::Create("WindowCells", gameObject());
    const int reels = slot->machine->nrReels, rows = slot->machine->rowsPerReel;
    cells.assign(static_cast<size_t>(reels), std::vector<SlotSymbol*>(static_cast<size_t>(rows), nullptr));
    cellTransforms.assign(static_cast<size_t>(reels),
                          std::vector<Engine::Transform*>(static_cast<size_t>(rows), nullptr));
    for (int reel = 0; reel < reels; ++reel)
        for (int row = 0; row < rows; ++row) {
            // The names count from 1 but the fields from 0: reel 0, row 2 is Cell1_3.
            Engine::GameObject* object = Engine::GameObject::Create(
                "Cell" + std::to_string(reel + 1) + "_" + std::to_string(row + 1), symbolRoot);
            cellTransforms[static_cast<size_t>(reel)][static_cast<size_t>(row)] =
                object->AddComponent<Engine::Transform>();
            auto* symbol = object->AddComponent<SlotSymbol>();
            symbol->Slot = slot;
            symbol->reel = reel;
            symbol->row = row;
            cells[static_cast<size_t>(reel)][static_cast<size_t>(row)] = symbol;
        }
    // The view learns of this controller only when every cell exists, and the placing below gives
    // the cells positions before anyone reads them.
    if (view) view->winController = this;
    PlaceSymbols();
}

void WinController::PlaceSymbols()
{
    if (cells.empty()) return;
    const Engine::Screen* screen = Engine::Screen::Current();
    const Engine::WorldView world = screen ? screen->world : Engine::WorldView{};
    const Engine::RectTransform* rect = view ? view->rectTransform() : nullptr;
    // Without a view's rectangle the cells are laid out over a fixed 960 by 576 area.
    const Engine::RectF area = rect ? rect->CanvasRect() : Engine::RectF{0, 0, 960, 576};
    const float cellW = area.w / static_cast<float>(cells.size());
    // Until a pass has run with a view, faces are fetched even where the id is unchanged, since a
    // cell may have got its id while there was no view to give it a sprite.
    const bool placedNone = !facesPlaced;
    facesPlaced = view != nullptr;
    for (size_t reel = 0; reel < cells.size(); ++reel) {
        // A reel without a group still has its cells placed, but they get no symbol.
        const SlotGroupBehavior* group =
            reel < slot->slotGroupsBeh.size() ? slot->slotGroupsBeh[reel] : nullptr;
        const float cellH = area.h / static_cast<float>(cells[reel].size());
        for (size_t row = 0; row < cells[reel].size(); ++row) {
            SlotSymbol* symbol = cells[reel][row];
            // The half steps give cell centres: with 5 reels on 960, cellW is 192 and reel 2 is
            // centred at 480.
            const Engine::Vec2 center =
                world.CanvasToWorld({area.x + cellW * (static_cast<float>(reel) + 0.5f),
                                     area.y + cellH * (static_cast<float>(row) + 0.5f)});
            cellTransforms[reel][row]->localPosition = {center.x, center.y, 0};
            // Position and size are renewed on every pass, even while the reel turns; only the
            // symbol waits for it to stop.
            symbol->size = {cellW / world.pixelsPerUnit, cellH / world.pixelsPerUnit};
            // Only this sets a cell's symbol: its face is taken again when the symbol changes.
            if (group && !group->isRotating()) {
                // A turning reel never gets here, so its cells keep the last id and face until it
                // rests.
                const int iconId = group->SymbolInRow(static_cast<int>(row));
                if (iconId != symbol->IconID || placedNone) {
                    symbol->IconID = iconId;
                    if (view) symbol->sprite = view->FaceSprite(iconId);
                }
            }
        }
    }
}

int WinController::RowCount() const
{
    return slot && slot->machine ? slot->machine->rowsPerReel : 0;
}

SlotSymbol* WinController::Symbol(int i_reel, int i_row)
{
    // The grid is built on demand, so callers need not wait for Start. A reel or row outside it
    // gives null, which the callers here filter out.
    BuildSymbols();
    if (i_reel < 0 || i_reel >= static_cast<int>(cells.size())) return nullptr;
    const auto& column = cells[static_cast<size_t>(i_reel)];
    if (i_row < 0 || i_row >= static_cast<int>(column.size())) return nullptr;
    return column[static_cast<size_t>(i_row)];
}

std::vector<SlotSymbol*> WinController::CellsShowing(int i_symbolId)
{
    std::vector<SlotSymbol*> found;
    if (!slot || i_symbolId < 0) return found;
    // Asks the reels themselves and not the cells' IconID, so the answer does not depend on the
    // last placing.
    for (size_t reel = 0; reel < slot->slotGroupsBeh.size(); ++reel)
        for (int row = 0; row < slot->slotGroupsBeh[reel]->windowSize(); ++row)
            if (slot->slotGroupsBeh[reel]->SymbolInRow(row) == i_symbolId)
                if (SlotSymbol* symbol = Symbol(static_cast<int>(reel), row)) found.push_back(symbol);
    return found;
}

void WinController::SearchWinSymbols(const SpinResult& i_result, int64_t i_bet, bool i_ftueDollars)
{
    // The old wins go first: a line that wins nothing this time is not visited below and would
    // keep its earlier win.
    ResetLineWinning();
    PlaceSymbols(); // the cells take the symbols the reels stopped on
    const MachineMath* math = slot ? slot->machineMath() : nullptr;
    if (!math) return;
    const std::vector<PayLine>& payTable = math->evaluator().payTable();
    const int64_t factor = math->BetFactor(i_bet);
    for (int k = 0; k < i_result.winLinesCount; ++k) {
        const LineWin& lineWin = i_result.winningLines[static_cast<size_t>(k)];
        // A win that points outside the lines or the pay table is passed over, and the others
        // still count.
        if (!linesController || lineWin.line >= linesController->Lines.size() || lineWin.payLine < 0 ||
            static_cast<size_t>(lineWin.payLine) >= payTable.size())
            continue;
        const PayLine& payLine = payTable[static_cast<size_t>(lineWin.payLine)];
        WinData win;
        for (const auto& [reel, row] : math->evaluator().WinningCells(lineWin.line, lineWin.payLine))
            if (SlotSymbol* symbol = Symbol(reel, row)) win.symbols.push_back(symbol);
        win.freeSpins = payLine.freeSpins;
        // The table's pay is scaled by the bet: 50 at a factor of 4 gives 200. The product stops
        // at the limit of int64_t instead of overflowing.
        win.pay = Engine::SaturatingMul(static_cast<int64_t>(payLine.pay), factor);
        win.payMult = payLine.payMult;
        win.dollars = i_ftueDollars ? payLine.dollars_ftue : payLine.dollars;
        LineBehavior* line = linesController->Lines[lineWin.line];
        // A line holds one win, so a second entry for the same line replaces the first.
        line->win = std::move(win);
        // Filled from the first accepted win whose line has cells, and with all of that line's
        // cells, not just the winning ones.
        if (_selectedSymbolsOnMainLine.empty())
            for (SlotSymbol* cell : line->rayCasters)
                if (cell) _selectedSymbolsOnMainLine.push_back(cell);
    }
    // slot needs no test here, as math could only have come from it.
    if (i_result.HasScatterWin()) scatterWinSymbols = CellsShowing(slot->machine->scatter_id);
    if (i_result.jackPot != JackPotType::None) jackPotWinSymbols = CellsShowing(i_result.jackPotSymbol);
}

void WinController::StartLineEvents(const SpinResult& i_result)
{
    const MachineMath* math = slot ? slot->machineMath() : nullptr;
    if (!math) return;
    const std::vector<PayLine>& payTable = math->evaluator().payTable();
    for (int k = 0; k < i_result.winLinesCount; ++k) {
        const int payLine = i_result.winningLines[static_cast<size_t>(k)].payLine;
        if (payLine < 0 || static_cast<size_t>(payLine) >= payTable.size()) continue;
        // Both handlers run, the pay line's own first and then the one registered here under its
        // index. Two lines that win by the same pay line fire them twice.
        if (const auto& own = payTable[static_cast<size_t>(payLine)].LineEvent) own();
        if (auto event = lineEvents.find(payLine); event != lineEvents.end() && event->second) event->second();
    }
}

void WinController::ScatterWinEvent(const SpinResult& i_result)
{
    if (!i_result.HasScatterWin() || !slot || !slot->machine) return;
    const std::vector<ScatterPay>& pays = slot->machine->scatterPayTable;
    // The cast turns a negative index into a huge one, so this single comparison rejects it too.
    // The lookup in scatterEvents is made whatever the table's size.
    if (static_cast<size_t>(i_result.scatterPay) < pays.size())
        if (const auto& own = pays[static_cast<size_t>(i_result.scatterPay)].WinEvent) own();
    if (auto event = scatterEvents.find(i_result.scatterPay); event != scatterEvents.end() && event->second)
        event->second();
}

// Forgets the wins without touching what is on the screen: win objects have to be destroyed while
// the lists still name their symbols.
void WinController::ResetLineWinning()
{
    if (linesController)
        for (LineBehavior* line : linesController->Lines)
            line->win.reset();
    scatterWinSymbols.clear();
    jackPotWinSymbols.clear();
    _selectedSymbolsOnMainLine.clear();
}

void WinController::HideAllLines()
{
    if (!linesController) return;
    // Goes over every line, winning or not, so nothing of an earlier show is left when
    // WinEffectsShow turns on the new winners.
    for (LineBehavior* line : linesController->Lines) {
        line->LineFlashing(false);
        line->LineBurn(false, 0, nullptr);
    }
}

void WinController::WinEffectsShow(bool i_flashingLines, bool i_showSymbolParticles)
{
    HideAllLines();
    if (linesController) {
        for (LineBehavior* line : linesController->Lines)
            if (line->IsWinningLine()) {
                line->SetLineVisible(true);
                line->LineFlashing(i_flashingLines);
            }
        // A loop of its own over all lines, so that false also reaches lines that did not win this
        // time.
        for (LineBehavior* line : linesController->Lines)
            line->ShowWinSymbolsParticles(i_showSymbolParticles);
    }
    if (useScatter) {
        // Null when the slot has no star template; the symbol is then told to show its particles
        // without one.
        const ParticlesTemplate* stars = slot && slot->particlesStars ? &*slot->particlesStars : nullptr;
        for (SlotSymbol* symbol : scatterWinSymbols)
            symbol->ShowParticles(i_showSymbolParticles, stars);
    }
}

void WinController::WinSymbolShow(bool i_flashLine, LineWinCallBack i_lineWinCallBack,
                                  std::function<void()> i_scatterWinCallBack,
                                  std::function<void()> i_jackPotWinCallBack,
                                  std::function<void()> i_completeCallBack)
{
    winLineFlashing = i_flashLine;
    // The old cycle is broken before its sequence is replaced, or it could go on playing beside
    // the new one.
    contTS.Break();
    contTS = TweenSeq();
    // The repeat is prepared here but starts only when the first pass has completed.
    contTS.Add([this](std::function<void()> i_next) { RepeatStep(std::move(i_next)); });
    // The callbacks go to this first pass alone. RepeatStep passes null for them, so each win is
    // reported once however long the cycle runs.
    WinSymbolShowOnce(std::move(i_lineWinCallBack), std::move(i_scatterWinCallBack),
                      std::move(i_jackPotWinCallBack), [this, complete = std::move(i_completeCallBack)] {
                          if (complete) complete();
                          // A pass with nothing to show would end at once and spin the cycle forever.
                          if (passShowsSomething) contTS.StartCycle();
                      });
}

void WinController::RepeatStep(std::function<void()> i_next)
{
    // Clears what the previous pass left on the symbols, so that every win object is shown afresh.
    if (linesController)
        for (LineBehavior* line : linesController->Lines)
            line->LineWinCancel();
    if (useScatter)
        for (SlotSymbol* symbol : scatterWinSymbols)
            symbol->DestroyWinObject();
    for (SlotSymbol* symbol : jackPotWinSymbols)
        symbol->DestroyWinObject();
    // i_next becomes the completion of the pass, so the cycle goes round again only after the last
    // win has been shown.
    WinSymbolShowOnce(nullptr, nullptr, nullptr, std::move(i_next));
}

void WinController::WinSymbolShowOnce(LineWinCallBack i_lineWinCallBack,
                                      std::function<void()> i_scatterWinCallBack,
                                      std::function<void()> i_jackPotWinCallBack,
                                      std::function<void()> i_completeCallBack)
{
    // Queues one step per winning line, then jackpot, scatter and completion; each step starts
    // when the one before calls its i_next. Two winning lines and a scatter win make four steps.
    onceTS.Break();
    onceTS = TweenSeq();
    ++passes;
    passShowsSomething = false;
    if (linesController)
        for (LineBehavior* line : linesController->Lines) {
            if (!line->IsWinningLine()) continue;
            // A winning line without symbols still gets its step but does not count as something
            // to show, which matters to the restart in WinSymbolShow.
            passShowsSomething = passShowsSomething || !line->win->symbols.empty();
            onceTS.Add([this, line, i_lineWinCallBack](std::function<void()> i_next) {
                if (winLineFlashing) {
                    line->LineFlashing(true);
                    line->SetLineVisible(true);
                }
                line->LineWinPlay(
                    winTag, lineWinShowTime,
                    [this, line, i_lineWinCallBack, next = std::move(i_next)](const WinData* i_win) {
                        if (winLineFlashing) {
                            line->LineFlashing(false);
                            line->SetLineVisible(false);
                        }
                        // Reported before next, so the callback for this line runs before the
                        // following line begins. Without win data the report is left out but the
                        // sequence still moves on.
                        if (i_lineWinCallBack && i_win) i_lineWinCallBack(*i_win);
                        next();
                    });
            });
        }
    // With no jackpot symbols the step is left out and its callback is never called; the same
    // holds for scatter below.
    if (!jackPotWinSymbols.empty()) AddSymbolsStep(jackPotWinSymbols, std::move(i_jackPotWinCallBack));
    if (useScatter && !scatterWinSymbols.empty())
        AddSymbolsStep(scatterWinSymbols, std::move(i_scatterWinCallBack));
    // Added even when nothing won, so the caller hears of completion from an empty pass as well.
    onceTS.Add([complete = std::move(i_completeCallBack)](std::function<void()> i_next) {
        if (complete) complete();
        i_next();
    });
    onceTS.Start();
}

// Takes the symbols by value: the step runs later and works on its own copy, whatever happens to
// the member lists meanwhile.
void WinController::AddSymbolsStep(std::vector<SlotSymbol*> i_symbols, std::function<void()> i_callBack)
{
    passShowsSomething = true;
    Engine::GameObject* self = gameObject();
    onceTS.Add([this, self, symbols = std::move(i_symbols),
                callBack = std::move(i_callBack)](std::function<void()> i_next) {
        ParallelTween group;
        // All symbols start together and each has a timer of the same length, so the step lasts
        // about lineWinShowTime for one symbol or for ten.
        for (SlotSymbol* symbol : symbols)
            group.Add([this, self, symbol](std::function<void()> i_done) {
                symbol->ShowWinObject(winTag);
                // The timers belong to the controller's own object, which lets WinShowCancel drop
                // them all with one call.
                SimpleTween::Value(self, 0, 1, lineWinShowTime)->AddCompleteCallBack(std::move(i_done));
            });
        group.Start([callBack, next = std::move(i_next)] {
            if (callBack) callBack();
            next();
        });
    });
}

void WinController::WinShowCancel()
{
    // The sequences are broken first, so that ending a timer or a line's play below cannot start
    // the next step.
    onceTS.Break();
    contTS.Break();
    if (contID >= 0) SimpleTween::Cancel(contID, false);
    SimpleTween::Cancel(gameObject(), false); // the jackpot and scatter timers
    // Then the visible part is taken down, on all lines since any of them may be the one playing.
    // The stored wins stay, so the show can be started again without a new search.
    if (linesController)
        for (LineBehavior* line : linesController->Lines)
            line->LineWinCancel();
    if (useScatter)
        for (SlotSymbol* symbol : scatterWinSymbols)
            symbol->DestroyWinObject();
    for (SlotSymbol* symbol : jackPotWinSymbols)
        symbol->DestroyWinObject();
}

void WinController::TriggerWinningAnimation()
{
    // Covers the cells SearchWinSymbols picked from the first winning line; after a spin without
    // line wins the list is empty and nothing plays.
    for (SlotSymbol* symbol : _selectedSymbolsOnMainLine)
        symbol->TriggerWinAnimation();
}

} // namespace Vantor
