#include "engine/ui/safe_area.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {

float& BandHeight()
{
    static float height = 0;
    return height;
}

std::vector<SafeAreaFitter*>& Fitters()
{
    static std::vector<SafeAreaFitter*> fitters;
    return fitters;
}

} // namespace

void SafeArea::SetBottomBand(float i_height)
{
    const RectF canvas = RectTransform::CanvasFrame().rect;
    // A band taller than the canvas (or negative) would turn the screens over or shrink them to nothing.
    BandHeight() = std::clamp(i_height, 0.0f, canvas.h / 2);
    for (SafeAreaFitter* fitter : Fitters()) fitter->Fit();
}

float SafeArea::bottomBand()
{
    return BandHeight();
}

RectF SafeArea::Rect()
{
    const RectF canvas = RectTransform::CanvasFrame().rect;
    return {canvas.x, canvas.y, canvas.w, canvas.h - BandHeight()};
}

RectF SafeArea::Band()
{
    const RectF canvas = RectTransform::CanvasFrame().rect;
    return {canvas.x, canvas.y + canvas.h - BandHeight(), canvas.w, BandHeight()};
}

void SafeAreaFitter::Fit()
{
    auto* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    const RectF canvas = RectTransform::CanvasFrame().rect;
    const RectF safe = SafeArea::Rect();
    const float scale = canvas.w > 0 && canvas.h > 0 ? std::min(safe.w / canvas.w, safe.h / canvas.h) : 1.0f;
    rect->Stretch();
    rect->pivot = {0.5f, 0.0f};
    rect->anchoredPosition = {0, safe.y - canvas.y};
    rect->localScale = {scale, scale, 1};
}

void SafeAreaFitter::OnEnable()
{
    if (std::find(Fitters().begin(), Fitters().end(), this) == Fitters().end()) Fitters().push_back(this);
    Fit();
}

SafeAreaFitter::~SafeAreaFitter()
{
    std::erase(Fitters(), this);
}

void SafeAreaFitter::OnDisable()
{
    std::erase(Fitters(), this);
}

} // namespace Engine
