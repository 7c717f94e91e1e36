#pragma once

#include "core/singletons.h"
#include "engine/tween/ease.h"

#include <map>
#include <vector>

// Ids of the shared easing curves that animations ask the holder for.
enum class CurveTemplates : int
{
    BasicConvex = 100,
    BasicConcave = 110,
    BasicJello = 120,
    BasicBAM = 130,
    BasicSmallerBAM = 140,
    BasicPulse = 150,
    PopupAnimation = 200,
    SlightBounce = 210,
    PopupRelease = 300,
};

struct AnimationCurveTemplate
{
    CurveTemplates Type = CurveTemplates::BasicConvex;
    Engine::Ease Curve = Engine::Ease::Linear;
};

// The process-wide easing curves, set by the boot scene's layout.
class AnimationCurveHolder : public PersistentSingleton<AnimationCurveHolder>
{
public:
    std::vector<AnimationCurveTemplate> templates;

    // The curve of an id; linear when there is no holder or the id has no curve.
    static Engine::Ease GetCurve(CurveTemplates i_id);

protected:
    void OnAwake() override;

private:
    std::map<CurveTemplates, Engine::Ease> curves;
};
