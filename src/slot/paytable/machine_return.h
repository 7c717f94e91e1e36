#pragma once

#include "slot/math/machine_math.h"
#include "slot/math/return_analysis.h"

#include <optional>
#include <string>

namespace Vantor {

// A machine's exact return to player as `slotmath --machine K [--ftue] --exact` forms it: its strips in
// sheet order, every line, the first bet step, every stop combination through ExactReturn. Counted once
// per process for each machine, strip set and sheet contents (the count takes a moment on every core).
// None, with the reason, when the sheets do not build the machine or the free spins never end.
std::optional<ReturnFigures> ExactMachineReturn(const MachineDefinition& i_machine, const SheetSource& i_sheets,
                                                SheetSet i_set, std::string* o_error = nullptr);

// The sheets the game has loaded (the sheet loader's cache).
SheetSource LoadedSheets();

// A return as the pay table shows it: two decimals in the language's decimal mark ("95.24%", "95,24%").
std::string ReturnText(double i_rtp, const std::string& i_language);

} // namespace Vantor
