/*
 * Encrypts and decrypts data with 256-bit-block Rijndael, as single blocks, CBC chains or padded
 * strings. The constructor expands the key into one schedule per direction; the other methods are
 * const and just read them. A call either hands a schedule to the AES-instruction routines or runs
 * the table rounds here, which look up substitution and column mixing in one step from tables
 * built at compile time. Both paths read the same key words, so their byte layout must suit both.
 * The string functions at the end build a cipher per call and work in place on their own buffer.
 */
#include "persistence/rijndael256.h"

#include "persistence/rijndael256_aesni.h"

#include <cstring>

namespace Persistence {
namespace {

// Multiplication in GF(2^8) by shift and XOR: for each set bit of i_b, the matching doubling of
// i_a is added in. A doubling that loses bit 7 is folded back with 0x1b, so Multiply(0x80, 2)
// gives 0x1b.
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
    // Round tables: SubBytes and MixColumns of one byte in one row, as a column word whose byte r is row r.
    uint32_t encrypt[4][256]{};
    // The same for decryption: InvSubBytes and InvMixColumns of one byte. In both sets, table r is
    // table 0 with its words rotated by r bytes.
    uint32_t decrypt[4][256]{};
};

// Moves the byte of row r to row r + 1, with row 3 wrapping to row 0, which turns one row's table
// entry into the next row's.
constexpr uint32_t RotateLeft8(uint32_t i_word)
{
    return (i_word << 8) | (i_word >> 24);
}

// Works in two passes because inverseSbox is filled in S-box output order: an entry x of it is
// certain to be set only once the first loop has finished.
constexpr Tables BuildTables()
{
    Tables t;
    for (int x = 0; x < 256; ++x) {
        uint8_t inverse = 0;
        // Finds the inverse by trying each candidate. Zero has none, so the loop is skipped and 0
        // stands in for it, as the cipher defines.
        for (int y = 1; y < 256 && x != 0; ++y)
            if (Multiply(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1)
                inverse = static_cast<uint8_t>(y);
        uint8_t s = inverse;
        uint8_t rotated = inverse;
        // The affine step: the inverse XORed with its own rotations by 1 to 4 bits, then with
        // 0x63. For x = 1 the inverse is 1, the rotations make it 0x1f, and the entry is 0x7c.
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
        // The MixColumns factors 2, 1, 1, 3 from the low byte up. For x = 0, s is 0x63, so e is
        // 0xa56363c6 and the row 1 entry is 0x6363c6a5.
        uint32_t e =
            Multiply(s, 2) | (uint32_t(s) << 8) | (uint32_t(s) << 16) | (uint32_t(Multiply(s, 3)) << 24);
        uint32_t d = Multiply(i, 14) | (uint32_t(Multiply(i, 9)) << 8) | (uint32_t(Multiply(i, 13)) << 16) |
                     (uint32_t(Multiply(i, 11)) << 24);
        for (int row = 0; row < 4; ++row) {
            t.encrypt[row][x] = e;
            t.decrypt[row][x] = d;
            e = RotateLeft8(e);
            d = RotateLeft8(d);
        }
    }
    return t;
}

// Constant-initialised, so the lookups need no start-up step and work even from another file's
// static initialisers.
constexpr Tables tables = BuildTables();

// Used for the key expansion alone, whose rotation and round constant are written for words with
// the first key byte on top.
inline uint32_t LoadBigEndian(const uint8_t* i_bytes)
{
    return (uint32_t(i_bytes[0]) << 24) | (uint32_t(i_bytes[1]) << 16) | (uint32_t(i_bytes[2]) << 8) |
           i_bytes[3];
}

// Column words in the cipher proper hold row r in byte r, whatever the machine's byte order.
inline uint32_t LoadWord(const uint8_t* i_bytes)
{
    return i_bytes[0] | (uint32_t(i_bytes[1]) << 8) | (uint32_t(i_bytes[2]) << 16) |
           (uint32_t(i_bytes[3]) << 24);
}

inline void StoreWord(uint32_t i_word, uint8_t* o_bytes)
{
    o_bytes[0] = static_cast<uint8_t>(i_word);
    o_bytes[1] = static_cast<uint8_t>(i_word >> 8);
    o_bytes[2] = static_cast<uint8_t>(i_word >> 16);
    o_bytes[3] = static_cast<uint8_t>(i_word >> 24);
}

// Converts between the key expansion's word order and the column layout of the rounds: 0x01020304
// becomes 0x04030201.
constexpr uint32_t SwapBytes(uint32_t i_word)
{
    return (i_word >> 24) | ((i_word >> 8) & 0xff00) | ((i_word << 8) & 0xff0000) | (i_word << 24);
}

// Substitutes the four bytes separately and leaves each in its place, so it gives the matching
// result in either byte order.
inline uint32_t SubWord(uint32_t i_word)
{
    return (uint32_t(tables.sbox[i_word >> 24]) << 24) |
           (uint32_t(tables.sbox[(i_word >> 16) & 0xff]) << 16) |
           (uint32_t(tables.sbox[(i_word >> 8) & 0xff]) << 8) | tables.sbox[i_word & 0xff];
}

// On a column word with row r in byte r.
inline uint32_t InverseMixColumn(uint32_t i_word)
{
    // The decrypt tables hold InvMixColumns of the inverse S-box; feeding them the S-box cancels it.
    return tables.decrypt[0][tables.sbox[i_word & 0xff]] ^
           tables.decrypt[1][tables.sbox[(i_word >> 8) & 0xff]] ^
           tables.decrypt[2][tables.sbox[(i_word >> 16) & 0xff]] ^
           tables.decrypt[3][tables.sbox[i_word >> 24]];
}

// Row shifts of the 256-bit block: rows 1, 2 and 3 move by 1, 3 and 4 columns.
constexpr int Shift1 = Rijndael256Aesni::RowShifts[1];
constexpr int Shift2 = Rijndael256Aesni::RowShifts[2];
constexpr int Shift3 = Rijndael256Aesni::RowShifts[3];

// The AES-instruction path runs only on x86, which is little-endian: byte r of each key word is row r.
template <std::size_t N> const uint8_t* KeyBytes(const std::array<uint32_t, N>& i_words)
{
    return reinterpret_cast<const uint8_t*>(i_words.data());
}

} // namespace

// Reads 32 bytes from i_key and keeps no pointer to them. Asking for Fastest still ends on the
// portable path when the processor lacks an instruction the other one needs.
Rijndael256::Rijndael256(const uint8_t* i_key, Path i_path)
    : aesInstructions(i_path == Path::Fastest && Rijndael256Aesni::Available())
{
    constexpr int keyWords = 8;
    constexpr int totalWords = Columns * (Rounds + 1);
    uint8_t roundConstant = 1;
    for (int i = 0; i < keyWords; ++i)
        encryptKeys[i] = LoadBigEndian(i_key + 4 * i);
    // Fills 120 words, eight for each of the 15 round keys. Each word needs the one before it and
    // the one eight back, so the order must be ascending.
    for (int i = keyWords; i < totalWords; ++i) {
        uint32_t temp = encryptKeys[i - 1];
        if (i % keyWords == 0) {
            // Rotates by one byte, substitutes, then adds the round constant to the first byte,
            // which is the top one in this word order.
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(roundConstant) << 24);
            // Doubled in the field, not shifted: 14 constants are used, and the ninth, at i = 72,
            // follows 0x80. A plain shift would make it 0; Multiply makes it 0x1b.
            roundConstant = Multiply(roundConstant, 2);
        } else if (i % keyWords == 4) {
            // Keys longer than 192 bits take this extra substitution halfway through each group of
            // eight words.
            temp = SubWord(temp);
        }
        encryptKeys[i] = encryptKeys[i - keyWords] ^ temp;
    }
    // Must wait until the expansion is complete, since that reads earlier words in big-endian
    // form. From here on both schedules hold row r in byte r.
    for (auto& word : encryptKeys)
        word = SwapBytes(word);
    // The equivalent inverse cipher: round keys in reverse order, the inner ones through InvMixColumns.
    for (int round = 0; round <= Rounds; ++round) {
        for (int c = 0; c < Columns; ++c) {
            // Decryption round 1 takes the key of encryption round 13, words 104 to 111. The first
            // and last keys stay as they are because no InvMixColumns lies between them and the
            // state they are added to.
            const uint32_t key = encryptKeys[(Rounds - round) * Columns + c];
            decryptKeys[round * Columns + c] = (round == 0 || round == Rounds) ? key : InverseMixColumn(key);
        }
    }
}

// One full round on fixed column indices, so the state stays in registers; two rounds per loop pass
// swap the roles of the two state arrays instead of copying.
#define RV_BYTE(i, c, r) ((i[c] >> (8 * (r))) & 0xff)
// Column c collects its rows from columns c, c + 1, c + 3 and c + 4 modulo 8, so column 6 reads
// columns 6, 7, 1 and 2. The table pointers and rk come from the scope of the caller.
#define RV_ENCRYPT_COLUMN(o, i, c)                                                                           \
    o[c] = te0[RV_BYTE(i, c, 0)] ^ te1[RV_BYTE(i, (c + Shift1) & 7, 1)] ^                                    \
           te2[RV_BYTE(i, (c + Shift2) & 7, 2)] ^ te3[RV_BYTE(i, (c + Shift3) & 7, 3)] ^ rk[c]
// Shifts the opposite way; adding 8 keeps the index from going negative before the mask. Column 0
// reads columns 0, 7, 5 and 4.
#define RV_DECRYPT_COLUMN(o, i, c)                                                                           \
    o[c] = td0[RV_BYTE(i, c, 0)] ^ td1[RV_BYTE(i, (c + 8 - Shift1) & 7, 1)] ^                                \
           td2[RV_BYTE(i, (c + 8 - Shift2) & 7, 2)] ^ td3[RV_BYTE(i, (c + 8 - Shift3) & 7, 3)] ^ rk[c]
// The arrays o and i must differ: later columns still read input columns that earlier ones would
// have overwritten. It expands to eight statements, so it needs braces under a loop or condition.
#define RV_ROUND(COLUMN, o, i)                                                                               \
    COLUMN(o, i, 0);                                                                                         \
    COLUMN(o, i, 1);                                                                                         \
    COLUMN(o, i, 2);                                                                                         \
    COLUMN(o, i, 3);                                                                                         \
    COLUMN(o, i, 4);                                                                                         \
    COLUMN(o, i, 5);                                                                                         \
    COLUMN(o, i, 6);                                                                                         \
    COLUMN(o, i, 7)

void Rijndael256::EncryptBlock(const uint8_t* i_in, uint8_t* o_out) const
{
    if (aesInstructions) {
        // One block of CBC from a zero IV is the block cipher itself.
        uint8_t iv[BlockSize] = {};
        // The routine writes the ciphertext back into iv as the next chain value; here that is
        // scratch and is dropped.
        Rijndael256Aesni::EncryptCbc(KeyBytes(encryptKeys), iv, i_in, o_out, 1);
        return;
    }
    uint32_t state[Columns];
    for (int c = 0; c < Columns; ++c)
        state[c] = LoadWord(i_in + 4 * c);
    EncryptState(state);
    for (int c = 0; c < Columns; ++c)
        StoreWord(state[c], o_out + 4 * c);
}

// Loads the whole block before storing any of it, so i_in and o_out may be the same buffer, as in
// EncryptBlock.
void Rijndael256::DecryptBlock(const uint8_t* i_in, uint8_t* o_out) const
{
    if (aesInstructions) {
        uint8_t iv[BlockSize] = {};
        // The zero IV leaves the final CBC XOR without effect, so the output is the bare decrypted
        // block.
        Rijndael256Aesni::DecryptCbc(KeyBytes(decryptKeys), iv, i_in, o_out, 1);
        return;
    }
    uint32_t state[Columns];
    for (int c = 0; c < Columns; ++c)
        state[c] = LoadWord(i_in + 4 * c);
    DecryptState(state);
    for (int c = 0; c < Columns; ++c)
        StoreWord(state[c], o_out + 4 * c);
}

// Reads io_state into locals first and writes it back in the last round alone. Both EncryptBlock
// and EncryptCbc use this one out-of-line copy.
__attribute__((noinline)) void Rijndael256::EncryptState(uint32_t* io_state) const
{
    const uint32_t* te0 = tables.encrypt[0];
    const uint32_t* te1 = tables.encrypt[1];
    const uint32_t* te2 = tables.encrypt[2];
    const uint32_t* te3 = tables.encrypt[3];
    const uint32_t* rk = encryptKeys.data();
    uint32_t s[Columns];
    uint32_t t[Columns];
    for (int c = 0; c < Columns; ++c)
        s[c] = io_state[c] ^ rk[c];
        // Rounds 1 to 13: six pairs, then one more.
#pragma GCC unroll 6
    for (int pair = 0; pair < (Rounds - 1) / 2; ++pair) {
        // rk moves on before each round because round key 0 went into the initial XOR. Each pass
        // goes from s to t and back, so the state is in s again when the loop ends.
        rk += Columns;
        RV_ROUND(RV_ENCRYPT_COLUMN, t, s);
        rk += Columns;
        RV_ROUND(RV_ENCRYPT_COLUMN, s, t);
    }
    rk += Columns;
    RV_ROUND(RV_ENCRYPT_COLUMN, t, s);
    rk += Columns;
    // The last round has no MixColumns, so it takes plain S-box bytes instead of the round tables.
    // By now rk points at word 112, the last round key.
    const uint8_t* sbox = tables.sbox;
    for (int c = 0; c < Columns; ++c) {
        const uint32_t word = sbox[RV_BYTE(t, c, 0)] |
                              (uint32_t(sbox[RV_BYTE(t, (c + Shift1) & 7, 1)]) << 8) |
                              (uint32_t(sbox[RV_BYTE(t, (c + Shift2) & 7, 2)]) << 16) |
                              (uint32_t(sbox[RV_BYTE(t, (c + Shift3) & 7, 3)]) << 24);
        io_state[c] = word ^ rk[c];
    }
}

// Mirrors EncryptState with the decrypt tables and reversed keys. Those tables apply InvMixColumns
// before the key is added, which is why the constructor passes the inner keys through it as well.
__attribute__((noinline)) void Rijndael256::DecryptState(uint32_t* io_state) const
{
    const uint32_t* td0 = tables.decrypt[0];
    const uint32_t* td1 = tables.decrypt[1];
    const uint32_t* td2 = tables.decrypt[2];
    const uint32_t* td3 = tables.decrypt[3];
    const uint32_t* rk = decryptKeys.data();
    uint32_t s[Columns];
    uint32_t t[Columns];
    for (int c = 0; c < Columns; ++c)
        s[c] = io_state[c] ^ rk[c];
#pragma GCC unroll 6
    for (int pair = 0; pair < (Rounds - 1) / 2; ++pair) {
        rk += Columns;
        RV_ROUND(RV_DECRYPT_COLUMN, t, s);
        rk += Columns;
        RV_ROUND(RV_DECRYPT_COLUMN, s, t);
    }
    rk += Columns;
    RV_ROUND(RV_DECRYPT_COLUMN, t, s);
    rk += Columns;
    // InvMixColumns is absent from the last round, matching the untransformed last key.
    const uint8_t* inverse = tables.inverseSbox;
    for (int c = 0; c < Columns; ++c) {
        const uint32_t word = inverse[RV_BYTE(t, c, 0)] |
                              (uint32_t(inverse[RV_BYTE(t, (c + 8 - Shift1) & 7, 1)]) << 8) |
                              (uint32_t(inverse[RV_BYTE(t, (c + 8 - Shift2) & 7, 2)]) << 16) |
                              (uint32_t(inverse[RV_BYTE(t, (c + 8 - Shift3) & 7, 3)]) << 24);
        io_state[c] = word ^ rk[c];
    }
}

#undef RV_ROUND
#undef RV_DECRYPT_COLUMN
#undef RV_ENCRYPT_COLUMN
#undef RV_BYTE

// Each block's input is XORed with the ciphertext before it, so blocks have to run in order. The
// input block is read before its output is stored, so encrypting in place works.
void Rijndael256::EncryptCbc(uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out, std::size_t i_blocks) const
{
    if (aesInstructions) {
        Rijndael256Aesni::EncryptCbc(KeyBytes(encryptKeys), io_iv, i_in, o_out, i_blocks);
        return;
    }
    uint32_t chain[Columns];
    for (int c = 0; c < Columns; ++c)
        chain[c] = LoadWord(io_iv + 4 * c);
    for (std::size_t b = 0; b < i_blocks; ++b) {
        for (int c = 0; c < Columns; ++c)
            chain[c] ^= LoadWord(i_in + b * BlockSize + 4 * c);
        EncryptState(chain);
        for (int c = 0; c < Columns; ++c)
            StoreWord(chain[c], o_out + b * BlockSize + 4 * c);
    }
    // With zero blocks this puts the IV back unchanged.
    for (int c = 0; c < Columns; ++c)
        StoreWord(chain[c], io_iv + 4 * c);
}

void Rijndael256::DecryptCbc(uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out, std::size_t i_blocks) const
{
    if (aesInstructions) {
        Rijndael256Aesni::DecryptCbc(KeyBytes(decryptKeys), io_iv, i_in, o_out, i_blocks);
        return;
    }
    // Works in place too: the ciphertext block is kept before its plaintext overwrites it.
    uint32_t previous[Columns];
    uint32_t current[Columns];
    uint32_t state[Columns];
    for (int c = 0; c < Columns; ++c)
        previous[c] = LoadWord(io_iv + 4 * c);
    for (std::size_t b = 0; b < i_blocks; ++b) {
        // state is decrypted in place, while current keeps the ciphertext that the next block's
        // XOR needs.
        for (int c = 0; c < Columns; ++c)
            state[c] = current[c] = LoadWord(i_in + b * BlockSize + 4 * c);
        DecryptState(state);
        for (int c = 0; c < Columns; ++c) {
            StoreWord(state[c] ^ previous[c], o_out + b * BlockSize + 4 * c);
            previous[c] = current[c];
        }
    }
    // previous is the last ciphertext block by now, or the original IV if there were no blocks.
    for (int c = 0; c < Columns; ++c)
        StoreWord(previous[c], io_iv + 4 * c);
}

// Takes a 32-byte key and a 32-byte IV. The IV is not part of the result, so the caller must keep
// it for decryption.
std::string EncryptCbcPkcs7(const uint8_t* i_key, const uint8_t* i_iv, std::string_view i_plain)
{
    // Ranges from 1 to 32: 5 bytes of text get 27 bytes of value 27, while a text of 32 bytes gets
    // a full extra block.
    const std::size_t padding = Rijndael256::BlockSize - i_plain.size() % Rijndael256::BlockSize;
    std::string buffer(i_plain);
    buffer.append(padding, static_cast<char>(padding));
    uint8_t iv[Rijndael256::BlockSize];
    // EncryptCbc advances the IV it is given, so it works on a copy and the caller's stays as it
    // was.
    std::memcpy(iv, i_iv, sizeof iv);
    // Taken after the append, which may move the buffer.
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    Rijndael256(i_key).EncryptCbc(iv, bytes, bytes, buffer.size() / Rijndael256::BlockSize);
    return buffer;
}

std::optional<std::string> DecryptCbcPkcs7(const uint8_t* i_key, const uint8_t* i_iv,
                                           std::string_view i_cipher)
{
    // Besides refusing partial blocks, this guarantees at least 32 bytes, which the last-byte read
    // and the padding subtraction below rely on.
    if (i_cipher.empty() || i_cipher.size() % Rijndael256::BlockSize != 0) return std::nullopt;
    std::string buffer(i_cipher);
    uint8_t iv[Rijndael256::BlockSize];
    std::memcpy(iv, i_iv, sizeof iv);
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    Rijndael256(i_key).DecryptCbc(iv, bytes, bytes, buffer.size() / Rijndael256::BlockSize);
    const std::size_t padding = bytes[buffer.size() - 1];
    // Limits the count to one block, so buffer.size() - padding cannot wrap around.
    if (padding == 0 || padding > Rijndael256::BlockSize) return std::nullopt;
    for (std::size_t i = buffer.size() - padding; i < buffer.size(); ++i)
        if (bytes[i] != padding) return std::nullopt;
    // A full block of padding leaves an empty string, which callers can tell apart from nullopt.
    buffer.resize(buffer.size() - padding);
    return buffer;
}

} // namespace Persistence
