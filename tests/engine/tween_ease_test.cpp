/*
 * Checks the easing curves in two ways. A parameterised suite runs over the values of AllEases and
 * tests general laws: pinned ends, range, direction and symmetry, with helpers that decide from
 * the enum's order which laws apply. A plain test then compares a few curves with values worked
 * out by hand.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Engine::Ease;
using Engine::Evaluate;

bool Overshoots(Ease i_ease)
{
    // Relies on the order of the enum: an ease inserted between these bounds, or moved across
    // them, changes which checks apply to it.
    return i_ease >= Ease::InBack && i_ease <= Ease::InOutElastic;
}
bool Monotone(Ease i_ease)
{
    return i_ease <= Ease::InOutCirc;
}

// Families come in In, Out, InOut triples after Linear.
Ease Family(Ease i_ease, int i_member)
{
    // For the value 5, (5 - 1) / 3 * 3 is 3, so first is 4 and the triple is 4, 5, 6. Linear
    // belongs to no triple, so callers must leave it out beforehand.
    const int first = 1 + (static_cast<int>(i_ease) - 1) / 3 * 3;
    return static_cast<Ease>(first + i_member);
}

class EveryEase : public ::testing::TestWithParam<Ease>
{
};

TEST_P(EveryEase, StartsAtZeroAndEndsAtOneWithoutAJump)
{
    const Ease ease = GetParam();
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
    // Out of range is clamped, so a tween that overruns its time still lands on its end.
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    // NaN compares false with everything, so a clamp built on comparisons can let it through; the
    // start value is expected instead.
    EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f);
    // The pinned end points must agree with the formula next to them.
    EXPECT_NEAR(Evaluate(ease, 1e-5f), 0.0f, 0.01f);
    EXPECT_NEAR(Evaluate(ease, 1 - 1e-5f), 1.0f, 0.01f);
}

TEST_P(EveryEase, KeepsItsShapeBetweenTheEnds)
{
    const Ease ease = GetParam();
    float previous = 0;
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.0f;
        const float value = Evaluate(ease, t);
        ASSERT_TRUE(std::isfinite(value)) << t;
        if (!Overshoots(ease)) {
            EXPECT_GE(value, 0.0f) << t;
            EXPECT_LE(value, 1.0f) << t;
        }
        if (Monotone(ease)) {
            EXPECT_GE(value, previous) << t;
        }
        previous = value;
        if (ease == Ease::Linear) continue;
        // Out mirrors In, and InOut is point-symmetric about the middle.
        const Ease in = Family(ease, 0);
        const Ease out = Family(ease, 1);
        const Ease inOut = Family(ease, 2);
        EXPECT_NEAR(Evaluate(out, t), 1 - Evaluate(in, 1 - t), 1e-5f) << t;
        EXPECT_NEAR(Evaluate(inOut, t), 1 - Evaluate(inOut, 1 - t), 1e-5f) << t;
    }
    if (ease != Ease::Linear && ease == Family(ease, 2)) {
        EXPECT_NEAR(Evaluate(ease, 0.5f), 0.5f, 1e-5f);
    }
}

// The ease's name becomes part of the test's name, so gtest needs it to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Ease, EveryEase, ::testing::ValuesIn(Engine::AllEases()),
                         [](const auto& i_info) { return std::string(Engine::EaseName(i_info.param)); });

TEST(Ease, MatchesKnownValues)
{
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutCubic, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuint, 0.5f), 1.0f / 32);
    EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.25f), (1 - std::cos(3.14159265f / 4)) / 2, 1e-6f);
    // The first rise of the bounce curve touches 1 at t = 1 / 2.75, ahead of its smaller bounces.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutBounce, 1 / 2.75f), 1.0f);
    EXPECT_NEAR(Evaluate(Ease::InOutExpo, 0.25f), std::pow(2.0f, -5.0f) / 2, 1e-6f);
    // Back overshoots by the classic 10 percent.
    float peak = 0;
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, Evaluate(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 0.005f);
}

} // namespace
