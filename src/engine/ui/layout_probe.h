#pragma once

#include "engine/math.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Canvas;
class GameObject;
class Label;
class RenderDevice;

// What the UI trees show as the next frame would draw them: every visible text with how it fits its
// rectangle, and every element that takes presses, in drawing order. Knows nothing of any game; layout
// checks read it.
struct UiLayoutProbe
{
    struct Text
    {
        GameObject* object = nullptr;
        const Label* label = nullptr;
        std::string path; // object names from the root, '/' between
        std::string text;
        RectF bounds;     // canvas units
        float authoredSize = 0;
        float drawnSize = 0;  // below authoredSize when shrunk
        float pixelScale = 1; // output pixels per unit of the label's font size
        bool fitsAuthored = false;
        bool fitsDrawn = false;
        bool mayShrink = false;
        Vec2 extent; // of the text at the authored size, in the label's own units
        Vec2 box;    // the label's rectangle, the same units
        int order = 0;
    };
    struct Tap
    {
        GameObject* object = nullptr;
        std::string path;
        RectF bounds; // canvas units
        bool interactable = true;
        int order = 0;
    };

    std::vector<Text> texts;
    std::vector<Tap> taps;
    // The drawing order of the last element that takes the presses on the whole canvas (a popup's
    // backdrop, an ad's screen): what is drawn before it cannot be pressed. -1 when there is none.
    int coveredUpTo = -1;

    // The canvases as drawn (bottom first); texts are measured with the device's fonts.
    static UiLayoutProbe Take(RenderDevice& i_device);

    static std::string PathOf(const GameObject* i_object);
    static bool Overlap(const RectF& i_a, const RectF& i_b, float i_margin = 0.5f);
    static bool Within(const RectF& i_inner, const RectF& i_outer, float i_margin = 0.5f);
    static bool IsAncestor(const GameObject* i_ancestor, const GameObject* i_object);
};

} // namespace Engine
