/*
 * Builds a numbered plate for each pay line along the two sides of the reel frame and recolours
 * the plates every frame. Start creates the markers once, in line order, so a marker's position in
 * the list is its line index. Update then compares that index with the selected count and with the
 * lines whose renderer is visible now. It polls this state instead of listening for events, so no
 * selection or drawing change has to be reported here.
 */
#include "slot/win/pay_line_view.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/slot_controller.h"
#include "slot/win/line_behavior.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace Vantor {

// The palette repeats after ten lines, so index 12 gets the same colour as index 2. The absolute
// value keeps a negative index inside the table.
Engine::Color PayLineView::LineColor(int i_line)
{
    static constexpr std::array<std::array<uint8_t, 3>, 10> palette{{{255, 72, 72},
                                                                     {64, 200, 255},
                                                                     {120, 232, 96},
                                                                     {255, 200, 40},
                                                                     {232, 96, 255},
                                                                     {255, 140, 40},
                                                                     {40, 232, 200},
                                                                     {255, 110, 190},
                                                                     {180, 160, 255},
                                                                     {210, 255, 90}}};
    const auto& c = palette[static_cast<size_t>(std::abs(i_line)) % palette.size()];
    return Engine::Color::FromBytes(c[0], c[1], c[2]);
}

void PayLineView::Start()
{
    BuildMarkers();
}

// Needs the controller's machine to be set already, as its line count is read here.
void PayLineView::BuildMarkers()
{
    if (!controller) return;
    const int lines = static_cast<int>(controller->machine->lines.size());
    // The left side takes the extra marker when the count is odd: nine lines give five on the left
    // and four on the right, where line index 5 becomes position 0.
    const int leftCount = (lines + 1) / 2;
    Engine::RectTransform* own = GetComponent<Engine::RectTransform>();
    const Engine::RectF area = own ? own->rect() : Engine::RectF{};
    const float windowHeight = area.h - 2 * windowInset;
    for (int k = 0; k < lines; ++k) {
        const bool left = k < leftCount;
        const int index = left ? k : k - leftCount;
        const int count = left ? leftCount : lines - leftCount;
        auto* object = Engine::GameObject::Create("LineMarker" + std::to_string(k + 1), gameObject());
        auto* rect = object->AddComponent<Engine::RectTransform>();
        // Splits the window height into equal slots and takes each slot's centre. With a frame 480
        // high, an inset of 40 and five markers, the slots are 80 high and the first centre is at
        // 40 + 400 * 0.5 / 5 = 80. The 16 subtracted below is half the marker's height.
        const float y =
            windowInset + windowHeight * (static_cast<float>(index) + 0.5f) / static_cast<float>(count);
        rect->Place({left ? 0.0f : 1.0f, 0.0f}, {left ? 2.0f : -2.0f, y - 16}, {windowInset + 6, 32});
        Marker marker;
        marker.plate = object->AddComponent<Engine::Image>();
        marker.plate->raycastTarget = false;
        marker.plate->color = LineColor(k);
        auto* numberObject = Engine::GameObject::Create("Number", object);
        numberObject->AddComponent<Engine::RectTransform>()->Stretch();
        marker.number = numberObject->AddComponent<Engine::Label>();
        marker.number->text = std::to_string(k + 1);
        marker.number->font = Engine::Assets::kDefaultBoldFont;
        marker.number->fontSize = 26;
        marker.number->color = Engine::Color::FromBytes(20, 10, 40);
        marker.number->overflow = Engine::Label::Overflow::Shrink;
        markers.push_back(marker);
    }
}

void PayLineView::Update()
{
    if (!controller) return;
    const int selected = controller->controls.SelectedLinesCount();
    const std::vector<int> drawn = DrawnLines();
    for (size_t k = 0; k < markers.size(); ++k) {
        const int line = static_cast<int>(k);
        const bool lit = std::find(drawn.begin(), drawn.end(), line) != drawn.end();
        // Shading starts from the palette colour each frame; starting from the plate's current
        // colour would darken it further every time.
        const Engine::Color base = LineColor(line);
        // Unselected lines pay nothing: their markers are dimmed.
        const float shade = line < selected ? (lit || drawn.empty() ? 1.0f : 0.55f) : 0.22f;
        markers[k].plate->color = Engine::Color(base.r * shade, base.g * shade, base.b * shade, 1);
        markers[k].number->color =
            line < selected ? Engine::Color::FromBytes(20, 10, 40) : Engine::Color::FromBytes(150, 140, 170);
    }
}

// Lines without a renderer never count as drawn. With no lines controller the result is empty,
// which Update treats as nothing being drawn.
std::vector<int> PayLineView::DrawnLines() const
{
    std::vector<int> drawn;
    if (!lines) return drawn;
    for (const LineBehavior* line : lines->Lines)
        if (line->sLR && line->sLR->lineVisible()) drawn.push_back(line->line);
    return drawn;
}

} // namespace Vantor
