#pragma once

#include <array>
#include <cstdint>

namespace Engine {

// xoshiro256**: small, fast, statistically strong; the state is seeded through splitmix64.
class Xoshiro256
{
public:
    explicit Xoshiro256(uint64_t i_seed = 0x9E3779B97F4A7C15ull) { Seed(i_seed); }
    void Seed(uint64_t i_seed);
    uint64_t Next();
    // Uniform in [0, i_bound) without modulo bias (Lemire's method); 0 when i_bound is 0.
    uint64_t Below(uint64_t i_bound);
    // Uniform in [0, 1).
    double NextDouble();

    using result_type = uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT64_MAX; }
    result_type operator()() { return Next(); }

private:
    std::array<uint64_t, 4> s{};
};

// The process-wide random source. Seeded from the operating system for play, from a given seed for
// tests, bots and replays.
class Random
{
public:
    static void InitState(uint64_t i_seed);
    static void SeedFromSystem();
    // Integer in [i_minInclusive, i_maxExclusive); i_minInclusive when the range is empty.
    static int Range(int i_minInclusive, int i_maxExclusive);
    // Float in [i_minInclusive, i_maxInclusive].
    static float Range(float i_minInclusive, float i_maxInclusive);
    // Float in [0, 1].
    static float value();
    static Xoshiro256& Generator();
};

} // namespace Engine
