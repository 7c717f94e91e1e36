#pragma once

#include "ui/money_text.h"

class SimplePopupBehaviour;

// The short popup a tap on a money pill opens: the unit's name over what it is and how it turns into
// money. None without a popup factory.
SimplePopupBehaviour* ShowMoneyInfo(MoneyText::Unit i_unit);
