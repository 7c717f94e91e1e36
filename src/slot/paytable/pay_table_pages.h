#pragma once

#include "engine/component.h"
#include "slot/math/machine_math.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

class SlotController;

// What the pay table's pages show of the screen's machine: the symbols and their line pays at the
// player's bet, the lines drawn as small grids, the scatter, wild and free-spin rules, and the machine's
// exact return to player. Filled from the machine's own math once its reels are built; the amounts and
// the words with amounts in them are written again at every opening.
class PayTablePages : public Engine::Component
{
public:
    // Scene-set.
    const SlotController* controller = nullptr;
    std::string artFolder;
    Engine::GameObject* symbolsPage = nullptr;
    std::vector<Engine::GameObject*> linesPages; // twenty lines to a page
    Engine::GameObject* featuresPage = nullptr;
    Engine::GameObject* returnPage = nullptr;
    // The bonus reel beside the machine, where there is one.
    const SlotController* bonus = nullptr;
    std::string bonusArtFolder;
    Engine::GameObject* bonusPage = nullptr;
    static constexpr int linesPerPage = 20;

    void Refresh();
    // A label showing a localized text with amounts ("%1"...): an argument "{coins:N}" is N pay units in
    // coins at the player's bet, "{plain:N}" N coins and "{bet}" the bet, written in the language's style
    // at every opening.
    void Say(Engine::Label* i_label, std::string i_id, std::string i_english, std::vector<std::string> i_arguments);
    bool filled() const { return built; }
    // The return figures as the page shows them (counted the first time the page is shown).
    const std::string& ShownReturn(SheetSet i_set) const;

protected:
    void Update() override;

private:
    void BuildSymbols(const MachineMath& i_math);
    void BuildLines(const MachineMath& i_math);
    void BuildFeatures(const MachineMath& i_math);
    void BuildReturn(const MachineMath& i_math);
    void BuildBonus(const MachineMath& i_bonus);
    void WriteReturn();
    void WriteAmounts(const MachineMath& i_math);
    void CountReturn();

    struct PayText
    {
        Engine::Label* label = nullptr;
        int count = 0;
        int pay = 0;
    };
    struct SayText // a label holding a localized text with amounts
    {
        Engine::Label* label = nullptr;
        std::string id, english;
        std::vector<std::string> arguments;
    };
    bool built = false;
    bool returnCounted = false;
    std::vector<PayText> pays;
    std::vector<SayText> texts;
    Engine::Label* returnFigure[2] = {nullptr, nullptr};
    std::optional<double> returnValue[2];
    std::string returnShown[2];
    Engine::Label* playedNow = nullptr;
    bool bonusBuilt = false;
    Engine::Label* bonusAverage = nullptr;
    std::optional<double> bonusCoinsPerSpin;
};

} // namespace Vantor
