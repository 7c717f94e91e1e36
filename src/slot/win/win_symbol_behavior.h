#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sprite.h"
#include "slot/reels/slot_symbol.h"
#include "slot/tween/tween_sequence.h"

#include <vector>

namespace Engine {
class SpriteRenderer;
}

namespace Vantor {

class SlotController;

// A win effect on one symbol: made by ShowWinObject as the symbol's child, it plays when it starts and
// cancels itself when destroyed.
class WinSymbolBehavior : public Engine::Component
{
public:
    std::string winTag;
    Engine::Handle<SlotSymbol> Symbol;
    Engine::Sprite SymbolSprite;
    Engine::Vec2 SymbolSize{1.92f, 1.92f};
    int SymbolSortingOrder = SlotSymbol::defaultSortingOrder;
    int SymbolSortingLayerID = 0;
    SlotController* Slot = nullptr;

    // Rolling draw-order offset so that a later effect draws above an earlier one: 1, 2, ... 100, 0, 1 ...
    static inline int AddSortingOrder = 0;
    static int GetNextAddSortingOrder();

    // Makes the template's kind as a child of i_symbol: scale 1, at the symbol's centre, no rotation.
    static WinSymbolBehavior* Instantiate(const WinSymbolBehaviorTemplate& i_template, SlotSymbol& i_symbol);

    virtual void PlayWin() {}
    virtual void Cancel() {}

protected:
    void Start() override;
    void OnDestroy() override { Cancel(); }

    // A sprite renderer on the effect's own object, drawn above the symbol.
    Engine::SpriteRenderer* AddOwnSprite(const Engine::Sprite& i_sprite);
};

// Blinks its own sprite count times (alpha 1 -> 0 -> 1, a quarter second each way).
class WinSpriteBlinkBehavior : public WinSymbolBehavior
{
public:
    int count = 1;
    Engine::Sprite ownSprite; // none: the symbol's
    Engine::Color ownColor = Engine::Color::White();
    TweenSeq tweenSeq;

    void PlayWin() override;
    void Cancel() override;
    Engine::SpriteRenderer* renderer() const { return spriteRenderer; }

private:
    Engine::SpriteRenderer* spriteRenderer = nullptr;
};

// Pulses the symbol's size count times to 1.1 and back, then restores it.
class WinSpriteScaleBehavior : public WinSymbolBehavior
{
public:
    int count = 1;
    TweenSeq tweenSeq;
    Engine::Vec3 localScale{1, 1, 1}; // the symbol's, as it was

    void PlayWin() override;
    void Cancel() override;

private:
    void SetSymbolScale(float i_value);
};

// Shows its own animated sprite in place of the symbol.
class WinSpriteSeqAnimBehavior : public WinSymbolBehavior
{
public:
    std::vector<Engine::Sprite> frames;
    float framesPerSecond = 12;

    void PlayWin() override;
    void Cancel() override;
};

// A copy of the symbol grows, jumps to the controller's top target and falls to its bottom target.
class WinJumpBehavior : public WinSymbolBehavior
{
public:
    Engine::Handle<Engine::GameObject> tweenClone;
    TweenSeq tweenSeq;

    void PlayWin() override;
    void Cancel() override;
};

} // namespace Vantor
