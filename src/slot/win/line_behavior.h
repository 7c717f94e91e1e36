#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_event.h"
#include "slot/win/slot_line_renderer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

class SlotController;
class SlotSymbol;
class WinController;

// One line or scatter win as it is shown: the window cells that form it and what it pays.
struct WinData
{
    std::vector<SlotSymbol*> symbols;
    int freeSpins = 0;
    int64_t pay = 0; // coins this win adds to the purse
    double dollars = 0;
    int64_t payMult = 1;
};

// How a line's win-amount label looks; the lines controller makes one per line on demand.
struct WinTextTemplate
{
    float fontSize = 40;
    Engine::Color color = Engine::Color::FromBytes(255, 226, 120);
    Engine::Sprite plate = Engine::Sprite::Named("art/ui/panel_dark");
    Engine::Vec2 size{180, 64};
};

class LinesController;

// One pay line of the machine as the player sees it: its cells, its renderer and its win of the last spin.
class LineBehavior : public Engine::Component
{
public:
    int number = 0; // 1-based
    int line = 0;   // index into the machine's lines
    std::vector<SlotSymbol*> rayCasters;
    std::optional<WinData> win;
    Engine::Color lineInfoColor = Engine::Color::White();
    LinesController* linesController = nullptr;
    SlotLineRenderer* sLR = nullptr;
    Engine::Handle<Engine::Label> winText;
    bool IsSelected = false;
    bool IsWinTweenComplete = true;
    Engine::UiEvent<bool> ChangeSelectionEvent;

    bool IsWinningLine() const { return win.has_value(); }
    int64_t WonCoins() const { return win ? win->pay : 0; }

    void InitRenderer(const SlotLineRendererTemplate* i_template);
    // Every symbol of the win shows the tag's effect for i_playTime, then the effects go and
    // i_completeCallBack gets the win (none at once for a line without a win).
    void LineWinPlay(const std::string& i_tag, float i_playTime,
                     std::function<void(const WinData*)> i_completeCallBack);
    void LineWinCancel();
    void LineFlashing(bool i_flashing);
    void LineBurn(bool i_burn, float i_burnDelay, std::function<void()> i_callback);
    void SetLineVisible(bool i_visible);
    void ShowWinSymbolsParticles(bool i_activity);
    void Select(bool i_burn, float i_burnDelay);
    void DeSelect();
    // Where the amount goes on the canvas: over the line's cell nearest its middle that is not part of the
    // win, else just under the reel window, so that it hides none of the symbols that won.
    Engine::Vec2 WinTextCanvasPoint() const;

private:
    void ShowWinText(bool i_show);
    int playRun = 0; // a cancelled play ignores its late timers
};

// The machine's lines: builds one LineBehavior per pay line over the window cells, keeps them selected as
// the controls say and owns the renderer and win-text templates.
class LinesController : public Engine::Component
{
public:
    // Scene-set.
    SlotController* slot = nullptr;
    WinController* winController = nullptr;
    std::optional<SlotLineRendererTemplate> slotLineRendererTemplate;
    bool burnLinesAtStart = false;
    std::optional<WinTextTemplate> winTextTemplate;
    bool showWinText = true;
    float burnDelay = 0;
    Engine::GameObject* winTextParent = nullptr; // a UI object over the reel window

    std::vector<LineBehavior*> Lines;
    int LinesCount() const { return static_cast<int>(Lines.size()); }

    // Builds the lines once the window cells exist (also called by Start).
    void BuildLines();
    // Selects the first i_count lines, deselecting the rest.
    void SelectLines(int i_count, bool i_burn);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    int selectionListener = 0;
};

} // namespace Vantor
