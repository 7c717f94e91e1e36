/*
 * Gives one window cell its win effects. A tag selects a template, from which a win object is
 * built that replaces the one before, while particles live in a separate object beside the symbol.
 * Both are kept through handles, and the symbol itself has to destroy the particles when it goes.
 */
#include "slot/reels/slot_symbol.h"

#include "engine/game_object.h"
#include "engine/render/transform.h"
#include "engine/sprites/particle_burst.h"
#include "engine/time.h"
#include "slot/slot_controller.h"
#include "slot/win/win_symbol_behavior.h"

namespace Vantor {

// Matches by substring, so "win" also finds a template tagged "bigwin", and the earliest match in
// list order is taken. The result points into the vector passed in and lasts only until that
// vector changes.
const WinSymbolBehaviorTemplate*
SlotSymbol::FindTemplate(const std::vector<WinSymbolBehaviorTemplate>* i_private,
                         const std::vector<WinSymbolBehaviorTemplate>& i_shared, const std::string& i_tag)
{
    if (i_private)
        for (const WinSymbolBehaviorTemplate& entry : *i_private)
            if (entry.winTag.find(i_tag) != std::string::npos) return &entry;
    for (const WinSymbolBehaviorTemplate& entry : i_shared)
        if (entry.winTag.find(i_tag) != std::string::npos) return &entry;
    return nullptr;
}

void SlotSymbol::ShowWinObject(const std::string& i_tag)
{
    // Runs before the checks below, so the old effect goes even when no new one is found.
    DestroyWinObject();
    if (!Slot) return;
    const auto own = Slot->iconWinBehaviors.find(IconID);
    const WinSymbolBehaviorTemplate* chosen = FindTemplate(
        own == Slot->iconWinBehaviors.end() ? nullptr : &own->second, Slot->winSymbolBehaviors, i_tag);
    if (!chosen) return;
    wsb = WinSymbolBehavior::Instantiate(*chosen, *this);
}

void SlotSymbol::DestroyWinObject()
{
    // A win effect may have hidden the face; without this the cell would stay empty once the
    // effect is gone.
    ShowSymbol();
    if (WinSymbolBehavior* current = wsb.get()) Engine::Destroy(current->gameObject());
    wsb.Reset();
}

void SlotSymbol::ShowParticles(bool i_activity, const ParticlesTemplate* i_template)
{
    if (!i_activity) {
        if (Engine::GameObject* object = particles.get()) Engine::Destroy(object);
        particles.Reset();
        return;
    }
    // Asking again while particles exist leaves the running burst alone.
    if (!i_template || particles.exists()) return;
    // A sibling, so that a scale effect on the symbol leaves the sparkles as they are.
    Engine::GameObject* object = Engine::GameObject::Create("Particles", gameObject()->parent());
    auto* transform = object->AddComponent<Engine::Transform>();
    const Engine::Transform* own = GetComponent<Engine::Transform>();
    // Copied once: the particles do not follow later moves of the symbol.
    transform->localPosition = own ? own->localPosition : Engine::Vec3{};
    transform->localRotation = own ? own->localRotation : 0;
    transform->localScale = i_template->scale;
    auto* burst = object->AddComponent<Engine::ParticleBurst>();
    burst->sortingLayer = sortingLayerID;
    burst->sortingOrder = sortingOrder + 101; // above every win effect of the window
    // Runs after the layer and order are set, so a template can override them, and before Play, so
    // the burst starts with its settings.
    if (i_template->setup) i_template->setup(*burst);
    burst->Play();
    particles = object;
}

float SlotSymbol::faceScale() const
{
    const Engine::Transform* own = GetComponent<Engine::Transform>();
    // Takes x for the whole face, so effects need to scale evenly; without a transform the scale
    // is 1.
    return own ? own->localScale.x : 1.0f;
}

void SlotSymbol::Update()
{
    // The last step can end slightly below zero, 0.01 less a 0.016 s frame for instance, so test
    // for more than 0 rather than for equality.
    if (winAnimationLeft > 0) winAnimationLeft -= Engine::Time::deltaTime();
}

void SlotSymbol::OnDestroy()
{
    // The particles are a sibling and would outlive the symbol's own object.
    if (Engine::GameObject* object = particles.get()) Engine::Destroy(object);
}

} // namespace Vantor
