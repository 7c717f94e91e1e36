// Slides and the rotating glow on the manual clock.
#include "../engine/engine_test_fixture.h"

#include "effects/effect_placement.h"
#include "effects/exit_and_enter_screen.h"
#include "effects/rotating_glow.h"
#include "engine/render/transform.h"

namespace {

using Engine::GameObject;
using Engine::Vec3;

// Supplies bare objects with a transform, which the slides and the glow move, turn and scale.
class SlideAndGlowTest : public EngineTest
{
protected:
    GameObject* Object(const std::string& i_name)
    {
        GameObject* object = GameObject::Create(i_name);
        object->AddComponent<Engine::Transform>();
        return object;
    }
};

TEST_F(SlideAndGlowTest, SlidesRunTheirTimeAndEndWhereAsked)
{
    struct Case
    {
        bool enter;
        float duration;
        double seconds;
    };
    // A duration of zero or less falls back to 1.5 s, which the cases with 0 and -1 check; 0.4 is
    // used as given.
    for (const Case c :
         {Case{true, 0, 1.5}, Case{false, 0, 1.5}, Case{true, 0.4f, 0.4}, Case{false, -1, 1.5}}) {
        GameObject* element = Object("element");
        auto* mover = element->AddComponent<Effects::ExitAndEnterScreen>();
        // An entrance begins hidden and an exit visible, so that both the showing and the hiding
        // are real changes.
        element->SetActive(!c.enter);
        if (c.enter)
            mover->EnterScreenFromTo({-600, 0, 0}, {0, 0, 0}, c.duration);
        else
            mover->ExitScreenFromTo({0, 0, 0}, {600, 0, 0}, c.duration);
        EXPECT_TRUE(mover->isRunning);
        EXPECT_TRUE(element->activeSelf()) << "an entrance shows the element first";
        // The two runs close in on the end: 0.05 s before it the slide is still on, 0.05 s after
        // it it is done.
        loop->RunFor(c.seconds - 0.05);
        EXPECT_TRUE(mover->isRunning) << c.seconds;
        loop->RunFor(0.1);
        EXPECT_FALSE(mover->isRunning) << c.seconds;
        EXPECT_EQ(element->activeSelf(), c.enter) << "an exit hides the element on arrival";
        EXPECT_EQ(Effects::LocalPosition(element), (c.enter ? Vec3{0, 0, 0} : Vec3{600, 0, 0}));
        Engine::Destroy(element);
    }
}

TEST_F(SlideAndGlowTest, ASlideOverARunningOneReplacesIt)
{
    GameObject* element = Object("ribbon");
    auto* mover = element->AddComponent<Effects::ExitAndEnterScreen>();
    mover->EnterScreenFromTo({-600, 0, 0}, {0, 0, 0}, 1);
    loop->RunFor(0.5);
    // The first slide would have ended at 1.0 s; this one starts at 0.5 s and ends at 1.5 s. The
    // checks fall at 1.2 s, between the two ends, and at 1.6 s, after both.
    mover->ExitScreenFromTo({0, 0, 0}, {0, 900, 0}, 1);
    loop->RunFor(0.7);
    EXPECT_TRUE(mover->isRunning) << "the first slide's end does not stop the second";
    loop->RunFor(0.4);
    EXPECT_FALSE(mover->isRunning);
    EXPECT_FALSE(element->activeSelf());
    EXPECT_EQ(Effects::LocalPosition(element), (Vec3{0, 900, 0}));
}

TEST_F(SlideAndGlowTest, GlowGrowsInSpinsAndShrinksAway)
{
    GameObject* glowObject = Object("glow");
    // Hidden while the glow is added, so the growing starts with the activation below.
    glowObject->SetActive(false);
    auto* glow = glowObject->AddComponent<Effects::RotatingGlow>();
    glowObject->SetActive(true);
    loop->RunFor(0.25);
    EXPECT_GT(Effects::LocalScale(glowObject).x, 1.2f);
    loop->RunFor(0.3);
    // After 0.55 s the glow has reached twice its original size of 1 and stays there, while
    // originalScale keeps the size to return to.
    EXPECT_EQ(Effects::LocalScale(glowObject), (Vec3{2, 2, 2}));
    EXPECT_EQ(glow->originalScale, (Vec3{1, 1, 1}));
    const float before = Effects::LocalRotation(glowObject);
    loop->RunFor(1.0);
    // It turns by 50 in one second; the tolerance of 1 covers the frame step.
    EXPECT_NEAR(Effects::LocalRotation(glowObject) - before, 50, 1.0);

    glow->PlayOutroAnim();
    // The outro takes about half a second: visible at 0.45 s, hidden at 0.55 s. The original size
    // is back by then, ready for the next showing.
    loop->RunFor(0.45);
    EXPECT_TRUE(glowObject->activeSelf());
    loop->RunFor(0.1);
    EXPECT_FALSE(glowObject->activeSelf());
    EXPECT_EQ(Effects::LocalScale(glowObject), (Vec3{1, 1, 1}));

    // Shown again, hidden half-grown, shown again: it still grows from its own size.
    glowObject->SetActive(true);
    // Hidden at 0.2 s the glow is larger than 1. Had that size been taken as the original, the
    // next growth would end above 2.
    loop->RunFor(0.2);
    glowObject->SetActive(false);
    glowObject->SetActive(true);
    loop->RunFor(0.6);
    EXPECT_EQ(Effects::LocalScale(glowObject), (Vec3{2, 2, 2}));
}

TEST_F(SlideAndGlowTest, DestroyedOwnersStopQuietly)
{
    GameObject* element = Object("element");
    auto* mover = element->AddComponent<Effects::ExitAndEnterScreen>();
    // Duration 0 means 1.5 s, so the slide is still under way when its object is destroyed at 0.3
    // s, as is the glow's outro.
    mover->EnterScreenFromTo({-600, 0, 0}, {0, 0, 0}, 0);
    GameObject* glowObject = Object("glow");
    auto* glow = glowObject->AddComponent<Effects::RotatingGlow>();
    loop->RunFor(0.3);
    glow->PlayOutroAnim();
    // Handles can still be asked about an object after it is destroyed, where the raw pointers
    // would dangle.
    const Engine::Handle<GameObject> elementHandle(element);
    const Engine::Handle<GameObject> glowHandle(glowObject);
    Engine::Destroy(element);
    Engine::Destroy(glowObject);
    // Runs past the time at which both animations would have ended, so a leftover step on a
    // destroyed object would show here.
    loop->RunFor(2.0);
    EXPECT_FALSE(elementHandle.exists());
    EXPECT_FALSE(glowHandle.exists());
}

} // namespace
