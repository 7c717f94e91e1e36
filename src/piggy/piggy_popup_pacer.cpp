/*
 * Finds the popup pacer on the factory's game object, or adds one there, so repeated calls share
 * one count.
 */
#include "piggy/piggy_popup_pacer.h"

#include "engine/game_object.h"
#include "ui/popup_factory.h"

PiggyPopupPacer* PiggyPopupPacer::Of(PopupFactory* i_factory)
{
    if (!i_factory) return nullptr;
    Engine::GameObject* holder = i_factory->gameObject();
    if (auto* pacer = holder->GetComponent<PiggyPopupPacer>()) return pacer;
    return holder->AddComponent<PiggyPopupPacer>();
}
