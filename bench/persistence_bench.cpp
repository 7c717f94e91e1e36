// Keyed-save costs side by side: our Rijndael-256 CBC (AES instructions and portable tables) against
// libmcrypt's (and OpenSSL's AES-256-CBC as the hardware ceiling), one key derivation, gzip, and a whole
// keyed save and load of a 10 KB profile.
#include "persistence/encrypt_save_job.h"
#include "persistence/gzip_member.h"
#include "persistence/local_file_path_assistant.h"
#include "persistence/rijndael256.h"
#include "persistence/string_cipher.h"
#include "platform/device_folders.h"

#include <benchmark/benchmark.h>
#include <mcrypt.h>
#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Times the parts of a keyed save one by one (cipher, key derivation, gzip) and then a whole save
// and load, so a change in the total can be traced to a part. Inputs are built before the timed
// loops from a fixed seed or a generated text, which keeps runs comparable. Our cipher and
// libmcrypt work in place on one buffer that each iteration feeds back in. The save and load
// benchmarks point the persistent data path at a temporary folder for as long as they run. In the
// cipher names, the part before the slash is the operation and the part after it the
// implementation.
constexpr std::size_t MiB = 1 << 20;

std::string RandomBytes(std::size_t i_count)
{
    // The generator restarts on each call, so equal counts give equal bytes in every run and for
    // every implementation, and a shorter result is a prefix of a longer one.
    std::mt19937_64 rng(1);
    std::string out(i_count, '\0');
    for (auto& c : out)
        c = static_cast<char>(rng());
    return out;
}

// A profile-like JSON text of about 10 KB.
std::string ProfileText()
{
    std::string text = "{\"countryIso\":\"DE\",\"wb\":true,\"events\":[";
    // The size is tested before each append, so the text stops at the first entry that reaches
    // 10,240 bytes. Timestamps step by 37: entry 2 gets 1709294400 + 74 = 1709294474. A few
    // hundred entries keep that sum within int.
    for (int i = 0; text.size() < 10 * 1024; ++i)
        text += "{\"id\":" + std::to_string(i) + ",\"ts\":" + std::to_string(1709294400 + i * 37) +
                ",\"ok\":true},";
    // Turns the last entry's trailing comma into the closing bracket. The loop has run at least
    // once, so that comma is there.
    text.back() = ']';
    return text + "}";
}

void OursCbc(benchmark::State& state, bool i_encrypt, Persistence::Rijndael256::Path i_path)
{
    const std::string key = RandomBytes(32);
    std::string data = RandomBytes(MiB);
    // Built before the loop, so the cost of constructing the cipher is not in the figure.
    Persistence::Rijndael256 cipher(reinterpret_cast<const uint8_t*>(key.data()), i_path);
    // Fastest falls back to the portable code on a processor without AES instructions: say which ran.
    state.SetLabel(cipher.UsesAesInstructions() ? "aes instructions" : "portable tables");
    uint8_t iv[32] = {};
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    for (auto _ : state) {
        // The length is given in 32-byte blocks, not bytes: 1,048,576 / 32 = 32,768. Source and
        // destination are the same buffer.
        if (i_encrypt)
            cipher.EncryptCbc(iv, bytes, bytes, MiB / 32);
        else
            cipher.DecryptCbc(iv, bytes, bytes, MiB / 32);
        // Makes the compiler assume the buffer is read, so the in-place writes count as used.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MiB));
}
BENCHMARK_CAPTURE(OursCbc, encrypt_fastest, true, Persistence::Rijndael256::Path::Fastest)
    ->Name("rijndael256_cbc_encrypt_1MiB/ours_fastest");
BENCHMARK_CAPTURE(OursCbc, encrypt_portable, true, Persistence::Rijndael256::Path::Portable)
    ->Name("rijndael256_cbc_encrypt_1MiB/ours_portable");

void McryptCbc(benchmark::State& state, bool i_encrypt)
{
    // Not const, unlike the key in the other cipher benchmarks: libmcrypt takes it through a
    // non-const pointer.
    std::string key = RandomBytes(32);
    std::string data = RandomBytes(MiB);
    char iv[32] = {};
    MCRYPT module =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    mcrypt_generic_init(module, key.data(), 32, iv);
    for (auto _ : state) {
        // Here the length is in bytes, and CBC needs a whole number of 32-byte blocks; 1 MiB meets
        // that.
        if (i_encrypt)
            mcrypt_generic(module, data.data(), static_cast<int>(data.size()));
        else
            mdecrypt_generic(module, data.data(), static_cast<int>(data.size()));
        benchmark::ClobberMemory();
    }
    // The cipher state has to be released before the module that owns it is closed.
    mcrypt_generic_deinit(module);
    mcrypt_module_close(module);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MiB));
}
BENCHMARK_CAPTURE(McryptCbc, encrypt, true)->Name("rijndael256_cbc_encrypt_1MiB/libmcrypt");
BENCHMARK_CAPTURE(OursCbc, decrypt_fastest, false, Persistence::Rijndael256::Path::Fastest)
    ->Name("rijndael256_cbc_decrypt_1MiB/ours_fastest");
BENCHMARK_CAPTURE(OursCbc, decrypt_portable, false, Persistence::Rijndael256::Path::Portable)
    ->Name("rijndael256_cbc_decrypt_1MiB/ours_portable");
BENCHMARK_CAPTURE(McryptCbc, decrypt, false)->Name("rijndael256_cbc_decrypt_1MiB/libmcrypt");

void OpensslAes256Cbc(benchmark::State& state)
{
    const std::string key = RandomBytes(32);
    std::string data = RandomBytes(MiB);
    // Room beyond the input, because an update may write up to one block more than it is given.
    std::string out(MiB + 32, '\0');
    unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                       iv);
    // The input is a whole number of 16-byte blocks and no final call is made, so no padding block
    // is wanted and each update yields exactly 1 MiB.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int written = 0;
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        benchmark::DoNotOptimize(written);
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * MiB));
}
BENCHMARK(OpensslAes256Cbc)->Name("aes256_cbc_encrypt_1MiB/openssl_reference");

void KeyDerivation(benchmark::State& state)
{
    const std::string salt = RandomBytes(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(StringCipher::DeriveKey("Kq7#pW2m!Zr9@xL4$vN6^bT8&cY3*d",
                                                         reinterpret_cast<const uint8_t*>(salt.data())));
}
BENCHMARK(KeyDerivation)->Name("pbkdf2_hmac_sha1_1000_iterations")->Unit(benchmark::kMicrosecond);

void GzipProfile(benchmark::State& state)
{
    const std::string text = ProfileText();
    for (auto _ : state) {
        // A new string each time, because the call appends: one kept across iterations would grow
        // with every pass. Its allocation is part of the time.
        std::string out;
        Persistence::AppendGzipMember(text, out);
        benchmark::DoNotOptimize(out);
    }
    // Throughput counts the uncompressed text, not the gzip output.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(GzipProfile)->Name("gzip_10KB_profile")->Unit(benchmark::kMicrosecond);

class StoreFolder
{
public:
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // folder.
    StoreFolder() : root(std::filesystem::temp_directory_path() / ("rv-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(root);
        Platform::DeviceFolders::SetPersistentDataPath(root);
    }
    ~StoreFolder()
    {
        // Replaced before the folder goes, so the setting does not keep naming a deleted path.
        Platform::DeviceFolders::SetPersistentDataPath({});
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

void KeyedSave(benchmark::State& state)
{
    StoreFolder folder;
    const std::string text = ProfileText();
    const std::string path = (folder.root / "mdata.dat").string();
    // Every iteration saves to the same path, so from the second on it replaces an existing file.
    // Building the job is timed along with running it.
    for (auto _ : state) {
        // The pool job's whole work, on this thread: compress, encrypt, write through rename and fsync.
        auto job = std::make_shared<EncryptSaveJob>(path, text, "Kq7#pW2m!Zr9@xL4$vN6^bT8&cY3*d");
        job->Run();
    }
}
BENCHMARK(KeyedSave)->Name("keyed_save_10KB_profile")->Unit(benchmark::kMicrosecond);

void KeyedLoad(benchmark::State& state)
{
    StoreFolder folder;
    const std::string path = (folder.root / "mdata.dat").string();
    // One save before the loop gives the loads their file. Path and passphrase must be the same
    // here and in the load below.
    auto job = std::make_shared<EncryptSaveJob>(path, ProfileText(), "Kq7#pW2m!Zr9@xL4$vN6^bT8&cY3*d");
    job->Run();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LocalFilePathAssistant::LoadFileInternal(path, "Kq7#pW2m!Zr9@xL4$vN6^bT8&cY3*d"));
}
BENCHMARK(KeyedLoad)->Name("keyed_load_10KB_profile")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
