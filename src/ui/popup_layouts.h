#pragma once

namespace Engine {
class Scene;
} // namespace Engine

class PopupFactory;

// The popup canvas of the boot scene: drawn above every scene's canvases and kept across scene loads,
// holding the factory with its templates and, under it, the resident popups (inactive).
PopupFactory* BuildPopupFactory(Engine::Scene& i_scene);

// The shared easing curves (AnimationCurveHolder) with the game's choices for each id.
void BuildAnimationCurves(Engine::Scene& i_scene);

// Sorting order of the popup canvas: above the machine scenes' own popup canvas (10).
inline constexpr int kPopupFactoryCanvasOrder = 100;
