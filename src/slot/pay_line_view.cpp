/*
 * Draws a machine's pay lines over its reel window and keeps the numbered markers at its sides.
 * Start builds one marker per line and listens for changes of the selection; Update watches the
 * controller's running state, takes the winning lines when a spin ends and counts down the two
 * display timers. DrawnLines turns that state into the list of lines to show. Update uses the list
 * for marker brightness and DrawGraphic for the polylines, so the two agree. The controller must
 * be set before Start, because markers and listener are made only there.
 */
#include "slot/pay_line_view.h"

#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "slot/slot_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vantor {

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
    if (controller)
        selectionListener = controller->controls.ChangeSelectedLinesEvent.AddListener([this](int, bool) {
            // A new selection replaces the win display. With winLeft at zero the winning lines do
            // not come back once the selection's time is up.
            selectionLeft = selectionShowSeconds;
            winLeft = 0;
        });
}

void PayLineView::OnDestroy()
{
    // The callback captures this, so it must be taken off the event before the component goes. A
    // selectionListener of 0 means that Start registered nothing.
    if (controller && selectionListener) controller->controls.ChangeSelectedLinesEvent.RemoveListener(selectionListener);
}

void PayLineView::BuildMarkers()
{
    if (!controller) return;
    const int lines = static_cast<int>(controller->machine->lines.size());
    // The left side takes the odd line: 9 lines give 5 markers on the left and 4 on the right.
    // DrawLine repeats this split, and both must change together or lines would run to the wrong
    // marker.
    const int leftCount = (lines + 1) / 2;
    Engine::RectTransform* own = rectTransform();
    const Engine::RectF area = own ? own->rect() : Engine::RectF{};
    const float windowHeight = area.h - 2 * windowInset;
    for (int k = 0; k < lines; ++k) {
        const bool left = k < leftCount;
        const int index = left ? k : k - leftCount;
        const int count = left ? leftCount : lines - leftCount;
        auto* object = Engine::GameObject::Create("LineMarker" + std::to_string(k + 1), gameObject());
        auto* rect = object->AddComponent<Engine::RectTransform>();
        // Each side is cut into equal slices with a marker in the middle of each. With an inset of
        // 40, a window height of 400 and 5 markers, index 0 lies at 80 and index 1 at 160.
        const float y = windowInset + windowHeight * (static_cast<float>(index) + 0.5f) / static_cast<float>(count);
        // Taking 16, half the marker's height, off y puts its middle on y, the height at which
        // DrawLine ends the line.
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
    const float dt = Engine::Time::deltaTime();
    const bool running = controller->slotsRunned();
    // While the reels turn, both timers and the old wins are cleared on each update, so a
    // selection change during a spin leaves nothing to show afterwards.
    if (running) {
        winLines.clear();
        winLeft = 0;
        selectionLeft = 0;
    } else if (wasRunning) {
        // Reached only in the first update after the reels stop, so each result is taken once.
        // Only the first winLinesCount entries of winningLines are read.
        const SpinResult& result = controller->lastResult();
        winLines.clear();
        for (int k = 0; k < result.winLinesCount; ++k)
            winLines.push_back(result.winningLines[static_cast<size_t>(k)].line);
        winLeft = winLines.empty() ? 0 : winShowSeconds;
    } else {
        // Stopping at zero matters because DrawnLines and DrawGraphic test the timers with "> 0".
        winLeft = std::max(0.0f, winLeft - dt);
        selectionLeft = std::max(0.0f, selectionLeft - dt);
    }
    // Stored after the branches, which need the value of the previous update to notice the stop.
    wasRunning = running;

    const int selected = controller->controls.SelectedLinesCount();
    // Asked after the timers have moved on, so the markers match what is drawn with the same
    // state.
    const std::vector<int> drawn = DrawnLines();
    for (size_t k = 0; k < markers.size(); ++k) {
        const int line = static_cast<int>(k);
        const bool lit = std::find(drawn.begin(), drawn.end(), line) != drawn.end();
        const Engine::Color base = LineColor(line);
        // Unselected lines pay nothing: their markers are dimmed.
        const float shade = line < selected ? (lit || drawn.empty() ? 1.0f : 0.55f) : 0.22f;
        markers[k].plate->color = Engine::Color(base.r * shade, base.g * shade, base.b * shade, 1);
        markers[k].number->color = line < selected ? Engine::Color::FromBytes(20, 10, 40)
                                                   : Engine::Color::FromBytes(150, 140, 170);
    }
}

std::vector<int> PayLineView::DrawnLines() const
{
    std::vector<int> lines;
    if (!controller || controller->slotsRunned()) return lines;
    // Turning the setting off hides the selected lines as well as the winning ones. If there is no
    // settings instance, lines are shown.
    if (const GameSettings* settings = GameSettings::instance(); settings && !settings->showWinningLines)
        return lines;
    // The selection goes before the wins when both timers are running; DrawGraphic picks its fade
    // in the same order.
    if (selectionLeft > 0) {
        for (int k = 0; k < controller->controls.SelectedLinesCount(); ++k)
            lines.push_back(k);
    } else if (winLeft > 0) {
        lines = winLines;
    }
    return lines;
}

void PayLineView::DrawGraphic(Engine::UiDrawContext& i_context, const Engine::RectTransform::Frame& i_frame)
{
    const std::vector<int> lines = DrawnLines();
    // Lines stay at full strength until 0.3 seconds are left, then fade out evenly: 0.15 seconds
    // left gives half.
    const float fade = selectionLeft > 0 ? std::min(1.0f, selectionLeft / 0.3f) : std::min(1.0f, winLeft / 0.3f);
    for (int line : lines)
        DrawLine(i_context, i_frame, line, fade * i_context.alpha);
}

void PayLineView::DrawLine(Engine::UiDrawContext& i_context, const Engine::RectTransform::Frame& i_frame,
                           int i_line, float i_alpha) const
{
    const MachineDefinition& machine = *controller->machine;
    if (i_line < 0 || static_cast<size_t>(i_line) >= machine.lines.size()) return;
    const LinePath& path = machine.lines[static_cast<size_t>(i_line)];
    const Engine::RectF& r = i_frame.rect;
    // The cells share the frame without its rim. A frame 1000 wide with an inset of 40 and 5 reels
    // has cells of 184, and the first centre lies at 40 + 92 = 132.
    const float cellW = (r.w - 2 * windowInset) / static_cast<float>(machine.nrReels);
    const float cellH = (r.h - 2 * windowInset) / static_cast<float>(machine.rowsPerReel);
    std::vector<Engine::Vec2> points;
    for (int reel = 0; reel < machine.nrReels && reel < static_cast<int>(path.size()); ++reel) {
        const int row = path[static_cast<size_t>(reel)];
        // A negative row gives this reel no point, and the line runs straight between its
        // neighbours.
        if (row < 0) continue;
        points.push_back(i_frame.toCanvas.Apply(
            {r.x + windowInset + cellW * (static_cast<float>(reel) + 0.5f),
             r.y + windowInset + cellH * (static_cast<float>(row) + 0.5f)}));
    }
    // Besides dropping lines too short to draw, this ensures that front() and back() below have a
    // point to return.
    if (points.size() < 2) return;
    // A line runs out to its numbered marker on one side and to the window's edge on the other, so that
    // each drawn line can be told by its number.
    const int lines = static_cast<int>(machine.lines.size());
    const int leftCount = (lines + 1) / 2;
    const bool markerLeft = i_line < leftCount;
    const int index = markerLeft ? i_line : i_line - leftCount;
    const int count = markerLeft ? leftCount : lines - leftCount;
    const float markerY = r.y + windowInset + (r.h - 2 * windowInset) * (static_cast<float>(index) + 0.5f) /
                                                  static_cast<float>(std::max(1, count));
    // The end at the marker lies in the middle of the rim at the marker's height. The other end
    // keeps the height of the nearest cell point, so the line leaves the window level. Both ends
    // are worked out before either is added, while front() and back() are still cell points.
    const Engine::Vec2 leftEnd = markerLeft ? i_frame.toCanvas.Apply({r.x + windowInset / 2, markerY})
                                            : Engine::Vec2{i_frame.toCanvas.Apply({r.x + windowInset, 0}).x,
                                                           points.front().y};
    const Engine::Vec2 rightEnd = markerLeft ? Engine::Vec2{i_frame.toCanvas.Apply({r.x + r.w - windowInset, 0}).x,
                                                            points.back().y}
                                             : i_frame.toCanvas.Apply({r.x + r.w - windowInset / 2, markerY});
    points.insert(points.begin(), leftEnd);
    points.push_back(rightEnd);

    std::vector<Engine::Vertex> vertices;
    // Turns each segment into a rectangle of two triangles. (ux, uy) is half a width along the
    // segment and n the same length across it. From (0, 0) to (100, 0) at width 10 the corners are
    // (-5, 5), (105, 5), (105, -5) and (-5, -5).
    const auto stroke = [&](float i_width, Engine::Color i_color) {
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const Engine::Vec2 a = points[k], b = points[k + 1];
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            // Two equal points have no direction, and the division below would be by zero.
            if (length <= 0) continue;
            // Segments overlap by half a width at each end so that the joints show no gaps.
            const float ux = dx / length * i_width / 2, uy = dy / length * i_width / 2;
            const Engine::Vec2 n{-uy, ux};
            const Engine::Vec2 p0{a.x - ux + n.x, a.y - uy + n.y}, p1{b.x + ux + n.x, b.y + uy + n.y};
            const Engine::Vec2 p2{b.x + ux - n.x, b.y + uy - n.y}, p3{a.x - ux - n.x, a.y - uy - n.y};
            for (const Engine::Vec2& p : {p0, p1, p2, p0, p2, p3})
                vertices.push_back({p, i_color, {}});
        }
    };
    const Engine::Color color = LineColor(i_line);
    // The dark stroke comes first in the vertex list so that the coloured one lies on top. Being 6
    // wider, it leaves an outline of 3 on each side.
    stroke(lineWidth + 6, Engine::Color(0.08f, 0.03f, 0.16f, 0.85f * i_alpha));
    stroke(lineWidth, color.WithAlpha(i_alpha));
    i_context.device.DrawTriangles(nullptr, vertices);
}

} // namespace Vantor
