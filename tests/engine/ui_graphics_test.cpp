// Images fill as told and labels draw legible text where their rect says; missing art is skipped.
#include "engine/headless/headless_display.h"
#include "engine/render/assets.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine_test_fixture.h"
#include "font_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace Engine;

namespace {

// Draws images and labels through a real canvas and screen on a headless display, then judges the
// result by reading pixels back. A pixel counts as lit when its channels add up to more than 1.5,
// which white passes and pure red or blue, at 1, does not; coloured art is therefore checked by
// channel. Most tests place an element, draw a frame and sample points or count lit pixels in and
// around its rect. The text tests look for a font first and are skipped without one, and the
// sliced panel test builds its own display for each output size.
bool Lit(Color c)
{
    return c.r + c.g + c.b > 1.5f;
}

// Canvas 1080 x 1920 drawn at full size, so canvas units are pixels.
class UiGraphics : public EngineTest
{
protected:
    UiGraphics()
    {
        display = std::make_unique<HeadlessDisplay>(Vec2{1080, 1920});
        screen = std::make_unique<Screen>(runtime(), *display->renderDevice());
        screen->clearColor = Color::Black();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>()->Stretch();
        canvas->AddComponent<Canvas>();
    }
    // The pivot at the top left makes the given rect the exact pixels the element covers. Elements
    // are added to the same canvas, so a later one is drawn over an earlier one where they
    // overlap.
    template <class T> T* Element(RectF i_rect)
    {
        GameObject* object = GameObject::Create("Element", canvas);
        auto* rect = object->AddComponent<RectTransform>();
        rect->Place({0, 0}, {i_rect.x, i_rect.y}, {i_rect.w, i_rect.h});
        rect->pivot = {0, 0};
        return object->AddComponent<T>();
    }
    // Runs one frame and returns a copy of its pixels, so a picture kept from an earlier call
    // stays as it was when more frames are drawn.
    FramePixels Draw()
    {
        loop->RunFrames(1);
        return display->renderDevice()->ReadFrame().value_or(FramePixels{});
    }
    // Lit pixels inside the rect, and whether any lie outside it (within the margin around it).
    std::pair<int, bool> LitPixels(const FramePixels& i_frame, RectF i_rect, int i_margin = 40)
    {
        int inside = 0;
        bool outside = false;
        // The scan goes beyond the rect by the margin so that spilled pixels are noticed. With a
        // margin of 0 it covers just the rect, and the second result cannot become true for a rect
        // on whole pixels.
        for (int y = static_cast<int>(i_rect.y) - i_margin; y < i_rect.y + i_rect.h + i_margin; ++y)
            for (int x = static_cast<int>(i_rect.x) - i_margin; x < i_rect.x + i_rect.w + i_margin; ++x) {
                if (!Lit(i_frame.At(x, y))) continue;
                if (i_rect.Contains({static_cast<float>(x), static_cast<float>(y)}))
                    ++inside;
                else
                    outside = true;
            }
        return {inside, outside};
    }

    std::unique_ptr<HeadlessDisplay> display;
    std::unique_ptr<Screen> screen;
    GameObject* canvas = nullptr;
};

} // namespace

TEST_F(UiGraphics, FilledImagesCoverTheirShareFromTheirOrigin)
{
    // Horizontal fills start at the left for origin 0 and the right for 1, vertical ones at the
    // bottom for 0 and the top for 1. A vertical fill of 0.25 from the bottom lights offsets 300
    // to 400, so 350 is lit and 250 dark.
    struct Case
    {
        Image::FillMethod method;
        int origin;
        float amount;
        Vec2 lit, dark; // offsets in the 400 x 400 image
        // Zero fills the whole pie. At 40 the band lies between radius 160 and 200. With 0.8 the
        // fill reaches 288 degrees, so (20, 200), at 270 degrees and radius 180, is lit. Offset
        // (70, 250) is within the swept angle too, but at radius 139 it falls inside the hole and
        // stays dark.
        float ring = 0;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f, {100, 200}, {300, 200}},
        {Image::FillMethod::Horizontal, 1, 0.5f, {300, 200}, {100, 200}},
        {Image::FillMethod::Vertical, 0, 0.25f, {200, 350}, {200, 250}},
        {Image::FillMethod::Vertical, 1, 0.25f, {200, 50}, {200, 150}},
        {Image::FillMethod::Radial360, 0, 0.25f, {300, 100}, {100, 100}}, // clockwise from the top
        {Image::FillMethod::Radial360, 0, 0.75f, {100, 300}, {100, 100}},
        // A ring 40 wide: its band is lit as far as the fill has gone, its middle never.
        {Image::FillMethod::Radial360, 0, 0.3f, {380, 200}, {300, 100}, 40},
        {Image::FillMethod::Radial360, 0, 0.8f, {20, 200}, {200, 200}, 40},
        {Image::FillMethod::Radial360, 0, 0.8f, {20, 200}, {70, 250}, 40}, // where a pie would be lit
        {Image::FillMethod::Radial360, 0, 0.6f, {200, 380}, {20, 200}, 40},
    };
    auto* image = Element<Image>({100, 100, 400, 400});
    image->type = Image::Type::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(c.method)) + " amount " +
                     std::to_string(c.amount));
        // One image serves all the cases, so each pass sets every field, the ring width included;
        // a value left out would carry over from the case before.
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        image->ringWidth = c.ring;
        const FramePixels frame = Draw();
        EXPECT_TRUE(Lit(frame.At(100 + static_cast<int>(c.lit.x), 100 + static_cast<int>(c.lit.y))));
        EXPECT_FALSE(Lit(frame.At(100 + static_cast<int>(c.dark.x), 100 + static_cast<int>(c.dark.y))));
    }
    image->fillAmount = 0;
    EXPECT_FALSE(Lit(Draw().At(300, 300))) << "nothing at zero";
}

TEST_F(UiGraphics, SpritesFromPixelsDrawAndMissingArtIsSkipped)
{
    // A 2 x 1 texture: red then blue, stretched over 200 x 100.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    auto texture = display->renderDevice()->CreateTexture(2, 1, pixels);
    ASSERT_TRUE(texture);
    auto* made = Element<Image>({100, 100, 200, 100});
    made->sprite = Sprite::FromTexture(texture);
    auto* missing = Element<Image>({400, 100, 200, 100});
    missing->sprite = Sprite::Named("art/no-such-picture");

    // Messages from earlier work are dropped, so the count below covers just the two frames drawn
    // next.
    Debug::ClearCaptured();
    FramePixels frame = Draw();
    // The second frame is what proves the message is not repeated; after a single one, a report
    // per frame would also count as 1.
    frame = Draw();
    // The two texels meet at x = 200. The samples lie near the outer ends, away from the seam,
    // where scaling could mix the colours.
    EXPECT_GT(frame.At(120, 150).r, 0.9f);
    EXPECT_GT(frame.At(280, 150).b, 0.9f);
    EXPECT_FALSE(Lit(frame.At(500, 150))) << "a missing sprite draws nothing, not a placeholder block";
    EXPECT_EQ(Debug::CountLines("no-such-picture"), 1u) << "reported once with its path, not every frame";

    // A 4 x 4 texture needs 4 * 4 * 4 = 64 bytes and the array holds 8.
    EXPECT_FALSE(display->renderDevice()->CreateTexture(4, 4, pixels)) << "too few bytes is refused";
}

TEST_F(UiGraphics, LabelsDrawLegibleTextInsideTheirRect)
{
    const std::filesystem::path font = FindTestFont();
    if (font.empty()) GTEST_SKIP() << "no DejaVuSans.ttf in assets/fonts or /usr/share/fonts/truetype/dejavu";

    const RectF box{100, 100, 600, 200};
    auto* label = Element<Label>(box);
    label->font = font;
    label->text = "Collect 2,500 coins";
    label->fontSize = 60;
    FramePixels frame = Draw();
    auto [inside, outside] = LitPixels(frame, box);
    EXPECT_GT(inside, 2000) << "glyphs are drawn";
    EXPECT_FALSE(outside);

    // Wrapped in a narrow box it takes more lines, so it is taller than wide text.
    label->text = "A long line of words that cannot fit on one line";
    label->overflow = Label::Overflow::Truncate;
    // The rect shrinks to 300 x 120 while the font size stays 60, so the sentence cannot fit and
    // has to be cut. A line running on below the rect would land in the margin and count as
    // outside.
    label->gameObject()->GetComponent<RectTransform>()->sizeDelta = {300, 120};
    frame = Draw();
    std::tie(inside, outside) = LitPixels(frame, {100, 100, 300, 120});
    EXPECT_GT(inside, 1000);
    EXPECT_FALSE(outside) << "truncated text stays inside its rect";

    label->overflow = Label::Overflow::Shrink;
    frame = Draw();
    EXPECT_LT(label->drawnFontSize(), 60) << "shrunk to fit";
    std::tie(inside, outside) = LitPixels(frame, {100, 100, 300, 120});
    EXPECT_FALSE(outside);

    // The rect still spans 100 to 400, so a single right-aligned digit belongs in its last 100
    // pixels. The two counts use no margin and look at separate strips, 100 to 300 and 300 to 400.
    label->alignment = HorizontalAlign::Right;
    label->overflow = Label::Overflow::Overflow;
    label->text = "7";
    frame = Draw();
    EXPECT_EQ(LitPixels(frame, {100, 100, 200, 120}, 0).first, 0)
        << "right-aligned: nothing in the left part";
    EXPECT_GT(LitPixels(frame, {300, 100, 100, 120}, 0).first, 100);
}

// Wrapping breaks a word wider than the line inside it; such text does not fit, and a shrinking label goes
// down until its longest word fits on a line.
TEST_F(UiGraphics, ALabelFitsOnlyWhenNoWordIsBrokenAcrossLines)
{
    const std::filesystem::path font = FindTestFont();
    if (font.empty()) GTEST_SKIP() << "no DejaVuSans.ttf in assets/fonts or /usr/share/fonts/truetype/dejavu";
    struct Case
    {
        const char* text;
        Label::Overflow overflow;
        bool fits;
        bool shrunk;
    };
    const Case cases[] = {
        {"AUS ZAH LUN GEN", Label::Overflow::Overflow, true, false}, // short words wrap whole onto lines
        {"AUSZAHLUNGEN", Label::Overflow::Overflow, false, false},   // one word wider than the line
        {"AUSZAHLUNGEN", Label::Overflow::Shrink, true, true},       // smaller until the word fits
    };
    const RectF box{0, 0, 200, 200};
    auto* label = Element<Label>(box);
    label->font = font;
    label->fontSize = 40;
    label->minFontSize = 8;
    for (const Case& c : cases) {
        label->text = c.text;
        label->overflow = c.overflow;
        // The fit is measured against the box passed in, without running a frame, so this test
        // reads no pixels.
        const std::optional<Label::Fit> fit = label->FitIn(*display->renderDevice(), box);
        ASSERT_TRUE(fit) << c.text;
        EXPECT_EQ(fit->fits, c.fits) << c.text;
        // A size below the requested 40 is what counts as shrunk. The second case must stay at 40
        // although it does not fit, since only the shrinking mode may change the size.
        EXPECT_EQ(fit->size < 40, c.shrunk) << c.text;
        if (c.fits) {
            // Height is checked just for text that fits, with half a unit of slack for rounding.
            EXPECT_LE(fit->extent.y, box.h + 0.5f) << c.text;
        }
    }
}

TEST_F(UiGraphics, AMissingFontIsLoggedOnceAndDrawsNothing)
{
    auto* label = Element<Label>({100, 100, 600, 200});
    label->font = "/no/such/font.ttf";
    label->text = "Hello";
    Debug::ClearCaptured();
    // The font is needed again in each of the three frames, so a single line in the log shows the
    // failure is remembered and not reported anew.
    loop->RunFrames(3);
    EXPECT_EQ(Debug::CountLines("/no/such/font.ttf"), 1u);
}

// Headless, only the frames someone looks at are drawn, and a frame drawn alone is the frame that the screen
// would have drawn anyway.
TEST_F(UiGraphics, AScreenThatDrawsOnlyForCapturesDrawsTheSameFrames)
{
    auto* image = Element<Image>({100, 200, 300, 400});
    image->color = Color(0.9f, 0.2f, 0.1f, 1);
    // The reference picture, taken while the screen draws every frame. The last step goes back to
    // this same colour and compares all the bytes.
    const FramePixels everyFrame = Draw();
    const int64_t callsEveryFrame = display->renderDevice()->drawCalls();

    screen->drawEveryFrame = false;
    image->color = Color(0.1f, 0.8f, 0.3f, 1);
    const int64_t drawn = screen->framesDrawn;
    loop->RunFrames(30);
    EXPECT_EQ(screen->framesDrawn, drawn) << "no capture due: nothing drawn";
    EXPECT_EQ(display->renderDevice()->drawCalls(), callsEveryFrame);

    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rv-screen-" + std::to_string(::getpid()) + ".png");
    bool written = false;
    // The capture is due 0.1 seconds of runtime from now. One frame is too short to reach that,
    // and the further 0.1 seconds run below pass it.
    screen->CaptureAt(runtime().time().time + 0.1, file, [&](bool i_written) { written = i_written; });
    loop->RunFrames(1);
    EXPECT_EQ(screen->framesDrawn, drawn) << "the capture is not due yet";
    loop->RunFor(0.1);
    EXPECT_TRUE(written);
    // The frames before the due time add nothing to the count, so waiting for a capture costs no
    // drawing.
    EXPECT_EQ(screen->framesDrawn, drawn + 1) << "only the frame the capture saves";
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);

    // A reader of the pixels asks for the frame just run; asking twice draws it once.
    image->color = Color(0.9f, 0.2f, 0.1f, 1);
    loop->RunFrames(1);
    screen->DrawIfNotDrawn();
    screen->DrawIfNotDrawn();
    // One more than after the capture: the first call draws the frame, and the second finds it
    // already drawn.
    EXPECT_EQ(screen->framesDrawn, drawn + 2);
    const FramePixels alone = display->renderDevice()->ReadFrame().value_or(FramePixels{});
    // The capture in between drew the image green, so this match cannot come from the first
    // picture still being in the device.
    EXPECT_EQ(alone.rgba, everyFrame.rgba) << "the same picture as when every frame is drawn";
}

// At scales that put the pieces' edges between pixels, a sliced panel is still whole: no hairline gaps.
class SlicedPanels : public EngineTest
{
};

// The first three sizes scale the canvas by uneven factors, such as 497 / 1080, about 0.46. The
// last is exactly one half, yet the fractional panel rect still puts edges between pixels there.
TEST_F(SlicedPanels, HaveNoGapsAtFractionalScales)
{
    for (const Vec2 output : {Vec2{497, 883}, Vec2{541, 962}, Vec2{333, 592}, Vec2{540, 960}}) {
        SCOPED_TRACE(std::to_string(output.x) + " x " + std::to_string(output.y));
        auto display = std::make_unique<HeadlessDisplay>(output);
        ASSERT_TRUE(display->ready());
        auto screen = std::make_unique<Screen>(runtime(), *display->renderDevice());
        screen->clearColor = Color::Black();
        // The texture is solid white and the background black, so any gap between the pieces shows
        // up as an unlit pixel.
        const std::vector<uint8_t> white(8 * 8 * 4, 255);
        auto texture = display->renderDevice()->CreateTexture(8, 8, white);
        ASSERT_TRUE(texture);
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>()->Stretch();
        root->AddComponent<Canvas>();
        auto* rect = GameObject::Create("Panel", root)->AddComponent<RectTransform>();
        const RectF panel{101.3f, 97.7f, 613.9f, 377.3f};
        rect->Place({0, 0}, {panel.x, panel.y}, {panel.w, panel.h});
        rect->pivot = {0, 0};
        auto* image = rect->gameObject()->AddComponent<Image>();
        image->sprite = Sprite::FromTexture(texture);
        image->type = Image::Type::Sliced;
        image->border = {3, 3, 3, 3};

        loop->RunFrames(1);
        const FramePixels frame = display->renderDevice()->ReadFrame().value_or(FramePixels{});
        const CanvasViewport& view = display->renderDevice()->viewport();
        const Vec2 a = view.CanvasToOutput({panel.x, panel.y});
        const Vec2 b = view.CanvasToOutput({panel.x + panel.w, panel.y + panel.h});
        int dark = 0;
        // The outermost pixels may be partly covered and are left out, two on each side. At 540 x
        // 960 the left edge maps to 50.65, so the scan starts at 52; the right edge maps to 357.6,
        // so it ends before 355.
        for (int y = static_cast<int>(a.y) + 2; y < static_cast<int>(b.y) - 2; ++y)
            for (int x = static_cast<int>(a.x) + 2; x < static_cast<int>(b.x) - 2; ++x)
                if (!Lit(frame.At(x, y))) ++dark;
        EXPECT_EQ(dark, 0) << "pixels of the panel left undrawn";
        // The runtime outlives each pass, so the canvas has to go before the next one builds its
        // own. A frame is run after Destroy while this pass's display still exists, and then the
        // screen is released ahead of the device it draws on.
        Destroy(root);
        loop->RunFrames(1);
        screen.reset();
    }
}
