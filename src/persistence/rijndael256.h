#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Persistence {

// Rijndael with a 256-bit block and a 256-bit key (14 rounds). Not AES: AES fixes the block at 128 bits,
// and the keyed save format needs the 256-bit block, which no maintained library offers.
class Rijndael256
{
public:
    static constexpr std::size_t BlockSize = 32;
    static constexpr std::size_t KeySize = 32;

    // Fastest runs the rounds on the processor's AES instructions when it has them; tests force Portable
    // to check both paths.
    enum class Path
    {
        Fastest,
        Portable
    };

    explicit Rijndael256(const uint8_t* i_key, Path i_path = Path::Fastest);

    bool UsesAesInstructions() const { return aesInstructions; }

    void EncryptBlock(const uint8_t* i_in, uint8_t* o_out) const;
    void DecryptBlock(const uint8_t* i_in, uint8_t* o_out) const;

    // CBC over whole blocks; io_iv is updated to the last ciphertext block so calls can be chained.
    void EncryptCbc(uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out, std::size_t i_blocks) const;
    void DecryptCbc(uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out, std::size_t i_blocks) const;

private:
    // On column words whose byte r is row r.
    void EncryptState(uint32_t* io_state) const;
    void DecryptState(uint32_t* io_state) const;

    static constexpr int Rounds = 14;
    static constexpr int Columns = 8;
    std::array<uint32_t, Columns*(Rounds + 1)> encryptKeys{};
    std::array<uint32_t, Columns*(Rounds + 1)> decryptKeys{};
    bool aesInstructions = false;
};

// CBC with PKCS#7 padding to a multiple of 32 bytes; the output is always at least one block.
std::string EncryptCbcPkcs7(const uint8_t* i_key, const uint8_t* i_iv, std::string_view i_plain);

// None when the length is not a positive multiple of the block or the padding is malformed (which is how
// a wrong key shows).
std::optional<std::string> DecryptCbcPkcs7(const uint8_t* i_key, const uint8_t* i_iv,
                                           std::string_view i_cipher);

} // namespace Persistence
