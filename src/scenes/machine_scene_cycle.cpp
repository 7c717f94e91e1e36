#include "scenes/machine_scene.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "scenes/scene_ui.h"
#include "slot/controls/interact_lock.h"
#include "slot/controls/slot_labels.h"

void BuildSpinCycle(const MachineScreen& i_screen)
{
    // Every opener on the screen waits while the big win covers it, the ones added later included.
    i_screen.root->AddComponent<Vantor::InteractLock>();
    // Where WIN stands, while no win shows.
    auto* labels = i_screen.root->GetComponent<Vantor::SlotLabels>();
    if (!labels) return;
    labels->infoLabel = SceneUi::AddLabel(*i_screen.scene, "InfoLabel", i_screen.root, {0.5f, 0.0f},
                                          {0, 1015}, {900, 80}, 52, Engine::Color::FromBytes(235, 225, 255));
}
