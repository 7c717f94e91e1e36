#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <vector>

namespace Engine {
class GameObject;
class Label;
class TileModel;
} // namespace Engine

namespace Vantor {

// A reel symbol's 3D model: its first child carries the TileModel that draws it and plays its animations.
// Models turned to the far side of the reel cylinder (local depth beyond zDepthForHiding) hide their value
// and, with hideMesh, their mesh.
class Tile3D : public Engine::Component
{
public:
    // Scene-set; any may be missing.
    Engine::TileModel* _animator = nullptr; // taken from the first child when the model starts
    std::vector<Engine::GameObject*> _fakeObjectsToHideWhenPlayingAnim;
    float _resetObjectTimer = 2;
    std::vector<Engine::TileModel*> _subAnimators;
    Engine::Label* _valueText = nullptr;
    float symbolScale = 1;
    bool hideMesh = false;
    int tileIndex = -1;
    float value = 10;
    float zDepthForHiding = 0.8f;

    void TriggerWinAnimation();
    bool resetPending() const { return resetRunning; }

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Routine ResetObjectsAfter(float i_seconds);
    Engine::GameObject* Mesh() const;

    bool resetRunning = false;
};

// The parent of every 3D tile of the screen.
class SymbolHolder : public Engine::Component
{
public:
    static SymbolHolder* instance() { return current.get(); }

    int nrKids = 0;

protected:
    void Awake() override { current = this; }
    void Update() override;

private:
    static inline Engine::Handle<SymbolHolder> current;
};

} // namespace Vantor
