#pragma once

#include "engine/component.h"
#include "engine/ui/pointer_handler.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Label;
class RectTransform;
class Scene;
class ScrollList;
} // namespace Engine

namespace Vantor {

struct SpinRecord;

// The spin history on the screen: a scrolling list of the kept spins, newest first (machine, bet, lines,
// the symbols the reels stopped on, small, and what was paid), on a panel over a dimming overlay that takes every press, with a close
// button (the back key closes it too). Closed when built; it follows new spins while open.
class SpinHistoryPanel : public Engine::Component, public Engine::BackHandler
{
public:
    static constexpr const char* objectName = "SpinHistoryPanel";
    static constexpr const char* closeButtonName = "SpinHistoryCloseButton";

    // Builds the panel as the last (topmost) child of a canvas root.
    static SpinHistoryPanel* Build(Engine::Scene& i_scene, Engine::GameObject* i_canvasRoot);

    // Safe to repeat: opening an open panel refreshes it, closing a closed one does nothing.
    void Open();
    void Close();
    bool isOpen() const;
    void OnBack() override { Close(); }

    // A row's texts: the machine, the bet and lines, the stops, and what was paid.
    static std::string MachineText(const SpinRecord& i_record);
    static std::string BetText(const SpinRecord& i_record);
    static std::string StopsText(const SpinRecord& i_record);
    static std::string PaidText(const SpinRecord& i_record);
    // The symbol ids the window showed, reel by reel, top row first; -1 for a cell the record cannot
    // tell (a stop off its strip, an empty strip: a damaged file).
    static std::vector<std::vector<int>> WindowSymbols(const SpinRecord& i_record);
    // The picture of a symbol of the record's machine; empty for an id the machine does not have.
    static std::string SymbolSprite(const SpinRecord& i_record, int i_symbol);

    int rowCount() const { return rows; }

    // Set by Build.
    Engine::ScrollList* list = nullptr;
    Engine::RectTransform* content = nullptr;
    Engine::Label* countLabel = nullptr;
    Engine::Label* emptyLabel = nullptr;
    float rowHeight = 284;

protected:
    void OnDestroy() override;

private:
    void Refresh();
    void AddRow(int i_index, int i_number, const SpinRecord& i_record);

    int rows = 0;
    int listener = 0;
};

} // namespace Vantor
