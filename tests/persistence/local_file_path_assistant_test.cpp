/*
 * Saves, loads and deletes files through LocalFilePathAssistant, in plain form and encrypted under
 * a pass phrase. Saves run on the shared thread pool, so a test has to let the pool go idle before
 * it looks at the disk. A keyed file is 32 bytes of salt, 32 bytes of initialisation vector, then
 * the CBC ciphertext of a four-byte length, a gzip member and padding. A second encoder and
 * decoder, written here directly against libmcrypt, OpenSSL and zlib, check that layout in both
 * directions. The other tests cover damaged input, the order of writes to one path and the thread
 * on which a threaded load answers.
 */
#include "file_store_fixture.h"

#include "engine/headless/headless_loop.h"
#include "persistence/encrypt_save_job.h"
#include "persistence/local_file_path_assistant.h"
#include "persistence/path_write_order.h"
#include "persistence/string_cipher.h"

#include <mcrypt.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <random>
#include <thread>
#include <vector>

using Folder = LocalFilePathAssistant::FilePath;

namespace {

const std::string passPhrase = "Kq7#pW2m!Zr9@xL4$vN6^bT8&cY3*d";

// SaveFile only queues the write, so the pool is drained before returning; a read straight after
// SaveFile could find no file or an older one.
void SaveAndWait(const std::string& i_name, const std::string& i_text, const std::string& i_key,
                 Folder i_folder = Folder::SaveFolder)
{
    LocalFilePathAssistant::SaveFile(i_name, i_text, i_folder, i_key);
    Platform::ThreadPool::Shared().WaitIdle();
}

// PBKDF2 with HMAC-SHA1 and 1000 rounds gives the 32-byte key. These parameters belong to the file
// format, so changing them on one side alone stops the two sides reading each other. The salt must
// hold at least 32 bytes, because its length is passed as a constant.
std::string Pbkdf2(const std::string& i_pass, const std::string& i_salt)
{
    std::string key(32, '\0');
    PKCS5_PBKDF2_HMAC(i_pass.data(), static_cast<int>(i_pass.size()),
                      reinterpret_cast<const unsigned char*>(i_salt.data()), 32, 1000, EVP_sha1(), 32,
                      reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

// Rijndael with a 256-bit block is not AES, whose block is fixed at 128 bits, hence libmcrypt for
// this step. The library works in place on mutable buffers, so the strings are taken by value and
// i_data comes back transformed. No padding is added or removed here: i_data must be whole 32-byte
// blocks.
std::string McryptCbc(std::string i_key, std::string i_iv, std::string i_data, bool i_encrypt)
{
    MCRYPT module =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    mcrypt_generic_init(module, i_key.data(), 32, i_iv.data());
    if (i_encrypt)
        mcrypt_generic(module, i_data.data(), static_cast<int>(i_data.size()));
    else
        mdecrypt_generic(module, i_data.data(), static_cast<int>(i_data.size()));
    mcrypt_generic_deinit(module);
    mcrypt_module_close(module);
    return i_data;
}

// Decodes a keyed file with libmcrypt, OpenSSL's PBKDF2 and zlib only: the format as written down.
std::string IndependentDecode(const std::string& i_file, const std::string& i_pass, uint32_t* o_length)
{
    const std::string key = Pbkdf2(i_pass, i_file.substr(0, 32));
    std::string plain = McryptCbc(key, i_file.substr(32, 32), i_file.substr(64), false);
    const auto pad = static_cast<unsigned char>(plain.back());
    // EXPECT and not ASSERT, since gtest's fatal assertions compile only in functions that return
    // void.
    EXPECT_TRUE(pad >= 1 && pad <= 32);
    plain.resize(plain.size() - pad);
    // The prefix is stored low byte first: 05 00 00 00 is 5 and 00 01 00 00 is 256. Without the
    // cast to unsigned char, a byte of 0x80 or more could sign-extend and set all the higher bits.
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= uint32_t(static_cast<unsigned char>(plain[i])) << (8 * i);
    *o_length = length;
    // The buffer has exactly the claimed length. A prefix that is too small keeps inflate from
    // reaching Z_STREAM_END, and one that is too large leaves zero bytes at the end, which the
    // callers' comparison with the text catches.
    std::string out(length, '\0');
    z_stream z{};
    // 31 is 15 window bits plus 16, which makes zlib expect a gzip header and trailer in place of
    // its own. The encoder below passes the same value to deflate.
    inflateInit2(&z, 31);
    z.next_in = reinterpret_cast<Bytef*>(plain.data() + 4);
    z.avail_in = static_cast<uInt>(plain.size() - 4);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = length;
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

// Builds a keyed file with libmcrypt, OpenSSL and zlib, independently of the store.
std::string IndependentEncode(const std::string& i_text, const std::string& i_pass)
{
    std::string salt(32, '\0'), iv(32, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), 32);
    RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 32);
    std::string payload;
    const auto n = static_cast<uint32_t>(i_text.size());
    for (int i = 0; i < 4; ++i)
        payload += static_cast<char>(n >> (8 * i));
    // compressBound allows for the smaller zlib wrapper; the extra 64 bytes leave room for the
    // gzip header and trailer, so that a single Z_FINISH call can complete the stream.
    std::string gz(compressBound(static_cast<uLong>(i_text.size())) + 64, '\0');
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(i_text.data()));
    z.avail_in = static_cast<uInt>(i_text.size());
    z.next_out = reinterpret_cast<Bytef*>(gz.data());
    z.avail_out = static_cast<uInt>(gz.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cut to the bytes really produced, or the unused tail of the buffer would be encrypted as
    // part of the payload.
    gz.resize(z.total_out);
    deflateEnd(&z);
    payload += gz;
    // The pad is 1 to 32 bytes, each holding the pad length. A payload of 45 bytes gets 19 bytes
    // of value 19 and becomes 64; one of 64 bytes gets a whole extra block of 32, so the last byte
    // states a pad length in every case.
    const std::size_t pad = 32 - payload.size() % 32;
    payload.append(pad, static_cast<char>(pad));
    return salt + iv + McryptCbc(Pbkdf2(i_pass, salt), iv, payload, true);
}

} // namespace

TEST_F(FileStoreTest, PlainFilesHoldTheTextItself)
{
    SaveAndWait("plain", "abc", "");
    EXPECT_EQ(ReadBytes(SavePath("plain")), "abc");
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("plain", Folder::SaveFolder, ""), "abc");
    // ContentFolder is the save folder; the cache folder is its own.
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("plain", Folder::ContentFolder, ""), "abc");
    SaveAndWait("fsoc", "[1,2]", "", Folder::CacheFolder);
    EXPECT_EQ(ReadBytes(root / "cache" / "fsoc.dat"), "[1,2]");

    // A plain file without bytes loads as nullopt and not as an empty text. The keyed form can
    // tell the two apart, as KeyedFilesDifferPerSaveAndLoadBackAlike shows.
    WriteBytes(SavePath("empty"), "");
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("empty", Folder::SaveFolder, ""), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(SavePath("empty"))) << "an empty plain file is deleted";

    EXPECT_EQ(LocalFilePathAssistant::LoadFile("missing", Folder::SaveFolder, ""), std::nullopt);
    LocalFilePathAssistant::DeleteFile("missing", Folder::SaveFolder);
    LocalFilePathAssistant::DeleteFile("plain", Folder::SaveFolder);
    EXPECT_FALSE(std::filesystem::exists(SavePath("plain")));
}

// Plays the race through on one thread: a ticket is taken, the delete follows, then a write is
// offered under the old ticket. It must be refused without running its lambda, which the last
// check on the disk confirms. This works only while DeleteFile takes part in the same order of
// tickets as the saves.
TEST_F(FileStoreTest, ASaveRequestedBeforeADeleteNeverBringsTheFileBack)
{
    SaveAndWait("fsoc", "[1]", "", Folder::CacheFolder);
    const std::string path = (root / "cache" / "fsoc.dat").string();
    // A save still queued when the delete runs: its ticket is older.
    const uint64_t pending = Persistence::PathWriteOrder::TakeTicket(path);
    LocalFilePathAssistant::DeleteFile("fsoc", Folder::CacheFolder);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(Persistence::PathWriteOrder::WriteIfNewest(path, pending, [&] { WriteBytes(path, "[1]"); }));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileStoreTest, UnknownFolderKindTouchesNothing)
{
    const auto unknown = static_cast<Folder>(7);
    EXPECT_EQ(LocalFilePathAssistant::GetFilePath(unknown), std::nullopt);
    SaveAndWait("stray", "x", "", unknown);
    // This is where the file would land if the failed folder lookup were taken for an empty folder
    // name.
    EXPECT_FALSE(std::filesystem::exists("/stray.dat"));
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("stray", unknown, ""), std::nullopt);
}

TEST_F(FileStoreTest, KeyedFilesDifferPerSaveAndLoadBackAlike)
{
    const std::string text = "{\"wb\":true,\"ünïcødé\":\"€ 漢字 🎰\"}";
    SaveAndWait("one", text, passPhrase);
    SaveAndWait("two", text, passPhrase);
    const std::string first = ReadBytes(SavePath("one"));
    const std::string second = ReadBytes(SavePath("two"));
    for (const std::string* file : {&first, &second}) {
        // 96 is the smallest keyed file: 64 bytes of salt and vector plus one block, as the
        // padding makes even the shortest payload fill a block.
        EXPECT_GE(file->size(), 96u);
        EXPECT_EQ((file->size() - 64) % 32, 0u);
    }
    EXPECT_NE(first.substr(0, 32), second.substr(0, 32)) << "fresh salt per save";
    EXPECT_NE(first.substr(32, 32), second.substr(32, 32)) << "fresh initialisation vector per save";
    EXPECT_NE(first.substr(0, 32), first.substr(32, 32)) << "salt and vector are drawn separately";
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("one", Folder::SaveFolder, passPhrase), text);
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("two", Folder::SaveFolder, passPhrase), text);

    uint32_t length = 0;
    EXPECT_EQ(IndependentDecode(first, passPhrase, &length), text);
    EXPECT_EQ(length, text.size()) << "the prefix counts UTF-8 bytes";
    EXPECT_LT(text.size() - 14, length) << "more bytes than characters";

    SaveAndWait("empty-text", "", passPhrase);
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("empty-text", Folder::SaveFolder, passPhrase), "");
}

TEST_F(FileStoreTest, StoreAndIndependentImplementationReadEachOther)
{
    // The fixed seed gives the same texts on each run. Eight letters keep them compressible, and
    // 40000 bytes go beyond deflate's 32 KiB window.
    std::mt19937 rng(7);
    for (std::size_t size : {1u, 31u, 1000u, 40000u}) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text += static_cast<char>('a' + rng() % 8);
        SaveAndWait("ours", text, passPhrase);
        uint32_t length = 0;
        EXPECT_EQ(IndependentDecode(ReadBytes(SavePath("ours")), passPhrase, &length), text) << size;

        WriteBytes(SavePath("theirs"), IndependentEncode(text, passPhrase));
        EXPECT_EQ(LocalFilePathAssistant::LoadFile("theirs", Folder::SaveFolder, passPhrase), text) << size;
    }
}

// Every case must give nullopt and also remove the file. That includes the wrong pass phrase on an
// intact file, so a load with the wrong key costs the stored data.
TEST_F(FileStoreTest, DamagedOrForeignKeyedFilesLoadAsNoneAndAreDeleted)
{
    SaveAndWait("good", std::string(500, 'g'), passPhrase);
    const std::string good = ReadBytes(SavePath("good"));
    std::string flipped = good;
    // This byte is number 24 of the 32 bytes just before the last block. CBC XORs those bytes into
    // the last block when decrypting, so byte 24 of the final plaintext block changes by 0x5a.
    flipped[good.size() - 40] ^= 0x5a;
    // Filled up to 96 bytes, the size of a keyed file with one block, so a check of the length
    // alone cannot be what refuses it.
    std::string gzipOnly = "\x1f\x8b\x08";
    gzipOnly += std::string(93, '\0');
    std::string randomBytes(96, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(randomBytes.data()), 96);

    struct Case
    {
        const char* what;
        std::string bytes;
        std::string pass;
    };
    const std::vector<Case> cases = {
        {"wrong pass phrase", good, "not-the-pass-phrase"},
        {"truncated to the header", good.substr(0, 64), passPhrase},
        {"truncated mid-block", good.substr(0, good.size() - 7), passPhrase},
        {"last block cut off", good.substr(0, good.size() - 32), passPhrase},
        {"flipped byte", flipped, passPhrase},
        {"gzip without encryption", gzipOnly, passPhrase},
        {"empty", "", passPhrase},
        {"three bytes", "abc", passPhrase},
        {"random bytes", randomBytes, passPhrase},
    };
    for (const Case& c : cases) {
        WriteBytes(SavePath("bad"), c.bytes);
        EXPECT_EQ(LocalFilePathAssistant::LoadFile("bad", Folder::SaveFolder, c.pass), std::nullopt)
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(SavePath("bad"))) << c.what;
    }

    // The gzip signature read without a pass phrase is just text.
    WriteBytes(SavePath("gz"), gzipOnly);
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("gz", Folder::SaveFolder, ""), gzipOnly);
}

// "short" is 5 bytes long, so 6 claims just one too many; 0x7fffffff is the largest signed 32-bit
// number, and 0x80000000 read as signed is -2147483648.
TEST_F(FileStoreTest, ForgedLengthPrefixIsRefused)
{
    // A valid container whose prefix claims more bytes than the gzip member holds, and a negative one.
    for (uint32_t claimed : {6u, 0x7fffffffu, 0x80000000u}) {
        std::string payload;
        for (int i = 0; i < 4; ++i)
            payload += static_cast<char>(claimed >> (8 * i));
        const auto keyed = IndependentEncode("short", passPhrase);
        uint32_t ignored = 0;
        // Proves the container good before it is altered; otherwise the refusal below could have
        // some other cause than the prefix.
        ASSERT_EQ(IndependentDecode(keyed, passPhrase, &ignored), "short");
        const std::string key = Pbkdf2(passPhrase, keyed.substr(0, 32));
        std::string body = McryptCbc(key, keyed.substr(32, 32), keyed.substr(64), false);
        // The last plaintext byte is the pad length, so this leaves the prefix and the gzip
        // member. Only the prefix is then replaced, and the body is padded and encrypted again
        // under the same salt and vector, so everything but the length stays valid.
        body.resize(body.size() - static_cast<unsigned char>(body.back()));
        body.replace(0, 4, payload);
        const std::size_t pad = 32 - body.size() % 32;
        body.append(pad, static_cast<char>(pad));
        WriteBytes(SavePath("forged"),
                   keyed.substr(0, 64) + McryptCbc(key, keyed.substr(32, 32), body, true));
        EXPECT_EQ(LocalFilePathAssistant::LoadFile("forged", Folder::SaveFolder, passPhrase), std::nullopt)
            << claimed;
        EXPECT_FALSE(std::filesystem::exists(SavePath("forged")));
    }
}

// Keyed saves have to derive a key and plain ones do not, so neighbouring jobs take unequal times
// and could finish out of order. 59 is odd, so the last save is a keyed one and the load needs the
// pass phrase.
TEST_F(FileStoreTest, LaterSavesOfOnePathAreNeverOvertaken)
{
    // Many saves queued back to back on two workers: the file ends with the last text, and no temporary
    // file is left beside it.
    for (int i = 0; i < 60; ++i)
        LocalFilePathAssistant::SaveFile("ordered", "save " + std::to_string(i), Folder::SaveFolder,
                                         i % 2 ? passPhrase : "");
    Platform::ThreadPool::Shared().WaitIdle();
    EXPECT_EQ(LocalFilePathAssistant::LoadFile("ordered", Folder::SaveFolder, passPhrase), "save 59");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root / "data"))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(FileStoreTest, ThreadedLoadAnswersOnceOnTheMainThread)
{
    Engine::HeadlessLoop loop;
    loop.runtime().RegisterScene(0, "Empty", [](Engine::Scene&) {});
    loop.Start(0);
    SaveAndWait("threaded", "payload", passPhrase);

    // Counts the calls instead of setting a flag, so that a callback run twice shows up as 2.
    struct Answer
    {
        int calls = 0;
        bool onMainThread = false;
        std::optional<std::string> text;
    };
    Answer found, missing;
    // The returned callback refers to the loop and to its Answer, so both must outlive it; the
    // frames that deliver the answers run before the test ends.
    auto record = [&loop](Answer& o_answer) {
        return [&loop, &o_answer](std::optional<std::string> i_text) {
            ++o_answer.calls;
            o_answer.onMainThread = loop.runtime().IsMainThread();
            o_answer.text = std::move(i_text);
        };
    };
    LocalFilePathAssistant::LoadFileThreaded("threaded", Folder::SaveFolder, passPhrase, record(found));
    LocalFilePathAssistant::LoadFileThreaded("nothing", Folder::SaveFolder, passPhrase, record(missing));
    EXPECT_EQ(found.calls + missing.calls, 0) << "never answers inside the call";
    // The order matters: the workers finish first, then the frames run, so that both answers are
    // ready for the main thread to deliver.
    Platform::ThreadPool::Shared().WaitIdle();
    loop.RunFrames(3);
    EXPECT_EQ(found.calls, 1);
    EXPECT_TRUE(found.onMainThread);
    EXPECT_EQ(found.text, "payload");
    // A missing file also answers, with nullopt. The text starts out as nullopt too, so only the
    // count proves that the callback ran.
    EXPECT_EQ(missing.calls, 1);
    EXPECT_TRUE(missing.onMainThread);
    EXPECT_EQ(missing.text, std::nullopt);
}
