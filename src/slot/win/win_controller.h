#pragma once

#include "engine/component.h"
#include "slot/tween/tween_sequence.h"
#include "slot/win/line_behavior.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine

namespace Vantor {

class ReelCylinderView;
class SlotController;
class SlotSymbol;
struct SpinResult;

// Shows a spin's result on the machine: the winning lines lit and flashing, each line's symbols playing
// their win effect one line after the other, then the jackpot and the scatter symbols, repeating until the
// next spin. Owns the window cells (SlotSymbol) the effects and lines are placed on.
class WinController : public Engine::Component
{
public:
    using LineWinCallBack = std::function<void(const WinData&)>;

    // Scene-set.
    SlotController* slot = nullptr;
    LinesController* linesController = nullptr;
    ReelCylinderView* view = nullptr; // where the window cells are
    std::string winTag = "spritescale";
    float lineWinShowTime = 5.0f;

    bool winLineFlashing = false;
    bool useScatter = false;
    TweenSeq onceTS;
    TweenSeq contTS;
    int contID = -1;
    std::vector<SlotSymbol*> scatterWinSymbols;
    std::vector<SlotSymbol*> jackPotWinSymbols;
    std::vector<SlotSymbol*> _selectedSymbolsOnMainLine;
    // Scene-set events of pay lines (by their place in the pay table) and of scatter pays (by theirs),
    // raised with those a pay line or scatter pay carries itself.
    std::map<int, std::function<void()>> lineEvents;
    std::map<int, std::function<void()>> scatterEvents;

    // The cell of a reel's window row, made on first use; none outside the window.
    SlotSymbol* Symbol(int i_reel, int i_row);
    int RowCount() const;

    // Takes the spin's evaluation into the lines' wins and the scatter and jackpot cells.
    void SearchWinSymbols(const SpinResult& i_result, int64_t i_bet, bool i_ftueDollars);
    void ResetLineWinning();

    void WinEffectsShow(bool i_flashingLines, bool i_showSymbolParticles);
    void HideAllLines();
    // One pass of the symbol show with the callbacks, i_completeCallBack after it, then the show repeats
    // without callbacks until WinShowCancel.
    void WinSymbolShow(bool i_flashLine, LineWinCallBack i_lineWinCallBack,
                       std::function<void()> i_scatterWinCallBack, std::function<void()> i_jackPotWinCallBack,
                       std::function<void()> i_completeCallBack);
    void WinSymbolShowOnce(LineWinCallBack i_lineWinCallBack, std::function<void()> i_scatterWinCallBack,
                           std::function<void()> i_jackPotWinCallBack,
                           std::function<void()> i_completeCallBack);
    void WinShowCancel();
    void TriggerWinningAnimation();
    // The events of the pay lines a spin won on, line by line; the event of its scatter pay.
    void StartLineEvents(const SpinResult& i_result);
    void ScatterWinEvent(const SpinResult& i_result);

    // Passes started since the scene began (the first and every repeat).
    int passesStarted() const { return passes; }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override { WinShowCancel(); }

private:
    void BuildSymbols();
    void PlaceSymbols();
    void AddSymbolsStep(std::vector<SlotSymbol*> i_symbols, std::function<void()> i_callBack);
    void RepeatStep(std::function<void()> i_next);
    std::vector<SlotSymbol*> CellsShowing(int i_symbolId);

    std::vector<std::vector<SlotSymbol*>> cells; // [reel][row]
    std::vector<std::vector<Engine::Transform*>>
        cellTransforms; // placed every frame: not looked up each time
    bool facesPlaced = false;
    Engine::GameObject* symbolRoot = nullptr;
    int passes = 0;
    bool passShowsSomething = false;
};

} // namespace Vantor
