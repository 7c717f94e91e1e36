#include "persistence/rijndael256_aesni.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// Only these functions may use the instructions: the rest of the game runs on any x86 processor.
#define RV_AES_TARGET __attribute__((target("aes,ssse3,sse4.1")))

namespace Persistence::Rijndael256Aesni {
namespace {

struct alignas(16) ByteMask
{
    int8_t bytes[16];
};

// A round works on two halves, columns 0-3 and 4-7, and AESENC/AESDEC shift row r of a half by r columns
// within it. Before each round every byte goes where that 128-bit shift carries it to its place in the
// 256-bit ShiftRows: a blend picks, per byte position, the half the byte comes from (the other half then
// takes the other one), and a shuffle moves it within the half. i_direction is +1 encrypting, -1 decrypting.
constexpr ByteMask BlendMask(int i_direction)
{
    ByteMask mask{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            const int source = (c + i_direction * RowShifts[r] + 8) & 7;
            if (source >= 4) mask.bytes[4 * (source & 3) + r] = -128;
        }
    }
    return mask;
}

constexpr ByteMask ShuffleMask(int i_direction)
{
    ByteMask mask{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            mask.bytes[4 * ((c + i_direction * r + 4) & 3) + r] =
                static_cast<int8_t>(4 * ((c + i_direction * RowShifts[r] + 8) & 3) + r);
    return mask;
}

constexpr ByteMask encryptBlend = BlendMask(1);
constexpr ByteMask encryptShuffle = ShuffleMask(1);
constexpr ByteMask decryptBlend = BlendMask(-1);
constexpr ByteMask decryptShuffle = ShuffleMask(-1);

constexpr bool SameBytes(const ByteMask& i_mask, const ByteMask& i_expected)
{
    for (int i = 0; i < 16; ++i)
        if (i_mask.bytes[i] != i_expected.bytes[i]) return false;
    return true;
}

// The same masks worked out by hand, row by row, as a second derivation.
constexpr int8_t X = -128;
static_assert(SameBytes(encryptBlend, {{0, X, X, X, 0, 0, X, X, 0, 0, X, X, 0, 0, 0, X}}));
static_assert(SameBytes(encryptShuffle, {{0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3}}));
static_assert(SameBytes(decryptBlend, {{0, 0, 0, X, 0, 0, X, X, 0, 0, X, X, 0, X, X, X}}));
static_assert(SameBytes(decryptShuffle, {{0, 1, 14, 15, 4, 5, 2, 3, 8, 9, 6, 7, 12, 13, 10, 11}}));

constexpr int Rounds = 14;
constexpr int KeyHalves = 2 * (Rounds + 1);

RV_AES_TARGET inline __m128i Load(const void* i_bytes)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(i_bytes));
}

RV_AES_TARGET inline void Store(__m128i i_value, uint8_t* o_bytes)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o_bytes), i_value);
}

RV_AES_TARGET inline void Regroup(__m128i& io_lo, __m128i& io_hi, __m128i i_blend, __m128i i_shuffle)
{
    const __m128i lo = _mm_blendv_epi8(io_lo, io_hi, i_blend);
    const __m128i hi = _mm_blendv_epi8(io_hi, io_lo, i_blend);
    io_lo = _mm_shuffle_epi8(lo, i_shuffle);
    io_hi = _mm_shuffle_epi8(hi, i_shuffle);
}

// Several independent blocks at once, so one block's rounds fill the others' instruction latencies.
template <int N>
RV_AES_TARGET inline void DecryptBlocks(__m128i (&io_lo)[N], __m128i (&io_hi)[N], const __m128i* i_keys)
{
    const __m128i blend = Load(decryptBlend.bytes);
    const __m128i shuffle = Load(decryptShuffle.bytes);
#pragma GCC unroll 4
    for (int n = 0; n < N; ++n) {
        io_lo[n] = _mm_xor_si128(io_lo[n], i_keys[0]);
        io_hi[n] = _mm_xor_si128(io_hi[n], i_keys[1]);
    }
#pragma GCC unroll 13
    for (int round = 1; round < Rounds; ++round) {
#pragma GCC unroll 4
        for (int n = 0; n < N; ++n) {
            Regroup(io_lo[n], io_hi[n], blend, shuffle);
            io_lo[n] = _mm_aesdec_si128(io_lo[n], i_keys[2 * round]);
            io_hi[n] = _mm_aesdec_si128(io_hi[n], i_keys[2 * round + 1]);
        }
    }
#pragma GCC unroll 4
    for (int n = 0; n < N; ++n) {
        Regroup(io_lo[n], io_hi[n], blend, shuffle);
        io_lo[n] = _mm_aesdeclast_si128(io_lo[n], i_keys[2 * Rounds]);
        io_hi[n] = _mm_aesdeclast_si128(io_hi[n], i_keys[2 * Rounds + 1]);
    }
}

} // namespace

bool Available()
{
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("aes") && __builtin_cpu_supports("ssse3") &&
               __builtin_cpu_supports("sse4.1");
    }();
    return available;
}

RV_AES_TARGET void EncryptCbc(const uint8_t* i_keys, uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out,
                              std::size_t i_blocks)
{
    __m128i keys[KeyHalves];
    for (int i = 0; i < KeyHalves; ++i)
        keys[i] = Load(i_keys + 16 * i);
    const __m128i blend = Load(encryptBlend.bytes);
    const __m128i shuffle = Load(encryptShuffle.bytes);
    __m128i lo = Load(io_iv);
    __m128i hi = Load(io_iv + 16);
    for (std::size_t b = 0; b < i_blocks; ++b) {
        const uint8_t* in = i_in + 32 * b;
        // The plaintext meets the first round key off the chain's critical path.
        lo = _mm_xor_si128(lo, _mm_xor_si128(Load(in), keys[0]));
        hi = _mm_xor_si128(hi, _mm_xor_si128(Load(in + 16), keys[1]));
#pragma GCC unroll 13
        for (int round = 1; round < Rounds; ++round) {
            Regroup(lo, hi, blend, shuffle);
            lo = _mm_aesenc_si128(lo, keys[2 * round]);
            hi = _mm_aesenc_si128(hi, keys[2 * round + 1]);
        }
        Regroup(lo, hi, blend, shuffle);
        lo = _mm_aesenclast_si128(lo, keys[2 * Rounds]);
        hi = _mm_aesenclast_si128(hi, keys[2 * Rounds + 1]);
        Store(lo, o_out + 32 * b);
        Store(hi, o_out + 32 * b + 16);
    }
    Store(lo, io_iv);
    Store(hi, io_iv + 16);
}

RV_AES_TARGET void DecryptCbc(const uint8_t* i_inverseKeys, uint8_t* io_iv, const uint8_t* i_in,
                              uint8_t* o_out, std::size_t i_blocks)
{
    constexpr std::size_t group = 4;
    __m128i keys[KeyHalves];
    for (int i = 0; i < KeyHalves; ++i)
        keys[i] = Load(i_inverseKeys + 16 * i);
    __m128i previousLo = Load(io_iv);
    __m128i previousHi = Load(io_iv + 16);
    std::size_t b = 0;
    for (; b + group <= i_blocks; b += group) {
        const uint8_t* in = i_in + 32 * b;
        uint8_t* out = o_out + 32 * b;
        __m128i lo[group];
        __m128i hi[group];
        for (std::size_t n = 0; n < group; ++n) {
            lo[n] = Load(in + 32 * n);
            hi[n] = Load(in + 32 * n + 16);
        }
        const __m128i nextLo = lo[group - 1];
        const __m128i nextHi = hi[group - 1];
        DecryptBlocks<group>(lo, hi, keys);
        // Last block first: in place, each ciphertext block is still needed by the plaintext after it.
        for (std::size_t n = group - 1; n > 0; --n) {
            Store(_mm_xor_si128(lo[n], Load(in + 32 * (n - 1))), out + 32 * n);
            Store(_mm_xor_si128(hi[n], Load(in + 32 * (n - 1) + 16)), out + 32 * n + 16);
        }
        Store(_mm_xor_si128(lo[0], previousLo), out);
        Store(_mm_xor_si128(hi[0], previousHi), out + 16);
        previousLo = nextLo;
        previousHi = nextHi;
    }
    for (; b < i_blocks; ++b) {
        __m128i lo[1] = {Load(i_in + 32 * b)};
        __m128i hi[1] = {Load(i_in + 32 * b + 16)};
        const __m128i nextLo = lo[0];
        const __m128i nextHi = hi[0];
        DecryptBlocks<1>(lo, hi, keys);
        Store(_mm_xor_si128(lo[0], previousLo), o_out + 32 * b);
        Store(_mm_xor_si128(hi[0], previousHi), o_out + 32 * b + 16);
        previousLo = nextLo;
        previousHi = nextHi;
    }
    Store(previousLo, io_iv);
    Store(previousHi, io_iv + 16);
}

} // namespace Persistence::Rijndael256Aesni

#else

namespace Persistence::Rijndael256Aesni {

bool Available()
{
    return false;
}

void EncryptCbc(const uint8_t*, uint8_t*, const uint8_t*, uint8_t*, std::size_t) {}

void DecryptCbc(const uint8_t*, uint8_t*, const uint8_t*, uint8_t*, std::size_t) {}

} // namespace Persistence::Rijndael256Aesni

#endif
