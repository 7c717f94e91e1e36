#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace Engine {

class RectTransform;

// The part of the canvas nothing outside the scenes is drawn over. Something drawn above every scene at
// the bottom of the screen (an ad banner) keeps a band there; the scenes' roots (SafeAreaFitter) then lay
// their screens out above it. Canvas units; the engine does not know what the band holds.
class SafeArea
{
public:
    // 0 frees the band. Every fitted root follows at once.
    static void SetBottomBand(float i_height);
    static float bottomBand();
    // The canvas rect above the band (the whole canvas without one).
    static RectF Rect();
    // The band's rect at the bottom of the canvas; empty (zero height) without one.
    static RectF Band();
};

// On a root element laid out for the whole canvas: scales it uniformly into the safe area, centred across
// and from the top, so that everything under it (drawn, pressed, measured) stays clear of the band. A
// child that must still cover the whole canvas (a dim backdrop) sets RectTransform::coversCanvas.
class SafeAreaFitter : public Component
{
public:
    ~SafeAreaFitter() override;
    void Fit();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
