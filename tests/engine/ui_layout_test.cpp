// Anchors, pivots and scale place elements on the canvas, and the canvas lands letterboxed in any window.
#include "engine/headless/headless_display.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine_test_fixture.h"

#include <cstdlib>

using namespace Engine;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// Allows 0.05 per channel, about 12 steps of 255, for rounding in the render and readback. Alpha
// is not compared.
bool Near(Color a, Color b)
{
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

class UiLayout : public EngineTest
{
protected:
    // The dummy video driver is set before the display is created, and the final 0 keeps a driver
    // that the environment already chose. Tests that only compute rects do without this call.
    void Open(Vec2 i_pixels)
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        display = std::make_unique<HeadlessDisplay>(i_pixels);
        ASSERT_TRUE(display->ready());
        screen = std::make_unique<Screen>(runtime(), *display->renderDevice());
        screen->clearColor = Color::Black();
    }
    // Returns the new element's transform with its defaults; the caller places it and reaches the
    // object again through gameObject() to add an Image or a mask.
    RectTransform* Element(const char* i_name, GameObject* i_parent)
    {
        return GameObject::Create(i_name, i_parent)->AddComponent<RectTransform>();
    }
    // The root's rect is stretched, so elements below it are anchored against the whole canvas,
    // 1080 x 1920 in these tests.
    GameObject* NewCanvas()
    {
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>()->Stretch();
        root->AddComponent<Canvas>();
        return root;
    }
    // A missing frame is recorded as a failure but does not end the test, which then goes on with
    // an empty FramePixels.
    FramePixels Draw()
    {
        loop->RunFrames(1);
        auto frame = display->renderDevice()->ReadFrame();
        EXPECT_TRUE(frame.has_value());
        return frame.value_or(FramePixels{});
    }

    // The screen must die before the display it draws to, and reverse destruction order gives that
    // as long as display is declared first.
    std::unique_ptr<HeadlessDisplay> display;
    std::unique_ptr<Screen> screen;
};

} // namespace

// The scale is the smaller of the two output-to-canvas ratios and the leftover is split evenly.
// For 1080 x 1080 the ratios are 1 and 0.5625; the canvas becomes 607.5 wide, which leaves 472.5,
// or 236.25 on each side. For 1080 x 2400 the scale is 1 and the 480 spare rows give 240 above and
// below.
TEST(CanvasViewport, FitsTheCanvasAndLetterboxesTheRest)
{
    struct Case
    {
        Vec2 output;
        float scale;
        Vec2 offset;
    } cases[] = {
        {{540, 960}, 0.5f, {0, 0}},            // the default portrait window
        {{1080, 1080}, 0.5625f, {236.25f, 0}}, // square: bars left and right
        {{1080, 2400}, 1.0f, {0, 240}},        // a tall phone: bars above and below
    };
    for (const Case& c : cases) {
        CanvasViewport view;
        view.Fit({1080, 1920}, c.output);
        EXPECT_FLOAT_EQ(view.scale, c.scale) << c.output.x << "x" << c.output.y;
        EXPECT_FLOAT_EQ(view.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(view.offset.y, c.offset.y);
        // Going to the output and back must return the starting point, so the two conversions have
        // to apply scale and offset in opposite order. The tolerance covers float rounding.
        const Vec2 back = view.OutputToCanvas(view.CanvasToOutput({300, 1700}));
        EXPECT_NEAR(back.x, 300, 1e-3);
        EXPECT_NEAR(back.y, 1700, 1e-3);
    }
    CanvasViewport empty;
    // A zero output gives scale 0, which has no inverse, so OutputToCanvas must return a plain
    // Vec2 instead of dividing by it.
    empty.Fit({1080, 1920}, {0, 0}); // a minimised window
    EXPECT_EQ(empty.scale, 0);
    EXPECT_EQ(empty.OutputToCanvas({10, 10}), Vec2{});
}

// No display is opened: CanvasRect gives its answer from the transforms alone, before a frame has
// run.
TEST_F(UiLayout, AnchorsPivotsAndScalePlaceElementsInCanvasUnits)
{
    GameObject* canvas = NewCanvas();
    RectTransform* corner = Element("TopRight", canvas);
    // Place uses its first point as both anchor and pivot here: the right edge is at 1080 - 20 =
    // 1060, so a width of 200 starts at 860.
    corner->Place({1, 0}, {-20, 30}, {200, 100});
    RectTransform* band = Element("BottomBand", canvas);
    // Anchors that span the width make sizeDelta.x an addition to it: 1080 - 40 = 1040, centred,
    // starts at 20. Vertically the anchors coincide, so 300 is the plain height; with the pivot on
    // the bottom edge that edge lies at 1920 - 10 = 1910 and the top at 1610.
    band->SetAnchors({0, 1}, {1, 1});
    band->pivot = {0.5f, 1};
    band->sizeDelta = {-40, 300};
    band->anchoredPosition = {0, -10};
    RectTransform* inset = Element("Inset", band->gameObject());
    // The insets run left, top, right, bottom: inside the 1040 x 300 band they leave 1040 - 10 -
    // 30 = 1000 by 300 - 20 - 40 = 240.
    inset->Stretch(10, 20, 30, 40);
    RectTransform* pulsed = Element("Pulsed", canvas);
    pulsed->Place({0.5f, 0.5f}, {0, 0}, {100, 50});
    // Scaling works about the pivot, here the canvas centre (540, 960), so 100 x 50 grows to 200 x
    // 100 from (440, 910). The child starts at that scaled corner, and its 10 x 10 becomes 20 x
    // 20.
    pulsed->localScale = {2, 2, 1};
    RectTransform* child = Element("ChildOfPulsed", pulsed->gameObject());
    child->Place({0, 0}, {0, 0}, {10, 10});

    EXPECT_EQ(corner->CanvasRect(), (RectF{860, 30, 200, 100}));
    EXPECT_EQ(band->CanvasRect(), (RectF{20, 1610, 1040, 300}));
    EXPECT_EQ(inset->CanvasRect(), (RectF{30, 1630, 1000, 240}));
    EXPECT_EQ(pulsed->CanvasRect(), (RectF{440, 910, 200, 100}));
    EXPECT_EQ(child->CanvasRect(), (RectF{440, 910, 20, 20})) << "a child scales with its parent";

    RectTransform* turned = Element("Turned", canvas);
    // Turned by 90 degrees about (540, 960), the 200 x 20 bar covers x 530 to 550 and y 860 to
    // 1060. (540, 1040) is therefore a hit, while (620, 960) would only be inside the unturned
    // bar.
    turned->Place({0.5f, 0.5f}, {0, 0}, {200, 20});
    turned->localRotation = 90;
    const RectF bounds = turned->CanvasRect();
    EXPECT_NEAR(bounds.w, 20, 1e-3);
    EXPECT_NEAR(bounds.h, 200, 1e-3);
    EXPECT_TRUE(turned->ContainsCanvasPoint({540, 1040}));
    EXPECT_FALSE(turned->ContainsCanvasPoint({620, 960})) << "a turned element is hit where it is drawn";
}

TEST_F(UiLayout, TheSameLayoutLandsInTheRightPixelsOfTwoWindowSizes)
{
    // At 540 x 960 the scale is 0.5 and the red square covers x 480 to 540, y 0 to 60. At 1080 x
    // 1080 the canvas spans x 236.25 to 843.75 and a 120 square is 67.5 wide, so red starts at x
    // 776.25, green ends at x 303.75 and x 100 is on the left bar.
    struct Case
    {
        Vec2 window;
        Vec2 topRightInside;   // output pixel inside the red corner element
        Vec2 bottomLeftInside; // inside the green one
        Vec2 outsideCanvas;    // on a letterbox bar, or the empty middle
    } cases[] = {
        {{540, 960}, {520, 20}, {20, 940}, {270, 480}},
        {{1080, 1080}, {820, 10}, {260, 1070}, {100, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.window.x)) + "x" +
                     std::to_string(static_cast<int>(c.window.y)));
        Open(c.window);
        GameObject* canvas = NewCanvas();
        RectTransform* red = Element("Red", canvas);
        red->Place({1, 0}, {0, 0}, {120, 120});
        red->gameObject()->AddComponent<Image>()->color = kRed;
        RectTransform* green = Element("Green", canvas);
        green->Place({0, 1}, {0, 0}, {120, 120});
        green->gameObject()->AddComponent<Image>()->color = kGreen;

        const FramePixels frame = Draw();
        ASSERT_EQ(frame.width, static_cast<int>(c.window.x));
        EXPECT_TRUE(
            Near(frame.At(static_cast<int>(c.topRightInside.x), static_cast<int>(c.topRightInside.y)), kRed));
        EXPECT_TRUE(
            Near(frame.At(static_cast<int>(c.bottomLeftInside.x), static_cast<int>(c.bottomLeftInside.y)),
                 kGreen));
        EXPECT_TRUE(Near(frame.At(static_cast<int>(c.outsideCanvas.x), static_cast<int>(c.outsideCanvas.y)),
                         Color::Black()));

        // A press at that pixel of the window is a press on that element of the canvas.
        const Vec2 atCanvas = display->renderDevice()->viewport().OutputToCanvas(c.topRightInside);
        // In the first window, pixel (520, 20) divided by 0.5 is canvas point (1040, 40), inside
        // the red square's x 960 to 1080.
        EXPECT_TRUE(red->ContainsCanvasPoint(atCanvas));
        // Each round must start with no canvas left over and no open display. The screen is reset
        // before the display because it holds on to that display's render device, and Open assigns
        // the display first.
        Destroy(canvas);
        screen.reset();
        display.reset();
    }
}

// At scale 0.5 the red square covers output x 170 to 370 and the green one x 220 to 320, so (270,
// 480) lies in both and (190, 480) in red alone.
TEST_F(UiLayout, ChildOrderIsDrawOrderAndMasksClipChildren)
{
    Open({540, 960});
    GameObject* canvas = NewCanvas();
    RectTransform* below = Element("Below", canvas);
    below->Place({0.5f, 0.5f}, {0, 0}, {400, 400});
    below->gameObject()->AddComponent<Image>()->color = kRed;
    RectTransform* above = Element("Above", canvas);
    above->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
    above->gameObject()->AddComponent<Image>()->color = kGreen;

    RectTransform* window = Element("Window", canvas);
    window->Place({0, 0}, {0, 0}, {200, 200});
    window->pivot = {0, 0};
    // The mask's rect is 100 x 100 output pixels while its child is 500 tall, so (50, 150) would
    // be green without the clipping.
    window->gameObject()->AddComponent<RectMask>();
    RectTransform* tall = Element("Tall", window->gameObject());
    tall->Place({0, 0}, {0, 0}, {200, 1000});
    tall->pivot = {0, 0};
    tall->gameObject()->AddComponent<Image>()->color = kGreen;

    FramePixels frame = Draw();
    EXPECT_TRUE(Near(frame.At(270, 480), kGreen)) << "the later child is on top";
    EXPECT_TRUE(Near(frame.At(270 - 80, 480), kRed));
    EXPECT_TRUE(Near(frame.At(50, 50), kGreen));
    EXPECT_TRUE(Near(frame.At(50, 150), Color::Black())) << "the mask cuts the child at the window's edge";

    // Hiding the upper square must uncover the red one in the very next frame, at the pixel that
    // was green before.
    above->gameObject()->SetActive(false);
    frame = Draw();
    EXPECT_TRUE(Near(frame.At(270, 480), kRed)) << "an inactive element is not drawn";
}
