#pragma once

#include <cstddef>
#include <cstdint>

// Rijndael-256 rounds on the processor's AES instructions, for Rijndael256 only.
namespace Persistence::Rijndael256Aesni {

// Columns each row of the 256-bit block moves by in ShiftRows.
inline constexpr int RowShifts[4] = {0, 1, 3, 4};

// AESENC/AESDEC, PSHUFB and PBLENDVB all present; checked once.
bool Available();

// Round keys as 15 blocks of 32 bytes, byte 4c+r holding row r of column c; the inverse ones are those of
// the equivalent inverse cipher. Same contract as Rijndael256's CBC methods, in place included.
void EncryptCbc(const uint8_t* i_keys, uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out,
                std::size_t i_blocks);
void DecryptCbc(const uint8_t* i_inverseKeys, uint8_t* io_iv, const uint8_t* i_in, uint8_t* o_out,
                std::size_t i_blocks);

} // namespace Persistence::Rijndael256Aesni
