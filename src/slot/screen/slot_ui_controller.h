#pragma once

#include "core/singletons.h"

class SimplePopup;

namespace Vantor {

// The slot screen's holder of its no-ad panel: the one panel every watch-a-video button of the screen
// opens when no rewarded video can be shown.
class SlotUIController : public SceneSingleton<SlotUIController>
{
public:
    SimplePopup* noAdPanel = nullptr; // scene-set

    // Opens the screen's no-ad panel; false when there is no screen or it has none.
    static bool OpenNoAdPanel();
};

} // namespace Vantor
