/*
 * Maps a tween's progress from 0 to 1 onto an eased fraction, and lists the curves and their
 * names. Evaluate pins the ends and leaves everything between to Curve, which builds on the power
 * and bounce helpers. The functions keep no state, and the name table and AllEases both rely on
 * the numeric order of Ease.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace Engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
// The in-out form squeezes each overshoot into half the time and half the height, so it uses a
// larger constant.
constexpr double kBackInOut = kBack * 1.525;

double Power(double i_t, int i_n)
{
    return std::pow(i_t, i_n);
}

double InPower(double i_t, int i_n)
{
    return Power(i_t, i_n);
}
double OutPower(double i_t, int i_n)
{
    return 1 - Power(1 - i_t, i_n);
}
double InOutPower(double i_t, int i_n)
{
    // Two half-size curves that meet at 0.5. With n = 3, t = 0.25 gives 4 * 0.015625 = 0.0625, and
    // t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
    return i_t < 0.5 ? Power(2, i_n - 1) * Power(i_t, i_n) : 1 - Power(-2 * i_t + 2, i_n) / 2;
}

double OutBounce(double i_t)
{
    // n equals d squared, so the first parabola reaches exactly 1 at t = 1 / d. Changing one
    // constant without the other breaks the joins between the arcs.
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (i_t < 1 / d) return n * i_t * i_t;
    if (i_t < 2 / d) {
        // Shifts t to the middle of this arc, where the value dips to 0.75. At either edge the
        // offset is 0.5 / d, which adds 0.25 and brings it back to 1. The later arcs work the same
        // way with shallower dips.
        i_t -= 1.5 / d;
        return n * i_t * i_t + 0.75;
    }
    if (i_t < 2.5 / d) {
        i_t -= 2.25 / d;
        return n * i_t * i_t + 0.9375;
    }
    i_t -= 2.625 / d;
    return n * i_t * i_t + 0.984375;
}

double Curve(Ease i_ease, double t)
{
    switch (i_ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        return std::pow(2, 10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - Power(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack:
        // Dips below 0 before rising: t = 0.5 gives about -0.088. Callers must accept results
        // outside 0 to 1 from the Back and Elastic curves.
        return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
        return 1 + (kBack + 1) * Power(t - 1, 3) + kBack * Power(t - 1, 2);
    case Ease::InOutBack:
        return t < 0.5 ? (Power(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (Power(2 * t - 2, 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    case Ease::InElastic:
        return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * kPi / 3));
    case Ease::OutElastic:
        return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
        // Shared by both halves. At t = 0.5 the sine is -1, so each half gives 0.5 and the curve
        // has no jump.
        const double wave = std::sin((20 * t - 11.125) * (2 * kPi / 4.5));
        return t < 0.5 ? -(std::pow(2, 20 * t - 10) * wave) / 2 : (std::pow(2, -20 * t + 10) * wave) / 2 + 1;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half replays OutBounce at double speed, the first one mirrored. For t = 0.25,
        // OutBounce(0.5) is 0.765625, giving about 0.117.
        return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the cases above, which then eases linearly.
    return t;
}

} // namespace

// Progress outside 0 to 1 is clamped, and NaN yields 0 because the first test is written as a
// negation.
float Evaluate(Ease i_ease, float i_t)
{
    // The end points are pinned: Expo and Elastic only approach them, and a tween must land exactly.
    if (!(i_t > 0)) return 0;
    if (i_t >= 1) return 1;
    return static_cast<float>(Curve(i_ease, i_t));
}

std::string_view EaseName(Ease i_ease)
{
    // Indexed by the enum's numeric value, so a new Ease needs its name at the same position.
    static constexpr std::string_view kNames[kEaseCount] = {
        "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce",
    };
    const int index = static_cast<int>(i_ease);
    // The range check covers integers cast to Ease that match no entry.
    return index >= 0 && index < kEaseCount ? kNames[index] : "Unknown";
}

std::array<Ease, kEaseCount> AllEases()
{
    std::array<Ease, kEaseCount> all{};
    for (int i = 0; i < kEaseCount; ++i)
        all[i] = static_cast<Ease>(i);
    return all;
}

} // namespace Engine
