// World sprites draw by sorting layer and order; particles fly, fall and fade; tile models play "win".
#include "engine/headless/headless_display.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/render/transform.h"
#include "engine/sprites/particle_burst.h"
#include "engine/sprites/sprite_animator.h"
#include "engine/sprites/sprite_renderer.h"
#include "engine/sprites/tile_model.h"
#include "engine_test_fixture.h"

using namespace Engine;

namespace {

// Adds a 540 by 960 display and a screen to the engine fixture, so tests can judge drawing by
// reading pixels back. The black clear colour makes an uncovered pixel read near zero in every
// channel.
class SpritesWorld : public EngineTest
{
protected:
    SpritesWorld()
    {
        display = std::make_unique<HeadlessDisplay>(Vec2{540, 960});
        screen = std::make_unique<Screen>(runtime(), *display->renderDevice());
        screen->clearColor = Color::Black();
    }
    // Makes a 4 by 4 texture of one colour. The loop writes three of every four bytes, so alpha
    // keeps its initial 255 and the sprite is opaque.
    Sprite Solid(uint8_t i_r, uint8_t i_g, uint8_t i_b)
    {
        const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        std::vector<uint8_t> tinted = pixels;
        for (size_t i = 0; i < tinted.size(); i += 4)
            tinted[i] = i_r, tinted[i + 1] = i_g, tinted[i + 2] = i_b;
        return Sprite::FromTexture(display->renderDevice()->CreateTexture(4, 4, tinted));
    }
    SpriteRenderer* At(Vec3 i_position, Sprite i_sprite, int i_layer, int i_order)
    {
        GameObject* object = GameObject::Create("Sprite");
        object->AddComponent<Transform>()->localPosition = i_position;
        auto* renderer = object->AddComponent<SpriteRenderer>();
        renderer->sprite = std::move(i_sprite);
        renderer->size = {2, 2};
        renderer->sortingLayer = i_layer;
        renderer->sortingOrder = i_order;
        return renderer;
    }
    // Runs a frame before reading, so each call also moves game time on; tests that count seconds
    // must allow for it.
    Color CenterPixel()
    {
        loop->RunFrames(1);
        return display->renderDevice()->ReadFrame().value_or(FramePixels{}).At(270, 480);
    }

    // Declared before screen because screen uses this display's render device; members are
    // destroyed in reverse order, so the device outlasts its user.
    std::unique_ptr<HeadlessDisplay> display;
    std::unique_ptr<Screen> screen;
};

} // namespace

TEST_F(SpritesWorld, SortingLayerThenOrderDecidesWhatIsOnTop)
{
    // Red is created first yet has the higher order, so drawing in creation order would wrongly
    // put blue on top.
    SpriteRenderer* red = At({0, 0, 0}, Solid(255, 0, 0), 0, 5);
    SpriteRenderer* blue = At({0, 0, 0}, Solid(0, 0, 255), 0, 1);
    EXPECT_GT(CenterPixel().r, 0.9f) << "higher order on top, whatever the creation order";
    // Blue now has layer 1 and order 1 against red's layer 0 and order 5, so the layer has to be
    // compared first.
    blue->sortingLayer = 1;
    EXPECT_GT(CenterPixel().b, 0.9f) << "a higher layer beats any order";
    blue->gameObject()->SetActive(false);
    EXPECT_GT(CenterPixel().r, 0.9f);

    // World y is up: a sprite at y = 3 is drawn above the middle of the canvas.
    red->GetComponent<Transform>()->localPosition = {0, 3, 0};
    loop->RunFrames(1);
    const auto frame = display->renderDevice()->ReadFrame();
    EXPECT_GT(frame->At(270, 480 - 150).r, 0.9f); // 3 units * 100 canvas px / 2 output px
    // The sprite is 2 units tall, or 100 output pixels, and now covers about rows 280 to 380,
    // leaving the middle row clear.
    EXPECT_LT(frame->At(270, 480).r, 0.1f);
}

TEST_F(SpritesWorld, AnAnimatedSpriteStepsThroughItsFramesOnGameTime)
{
    // The renderer starts with no sprite, so whatever colour appears must come from the animator.
    SpriteRenderer* renderer = At({0, 0, 0}, {}, 0, 0);
    auto* animator = renderer->gameObject()->AddComponent<SpriteAnimator>();
    animator->frames = {Solid(255, 0, 0), Solid(0, 255, 0), Solid(0, 0, 255)};
    // Each frame lasts 0.1 s. A run of 0.12 s lands in the second, and 0.4 s more goes past the
    // end at 0.3 s.
    animator->framesPerSecond = 10;
    animator->loop = false;
    bool finished = false;
    animator->onFinished = [&] { finished = true; };
    animator->Play();
    EXPECT_GT(CenterPixel().r, 0.9f);
    loop->RunFor(0.12);
    EXPECT_GT(CenterPixel().g, 0.9f);
    loop->RunFor(0.4);
    EXPECT_GT(CenterPixel().b, 0.9f);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(animator->isPlaying()) << "a one-shot stays on its last frame";
}

TEST_F(SpritesWorld, ABurstFliesFallsFadesAndIsGone)
{
    GameObject* object = GameObject::Create("Coins");
    object->AddComponent<Transform>()->localPosition = {1, 2, 0};
    auto* burst = object->AddComponent<ParticleBurst>();
    burst->count = 40;
    // Equal limits and zero spread take chance out of the burst, so any one particle can stand for
    // all of them.
    burst->speedMin = burst->speedMax = 5;
    burst->direction = 90;
    burst->spread = 0;
    burst->lifetimeMin = burst->lifetimeMax = 1.0f;
    burst->Play();
    ASSERT_EQ(burst->aliveCount(), 40u);
    for (const auto& p : burst->live())
        EXPECT_EQ(p.position, (Vec2{1, 2}));

    loop->RunFor(0.5);
    // Straight up at 5 units/s under 9.8 units/s^2: after 0.5 s about 5 * 0.5 - 9.8 * 0.125 = 1.275 up.
    const auto& p = burst->live().front();
    EXPECT_NEAR(p.position.y - 2, 1.275, 0.1);
    EXPECT_NEAR(p.position.x, 1, 1e-3);
    // 5 - 9.8 * 0.5 leaves about 0.1 units/s upwards.
    EXPECT_LT(p.velocity.y, 0.5f) << "gravity has nearly stopped it";

    // Brings the total to 1.1 s, past the 1.0 s lifetime.
    loop->RunFor(0.6);
    EXPECT_FALSE(burst->isPlaying()) << "every particle outlived its lifetime";
    EXPECT_LT(CenterPixel().r + CenterPixel().g, 0.1f);
}

TEST_F(SpritesWorld, ARepeatingBurstThrowsAgainUntilCleared)
{
    GameObject* object = GameObject::Create("Sparkle");
    object->AddComponent<Transform>();
    auto* burst = object->AddComponent<ParticleBurst>();
    burst->count = 5;
    burst->lifetimeMin = burst->lifetimeMax = 0.3f;
    // Longer than the 0.3 s lifetime, which leaves a gap between throws from 0.3 to 0.5 s. The
    // first check at 0.4 s falls in that gap, and the second at 0.6 s finds the new five alive
    // until 0.8 s.
    burst->repeatEvery = 0.5f;
    burst->Play();
    loop->RunFor(0.4);
    EXPECT_FALSE(burst->isPlaying()) << "the first five are gone before the next throw";
    loop->RunFor(0.2);
    EXPECT_EQ(burst->aliveCount(), 5u) << "thrown again at 0.5 s";
    burst->Clear();
    // This runs to about 1.6 s. A surviving repeat would have thrown at 1.5 s and still have live
    // particles, so the check would catch it.
    loop->RunFor(1.0);
    EXPECT_FALSE(burst->isPlaying()) << "Clear ends the repeats";
}

TEST_F(SpritesWorld, ATileModelPlaysItsWinTriggerAndSettlesBack)
{
    GameObject* object = GameObject::Create("Tile");
    object->AddComponent<Transform>();
    auto* tile = object->AddComponent<TileModel>();
    tile->face = Solid(255, 0, 0);
    tile->size = {2, 2};
    std::vector<std::string> finished;
    tile->onAnimationFinished = [&](const std::string& name) { finished.push_back(name); };

    // Kept as the baseline for the tilt check further down, which needs the face to be darker than
    // this rather than to match a fixed value.
    const Color still = CenterPixel();
    EXPECT_GT(still.r, 0.7f) << "the face is drawn";
    tile->SetTrigger("win");
    EXPECT_TRUE(tile->IsPlaying("win"));
    // A quarter of the way in, the tile is enlarged, lifted and glowing all at once.
    loop->RunFor(tile->winDuration / 4);
    EXPECT_GT(tile->currentScale(), 1.1f);
    EXPECT_GT(tile->currentLift(), 0.1f);
    EXPECT_GT(tile->glowAlpha(), 0.5f);
    // Goes a quarter past the end. The list must then hold exactly one "win", so the callback
    // fired once, and scale and lift are back at rest.
    loop->RunFor(tile->winDuration);
    EXPECT_EQ(finished, (std::vector<std::string>{"win"}));
    EXPECT_FLOAT_EQ(tile->currentScale(), 1);
    EXPECT_FLOAT_EQ(tile->currentLift(), 0);

    // Turned on the reel cylinder: shorter and darker.
    tile->tilt = 60;
    loop->RunFrames(1);
    const auto frame = display->renderDevice()->ReadFrame();
    EXPECT_LT(frame->At(270, 480).r, still.r - 0.1f);
    EXPECT_LT(frame->At(270, 480 - 90).r, 0.1f)
        << "2 units * cos 60 = 1 unit tall: 25 output pixels either side of the middle";

    // Drops earlier log lines so that the count covers just the two calls below. An unknown
    // trigger is logged on its first use and not repeated on the second.
    Debug::ClearCaptured();
    tile->SetTrigger("dance");
    tile->SetTrigger("dance");
    EXPECT_EQ(Debug::CountLines("\"dance\""), 1u);
    EXPECT_EQ(tile->playingAnimation(), "");
}
