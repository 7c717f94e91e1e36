// A coin flight from the reels to the top bar's coin icon over machine 1, drawn headless to a PNG.
#include "../core/capture_fixture.h"

#include "effects/ab_curve_tween.h"
#include "effects/effect_placement.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using Engine::GameObject;
using Engine::RectTransform;

// Adds a maker for UI elements, so that the flight can be staged on a canvas of its own above the
// running machine.
class CoinFlightCapture : public CaptureTest
{
protected:
    static GameObject* UiElement(const std::string& i_name, GameObject* i_parent, Engine::Vec2 i_at,
                                 Engine::Vec2 i_size)
    {
        GameObject* object = GameObject::Create(i_name, i_parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->Place({0, 0}, i_at, i_size);
        // The pivot is the point a position refers to. Centred, a coin's position is its middle,
        // which is where the test later samples the frame.
        rect->pivot = {0.5f, 0.5f};
        return object;
    }
};

TEST_F(CoinFlightCapture, CoinsFlyFromTheReelsToTheCoinIconOverMachine1)
{
    ASSERT_TRUE(EnterMachine1());
    ASSERT_TRUE(StartDrawing());

    GameObject* coinIcon = GameObject::Find("CoinIcon");
    ASSERT_TRUE(coinIcon);
    GameObject* overlay = GameObject::Create("FlightCanvas");
    overlay->AddComponent<RectTransform>()->Stretch();
    // A sorting order of 5 puts the coins on top of the machine's own canvas.
    overlay->AddComponent<Engine::Canvas>()->sortingOrder = 5;
    GameObject* start = UiElement("FlightStart", overlay, {540, 660}, {10, 10});
    GameObject* client = UiElement("FlyingCoins", overlay, {0, 0}, {10, 10});
    GameObject* pool = UiElement("CoinPool", overlay, {0, 0}, {10, 10});
    for (int i = 0; i < 50; ++i) {
        GameObject* coin = UiElement("Coin", pool, {0, 0}, {72, 72});
        coin->AddComponent<Engine::Image>()->sprite = Engine::Sprite::Named("art/icons/coin");
        // Pooled coins wait inactive, which marks them as free to fly and keeps them out of the
        // picture.
        coin->SetActive(false);
    }
    auto* flight = overlay->AddComponent<Effects::ABCurveTween>();
    flight->startPoint = start;
    flight->endPoint = coinIcon;
    flight->clientPool = client;
    flight->pool = pool;
    flight->animTime = 1.5f;
    flight->startPointCtrl = {350, -150, 0};
    flight->endPointCtrl = {150, 250, 0};
    flight->endOffset = {45, 45, 0}; // the icon's pivot is its top-left corner
    int landed = 0;
    flight->onCoinArrived = [&landed](int) { ++landed; };
    loop->RunFrames(2);

    (void)flight->PlayCurveTweenAnim(300);
    // Coins leave 0.25 s apart and fly 1.5 s, so after 1.1 s five have left, at 0, 0.25, 0.5, 0.75
    // and 1.0 s, and none has landed.
    loop->RunFor(1.1);
    ASSERT_GE(client->childCount(), 4u) << "several coins in the air mid-way";
    // The leading coins are drawn where they fly: gold over the machine.
    int golden = 0;
    const Engine::FramePixels frame = Frame();
    for (size_t i = 0; i < client->childCount(); ++i) {
        const Engine::Vec3 at = Effects::WorldPosition(client->GetChild(i));
        // The frame has half the canvas's size in each direction, so canvas position 540 is pixel
        // 270.
        const Engine::Color c = frame.At(static_cast<int>(at.x / 2), static_cast<int>(at.y / 2));
        // Gold means strong red clearly above blue: (0.9, 0.7, 0.2) counts, while white, with red
        // equal to blue, does not.
        if (c.r > 0.6f && c.r > c.b + 0.2f) ++golden;
    }
    EXPECT_GE(golden, 3);
    EXPECT_TRUE(Capture("coin-flight.png"));
    // Both conditions are needed: twelve landings can be reached with coins still in the air, and
    // the pool is full again only once the client is empty.
    ASSERT_TRUE(loop->RunUntil([&] { return landed >= 12 && client->childCount() == 0; }, 6.0));
    EXPECT_EQ(pool->childCount(), 50u);
}

} // namespace
