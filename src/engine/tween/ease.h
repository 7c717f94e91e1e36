#pragma once

#include <array>
#include <string_view>

namespace Engine {

// The standard ease curves. Every curve maps 0 to exactly 0 and 1 to exactly 1; Back and Elastic
// overshoot in between.
enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction at i_t; i_t is clamped to 0..1.
float Evaluate(Ease i_ease, float i_t);

std::string_view EaseName(Ease i_ease);

// Every curve, in declaration order.
std::array<Ease, kEaseCount> AllEases();

} // namespace Engine
