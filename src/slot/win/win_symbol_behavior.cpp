/*
 * Plays the four kinds of win effect on a slot symbol: a blinking sprite, a size pulse, a frame
 * animation and a flying copy. An effect is built from a template as a child object of the symbol.
 * Its Start copies the symbol's look and then calls PlayWin, so the template's values must be on
 * the component by then. The tweened kinds queue their steps in a sequence, each step starting the
 * next when its tween completes. Cancel, which also runs on destruction, stops those tweens and
 * undoes what would outlast the effect.
 */
#include "slot/win/win_symbol_behavior.h"

#include "engine/game_object.h"
#include "engine/render/transform.h"
#include "engine/sprites/sprite_animator.h"
#include "engine/sprites/sprite_renderer.h"
#include "slot/slot_controller.h"
#include "slot/tween/tween_simple.h"

#include <algorithm>

namespace Vantor {

namespace {
// One blink is two of these halves, so a count of 3 lasts 1.5 seconds.
constexpr float kBlinkHalfSeconds = 0.25f;
constexpr float kPulseHalfSeconds = 0.15f;
constexpr float kPulseScale = 1.1f;
// A whole jump lasts 0.2 + 0.5 + 0.5 = 1.2 seconds: the growth, the way to the top and the way to
// the bottom.
constexpr float kJumpGrowSeconds = 0.2f;
constexpr float kJumpMoveSeconds = 0.5f;
} // namespace

// The counter is static, so effects of every kind draw from the same run. The wrap keeps an effect
// at most 100 above its symbol's own order, however many have been made.
int WinSymbolBehavior::GetNextAddSortingOrder()
{
    AddSortingOrder = AddSortingOrder >= 100 ? 0 : AddSortingOrder + 1;
    return AddSortingOrder;
}

WinSymbolBehavior* WinSymbolBehavior::Instantiate(const WinSymbolBehaviorTemplate& i_template,
                                                  SlotSymbol& i_symbol)
{
    Engine::GameObject* object =
        Engine::GameObject::Create("WinObject " + i_template.winTag, i_symbol.gameObject());
    auto* transform = object->AddComponent<Engine::Transform>();
    transform->localPosition = {};
    transform->localScale = {1, 1, 1};
    transform->localRotation = 0;
    WinSymbolBehavior* made = nullptr;
    switch (i_template.kind) {
    case EWinSymbolBehaviorKind::Blink: {
        auto* blink = object->AddComponent<WinSpriteBlinkBehavior>();
        blink->count = i_template.count;
        // An empty template sprite is passed on as it is; PlayWin then takes the symbol's.
        blink->ownSprite = i_template.sprite;
        blink->ownColor = i_template.color;
        made = blink;
        break;
    }
    case EWinSymbolBehaviorKind::Scale:
        made = object->AddComponent<WinSpriteScaleBehavior>();
        static_cast<WinSpriteScaleBehavior*>(made)->count = i_template.count;
        break;
    case EWinSymbolBehaviorKind::SeqAnim: {
        auto* anim = object->AddComponent<WinSpriteSeqAnimBehavior>();
        anim->frames = i_template.frames;
        anim->framesPerSecond = i_template.framesPerSecond;
        made = anim;
        break;
    }
    case EWinSymbolBehaviorKind::Jump:
        made = object->AddComponent<WinJumpBehavior>();
        break;
    }
    made->winTag = i_template.winTag;
    return made;
}

// The symbol's look is copied ahead of PlayWin because the overrides build their sprites from
// these fields. Without a parent symbol the effect still plays, on layer 0 with the default order,
// the size its field starts with and no Slot.
void WinSymbolBehavior::Start()
{
    Engine::GameObject* parent = gameObject()->parent();
    SlotSymbol* symbol = parent ? parent->GetComponent<SlotSymbol>() : nullptr;
    Symbol = symbol;
    if (symbol) {
        SymbolSprite = symbol->sprite;
        SymbolSize = symbol->size;
        SymbolSortingOrder = symbol->sortingOrder;
        SymbolSortingLayerID = symbol->sortingLayerID;
        Slot = symbol->Slot;
    } else {
        SymbolSortingOrder = SlotSymbol::defaultSortingOrder;
        SymbolSortingLayerID = 0;
    }
    PlayWin();
}

// Needs the fields Start copies. With a symbol order of 10 and a next offset of 3, the renderer
// gets order 13.
Engine::SpriteRenderer* WinSymbolBehavior::AddOwnSprite(const Engine::Sprite& i_sprite)
{
    auto* renderer = gameObject()->AddComponent<Engine::SpriteRenderer>();
    renderer->sprite = i_sprite;
    renderer->size = SymbolSize;
    renderer->sortingLayer = SymbolSortingLayerID;
    renderer->sortingOrder = SymbolSortingOrder + GetNextAddSortingOrder();
    return renderer;
}

// Blink -------------------------------------------------------------------------------------------------

void WinSpriteBlinkBehavior::PlayWin()
{
    spriteRenderer = AddOwnSprite(ownSprite.empty() ? SymbolSprite : ownSprite);
    spriteRenderer->color = ownColor;
    count = std::max(1, count);
    Engine::GameObject* self = gameObject();
    // A count of 2 queues four fades: out, in, out, in. Each hands i_next to its tween's
    // completion, so a fade waits for the one before, and the last leaves the sprite at alpha 1.
    for (int k = 0; k < count; ++k)
        for (const auto& [from, to] : {std::pair{1.0f, 0.0f}, std::pair{0.0f, 1.0f}})
            tweenSeq.Add([this, self, from = from, to = to](std::function<void()> i_next) {
                SimpleTween::Value(self, from, to, kBlinkHalfSeconds)
                    ->SetEase(EaseAnim::EaseInSine)
                    ->SetOnUpdate(
                        [this](float i_alpha) { spriteRenderer->color = ownColor.WithAlpha(i_alpha); })
                    ->AddCompleteCallBack(std::move(i_next));
            });
    tweenSeq.Add([](std::function<void()> i_next) { i_next(); });
    tweenSeq.Start();
}

void WinSpriteBlinkBehavior::Cancel()
{
    // The callbacks hold this, so none may run once the effect is gone: the sequence is broken and
    // the running tween cancelled on the object it was started on.
    tweenSeq.Break();
    SimpleTween::Cancel(gameObject(), false);
}

// Scale -------------------------------------------------------------------------------------------------

void WinSpriteScaleBehavior::PlayWin()
{
    const Engine::Transform* symbolTransform =
        Symbol.exists() ? Symbol->GetComponent<Engine::Transform>() : nullptr;
    // The whole scale is kept because the pulse works from x alone and overwrites y and z too.
    localScale = symbolTransform ? symbolTransform->localScale : Engine::Vec3{1, 1, 1};
    const float s = localScale.x;
    count = std::max(1, count);
    Engine::GameObject* self = gameObject();
    // With an x scale of 0.8, one pulse goes from 0.8 to 0.88 and back in 0.3 seconds.
    for (int k = 0; k < count; ++k)
        for (const auto& [from, to] : {std::pair{s, kPulseScale * s}, std::pair{kPulseScale * s, s}})
            tweenSeq.Add([this, self, from = from, to = to](std::function<void()> i_next) {
                SimpleTween::Value(self, from, to, kPulseHalfSeconds)
                    ->SetEase(EaseAnim::EaseInSine)
                    ->SetOnUpdate([this](float i_value) { SetSymbolScale(i_value); })
                    ->AddCompleteCallBack(std::move(i_next));
            });
    // The last tween ends with a uniform x and y and a z of 1, so the saved scale is put back
    // whole.
    tweenSeq.Add([this](std::function<void()> i_next) {
        if (Symbol.exists())
            if (auto* transform = Symbol->GetComponent<Engine::Transform>())
                transform->localScale = localScale;
        i_next();
    });
    tweenSeq.Start();
}

void WinSpriteScaleBehavior::SetSymbolScale(float i_value)
{
    // The symbol can go away while the tween runs, so the handle is checked at every update.
    if (!Symbol.exists()) return;
    if (auto* transform = Symbol->GetComponent<Engine::Transform>())
        transform->localScale = {i_value, i_value, 1};
}

void WinSpriteScaleBehavior::Cancel()
{
    tweenSeq.Break();
    SimpleTween::Cancel(gameObject(), false);
    // A pulse stopped midway would leave the symbol enlarged. This comes after the tween is
    // cancelled, so that no later update overwrites it.
    if (Symbol.exists())
        if (auto* transform = Symbol->GetComponent<Engine::Transform>()) transform->localScale = localScale;
}

// Sequence animation -----------------------------------------------------------------------------------

void WinSpriteSeqAnimBehavior::PlayWin()
{
    // The effect's sprite stands in the same cell, so the symbol would show behind it.
    if (Symbol.exists()) Symbol->HideSymbol();
    AddOwnSprite(frames.empty() ? SymbolSprite : frames.front());
    // A single frame, or the symbol's own sprite when there are none, is a still picture and needs
    // no animator.
    if (frames.size() < 2) return;
    auto* animator = gameObject()->AddComponent<Engine::SpriteAnimator>();
    animator->frames = frames;
    animator->framesPerSecond = framesPerSecond;
    // Unlike the tweened effects, this one has no end of its own: it loops until its object is
    // destroyed.
    animator->loop = true;
    animator->Play();
}

void WinSpriteSeqAnimBehavior::Cancel()
{
    // DestroyWinObject shows the symbol again; an effect destroyed with its symbol has nothing to restore.
}

// Jump --------------------------------------------------------------------------------------------------

void WinJumpBehavior::PlayWin()
{
    const Engine::Transform* symbolTransform =
        Symbol.exists() ? Symbol->GetComponent<Engine::Transform>() : nullptr;
    const Engine::Vec3 start = symbolTransform ? symbolTransform->position() : Engine::Vec3{};
    const float s = symbolTransform ? symbolTransform->localScale.x : 1.0f;
    // Not under the symbol: the copy flies over the whole screen while the symbol keeps its place.
    Engine::GameObject* clone = Engine::GameObject::Create("JumpClone");
    auto* transform = clone->AddComponent<Engine::Transform>();
    // The copy has no parent, so its local position is its place in the scene and takes the
    // symbol's scene position directly.
    transform->localPosition = start;
    transform->localScale = {s, s, 1};
    auto* renderer = clone->AddComponent<Engine::SpriteRenderer>();
    renderer->sprite = SymbolSprite;
    renderer->size = SymbolSize;
    renderer->sortingLayer = SymbolSortingLayerID;
    renderer->sortingOrder = SymbolSortingOrder + GetNextAddSortingOrder();
    // Hidden until the first update of the growth, so the copy doesn't cover the symbol before it
    // moves.
    renderer->SetEnabled(false);
    tweenClone = clone;
    // Without a controller both targets are the start, so the copy grows and stays in place.
    const Engine::Vec3 top = Slot ? Slot->topJumpTarget : start;
    const Engine::Vec3 bottom = Slot ? Slot->bottomJumpTarget : start;

    Engine::GameObject* self = gameObject();
    // Grows from s to 2 * s and keeps that size for the flight. The tweens run on the effect's
    // object, not on the copy, so Cancel can stop them there; the copy is reached through its
    // handle and skipped if gone.
    tweenSeq.Add([this, self, s](std::function<void()> i_next) {
        SimpleTween::Value(self, s, 2 * s, kJumpGrowSeconds)
            ->SetOnUpdate([this](float i_value) {
                if (Engine::GameObject* copy = tweenClone.get()) {
                    if (auto* r = copy->GetComponent<Engine::SpriteRenderer>()) r->SetEnabled(true);
                    copy->GetComponent<Engine::Transform>()->localScale = {i_value, i_value, 1};
                }
            })
            ->AddCompleteCallBack(std::move(i_next));
    });
    for (const auto& [from, to] : {std::pair{start, top}, std::pair{top, bottom}})
        tweenSeq.Add([this, self, from = from, to = to](std::function<void()> i_next) {
            SimpleTween::Value(self, from, to, kJumpMoveSeconds)
                ->SetOnUpdate([this](Engine::Vec3 i_position) {
                    if (Engine::GameObject* copy = tweenClone.get())
                        copy->GetComponent<Engine::Transform>()->localPosition = i_position;
                })
                ->AddCompleteCallBack(std::move(i_next));
        });
    tweenSeq.Start();
}

void WinJumpBehavior::Cancel()
{
    tweenSeq.Break();
    SimpleTween::Cancel(gameObject(), false);
    // The copy is not a child of the effect, so it wouldn't go with it, and no step of the
    // sequence removes it.
    if (Engine::GameObject* copy = tweenClone.get()) Engine::Destroy(copy);
    tweenClone.Reset();
}

} // namespace Vantor
