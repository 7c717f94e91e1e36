// The screen rasterises a frame only when its picture changed: whatever changes what is seen (a move, a
// colour, a text, a sprite, an object switched off) is drawn, an unchanged frame is left on screen, and a
// capture or a lost window still gets its frame.
#include "engine/headless/headless_display.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine_test_fixture.h"
#include "font_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace Engine;

namespace {

std::shared_ptr<Texture> Solid(RenderDevice& i_device, Color i_color)
{
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<uint8_t>(i_color.r * 255), rgba[i + 1] = static_cast<uint8_t>(i_color.g * 255);
        rgba[i + 2] = static_cast<uint8_t>(i_color.b * 255), rgba[i + 3] = 255;
    }
    return i_device.CreateTexture(16, 16, rgba);
}

// A sprite in the world and a panel with a label, at 270 x 480 (a quarter of the canvas).
class ScreenRedraw : public EngineTest
{
protected:
    ScreenRedraw()
    {
        display = std::make_unique<HeadlessDisplay>(Vec2{270, 480});
        screen = std::make_unique<Screen>(runtime(), *display->renderDevice());
        GameObject* thing = GameObject::Create("Sprite");
        transform = thing->AddComponent<Transform>();
        sprite = thing->AddComponent<SpriteRenderer>();
        sprite->sprite = Sprite::FromTexture(Solid(device(), Color(1, 0, 0)));
        sprite->size = {2, 2};

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>()->Stretch();
        canvas->AddComponent<Canvas>();
        panelObject = GameObject::Create("Panel", canvas);
        panelObject->AddComponent<RectTransform>()->Place({0.5f, 0}, {0, 200}, {600, 200});
        panel = panelObject->AddComponent<Image>();
        panel->color = Color(0, 0, 1);
        GameObject* text = GameObject::Create("Text", panelObject);
        text->AddComponent<RectTransform>()->Stretch();
        label = text->AddComponent<Label>();
        label->font = FindTestFont();
        label->text = "1000";
        label->color = Color(1, 1, 0);
        loop->RunFrames(1);
    }

    RenderDevice& device() { return *display->renderDevice(); }
    FramePixels Pixels() { return device().ReadFrame().value_or(FramePixels{}); }
    // The frame as the screen draws it when told to draw whatever the recording says.
    FramePixels Fresh()
    {
        screen->drawOnlyOnChange = false;
        screen->DrawFrame();
        screen->drawOnlyOnChange = true;
        return Pixels();
    }

    std::unique_ptr<HeadlessDisplay> display;
    std::unique_ptr<Screen> screen;
    Transform* transform = nullptr;
    SpriteRenderer* sprite = nullptr;
    GameObject* panelObject = nullptr;
    Image* panel = nullptr;
    Label* label = nullptr;
};

TEST_F(ScreenRedraw, AnUnchangedFrameIsNotDrawnAgainAndStaysOnScreen)
{
    const FramePixels before = Pixels();
    const int64_t drawn = screen->framesDrawn, calls = device().drawCalls();
    loop->RunFrames(30);
    EXPECT_EQ(screen->framesDrawn, drawn);
    EXPECT_EQ(device().drawCalls(), calls);
    EXPECT_EQ(screen->framesUnchanged, 30);
    EXPECT_EQ(Pixels().rgba, before.rgba);
}

TEST_F(ScreenRedraw, EveryChangeToWhatIsSeenIsDrawnAsAFreshScreenWouldDrawIt)
{
    ASSERT_FALSE(label->font.empty()) << "DejaVuSans.ttf is needed for the label's cases";
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"sprite moved",
         [&] {
             transform->localPosition = {0.5f, 0.25f, 0};
         }},
        {"sprite turned", [&] { transform->localRotation = 30; }},
        {"sprite recoloured", [&] { sprite->color = Color(1, 1, 1, 0.5f); }},
        {"sprite's texture swapped",
         [&] { sprite->sprite = Sprite::FromTexture(Solid(device(), Color(0, 1, 0))); }},
        {"label's text", [&] { label->text = "2500"; }},
        {"label's colour", [&] { label->color = Color(1, 0, 1); }},
        {"label's size", [&] { label->fontSize = 80; }},
        {"panel recoloured", [&] { panel->color = Color(0, 1, 1); }},
        {"panel given a gradient", [&] { panel->gradientBottom = Color(0, 0, 0.5f); }},
        {"gradient's bottom a shade lighter", [&] { panel->gradientBottom = Color(0, 0, 0.56f); }},
        {"panel resized",
         [&] {
             panelObject->GetComponent<RectTransform>()->sizeDelta = {800, 300};
         }},
        {"an image over the panel",
         [&] {
             GameObject* cover = GameObject::Create("Cover", panelObject->parent());
             cover->AddComponent<RectTransform>()->Place({0.5f, 0}, {100, 250}, {300, 300});
             cover->AddComponent<Image>()->color = Color(0, 1, 0, 0.7f);
         }},
        {"panel brought on top of it", [&] { panelObject->SetAsLastSibling(); }},
        {"panel switched off", [&] { panelObject->SetActive(false); }},
        {"panel switched on", [&] { panelObject->SetActive(true); }},
        {"sprite switched off", [&] { sprite->SetEnabled(false); }},
        {"clear colour", [&] { screen->clearColor = Color(0.2f, 0.2f, 0.2f); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const FramePixels before = Pixels();
        const int64_t drawn = screen->framesDrawn;
        change();
        loop->RunFrames(1);
        EXPECT_EQ(screen->framesDrawn, drawn + 1);
        const FramePixels after = Pixels();
        EXPECT_NE(after.rgba, before.rgba);
        EXPECT_EQ(after.rgba, Fresh().rgba);
    }
}

TEST_F(ScreenRedraw, AChangeIsDrawnAgainOnlyWhereItReaches)
{
    ASSERT_FALSE(label->font.empty());
    screen->drawChangedAreasOnly = true;
    screen->Invalidate();
    int64_t calls = device().drawCalls();
    loop->RunFrames(1);
    const int64_t whole = device().drawCalls() - calls;

    // The label sits on the panel, far from the sprite: the panel and the label are drawn, not the sprite.
    // Plain fills and text at its own size come out alike whether cut by the area or not.
    label->text = "1234";
    calls = device().drawCalls();
    loop->RunFrames(1);
    EXPECT_EQ(device().drawCalls() - calls, whole - 1);
    EXPECT_EQ(Pixels().rgba, Fresh().rgba);

    screen->drawChangedAreasOnly = false;
    label->text = "4321";
    calls = device().drawCalls();
    loop->RunFrames(1);
    EXPECT_EQ(device().drawCalls() - calls, whole);
}

// The drawings a few frames shared are kept as a picture and copied back instead of drawn again: a frame so
// drawn is, pixel for pixel, the frame drawn from its first drawing, and a change under the kept part drops it.
TEST_F(ScreenRedraw, AFrameOverTheKeptDrawingsIsTheFrameDrawnFromTheStart)
{
    ASSERT_FALSE(label->font.empty());
    transform->localRotation = 20; // a turned sprite: drawn as triangles, not a plain copy
    sprite->color = Color(1, 1, 1, 0.6f);
    screen->Invalidate();
    int64_t calls = device().drawCalls();
    loop->RunFrames(1);
    const int64_t whole = device().drawCalls() - calls;

    const auto drawnAfresh = [&] {
        screen->Invalidate();
        return Fresh();
    };
    const std::vector<std::pair<const char*, std::function<void(int)>>> cases = {
        {"only the label changes", [&](int i_frame) { label->text = std::to_string(1000 + i_frame); }},
        {"the label and, under it, the panel",
         [&](int i_frame) {
             label->text = std::to_string(2000 + i_frame);
             if (i_frame == 7) panel->color = Color(0.3f, 0.6f, 0.2f);
         }},
        {"the sprite under everything", [&](int i_frame) { transform->localRotation = 21.0f + i_frame; }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        bool fewer = false;
        for (int frame = 0; frame < 10; ++frame) {
            change(frame);
            calls = device().drawCalls();
            loop->RunFrames(1);
            fewer = fewer || device().drawCalls() - calls < whole;
            const FramePixels drawn = Pixels();
            if (frame == 6 || frame == 7 || frame == 9) {
                SCOPED_TRACE(frame);
                EXPECT_EQ(drawn.rgba, drawnAfresh().rgba);
            }
        }
        // Only the sprite, the first drawing after the clear, changing leaves nothing worth keeping.
        EXPECT_EQ(fewer, std::string(name) != "the sprite under everything");
    }
}

TEST_F(ScreenRedraw, ATextureMadeWhereAFreedOneWasIsStillAChange)
{
    // The freed texture's memory is likely handed to the next one: the picture must not be taken as the same.
    sprite->sprite = Sprite::FromTexture(Solid(device(), Color(0, 1, 0)));
    loop->RunFrames(1);
    const FramePixels green = Pixels();
    sprite->sprite = {};
    sprite->sprite = Sprite::FromTexture(Solid(device(), Color(1, 1, 1)));
    loop->RunFrames(1);
    EXPECT_NE(Pixels().rgba, green.rgba);
    EXPECT_EQ(Pixels().rgba, Fresh().rgba);
}

TEST_F(ScreenRedraw, ACaptureOrALostWindowGetsItsFrameEvenWhenNothingChanged)
{
    const int64_t drawn = screen->framesDrawn;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rv-redraw-" + std::to_string(::getpid()) + ".png");
    bool written = false;
    screen->CaptureAt(runtime().time().time, file, [&](bool i_written) { written = i_written; });
    loop->RunFrames(1);
    EXPECT_TRUE(written);
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    EXPECT_EQ(screen->framesDrawn, drawn + 1);

    screen->Invalidate();
    loop->RunFrames(2);
    EXPECT_EQ(screen->framesDrawn, drawn + 2);

    screen->drawOnlyOnChange = false;
    loop->RunFrames(3);
    EXPECT_EQ(screen->framesDrawn, drawn + 5);
}

} // namespace
