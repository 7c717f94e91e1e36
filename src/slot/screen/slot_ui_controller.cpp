/*
 * Opens the screen's no-ad panel for callers that hold no pointer to the screen.
 */
#include "slot/screen/slot_ui_controller.h"

#include "ui/simple_popup.h"

namespace Vantor {

bool SlotUIController::OpenNoAdPanel()
{
    SlotUIController* ui = instance();
    if (!ui || !ui->noAdPanel) return false;
    ui->noAdPanel->OpenPanel();
    return true;
}

} // namespace Vantor
