/*
 * Wraps OpenSSL for random tokens, SHA-256 digests and HMAC-SHA256 signatures, each returned as
 * lowercase hexadecimal through ToHex, and adds a comparison for secrets.
 */
#include "common/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <vector>

namespace ReelvaultServer {
namespace {

std::string ToHex(const unsigned char* i_data, std::size_t i_size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(i_size * 2, '0');
    for (std::size_t i = 0; i < i_size; ++i) {
        // The high half goes first: the byte 0x3f becomes "3f", so n bytes give 2n characters.
        text[2 * i] = digits[i_data[i] >> 4];
        text[2 * i + 1] = digits[i_data[i] & 0x0f];
    }
    return text;
}

} // namespace

std::optional<std::string> RandomHex(std::size_t i_bytes)
{
    std::vector<unsigned char> bytes(i_bytes);
    // RAND_bytes reports success only as 1. On any other answer the buffer may still hold its
    // zeros, so no text is returned.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    return ToHex(bytes.data(), bytes.size());
}

std::string Sha256Hex(std::string_view i_data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(i_data.data(), i_data.size(), digest, &size, EVP_sha256(), nullptr);
    return ToHex(digest, size);
}

std::string HmacSha256Hex(std::string_view i_key, std::string_view i_data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), i_key.data(), static_cast<int>(i_key.size()),
         reinterpret_cast<const unsigned char*>(i_data.data()), i_data.size(), digest, &size);
    return ToHex(digest, size);
}

bool ConstantTimeEquals(std::string_view i_a, std::string_view i_b)
{
    // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths must end
    // here or it would run past the shorter text.
    if (i_a.size() != i_b.size()) return false;
    return CRYPTO_memcmp(i_a.data(), i_b.data(), i_a.size()) == 0;
}

} // namespace ReelvaultServer
