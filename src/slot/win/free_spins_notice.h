#pragma once

#include "engine/component.h"
#include "engine/routine.h"

#include <cstdint>
#include <string>

namespace Engine {
class GameObject;
class Label;
} // namespace Engine

namespace Vantor {

class SlotController;

// Tells the player when a machine's free spins start (how many) and what the series won when it ends.
class FreeSpinsNotice : public Engine::Component
{
public:
    static constexpr const char* startTextId = "win.free_spins_start";
    static constexpr const char* endTextId = "win.free_spins_total";

    // Scene-set; a missing panel or label shows nothing.
    SlotController* slot = nullptr;
    Engine::GameObject* panel = nullptr;
    Engine::Label* title = nullptr;
    Engine::Label* amount = nullptr;
    float showTime = 2.5f;

    bool showing() const;
    // "5 FREE SPINS", or the series' total: the texts of the notice now up.
    std::string titleText() const;
    std::string amountText() const;

    // "{0} FREE SPINS" with the count, in the player's language.
    static std::string StartText(int i_spins);
    static std::string EndText();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SeriesStarted();
    void SeriesEnded();
    Engine::Routine ShowFor(std::string i_title, std::string i_amount, bool i_afterTheWinCount);
    void Hide();

    Engine::RoutineHandle routine;
    float fullHeight = 0;
    int startListener = 0;
    int endListener = 0;
};

} // namespace Vantor
