#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

// The password-based cipher of keyed files: a fresh 32-byte salt and a fresh 32-byte initialisation
// vector per write, PBKDF2-HMAC-SHA1 (1000 iterations) for the key, Rijndael-256 CBC with PKCS#7.
class StringCipher
{
public:
    static constexpr int Keysize = 256;
    static constexpr int DerivationIterations = 1000;
    static constexpr std::size_t SaltSize = 32;
    static constexpr std::size_t IvSize = 32;
    static constexpr std::size_t HeaderSize = SaltSize + IvSize;

    using Block = std::array<uint8_t, 32>;

    // Salt, initialisation vector and ciphertext, joined in that order; none when the random source or
    // the key derivation fails.
    static std::optional<std::string> Encrypt(std::string_view i_plain, std::string_view i_passPhrase);

    // Reads the 64 header bytes and the ciphertext from the stream and yields the payload; none on a
    // short header, a bad length, bad padding (a wrong pass phrase shows as that) or a read error.
    static std::optional<std::string> DecryptStream(std::istream& io_stream, std::string_view i_passPhrase);
    static std::optional<std::string> Decrypt(std::string_view i_keyed, std::string_view i_passPhrase);

    static std::optional<Block> Generate256BitsOfRandomEntropy();
    // Frees the calling thread's cipher state (random generator, error queue). Pool jobs call it when
    // they end: the process pool's threads outlive the library's own exit-time cleanup.
    static void ReleaseThreadState();
    static std::optional<Block> DeriveKey(std::string_view i_passPhrase, const uint8_t* i_salt);
};
