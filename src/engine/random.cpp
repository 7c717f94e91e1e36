/*
 * Generates pseudo-random numbers from four 64-bit words of state and shapes them into bounded
 * integers and floats. The Random functions share one generator, so each draw shifts the sequence
 * for later callers, and equal seeds repeat only with the same order of calls.
 */
#include "engine/random.h"

#include <random>

namespace Engine {
namespace {

uint64_t SplitMix(uint64_t& io_x)
{
    uint64_t z = (io_x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must stay within 1..63, since a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

void Xoshiro256::Seed(uint64_t i_seed)
{
    // SplitMix advances i_seed by reference, so each word differs and the state cannot become all
    // zero, where Next would stick.
    for (uint64_t& word : s) word = SplitMix(i_seed);
}

uint64_t Xoshiro256::Next()
{
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

uint64_t Xoshiro256::Below(uint64_t i_bound)
{
    if (i_bound == 0) return 0;
    unsigned __int128 m = static_cast<unsigned __int128>(Next()) * i_bound;
    uint64_t low = static_cast<uint64_t>(m);
    if (low < i_bound) {
        // Equals 2^64 mod i_bound. For a bound of 6 it is 4, so products with a low half of 0..3
        // are drawn again.
        const uint64_t threshold = (0 - i_bound) % i_bound;
        while (low < threshold) {
            m = static_cast<unsigned __int128>(Next()) * i_bound;
            low = static_cast<uint64_t>(m);
        }
    }
    return static_cast<uint64_t>(m >> 64);
}

double Xoshiro256::NextDouble() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

Xoshiro256& Random::Generator()
{
    static Xoshiro256 generator(std::random_device{}() ^ (static_cast<uint64_t>(std::random_device{}()) << 32));
    return generator;
}

void Random::InitState(uint64_t i_seed) { Generator().Seed(i_seed); }

void Random::SeedFromSystem()
{
    std::random_device device; // getrandom() on Linux
    const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    Generator().Seed(seed);
}

int Random::Range(int i_minInclusive, int i_maxExclusive)
{
    if (i_maxExclusive <= i_minInclusive) return i_minInclusive;
    // Widened first, because the span of two ints can overflow int. Range(-2, 3) has span 5 and
    // yields -2..2.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(i_maxExclusive) - i_minInclusive);
    return static_cast<int>(i_minInclusive + static_cast<int64_t>(Generator().Below(span)));
}

float Random::Range(float i_minInclusive, float i_maxInclusive)
{
    // Dividing by 2^53 - 1 lets t reach exactly 1, unlike NextDouble.
    const double t = static_cast<double>(Generator().Next() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(i_minInclusive + (i_maxInclusive - i_minInclusive) * t);
}

float Random::value() { return Range(0.0f, 1.0f); }

} // namespace Engine
