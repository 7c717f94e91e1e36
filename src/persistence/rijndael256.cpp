#include "persistence/rijndael256.h"

#include <cstring>

namespace Persistence {
namespace {

constexpr uint8_t Multiply(uint8_t i_a, uint8_t i_b)
{
    uint8_t product = 0;
    while (i_b) {
        if (i_b & 1) product ^= i_a;
        i_a = static_cast<uint8_t>((i_a << 1) ^ ((i_a & 0x80) ? 0x1b : 0));
        i_b >>= 1;
    }
    return product;
}

struct Tables
{
    uint8_t sbox[256]{};
    uint8_t inverseSbox[256]{};
    // Round tables: SubBytes and MixColumns of one byte in one row, as a big-endian column word.
    uint32_t encrypt[4][256]{};
    uint32_t decrypt[4][256]{};
};

constexpr uint32_t RotateRight8(uint32_t i_word) { return (i_word >> 8) | (i_word << 24); }

constexpr Tables BuildTables()
{
    Tables t;
    for (int x = 0; x < 256; ++x) {
        uint8_t inverse = 0;
        for (int y = 1; y < 256 && x != 0; ++y)
            if (Multiply(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) inverse = static_cast<uint8_t>(y);
        uint8_t s = inverse;
        uint8_t rotated = inverse;
        for (int i = 0; i < 4; ++i) {
            rotated = static_cast<uint8_t>((rotated << 1) | (rotated >> 7));
            s ^= rotated;
        }
        s ^= 0x63;
        t.sbox[x] = s;
        t.inverseSbox[s] = static_cast<uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = t.sbox[x];
        const uint8_t i = t.inverseSbox[x];
        uint32_t e = (uint32_t(Multiply(s, 2)) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | Multiply(s, 3);
        uint32_t d = (uint32_t(Multiply(i, 14)) << 24) | (uint32_t(Multiply(i, 9)) << 16) |
                     (uint32_t(Multiply(i, 13)) << 8) | Multiply(i, 11);
        for (int row = 0; row < 4; ++row) {
            t.encrypt[row][x] = e;
            t.decrypt[row][x] = d;
            e = RotateRight8(e);
            d = RotateRight8(d);
        }
    }
    return t;
}

constexpr Tables tables = BuildTables();

inline uint32_t LoadWord(const uint8_t* i_bytes)
{
    return (uint32_t(i_bytes[0]) << 24) | (uint32_t(i_bytes[1]) << 16) | (uint32_t(i_bytes[2]) << 8) | i_bytes[3];
}

inline void StoreWord(uint32_t i_word, uint8_t* o_bytes)
{
    o_bytes[0] = static_cast<uint8_t>(i_word >> 24);
    o_bytes[1] = static_cast<uint8_t>(i_word >> 16);
    o_bytes[2] = static_cast<uint8_t>(i_word >> 8);
    o_bytes[3] = static_cast<uint8_t>(i_word);
}

inline uint32_t SubWord(uint32_t i_word)
{
    return (uint32_t(tables.sbox[i_word >> 24]) << 24) | (uint32_t(tables.sbox[(i_word >> 16) & 0xff]) << 16) |
           (uint32_t(tables.sbox[(i_word >> 8) & 0xff]) << 8) | tables.sbox[i_word & 0xff];
}

inline uint32_t InverseMixColumn(uint32_t i_word)
{
    // The decrypt tables hold InvMixColumns of the inverse S-box; feeding them the S-box cancels it.
    return tables.decrypt[0][tables.sbox[i_word >> 24]] ^ tables.decrypt[1][tables.sbox[(i_word >> 16) & 0xff]] ^
           tables.decrypt[2][tables.sbox[(i_word >> 8) & 0xff]] ^ tables.decrypt[3][tables.sbox[i_word & 0xff]];
}

// Row shifts of the 256-bit block: rows 1, 2 and 3 move by 1, 3 and 4 columns.
constexpr int Shift1 = 1;
constexpr int Shift2 = 3;
constexpr int Shift3 = 4;

} // namespace

Rijndael256::Rijndael256(const uint8_t* i_key)
{
    constexpr int keyWords = 8;
    constexpr int totalWords = Columns * (Rounds + 1);
    uint8_t roundConstant = 1;
    for (int i = 0; i < keyWords; ++i) encryptKeys[i] = LoadWord(i_key + 4 * i);
    for (int i = keyWords; i < totalWords; ++i) {
        uint32_t temp = encryptKeys[i - 1];
        if (i % keyWords == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(roundConstant) << 24);
            roundConstant = Multiply(roundConstant, 2);
        } else if (i % keyWords == 4) {
            temp = SubWord(temp);
        }
        encryptKeys[i] = encryptKeys[i - keyWords] ^ temp;
    }
    // The equivalent inverse cipher: round keys in reverse order, the inner ones through InvMixColumns.
    for (int round = 0; round <= Rounds; ++round) {
        for (int c = 0; c < Columns; ++c) {
            const uint32_t key = encryptKeys[(Rounds - round) * Columns + c];
            decryptKeys[round * Columns + c] = (round == 0 || round == Rounds) ? key : InverseMixColumn(key);
        }
    }
}

void Rijndael256::EncryptBlock(const uint8_t* i_in, uint8_t* o_out) const
{
    const auto& te = tables.encrypt;
    const uint32_t* rk = encryptKeys.data();
    uint32_t s[Columns];
    uint32_t t[Columns];
    for (int c = 0; c < Columns; ++c) s[c] = LoadWord(i_in + 4 * c) ^ rk[c];
    for (int round = 1; round < Rounds; ++round) {
        rk += Columns;
        for (int c = 0; c < Columns; ++c) {
            t[c] = te[0][s[c] >> 24] ^ te[1][(s[(c + Shift1) & 7] >> 16) & 0xff] ^
                   te[2][(s[(c + Shift2) & 7] >> 8) & 0xff] ^ te[3][s[(c + Shift3) & 7] & 0xff] ^ rk[c];
        }
        std::memcpy(s, t, sizeof s);
    }
    rk += Columns;
    const uint8_t* sbox = tables.sbox;
    for (int c = 0; c < Columns; ++c) {
        const uint32_t word = (uint32_t(sbox[s[c] >> 24]) << 24) |
                              (uint32_t(sbox[(s[(c + Shift1) & 7] >> 16) & 0xff]) << 16) |
                              (uint32_t(sbox[(s[(c + Shift2) & 7] >> 8) & 0xff]) << 8) |
                              sbox[s[(c + Shift3) & 7] & 0xff];
        StoreWord(word ^ rk[c], o_out + 4 * c);
    }
}

void Rijndael256::DecryptBlock(const uint8_t* i_in, uint8_t* o_out) const
{
    const auto& td = tables.decrypt;
    const uint32_t* rk = decryptKeys.data();
    uint32_t s[Columns];
    uint32_t t[Columns];
    for (int c = 0; c < Columns; ++c) s[c] = LoadWord(i_in + 4 * c) ^ rk[c];
    for (int round = 1; round < Rounds; ++round) {
        rk += Columns;
        for (int c = 0; c < Columns; ++c) {
            t[c] = td[0][s[c] >> 24] ^ td[1][(s[(c + 8 - Shift1) & 7] >> 16) & 0xff] ^
                   td[2][(s[(c + 8 - Shift2) & 7] >> 8) & 0xff] ^ td[3][s[(c + 8 - Shift3) & 7] & 0xff] ^ rk[c];
        }
        std::memcpy(s, t, sizeof s);
    }
    rk += Columns;
    const uint8_t* inverse = tables.inverseSbox;
    for (int c = 0; c < Columns; ++c) {
        const uint32_t word = (uint32_t(inverse[s[c] >> 24]) << 24) |
                              (uint32_t(inverse[(s[(c + 8 - Shift1) & 7] >> 16) & 0xff]) << 16) |
                              (uint32_t(inverse[(s[(c + 8 - Shift2) & 7] >> 8) & 0xff]) << 8) |
                              inverse[s[(c + 8 - Shift3) & 7] & 0xff];
        StoreWord(word ^ rk[c], o_out + 4 * c);
    }
}

void Rijndael256::EncryptCbc(uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out, std::size_t i_blocks) const
{
    uint8_t block[BlockSize];
    for (std::size_t b = 0; b < i_blocks; ++b) {
        for (std::size_t i = 0; i < BlockSize; ++i) block[i] = i_in[b * BlockSize + i] ^ io_iv[i];
        EncryptBlock(block, o_out + b * BlockSize);
        std::memcpy(io_iv, o_out + b * BlockSize, BlockSize);
    }
}

void Rijndael256::DecryptCbc(uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out, std::size_t i_blocks) const
{
    // Works in place too: the ciphertext block is kept before its plaintext overwrites it.
    uint8_t previous[BlockSize];
    uint8_t current[BlockSize];
    std::memcpy(previous, io_iv, BlockSize);
    for (std::size_t b = 0; b < i_blocks; ++b) {
        std::memcpy(current, i_in + b * BlockSize, BlockSize);
        DecryptBlock(current, o_out + b * BlockSize);
        for (std::size_t i = 0; i < BlockSize; ++i) o_out[b * BlockSize + i] ^= previous[i];
        std::memcpy(previous, current, BlockSize);
    }
    std::memcpy(io_iv, previous, BlockSize);
}

std::string EncryptCbcPkcs7(const uint8_t* i_key, const uint8_t* i_iv, std::string_view i_plain)
{
    const std::size_t padding = Rijndael256::BlockSize - i_plain.size() % Rijndael256::BlockSize;
    std::string buffer(i_plain);
    buffer.append(padding, static_cast<char>(padding));
    uint8_t iv[Rijndael256::BlockSize];
    std::memcpy(iv, i_iv, sizeof iv);
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    Rijndael256(i_key).EncryptCbc(iv, bytes, bytes, buffer.size() / Rijndael256::BlockSize);
    return buffer;
}

std::optional<std::string> DecryptCbcPkcs7(const uint8_t* i_key, const uint8_t* i_iv, std::string_view i_cipher)
{
    if (i_cipher.empty() || i_cipher.size() % Rijndael256::BlockSize != 0) return std::nullopt;
    std::string buffer(i_cipher);
    uint8_t iv[Rijndael256::BlockSize];
    std::memcpy(iv, i_iv, sizeof iv);
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    Rijndael256(i_key).DecryptCbc(iv, bytes, bytes, buffer.size() / Rijndael256::BlockSize);
    const std::size_t padding = bytes[buffer.size() - 1];
    if (padding == 0 || padding > Rijndael256::BlockSize) return std::nullopt;
    for (std::size_t i = buffer.size() - padding; i < buffer.size(); ++i)
        if (bytes[i] != padding) return std::nullopt;
    buffer.resize(buffer.size() - padding);
    return buffer;
}

} // namespace Persistence
