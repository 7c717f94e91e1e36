// The install identity, the only way back to the player's account: a damaged copy is kept aside and the
// other one used; only when neither can be read does a new install start.
#include "../persistence/file_store_fixture.h"
#include "analytics/install_identity_file.h"
#include "persistence/encrypt_save_job.h"
#include "persistence/local_file_path_assistant.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr const char* PassPhrase = "the profile pass phrase of this install";
// The identity the tests expect back; all three fields are compared, not only the user id.
const InstallIdentityFile::Identity Account{"0123456789abcdef0123456789abcdef", "a device secret", "gaid-1"};

// One way to spoil a copy. The maker receives the good bytes, though some makers ignore them and
// return a file of their own.
struct Damage
{
    const char* name;
    // The damaged bytes, from the copy's good ones.
    std::function<std::string(const std::string&)> make;
};

// Produces a well-formed file that holds the same account but is keyed differently, so only the
// pass phrase is wrong. It writes into the cache folder, away from the two copies under test, and
// needs the fixture's folders to exist.
std::string KeyedWithAnotherPassPhrase()
{
    LocalFilePathAssistant::SaveFile("elsewhere", InstallIdentityFile::ToText(Account),
                                     LocalFilePathAssistant::FilePath::CacheFolder, "another pass phrase");
    // The file is written on the thread pool; reading before the pool is idle could find nothing.
    Platform::ThreadPool::Shared().WaitIdle();
    std::string bytes;
    Platform::ReadWholeFile(
        *LocalFilePathAssistant::FullPath("elsewhere", LocalFilePathAssistant::FilePath::CacheFolder), bytes);
    return bytes;
}

// The truncation expects a copy of more than 40 bytes. The last entry is keyed with the right pass
// phrase, so it decodes and has to be refused for its content. Another test takes entry 0, so the
// order matters.
const Damage Damages[] = {
    {"truncated", [](const std::string& i_good) { return i_good.substr(0, i_good.size() - 40); }},
    {"garbage", [](const std::string& i_good) { return std::string(i_good.size(), '\x5a'); }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"wrong pass phrase", [](const std::string&) { return KeyedWithAnotherPassPhrase(); }},
    {"not an identity",
     [](const std::string&) { return *EncryptSaveJob::BuildFileBytes(R"({"userId":""})", PassPhrase); }},
};

} // namespace

class InstallIdentityFileTest : public FileStoreTest
{
protected:
    void SaveAccount()
    {
        // One Save writes both copies in the background. The wait makes them complete before a
        // test overwrites or removes either.
        InstallIdentityFile(PassPhrase).Save(Account);
        Platform::ThreadPool::Shared().WaitIdle();
        ASSERT_TRUE(std::filesystem::exists(SavePath("install")));
        ASSERT_TRUE(std::filesystem::exists(SavePath("install.backup")));
    }
    std::optional<InstallIdentityFile::Identity> LoadAgain()
    {
        // Clears the log so that the caller's checks see this load only. A new object is used each
        // time, so the result has to come from the disk, and the wait lets a repair started by the
        // load finish writing.
        Engine::Debug::ClearCaptured();
        auto loaded = InstallIdentityFile(PassPhrase).Load();
        Platform::ThreadPool::Shared().WaitIdle();
        return loaded;
    }
    static bool SameAccount(const std::optional<InstallIdentityFile::Identity>& i_loaded)
    {
        // False for an empty result, so a load that found nothing fails the check as well.
        return i_loaded && i_loaded->userId == Account.userId &&
               i_loaded->deviceSecret == Account.deviceSecret &&
               i_loaded->advertisingId == Account.advertisingId;
    }
    std::filesystem::path Damaged(const std::string& i_name) const
    {
        // The suffix is appended to the full file name, so the kept file lies beside the copy it
        // came from.
        return SavePath(i_name).string() + ".damaged";
    }
};

TEST_F(InstallIdentityFileTest, ADamagedCopyIsKeptAsideAndTheOtherKeepsTheAccount)
{
    // Two copies times five damages: ten cases, each with the other copy left good.
    for (const char* copy : {"install", "install.backup"}) {
        for (const Damage& damage : Damages) {
            SCOPED_TRACE(std::string(copy) + ": " + damage.name);
            // Each case starts from an empty folder. A kept file from the previous case would
            // otherwise satisfy the existence check below or already occupy the name.
            std::filesystem::remove_all(root / "data");
            std::filesystem::create_directories(root / "data");
            SaveAccount();
            const std::string good = ReadBytes(SavePath(copy));
            const std::string bad = damage.make(good);
            WriteBytes(SavePath(copy), bad);

            EXPECT_TRUE(SameAccount(LoadAgain()));
            EXPECT_TRUE(Engine::Debug::HasLine(std::string("copy ") + copy + ".dat is unreadable"));
            ASSERT_TRUE(std::filesystem::exists(Damaged(copy))) << "never deleted";
            EXPECT_EQ(ReadBytes(Damaged(copy)), bad);
            // The damaged copy is written back from the good one: a second damage is survived too.
            EXPECT_TRUE(SameAccount(LoadAgain()));
            EXPECT_FALSE(Engine::Debug::HasLine("unreadable"));
            // Now the copy that was good is spoiled. The account can only come from the one
            // damaged first, which proves that it was really rewritten.
            const std::string other = std::string(copy) == "install" ? "install.backup" : "install";
            WriteBytes(SavePath(other), "");
            EXPECT_TRUE(SameAccount(LoadAgain()));
        }
    }
}

TEST_F(InstallIdentityFileTest, OnlyWhenBothCopiesAreUnreadableANewInstallStartsWithTheCopiesKept)
{
    SaveAccount();
    WriteBytes(SavePath("install"), Damages[0].make(ReadBytes(SavePath("install"))));
    // Spoiled in a different way from the first copy, and still decodable with the other pass
    // phrase, which the last check uses.
    WriteBytes(SavePath("install.backup"), KeyedWithAnotherPassPhrase());

    EXPECT_FALSE(LoadAgain());
    EXPECT_TRUE(Engine::Debug::HasLine("a new install starts with a new user id"));
    EXPECT_TRUE(std::filesystem::exists(Damaged("install")));
    EXPECT_TRUE(std::filesystem::exists(Damaged("install.backup")));

    // The new install's identity is saved beside the kept copies, and a later damage keeps both.
    const InstallIdentityFile::Identity fresh{"fedcba9876543210fedcba9876543210", "new secret", "gaid-2"};
    InstallIdentityFile(PassPhrase).Save(fresh);
    Platform::ThreadPool::Shared().WaitIdle();
    // Only this copy is damaged, so the new identity comes back from the backup that the save just
    // wrote.
    WriteBytes(SavePath("install"), "x");
    const auto loaded = LoadAgain();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->userId, fresh.userId);
    EXPECT_TRUE(std::filesystem::exists(Damaged("install")));
    // Appending to the path adds no separator, so this is the same name ending in .2. The second
    // damaged file gets a number of its own and the one kept earlier is not overwritten.
    EXPECT_TRUE(std::filesystem::exists(Damaged("install") += ".2"));
    // Decoding the kept backup gives the old account back, so it came through the new save and the
    // later damage intact.
    EXPECT_EQ(
        LocalFilePathAssistant::DecodeKeyed(ReadBytes(Damaged("install.backup")), "another pass phrase"),
        InstallIdentityFile::ToText(Account));
}

TEST_F(InstallIdentityFileTest, AFreshDeviceStartsQuietlyAndAnOlderInstallGainsItsBackup)
{
    EXPECT_FALSE(LoadAgain());
    // Missing files are not damage: with neither copy present the load returns nothing and logs
    // nothing about the identity.
    EXPECT_FALSE(Engine::Debug::HasLine("[Identity]"));

    SaveAccount();
    // Leaves a single copy, as on an install that has no backup yet; loading it writes the missing
    // one.
    std::filesystem::remove(SavePath("install.backup"));
    EXPECT_TRUE(SameAccount(LoadAgain()));
    EXPECT_TRUE(std::filesystem::exists(SavePath("install.backup")));
    // The reverse case. It relies on the load above having restored the backup, which is now the
    // only copy left.
    std::filesystem::remove(SavePath("install"));
    EXPECT_TRUE(SameAccount(LoadAgain()));
    EXPECT_TRUE(std::filesystem::exists(SavePath("install")));
}
