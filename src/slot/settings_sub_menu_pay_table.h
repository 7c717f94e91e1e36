#pragma once

#include "ui/base_popup.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
}
namespace Vantor {
class SlotController;
struct PayLine;
} // namespace Vantor

// The page the settings menu's pay-table link opens: what three, four and five of each symbol pay on a
// line, left to right, in coins per coin of the line bet. It reads the machine's own pay table the first
// time it opens, so it shows what the reels pay.
class PayTablePage : public BasePopup
{
public:
    struct Row
    {
        int symbol = -1;
        int pays[3] = {0, 0, 0}; // three, four, five of a kind; 0 where the table has no such line
    };

    const Vantor::SlotController* controller = nullptr; // scene-set
    std::string artFolder;                              // scene-set: the machine's symbol pictures
    Engine::GameObject* rows = nullptr;

    // The rows of a pay table: every symbol with a line of three or more of it and nothing else,
    // in symbol order; i_skipSymbol (the scatter, which pays anywhere) is left out.
    static std::vector<Row> RowsOf(const std::vector<Vantor::PayLine>& i_payTable, int i_skipSymbol);

    void Open(Engine::Canvas* i_canvas);
    void CleanUp() override {}

private:
    void Fill();
    bool filled = false;
};

// Builds the page, hidden, under i_parent (a popup canvas).
PayTablePage* BuildPayTablePage(Engine::GameObject* i_parent, const Vantor::SlotController* i_controller,
                                const char* i_artFolder);
