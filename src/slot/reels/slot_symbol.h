#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sprite.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class ParticleBurst;
} // namespace Engine

namespace Vantor {

class SlotController;
class WinSymbolBehavior;

// The kinds of win effect a template builds.
enum class EWinSymbolBehaviorKind
{
    Blink,
    Scale,
    SeqAnim,
    Jump,
};

// A win-effect template: what ShowWinObject instantiates on a symbol when its tag contains the asked one.
struct WinSymbolBehaviorTemplate
{
    std::string winTag;
    EWinSymbolBehaviorKind kind = EWinSymbolBehaviorKind::Scale;
    int count = 1;
    Engine::Sprite sprite; // the blink's own picture; none blinks the symbol's
    Engine::Color color = Engine::Color::White();
    std::vector<Engine::Sprite> frames; // the sequence animation's pictures
    float framesPerSecond = 12;
};

// A particle template: sets up a fresh burst; its scale is the object's.
struct ParticlesTemplate
{
    std::function<void(Engine::ParticleBurst&)> setup;
    Engine::Vec3 scale{1, 1, 1};
};

// One window cell of a reel, in world units at the cell's centre: the face the reel view draws there can be
// hidden or scaled by a win effect, and it carries that cell's win object and particles.
class SlotSymbol : public Engine::Component
{
public:
    static constexpr int defaultSortingOrder = 10;

    SlotController* Slot = nullptr;
    int reel = 0;
    int row = 0;
    int IconID = -1;
    Engine::Sprite sprite;
    Engine::Vec2 size{1.92f, 1.92f}; // world units
    int sortingOrder = defaultSortingOrder;
    int sortingLayerID = 0;

    // Replaces the current win object by an instance of the first template whose tag contains i_tag (the
    // icon's own templates first, then the controller's); none found shows nothing.
    void ShowWinObject(const std::string& i_tag);
    void DestroyWinObject();
    // Off destroys the particles; on creates them from i_template once, beside the symbol.
    void ShowParticles(bool i_activity, const ParticlesTemplate* i_template);
    void ShowSymbol() { hidden = false; }
    void HideSymbol() { hidden = true; }
    // The flat stand-in for a 3D tile's win animation: the cell glows once.
    void TriggerWinAnimation(float i_seconds = 1.2f) { winAnimationLeft = i_seconds; }

    bool symbolHidden() const { return hidden; }
    WinSymbolBehavior* winObject() const { return wsb.get(); }
    Engine::GameObject* particlesObject() const { return particles.get(); }
    float winAnimationLeftSeconds() const { return winAnimationLeft; }
    // Scale of the face the reel view draws here (a scale effect pulses it).
    float faceScale() const;

    // The template ShowWinObject would take for i_tag.
    static const WinSymbolBehaviorTemplate*
    FindTemplate(const std::vector<WinSymbolBehaviorTemplate>* i_private,
                 const std::vector<WinSymbolBehaviorTemplate>& i_shared, const std::string& i_tag);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Handle<WinSymbolBehavior> wsb;
    Engine::Handle<Engine::GameObject> particles;
    bool hidden = false;
    float winAnimationLeft = 0;
};

} // namespace Vantor
