#pragma once

class PiggyBankBreakMenu;
class ResidentPopup;

// The piggy bank's content of the resident popup frames: bars, amounts and buttons, wired to the views
// of piggy_popups.h.
void BuildPiggyPopupContent(ResidentPopup* i_popup, bool i_firstPopup);
void BuildPiggyBreakMenuContent(PiggyBankBreakMenu* i_menu);
