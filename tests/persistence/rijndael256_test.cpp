/*
 * Holds the project's Rijndael with 256-bit blocks against libmcrypt as the reference. Two helpers
 * take the same key, vector and data, one for each implementation, and the tests compare the bytes
 * they return. The parameterised tests run on the portable path and, where the processor allows
 * it, on the one with AES instructions. The last test covers the PKCS#7 functions, which add and
 * check the padding around the cipher for whole blocks.
 */
#include "persistence/rijndael256.h"

#include <gtest/gtest.h>
#include <mcrypt.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using Persistence::Rijndael256;

namespace {

std::string Hex(std::string_view i_bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Reading each byte as unsigned keeps c >> 4 within 0 to 15; a negative char would index
    // before the table. 0xc6 gives "c6".
    for (unsigned char c : i_bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// libmcrypt's rijndael-256 in CBC over whole blocks, as an implementation written independently of ours.
std::string McryptCbc(const std::string& i_key, const std::string& i_iv, std::string i_data, bool i_encrypt)
{
    MCRYPT module =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    EXPECT_TRUE(module != MCRYPT_FAILED);
    EXPECT_EQ(mcrypt_enc_get_block_size(module), 32);
    // libmcrypt takes mutable pointers, so it gets copies of the key and the vector.
    std::string key = i_key;
    std::string iv = i_iv;
    EXPECT_EQ(mcrypt_generic_init(module, key.data(), static_cast<int>(key.size()), iv.data()), 0);
    // The random test also draws a length of zero blocks; the library is then not called and the
    // empty string goes back as it is.
    if (!i_data.empty()) {
        const int rc = i_encrypt ? mcrypt_generic(module, i_data.data(), static_cast<int>(i_data.size()))
                                 : mdecrypt_generic(module, i_data.data(), static_cast<int>(i_data.size()));
        EXPECT_EQ(rc, 0);
    }
    mcrypt_generic_deinit(module);
    mcrypt_module_close(module);
    return i_data;
}

// Passes one buffer as input and output, so every test that uses it also covers work in place. The
// vector is copied because the cipher writes the next chaining value into it. An incomplete last
// block would be left out by the division, so callers pass multiples of 32 bytes.
std::string OursCbc(const std::string& i_key, const std::string& i_iv, std::string i_data, bool i_encrypt,
                    Rijndael256::Path i_path)
{
    Rijndael256 cipher(reinterpret_cast<const uint8_t*>(i_key.data()), i_path);
    uint8_t iv[32];
    std::memcpy(iv, i_iv.data(), 32);
    auto* bytes = reinterpret_cast<uint8_t*>(i_data.data());
    if (i_encrypt)
        cipher.EncryptCbc(iv, bytes, bytes, i_data.size() / 32);
    else
        cipher.DecryptCbc(iv, bytes, bytes, i_data.size() / 32);
    return i_data;
}

// Takes the generator by reference, so successive calls carry on one sequence and a fixed seed
// reproduces a whole test.
std::string RandomBytes(std::mt19937_64& io_rng, std::size_t i_count)
{
    std::string out(i_count, '\0');
    for (auto& c : out)
        c = static_cast<char>(io_rng());
    return out;
}

struct CipherPath
{
    const char* name;
    Rijndael256::Path path;
    // What UsesAesInstructions must report for the case to be testing the path it is named after.
    bool aesInstructions;
};

// Fastest is a request and may end up on the portable code, which is why the second entry states
// that it expects AES instructions.
const CipherPath cipherPaths[] = {
    {"Portable", Rijndael256::Path::Portable, false},
    {"AesInstructions", Rijndael256::Path::Fastest, true},
};

class Rijndael256Path : public testing::TestWithParam<CipherPath>
{
protected:
    // Builds a cipher just to ask which path it took. Without the skip, the AesInstructions case
    // would run the portable code a second time on an older processor and pass without having
    // tested anything.
    void SetUp() override
    {
        const std::string key(32, 'k');
        const Rijndael256 cipher(reinterpret_cast<const uint8_t*>(key.data()), GetParam().path);
        if (cipher.UsesAesInstructions() != GetParam().aesInstructions)
            GTEST_SKIP() << "this processor has no AES instructions";
    }

    std::string Ours(const std::string& i_key, const std::string& i_iv, const std::string& i_data,
                     bool i_encrypt) const
    {
        return OursCbc(i_key, i_iv, i_data, i_encrypt, GetParam().path);
    }
};

} // namespace

// The names replace gtest's running numbers, so a test reads as
// BothPaths/Rijndael256Path.FixedVectorOfZeros/Portable. gtest needs them to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(BothPaths, Rijndael256Path, testing::ValuesIn(cipherPaths),
                         [](const testing::TestParamInfo<CipherPath>& i_info) { return i_info.param.name; });

TEST_P(Rijndael256Path, FixedVectorOfZeros)
{
    const std::string zeros(32, '\0');
    const std::string expected = "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3";
    // Both implementations are held against one constant, so a change that altered them in the
    // same way would still be noticed.
    EXPECT_EQ(Hex(Ours(zeros, zeros, zeros, true)), expected);
    EXPECT_EQ(Hex(McryptCbc(zeros, zeros, zeros, true)), expected);
    EXPECT_EQ(Ours(zeros, zeros, Ours(zeros, zeros, zeros, true), false), zeros);
}

TEST_P(Rijndael256Path, MatchesLibmcryptOnRandomKeysIvsAndLengths)
{
    std::mt19937_64 rng(20240601);
    for (int i = 0; i < 1200; ++i) {
        const std::string key = RandomBytes(rng, 32);
        const std::string iv = RandomBytes(rng, 32);
        // 0 to 39 blocks, that is up to 1248 bytes.
        const std::string plain = RandomBytes(rng, 32 * (rng() % 40));
        const std::string ours = Ours(key, iv, plain, true);
        ASSERT_EQ(ours, McryptCbc(key, iv, plain, true)) << "case " << i << ", " << plain.size() << " bytes";
        ASSERT_EQ(Ours(key, iv, ours, false), plain) << "case " << i;
        // Decryption must also agree on bytes that no encryption produced; the round trip alone
        // would miss a fault that encryption and decryption share.
        const std::string garbage = RandomBytes(rng, plain.size());
        ASSERT_EQ(Ours(key, iv, garbage, false), McryptCbc(key, iv, garbage, false)) << "case " << i;
    }
}

TEST_P(Rijndael256Path, ChainsAcrossCallsOutOfPlaceAndBlockByBlock)
{
    std::mt19937_64 rng(7);
    const std::string key = RandomBytes(rng, 32);
    const std::string iv = RandomBytes(rng, 32);
    const std::string plain = RandomBytes(rng, 32 * 11);
    const std::string expected = McryptCbc(key, iv, plain, true);
    // The cipher is const and keeps only what depends on the key. The chaining value lives in the
    // caller's buffer, so one object serves all the splits.
    const Rijndael256 cipher(reinterpret_cast<const uint8_t*>(key.data()), GetParam().path);
    const auto* in = reinterpret_cast<const uint8_t*>(plain.data());
    // Split so that the decryption sees a partial group of blocks on each side.
    for (std::size_t split : {0u, 1u, 5u, 11u}) {
        std::string out(plain.size(), '\0');
        auto* bytes = reinterpret_cast<uint8_t*>(out.data());
        uint8_t chain[32];
        std::memcpy(chain, iv.data(), 32);
        // A split of 0 or 11 makes one of the two calls handle no blocks, and that call must leave
        // the chain as it was. A split of 5 gives calls of 5 and 6 blocks.
        cipher.EncryptCbc(chain, in, bytes, split);
        cipher.EncryptCbc(chain, in + 32 * split, bytes + 32 * split, 11 - split);
        ASSERT_EQ(out, expected) << split;
        // After encryption the chain holds the last ciphertext block, number 10 of 0 to 10, ready
        // for a next call.
        ASSERT_EQ(std::memcmp(chain, expected.data() + 32 * 10, 32), 0) << split;
        std::string back(plain.size(), '\0');
        auto* backBytes = reinterpret_cast<uint8_t*>(back.data());
        std::memcpy(chain, iv.data(), 32);
        cipher.DecryptCbc(chain, bytes, backBytes, split);
        cipher.DecryptCbc(chain, bytes + 32 * split, backBytes + 32 * split, 11 - split);
        ASSERT_EQ(back, plain) << split;
        // Decryption leaves the same ciphertext block in the chain, not the last plaintext block.
        ASSERT_EQ(std::memcmp(chain, expected.data() + 32 * 10, 32), 0) << split;
    }
    const std::string zeros(32, '\0');
    uint8_t block[32];
    // CBC XORs the first block with the vector, so with a vector of zeros one CBC block equals the
    // bare block cipher, which makes EncryptBlock comparable with libmcrypt.
    cipher.EncryptBlock(in, block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 32),
              McryptCbc(key, zeros, plain.substr(0, 32), true));
    // Input and output are the same block, so DecryptBlock must cope with working in place.
    cipher.DecryptBlock(block, block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 32), plain.substr(0, 32));
}

TEST(Rijndael256, Pkcs7PadsToWholeBlocksAndRejectsBadPadding)
{
    const std::string key(32, 'k');
    const std::string iv(32, 'v');
    auto k = reinterpret_cast<const uint8_t*>(key.data());
    auto v = reinterpret_cast<const uint8_t*>(iv.data());
    for (std::size_t length : {0u, 1u, 31u, 32u, 33u, 64u, 100u}) {
        const std::string plain(length, 'p');
        const std::string cipher = Persistence::EncryptCbcPkcs7(k, v, plain);
        // The padding adds 1 to 32 bytes: 31 bytes become 32, 32 become 64 and 100 become 128.
        EXPECT_EQ(cipher.size(), (length / 32 + 1) * 32) << length;
        std::string padded =
            plain + std::string(cipher.size() - length, static_cast<char>(cipher.size() - length));
        EXPECT_EQ(cipher, McryptCbc(key, iv, padded, true)) << length;
        EXPECT_EQ(Persistence::DecryptCbcPkcs7(k, v, cipher), plain) << length;
    }
    // Ciphertext must be a whole number of blocks and at least one; neither 0 nor 33 bytes
    // qualify.
    EXPECT_FALSE(Persistence::DecryptCbcPkcs7(k, v, ""));
    EXPECT_FALSE(Persistence::DecryptCbcPkcs7(k, v, std::string(33, 'x')));
    // A last block whose padding byte is 0, past the block, or inconsistent.
    for (const std::string& tail :
         {std::string(32, '\0'), std::string(32, '\x21'), std::string(31, 'a') + "\x02"}) {
        // Encrypted through libmcrypt without padding, so the chosen tail really is the last
        // plaintext block. 0x21 is 33, one more than a block holds, and the final 0x02 claims two
        // padding bytes while the byte before it is an 'a'.
        const std::string cipher = McryptCbc(key, iv, std::string(32, 'q') + tail, true);
        EXPECT_FALSE(Persistence::DecryptCbcPkcs7(k, v, cipher)) << Hex(tail);
    }
}
