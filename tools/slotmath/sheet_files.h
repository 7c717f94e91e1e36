#pragma once

#include "slot/math/machine_math.h"

#include <string>

// Sheets read from a folder: the authored CSV run through the authoring export (what sheetpack would pack),
// or with i_packed the committed packed files the game loads.
Vantor::SheetSource FolderSheets(const std::string& i_folder, bool i_packed, std::string* o_lastError);
