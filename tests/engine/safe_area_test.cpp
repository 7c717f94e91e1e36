// A band kept at the bottom of the canvas: fitted roots lay their whole-canvas layouts out above it, what
// covers the canvas still does, and presses follow what is drawn.
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine_test_fixture.h"

using namespace Engine;

namespace {

class SafeAreaTest : public EngineTest
{
protected:
    ~SafeAreaTest() override { SafeArea::SetBottomBand(0); }

    RectTransform* Element(const char* i_name, GameObject* i_parent)
    {
        return GameObject::Create(i_name, i_parent)->AddComponent<RectTransform>();
    }
};

TEST_F(SafeAreaTest, FittedRootsKeepClearOfTheBandAndBackdropsStillCoverTheCanvas)
{
    GameObject* root = GameObject::Create("Screen");
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<Canvas>();
    root->AddComponent<SafeAreaFitter>();
    // A button in the bottom-right corner of a layout written for the whole canvas.
    RectTransform* corner = Element("Corner", root);
    corner->Place({1, 1}, {0, 0}, {200, 100});
    corner->gameObject()->AddComponent<Image>();
    RectTransform* backdrop = Element("Backdrop", root);
    backdrop->Stretch();
    backdrop->coversCanvas = true;

    const RectF canvas = RectTransform::CanvasFrame().rect;
    struct Case
    {
        float asked;
        float kept; // the band the area keeps
    };
    for (const Case& c : {Case{150, 150}, Case{0, 0}, Case{-40, 0}, Case{5000, canvas.h / 2}}) {
        SCOPED_TRACE("band asked " + std::to_string(c.asked));
        SafeArea::SetBottomBand(c.asked);
        EXPECT_FLOAT_EQ(SafeArea::bottomBand(), c.kept);
        const RectF band = SafeArea::Band();
        EXPECT_FLOAT_EQ(band.y, canvas.h - c.kept);
        EXPECT_FLOAT_EQ(band.h, c.kept);

        const RectF at = corner->CanvasRect();
        EXPECT_NEAR(at.y + at.h, canvas.h - c.kept, 0.01f) << "the corner sits on the band's edge";
        const float scale = (canvas.h - c.kept) / canvas.h;
        EXPECT_NEAR(at.w, 200 * scale, 0.01f) << "scaled, not squeezed";
        EXPECT_NEAR(at.h, 100 * scale, 0.01f);
        EXPECT_NEAR(at.x + at.w, canvas.w - (canvas.w - canvas.w * scale) / 2, 0.01f) << "centred across";

        const RectF cover = backdrop->CanvasRect();
        EXPECT_FLOAT_EQ(cover.x, canvas.x);
        EXPECT_FLOAT_EQ(cover.y, canvas.y);
        EXPECT_FLOAT_EQ(cover.w, canvas.w);
        EXPECT_FLOAT_EQ(cover.h, canvas.h);

        // A press lands where the corner is drawn, and nowhere in the band.
        auto* drawn = root->GetComponent<Canvas>();
        EXPECT_EQ(drawn->Raycast({at.x + at.w / 2, at.y + at.h / 2}), corner->gameObject());
        if (c.kept > 0) {
            EXPECT_EQ(drawn->Raycast({canvas.w - 20, canvas.h - 2}), nullptr);
        }
    }

    // A root made while the band is kept starts fitted.
    SafeArea::SetBottomBand(150);
    GameObject* later = GameObject::Create("Later");
    later->AddComponent<RectTransform>()->Stretch();
    later->AddComponent<SafeAreaFitter>();
    const RectF fitted = later->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_NEAR(fitted.y + fitted.h, canvas.h - 150, 0.01f);
}

} // namespace
