#pragma once

#include "engine/ui/graphic.h"

#include <vector>

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Vantor {

class SlotController;

// The pay lines over a machine's reel window: the winning lines of the last spin as coloured polylines
// through the cells' centres, the selected lines for a moment after the selection changes, and a numbered
// marker for every line at the window's sides. Its rectangle is the reel frame; the window is inset.
class PayLineView : public Engine::Graphic
{
public:
    // Scene-set.
    SlotController* controller = nullptr;
    float windowInset = 40;      // the frame's rim around the window
    float lineWidth = 9;         // canvas units
    float winShowSeconds = 3.0f; // how long the last spin's winning lines stay
    float selectionShowSeconds = 1.5f;

    PayLineView() { raycastTarget = false; }

    // The colour of line k (0-based); markers and polylines share it.
    static Engine::Color LineColor(int i_line);
    // The lines drawn at this moment (0-based), empty while the reels turn.
    std::vector<int> DrawnLines() const;
    bool showingSelection() const { return selectionLeft > 0; }

    void DrawGraphic(Engine::UiDrawContext& i_context, const Engine::RectTransform::Frame& i_frame) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildMarkers();
    void DrawLine(Engine::UiDrawContext& i_context, const Engine::RectTransform::Frame& i_frame, int i_line,
                  float i_alpha) const;

    struct Marker
    {
        Engine::Image* plate = nullptr;
        Engine::Label* number = nullptr;
    };
    std::vector<Marker> markers;
    std::vector<int> winLines; // of the last finished spin
    bool wasRunning = false;
    float winLeft = 0;
    float selectionLeft = 0;
    int selectionListener = 0;
};

} // namespace Vantor
