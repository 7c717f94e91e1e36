/*
 * Keeps a 3D tile's model in step with its place on the reel and with the game state. Start finds
 * the animator and sizes the mesh; from then on Update rewrites the value text, hides what has
 * turned to the far side and swaps helper objects while a spin runs. Win animations are triggered
 * from outside, and the symbol holder just keeps a count of its children.
 */
#include "slot/reels/tile_3d.h"

#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/render/transform.h"
#include "engine/sprites/tile_model.h"
#include "engine/ui/label.h"

#include <cmath>
#include <cstdio>

namespace Vantor {

Engine::GameObject* Tile3D::Mesh() const
{
    // The mesh has to be the first child; a tile without children gives null, which callers check.
    return gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
}

void Tile3D::Start()
{
    Engine::GameObject* mesh = Mesh();
    if (!mesh) return;
    // An animator set in the scene takes precedence over the child's.
    if (!_animator) _animator = mesh->GetComponent<Engine::TileModel>();
    if (auto* transform = mesh->GetComponent<Engine::Transform>())
        transform->localScale = {symbolScale, symbolScale, symbolScale};
}

void Tile3D::Update()
{
    const auto* transform = GetComponent<Engine::Transform>();
    // A tile without a transform counts as near and stays visible.
    const bool farSide = transform && transform->localPosition.z > zDepthForHiding;
    if (_valueText) {
        char text[32];
        // Whole values drop the decimals: 10 prints "10", 2.5 prints "2.50". A number too long for
        // the buffer is cut, not written past its end.
        if (value == std::floor(value))
            std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        else
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        _valueText->text = text;
        // Equality means the state is wrong either way, active on the far side or inactive on the
        // near one, so SetActive runs just on a change.
        if (_valueText->gameObject()->activeSelf() == farSide) _valueText->gameObject()->SetActive(!farSide);
    }
    if (hideMesh)
        if (Engine::GameObject* mesh = Mesh(); mesh && mesh->activeSelf() == farSide) mesh->SetActive(!farSide);

    const GameSettings* settings = GameSettings::instance();
    if (settings && settings->isSpinning) {
        for (Engine::GameObject* fake : _fakeObjectsToHideWhenPlayingAnim)
            if (fake && !fake->activeSelf()) fake->SetActive(true);
        for (Engine::TileModel* sub : _subAnimators)
            if (sub && sub->gameObject()->activeSelf()) sub->gameObject()->SetActive(false);
    }
}

void Tile3D::TriggerWinAnimation()
{
    if (_animator) _animator->SetTrigger("win");
    if (!_subAnimators.empty()) StartCoroutine(ResetObjectsAfter(_resetObjectTimer));
}

// Keeps resetPending true for i_seconds; the helper objects themselves are switched in Update.
Engine::Routine Tile3D::ResetObjectsAfter(float i_seconds)
{
    resetRunning = true;
    co_await Engine::WaitForSeconds(i_seconds);
    resetRunning = false;
}

void SymbolHolder::Update()
{
    nrKids = static_cast<int>(gameObject()->childCount());
}

} // namespace Vantor
