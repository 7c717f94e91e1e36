#pragma once

#include "engine/component.h"

#include <string>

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
// stops and what was paid), on a panel over a dimming overlay that takes every press, with a close
// button. Closed when built; it follows new spins while open.
class SpinHistoryPanel : public Engine::Component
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

    // A row's texts: the machine, the bet and lines, the stops, and what was paid.
    static std::string MachineText(const SpinRecord& i_record);
    static std::string BetText(const SpinRecord& i_record);
    static std::string StopsText(const SpinRecord& i_record);
    static std::string PaidText(const SpinRecord& i_record);

    int rowCount() const { return rows; }

    // Set by Build.
    Engine::ScrollList* list = nullptr;
    Engine::RectTransform* content = nullptr;
    Engine::Label* countLabel = nullptr;
    Engine::Label* emptyLabel = nullptr;
    float rowHeight = 176;

protected:
    void OnDestroy() override;

private:
    void Refresh();
    void AddRow(int i_index, int i_number, const SpinRecord& i_record);

    int rows = 0;
    int listener = 0;
};

} // namespace Vantor
