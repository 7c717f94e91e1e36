#pragma once

namespace Engine {
class GameObject;
}

namespace Vantor {

class PayTable_System;
class SlotController;

// The screen's pay table, hidden, under i_popups (a popup canvas): the window with its pages (pays, lines,
// scatter and free spins, the bonus reel beside the machine if any, return to player), the page buttons
// and the close button.
PayTable_System* BuildPayTable(Engine::GameObject* i_popups, const SlotController* i_controller,
                               const char* i_artFolder, const SlotController* i_bonus = nullptr,
                               const char* i_bonusArtFolder = nullptr);

} // namespace Vantor
