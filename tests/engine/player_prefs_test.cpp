/*
 * Checks that stored preferences come back exactly, from memory and from an SQLite file, and that
 * the file holds up when things go wrong. The parameterised tests run against both stores through
 * the static PlayerPrefs functions and, for the file, repeat their checks after closing and
 * reopening it. The remaining tests cover opening: new folders, odd names, and foreign or damaged
 * files that must stay untouched. The last three fork a child that is killed or runs out of file
 * space while writing, and the parent then reopens the file to see what was kept. PlayerPrefs
 * holds one current store for the process, so the fixture closes it after a test.
 */
#include "engine/memory_preferences_store.h"
#include "engine/debug.h"
#include "engine/player_prefs.h"
#include "engine/sqlite/sqlite_preferences_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Guards against a hung child so that a fault fails the test instead of stalling the run.
constexpr auto kChildLimit = std::chrono::seconds(60);

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& i_file)
{
    std::ifstream in(i_file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the former content. The stream closes on return, so the file is complete for whoever
// opens it next.
void WriteBytes(const fs::path& i_file, const std::string& i_bytes)
{
    std::ofstream out(i_file, std::ios::binary | std::ios::trunc);
    out.write(i_bytes.data(), static_cast<std::streamsize>(i_bytes.size()));
}

// The child's wait status; a child still running at the limit is killed and reported as such.
int WaitForChild(pid_t i_child)
{
    const auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    int status = 0;
    // With WNOHANG the call returns 0 while the child is still running, so the loop can watch the
    // deadline.
    while (waitpid(i_child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(i_child, SIGKILL);
            // Collects the killed child so that no zombie is left. Its status now looks just like
            // a kill the test intended, so the added failure is what tells the two apart.
            waitpid(i_child, &status, 0);
            ADD_FAILURE() << "the child process hung";
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

bool KilledBySigkill(int i_status)
{
    // The signal number means something only when the child was ended by a signal, hence the order
    // of the two tests.
    return WIFSIGNALED(i_status) && WTERMSIG(i_status) == SIGKILL;
}

// The children below leave with a different exit code for each step that can fail, so this text
// points to the step.
std::string Describe(int i_status)
{
    if (WIFEXITED(i_status)) return "exited with " + std::to_string(WEXITSTATUS(i_status));
    if (WIFSIGNALED(i_status)) return "killed by signal " + std::to_string(WTERMSIG(i_status));
    return "status " + std::to_string(i_status);
}

class PlayerPrefsTest : public ::testing::Test
{
protected:
    PlayerPrefsTest()
    {
        // Counts the tests within this process, and the process id separates parallel runs. The
        // folder is then removed because an earlier process with the same id may have left one.
        static int serial = 0;
        folder = fs::temp_directory_path() /
                 ("rv-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(folder);
    }

    ~PlayerPrefsTest() override
    {
        // The store must let go of its file before the folder is deleted.
        PlayerPrefs::Close();
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Inside a folder that does not exist yet, as on a first start.
    fs::path File() const { return folder / "save" / "prefs.db"; }

    fs::path folder;
};

enum class Backend
{
    Memory,
    File,
};

// GoogleTest finds this by argument lookup and uses it to print the parameter in failure messages.
void PrintTo(Backend i_backend, std::ostream* o_out)
{
    *o_out << (i_backend == Backend::File ? "File" : "Memory");
}

class PlayerPrefsBackend : public PlayerPrefsTest, public ::testing::WithParamInterface<Backend>
{
protected:
    PlayerPrefsBackend()
    {
        // An ASSERT returns from the enclosing function and cannot be used in a constructor, so
        // this is an EXPECT.
        if (GetParam() == Backend::File)
            EXPECT_TRUE(PlayerPrefs::OpenFile(File()));
        else
            PlayerPrefs::Use(std::make_unique<MemoryPreferencesStore>());
    }

    // Runs i_check on the store in use and, for the file, again after closing and reopening it.
    template <typename Check> void NowAndAfterReopen(Check&& i_check)
    {
        {
            // Sits in a block of its own so that this label is gone before the second one is set.
            SCOPED_TRACE("before reopening");
            i_check();
        }
        // A memory store loses its values on Close, so there is nothing to check a second time.
        if (GetParam() != Backend::File) return;
        PlayerPrefs::Close();
        // A failure here leaves this helper, not the test that called it.
        ASSERT_TRUE(PlayerPrefs::OpenFile(File()));
        SCOPED_TRACE("after reopening");
        i_check();
    }
};

INSTANTIATE_TEST_SUITE_P(PlayerPrefs, PlayerPrefsBackend, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& i_info) {
                             return i_info.param == Backend::File ? "File" : "Memory";
                         });

TEST_P(PlayerPrefsBackend, KeepsEveryValueOfEachTypeExactly)
{
    const std::vector<int> ints{0, -1, 10000, INT_MIN, INT_MAX};
    const std::vector<float> floats{0.0f,
                                    -0.0f,
                                    1.75f,
                                    -3.25e-7f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN()};
    // The long string is many times larger than a database page of 4096 bytes.
    const std::vector<std::string> strings{"", "ES", std::string(300000, 'x')};
    for (size_t i = 0; i < ints.size(); ++i)
        PlayerPrefs::SetInt("int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i)
        PlayerPrefs::SetFloat("float" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        PlayerPrefs::SetString("string" + std::to_string(i), strings[i]);
    PlayerPrefs::SetInt("int0", 41);
    PlayerPrefs::SetInt("int0", 42); // a rewrite replaces in place

    NowAndAfterReopen([&] {
        // The default differs from all stored values, so a lost key cannot pass for a kept one.
        EXPECT_EQ(PlayerPrefs::GetInt("int0", -7), 42);
        for (size_t i = 1; i < ints.size(); ++i)
            EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(i), -7), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) {
            // Bits, so that -0 and NaN count too.
            const float stored = PlayerPrefs::GetFloat("float" + std::to_string(i), 99.0f);
            EXPECT_EQ(std::bit_cast<uint32_t>(stored), std::bit_cast<uint32_t>(floats[i]))
                << "float " << floats[i];
        }
        for (size_t i = 0; i < strings.size(); ++i)
            EXPECT_EQ(PlayerPrefs::GetString("string" + std::to_string(i), "<missing>"), strings[i]);
    });
}

TEST_P(PlayerPrefsBackend, AnotherTypeReplacesTheValueAndReadsAsDefault)
{
    // A key holds one value of one type. Writing another type replaces it, and reading it as any
    // other type gives the caller's default, without conversion.
    PlayerPrefs::SetInt("vt_soundon", 1);
    PlayerPrefs::SetString("vt_soundon", "on");
    PlayerPrefs::SetFloat("vt_volume", 0.5f);
    PlayerPrefs::SetInt("vt_volume", 3);

    NowAndAfterReopen([] {
        EXPECT_EQ(PlayerPrefs::GetString("vt_soundon"), "on");
        EXPECT_EQ(PlayerPrefs::GetInt("vt_soundon", -5), -5);
        EXPECT_EQ(PlayerPrefs::GetFloat("vt_soundon", 1.25f), 1.25f);
        EXPECT_EQ(PlayerPrefs::GetInt("vt_volume"), 3);
        EXPECT_EQ(PlayerPrefs::GetFloat("vt_volume", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetString("vt_volume", "none"), "none");

        EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
        EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
        EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
        EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
        EXPECT_EQ(PlayerPrefs::GetInt("missing", 10000), 10000);
        EXPECT_FALSE(PlayerPrefs::HasKey("missing")) << "reading a default must not create the key";
    });
}

TEST_P(PlayerPrefsBackend, DeletesOneKeyOrEverything)
{
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 2.0f);
    PlayerPrefs::SetString("c", "3");
    PlayerPrefs::DeleteKey("b");
    // Deleting a key that does not exist is harmless.
    PlayerPrefs::DeleteKey("never set");
    PlayerPrefs::Save();

    NowAndAfterReopen([] {
        EXPECT_TRUE(PlayerPrefs::HasKey("a"));
        EXPECT_FALSE(PlayerPrefs::HasKey("b"));
        EXPECT_EQ(PlayerPrefs::GetFloat("b", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetString("c"), "3");
    });

    PlayerPrefs::DeleteAll();
    NowAndAfterReopen([] {
        for (const char* key : {"a", "b", "c"})
            EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    });

    // The store must still accept writes after it has been emptied.
    PlayerPrefs::SetInt("after", 7);
    NowAndAfterReopen([] { EXPECT_EQ(PlayerPrefs::GetInt("after"), 7); });
}

TEST_P(PlayerPrefsBackend, KeepsAnyTextAsKeyOrValue)
{
    using namespace std::string_literals;
    // Covers SQL quoting, pattern characters, two spellings of the same accented letter, keys that
    // differ in case alone, the empty key, control characters and bytes that are not UTF-8. The s
    // suffix keeps embedded NULs: "nul\0inside"s has 10 characters, where a plain literal would be
    // cut to 3.
    const std::vector<std::pair<std::string, std::string>> entries{
        {"it's", "she said \"it's mine\""},
        {"'); DROP TABLE prefs; --", "' OR '1'='1"},
        {"%", "_"},
        {"ключ", "значение"},
        {"鍵🎰", "🍒🍋🔔 7️⃣ مرحبا"},
        {"\xC3\xA9", "precomposed e acute"},
        {"e\xCC\x81", "decomposed e acute"},
        {"KEY", "upper"},
        {"key", "lower"},
        {"", "empty key"},
        {"line\nbreak\ttab\\", "\r\n\\0"},
        {"nul\0inside"s, "a\0b\0"s},
        {"\xFF\xFE", "\x80 not UTF-8 either"},
    };
    for (const auto& [key, value] : entries)
        PlayerPrefs::SetString(key, value);
    // A key that matches others only as a pattern deletes nothing.
    PlayerPrefs::DeleteKey("_");
    // The trailing space makes this a different key, so "KEY" must survive. In the same way, "_"
    // above would match the single-character key "%" if it were taken as a pattern.
    PlayerPrefs::DeleteKey("KEY ");

    NowAndAfterReopen([&] {
        for (const auto& [key, value] : entries) {
            EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
            EXPECT_EQ(PlayerPrefs::GetString(key, "<missing>"), value) << key;
        }
    });
}

TEST_F(PlayerPrefsTest, WorksInMemoryBeforeAnyFileIsOpened)
{
    // Without an open file the current store is one in memory, so callers never have to check for
    // null.
    PlayerPrefs::Close();
    ASSERT_NE(dynamic_cast<MemoryPreferencesStore*>(PlayerPrefs::Current()), nullptr);
    PlayerPrefs::SetInt("coins", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    PlayerPrefs::Use(nullptr);
    ASSERT_NE(PlayerPrefs::Current(), nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins")) << "a new session store starts empty";
}

TEST_F(PlayerPrefsTest, CreatesItsFoldersAndTakesAnEmptyFileAsNew)
{
    std::string error;
    const fs::path nested = folder / "a" / "b" / "prefs.db";
    {
        // The block ends the store's life, so the loop below reads what really reached the disk.
        auto store = SqlitePreferencesStore::Open(nested, &error);
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(store->SetInt("coins", 9));
    }
    // What a kill between creating the file and writing its first page leaves behind.
    const fs::path empty = folder / "empty.db";
    WriteBytes(empty, "");
    {
        auto store = SqlitePreferencesStore::Open(empty, &error);
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(store->SetString("locale", "ES"));
    }
    // Reopens both files to show that the values were stored and that the once empty file is now a
    // proper database.
    for (const auto& [file, key] : {std::pair{nested, "coins"}, std::pair{empty, "locale"}}) {
        auto store = SqlitePreferencesStore::Open(file, &error);
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(store->HasKey(key)) << file;
    }
}

TEST_F(PlayerPrefsTest, TakesSpecialNamesAsPlainFiles)
{
    // SQLite would otherwise hold ":memory:" in memory and report every write as stored.
    const fs::path previous = fs::current_path();
    fs::create_directories(folder);
    // The relative name below must resolve inside the test's folder.
    fs::current_path(folder);
    {
        std::string error;
        auto store = SqlitePreferencesStore::Open(":memory:", &error);
        EXPECT_TRUE(store && store->SetInt("coins", 3)) << error;
    }
    std::string error;
    // Opens the same file by its full path. Had the first store lived in memory, this would be a
    // new file and coins would read 0.
    auto reopened = SqlitePreferencesStore::Open(folder / ":memory:", &error);
    // The working directory belongs to the whole process, so it is put back before an ASSERT can
    // leave the test.
    fs::current_path(previous);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->GetInt("coins", 0), 3);
}

TEST_F(PlayerPrefsTest, RefusesForeignOrDamagedFilesAndLeavesThemAsTheyWere)
{
    std::string error;
    const fs::path good = folder / "good.db";
    {
        auto store = SqlitePreferencesStore::Open(good, &error);
        ASSERT_TRUE(store) << error;
        store->SetInt("vt_slot_coins", 10000);
        store->SetString("preferredLocale", "EN-US");
    }
    // Read after the store is closed, so that the main file alone holds all the data.
    const std::string ours = ReadBytes(good);
    ASSERT_GE(ours.size(), 8192u) << "expected the header page and the table page";
    // Returns a copy with some bytes overwritten in place, so its length stays the same. For
    // example, {68, "XYZW"} changes bytes 68 to 71.
    const auto patched = [&](std::vector<std::pair<size_t, std::string>> i_edits) {
        std::string bytes = ours;
        for (const auto& [offset, replacement] : i_edits)
            bytes.replace(offset, replacement.size(), replacement);
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Damage is placed by offset. In the SQLite header, bytes 18 and 19 hold the journal mode, 60
    // to 63 the user version and 68 to 71 the application id, while the table page starts at 4096.
    // "cut table" therefore keeps the whole header page and 100 bytes of the next. Replacements
    // that begin with NUL are built with an explicit length, as a plain literal would end up
    // empty.
    const std::vector<Case> cases{
        {"text", "vt_slot_coins=10000\npreferredLocale=EN-US\n", "not an SQLite database"},
        {"noise", std::string(4096, '\xA5'), "not an SQLite database"},
        {"cut header", ours.substr(0, 60), "damaged"},
        {"cut table", ours.substr(0, 4096 + 100), "damaged"},
        {"other application", patched({{68, "XYZW"}}), "another application"},
        // In rollback-journal mode, which switching to WAL before looking would rewrite.
        {"no application", patched({{18, "\x01\x01"}, {68, std::string(4, '\0')}}), "another application"},
        {"newer schema", patched({{60, std::string("\0\0\0\x02", 4)}}), "newer version"},
        {"scrambled table", patched({{4096, std::string(4096, '\x5A')}}), "damaged"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const fs::path file = folder / (std::string(item.name) + ".db");
        WriteBytes(file, item.bytes);

        error.clear();
        EXPECT_EQ(SqlitePreferencesStore::Open(file, &error), nullptr);
        EXPECT_NE(error.find(item.reason), std::string::npos) << error;
        // Refusing must not write: the file is compared byte by byte with what was put there.
        EXPECT_EQ(ReadBytes(file), item.bytes);

        Debug::ClearCaptured();
        // The same refusal through PlayerPrefs, which must name both the file and the reason in
        // the log.
        EXPECT_FALSE(PlayerPrefs::OpenFile(file));
        std::string logged;
        for (const LogLine& line : Debug::CapturedLines()) logged += line.text + "\n";
        EXPECT_NE(logged.find(file.string()), std::string::npos) << logged;
        EXPECT_NE(logged.find(item.reason), std::string::npos) << logged;
        // The session goes on in memory and the file keeps what it had.
        ASSERT_NE(dynamic_cast<MemoryPreferencesStore*>(PlayerPrefs::Current()), nullptr);
        PlayerPrefs::SetInt("vt_slot_coins", 5);
        EXPECT_EQ(PlayerPrefs::GetInt("vt_slot_coins"), 5);
        // Would empty the refused file if the session were still connected to it.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::Close();
        EXPECT_EQ(ReadBytes(file), item.bytes);
        // Even a brief open in a journal mode can create these companions, so their absence is
        // checked as well.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(fs::exists(fs::path(file) += suffix)) << "left " << suffix << " beside it";
    }
}

TEST_F(PlayerPrefsTest, EveryWriteThatReturnedSurvivesAKill)
{
    // The child inherits the fixture, so File() names the same path on both sides.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit leaves without running destructors or GoogleTest's reporting, which belong to the
        // parent.
        if (!PlayerPrefs::OpenFile(File())) _exit(2);
        PlayerPrefs::SetInt("vt_slot_coins", 12345);
        PlayerPrefs::SetFloat("vt_slot_dollars", 1.75f);
        PlayerPrefs::SetString("preferredLocale", "ES");
        PlayerPrefs::SetInt("vt_slot_level", 1);
        PlayerPrefs::SetInt("vt_slot_level", 2);
        PlayerPrefs::SetInt("doomed", 1);
        PlayerPrefs::DeleteKey("doomed");
        // SIGKILL cannot be caught, so no Close, destructor or flush runs. What the parent finds
        // was on its way to the file before the setters returned.
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    const int status = WaitForChild(child);
    ASSERT_TRUE(KilledBySigkill(status)) << Describe(status);

    ASSERT_TRUE(PlayerPrefs::OpenFile(File()));
    EXPECT_EQ(PlayerPrefs::GetInt("vt_slot_coins"), 12345);
    EXPECT_EQ(PlayerPrefs::GetFloat("vt_slot_dollars"), 1.75f);
    EXPECT_EQ(PlayerPrefs::GetString("preferredLocale"), "ES");
    // Of the two writes to this key the later one must win.
    EXPECT_EQ(PlayerPrefs::GetInt("vt_slot_level"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("doomed"));
}

TEST_F(PlayerPrefsTest, AKillDuringWritesLosesNothingThatReturned)
{
    // Each round kills the writer at another point of its stream of commits.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path file = folder / ("round" + std::to_string(round) + ".db");
        // The child sends the number of a finished entry through this pipe, which tells the parent
        // what must be found later.
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            if (!PlayerPrefs::OpenFile(file)) _exit(2);
            // Has no end of its own: the child writes until it is killed or a step fails.
            for (int32_t i = 0;; ++i) {
                // Lengths grow by 13 bytes from 0 to 699 * 13 = 9087 and start again at entry 700,
                // so values both within and beyond a 4096-byte page occur. The parent rebuilds the
                // same text from the number alone.
                const std::string entry(static_cast<size_t>(i % 700) * 13, 'v');
                PlayerPrefs::SetInt("last", i);
                PlayerPrefs::SetString("entry" + std::to_string(i), entry);
                if (PlayerPrefs::GetInt("last", -1) != i) _exit(4);
                // Sent after both setters have returned, so an acknowledged entry is one the store
                // has promised to keep.
                if (write(acks[1], &i, sizeof i) != sizeof i) _exit(5);
            }
        }
        // With the parent's copy closed, the child holds the last write end. Its death then ends
        // the reads below instead of leaving them blocked.
        close(acks[1]);
        // The rounds wait for 15, 55 and 95 entries.
        const int wanted = 15 + 40 * round;
        int32_t last = -1;
        pollfd ready{acks[0], POLLIN, 0};
        // Entries count from 0, so last + 1 is the number acknowledged. A child silent for 60
        // seconds ends the wait, and the count is checked below.
        while (last + 1 < wanted && poll(&ready, 1, 60000) == 1) {
            int32_t ack = 0;
            if (read(acks[0], &ack, sizeof ack) != sizeof ack) break;
            last = ack;
        }
        kill(child, SIGKILL);
        const int status = WaitForChild(child);
        // Acknowledgements already in the pipe when the kill landed count too.
        for (int32_t ack = 0; read(acks[0], &ack, sizeof ack) == sizeof ack;)
            last = ack;
        close(acks[0]);
        ASSERT_TRUE(KilledBySigkill(status)) << Describe(status);
        ASSERT_GE(last + 1, wanted);

        std::string error;
        auto store = SqlitePreferencesStore::Open(file, &error);
        ASSERT_TRUE(store) << error;
        // May be larger than the last acknowledgement, because the kill can land after a write to
        // the store and before its message to the pipe.
        EXPECT_GE(store->GetInt("last", -1), last);
        for (int32_t i = 0; i <= last; ++i)
            ASSERT_EQ(store->GetString("entry" + std::to_string(i), "<lost>"),
                      std::string(static_cast<size_t>(i % 700) * 13, 'v'))
                << "entry " << i;
    }
}

TEST_F(PlayerPrefsTest, AWriteThatFailsSaysSoAndKeepsThePreviousValue)
{
    // The child cannot grow any file past a small limit, as on a full disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Growing a file past the limit raises this signal, which would end the child. Once it is
        // ignored, the write fails with an error the store can report.
        std::signal(SIGXFSZ, SIG_IGN);
        std::string error;
        auto store = SqlitePreferencesStore::Open(File(), &error);
        if (!store) _exit(10);
        if (!store->SetString("motto", "old")) _exit(11);
        // Soft and hard limit of 64 KiB, set after the old value is stored so that opening and the
        // first write are not affected.
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(12);
        // One MiB, sixteen times the limit, so this write cannot succeed.
        if (store->SetString("motto", std::string(1 << 20, 'n'))) _exit(13);
        if (store->LastError().empty()) _exit(14);
        if (store->GetString("motto", "") != "old") _exit(15);
        // A small write must still work, so the failed one may not leave the store stuck.
        if (!store->SetInt("after", 1)) _exit(16);
        _exit(0);
    }
    const int status = WaitForChild(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);

    std::string error;
    // The limit was lowered in the child alone, so the parent opens the file under normal
    // conditions and sees what really lasted.
    auto store = SqlitePreferencesStore::Open(File(), &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->GetString("motto", ""), "old");
    EXPECT_EQ(store->GetInt("after", 0), 1);
}

} // namespace
