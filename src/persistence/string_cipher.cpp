/*
 * Turns a payload and a pass phrase into one byte string and back, keeping no state between calls.
 * Both directions meet in DeriveKey: encryption gives it a new salt, decryption the salt stored at
 * the front of the data, so the same phrase leads to the same key. A failed random source or key
 * derivation comes back as an empty optional.
 */
#include "persistence/string_cipher.h"

#include "persistence/rijndael256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <iterator>

std::optional<StringCipher::Block> StringCipher::Generate256BitsOfRandomEntropy()
{
    Block bytes{};
    // RAND_bytes reports success only as 1; 0 and -1 both mean the bytes must not be used.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    return bytes;
}

void StringCipher::ReleaseThreadState()
{
    OPENSSL_thread_stop();
}

std::optional<StringCipher::Block> StringCipher::DeriveKey(std::string_view i_passPhrase,
                                                           const uint8_t* i_salt)
{
    Block key{};
    static_assert(Keysize / 8 == sizeof(Block));
    if (PKCS5_PBKDF2_HMAC(i_passPhrase.data(), static_cast<int>(i_passPhrase.size()), i_salt,
                          static_cast<int>(SaltSize), DerivationIterations, EVP_sha1(),
                          static_cast<int>(key.size()), key.data()) != 1)
        return std::nullopt;
    return key;
}

std::optional<std::string> StringCipher::Encrypt(std::string_view i_plain, std::string_view i_passPhrase)
{
    const auto salt = Generate256BitsOfRandomEntropy();
    const auto iv = Generate256BitsOfRandomEntropy();
    if (!salt || !iv) return std::nullopt;
    const auto key = DeriveKey(i_passPhrase, salt->data());
    if (!key) return std::nullopt;
    std::string out;
    // Padding adds 1 to 32 bytes, so one extra block covers the longest ciphertext.
    out.reserve(HeaderSize + i_plain.size() + Persistence::Rijndael256::BlockSize);
    out.append(reinterpret_cast<const char*>(salt->data()), salt->size());
    out.append(reinterpret_cast<const char*>(iv->data()), iv->size());
    out += Persistence::EncryptCbcPkcs7(key->data(), iv->data(), i_plain);
    return out;
}

std::optional<std::string> StringCipher::Decrypt(std::string_view i_keyed, std::string_view i_passPhrase)
{
    // PKCS#7 pads even an empty payload to a full block, so the minimum is 64 + 32 = 96 bytes. The
    // check also keeps the salt and vector reads below inside the buffer.
    if (i_keyed.size() < HeaderSize + Persistence::Rijndael256::BlockSize) return std::nullopt;
    const auto* salt = reinterpret_cast<const uint8_t*>(i_keyed.data());
    const auto key = DeriveKey(i_passPhrase, salt);
    if (!key) return std::nullopt;
    return Persistence::DecryptCbcPkcs7(key->data(), salt + SaltSize, i_keyed.substr(HeaderSize));
}

std::optional<std::string> StringCipher::DecryptStream(std::istream& io_stream, std::string_view i_passPhrase)
{
    std::string keyed{std::istreambuf_iterator<char>(io_stream), std::istreambuf_iterator<char>()};
    if (io_stream.bad()) return std::nullopt;
    return Decrypt(keyed, i_passPhrase);
}
