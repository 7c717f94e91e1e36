#pragma once

#include <concepts>
#include <limits>
#include <optional>

namespace Engine {

// Integer arithmetic that never wraps: the checked forms give none where the exact result does not fit the
// type, the saturating forms stop at the type's nearest bound.

template <std::integral T> constexpr std::optional<T> CheckedAdd(T i_a, T i_b)
{
    T sum{};
    if (__builtin_add_overflow(i_a, i_b, &sum)) return std::nullopt;
    return sum;
}

template <std::integral T> constexpr std::optional<T> CheckedMul(T i_a, T i_b)
{
    T product{};
    if (__builtin_mul_overflow(i_a, i_b, &product)) return std::nullopt;
    return product;
}

template <std::integral T> constexpr T SaturatingAdd(T i_a, T i_b)
{
    T sum{};
    if (!__builtin_add_overflow(i_a, i_b, &sum)) return sum;
    // Only two numbers of one sign overflow, towards that sign.
    return i_b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T> constexpr T SaturatingMul(T i_a, T i_b)
{
    T product{};
    if (!__builtin_mul_overflow(i_a, i_b, &product)) return product;
    return (i_a < 0) != (i_b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

} // namespace Engine
