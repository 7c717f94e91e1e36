#pragma once

#include "engine/component.h"

namespace Vantor {

// Put on the screen's coin win label: the purse counts it up to every win (SlotPlayer::WinAmountText).
class WinCoinText : public Engine::Component
{
protected:
    void Start() override;
};

// The same for the dollar win label (SlotPlayer::DollarWinAmountText).
class WinDollarText : public Engine::Component
{
protected:
    void Start() override;
};

} // namespace Vantor
