#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <vector>

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Vantor {

class LinesController;
class SlotController;

// The numbered marker of every pay line at the reel window's sides, in the line's colour: dimmed while the
// line is not selected, lit while the lines controller draws it. Its rectangle is the reel frame.
class PayLineView : public Engine::Component
{
public:
    // Scene-set.
    SlotController* controller = nullptr;
    LinesController* lines = nullptr;
    float windowInset = 40; // the frame's rim around the window

    // The colour of line k (0-based); markers and drawn lines share it.
    static Engine::Color LineColor(int i_line);
    // The lines drawn at this moment (0-based).
    std::vector<int> DrawnLines() const;

protected:
    void Start() override;
    void Update() override;

private:
    void BuildMarkers();

    struct Marker
    {
        Engine::Image* plate = nullptr;
        Engine::Label* number = nullptr;
    };
    std::vector<Marker> markers;
};

} // namespace Vantor
