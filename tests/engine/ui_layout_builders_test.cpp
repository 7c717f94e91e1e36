// The layout builders make the objects a hand-written layout would: named, in order, placed as Place() does.
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine_test_fixture.h"

using namespace Engine;

namespace {

// Both layouts in the test hang under this root. Its stretched RectTransform goes on before the
// Canvas, and the caller parents its panel directly to the returned object.
GameObject* NewCanvas()
{
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<Canvas>();
    return root;
}

class LayoutBuilders : public EngineTest
{
};

} // namespace

TEST_F(LayoutBuilders, PlaceChildrenWhereAHandWrittenLayoutPutsThem)
{
    GameObject* root = NewCanvas();
    RectTransform* panel =
        Layout::Panel("Panel", root, {0.5f, 0.5f}, {0, -40}, {900, 640}, "art/ui/panel", 64);
    Label* title = Layout::Text("Title", panel->gameObject(), {0.5f, 0.0f}, {0, 100}, {700, 100},
                                {.fontSize = 72, .minFontSize = 28}, "HELLO");
    Button* close = Layout::ButtonAt("Close", panel->gameObject(), {1.0f, 0.0f}, {-30, 30}, {96, 108},
                                     {.sprite = "art/ui/close", .pressedSprite = "art/ui/close_pressed"});

    // Repeats the anchor, offset and size given to Close under the same parent, so a difference
    // between the two rects can come only from the builder. It is created after Title and Close,
    // which keeps those two at child indexes 0 and 1.
    auto* byHand = GameObject::Create("ByHand", panel->gameObject())->AddComponent<RectTransform>();
    byHand->Place({1.0f, 0.0f}, {-30, 30}, {96, 108});
    // The frame runs before a rect is read, so both are compared after the same pass.
    loop->RunFrames(1);

    // Two built children plus ByHand make three; a helper object added by a builder under the
    // panel would raise the count.
    ASSERT_EQ(panel->gameObject()->childCount(), 3u);
    EXPECT_EQ(panel->gameObject()->GetChild(0)->name(), "Title");
    EXPECT_EQ(panel->gameObject()->GetChild(1)->name(), "Close");
    EXPECT_EQ(close->GetComponent<RectTransform>()->CanvasRect(), byHand->CanvasRect());

    auto* panelImage = panel->GetComponent<Image>();
    ASSERT_NE(panelImage, nullptr);
    EXPECT_EQ(panelImage->type, Image::Type::Sliced);
    // The single 64 passed to Panel() is expected on a vertical and a horizontal edge alike.
    EXPECT_EQ(panelImage->border.left, 64);
    EXPECT_EQ(panelImage->border.bottom, 64);

    EXPECT_EQ(title->text, "HELLO");
    // The style sets neither font nor overflow, so this and the Shrink check below cover what the
    // builder fills in itself.
    EXPECT_EQ(title->font, Assets::kDefaultBoldFont);
    EXPECT_EQ(title->fontSize, 72);
    EXPECT_EQ(title->minFontSize, 28);
    EXPECT_EQ(title->overflow, Label::Overflow::Shrink);

    // The button's image is its target, and a state without a sprite in the look keeps the Button's own.
    EXPECT_EQ(close->targetGraphic, close->GetComponent<Image>());
    EXPECT_FALSE(close->pressedSprite.empty());
    EXPECT_TRUE(close->disabledSprite.empty());
}
