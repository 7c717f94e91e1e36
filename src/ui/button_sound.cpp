/*
 * Adds one click listener to the button when enabled and removes it when disabled; the sound type
 * is copied on adding, so a later change counts from the next enabling.
 */
#include "ui/button_sound.h"

#include "engine/game_object.h"
#include "engine/ui/button.h"

void ButtonSound::OnEnable()
{
    if (!foundButton) foundButton = gameObject()->GetComponentInChildren<Engine::Button>(true);
    if (!foundButton || clickAction) return;
    const SoundType type = soundType;
    clickAction = foundButton->onClick.AddListener([type] {
        if (SoundManager* sounds = SoundManager::instance()) sounds->PlaySound(type, 1, 1);
    });
}

void ButtonSound::OnDisable()
{
    if (foundButton && clickAction) foundButton->onClick.RemoveListener(clickAction);
    clickAction = 0;
}
