#include "file_store_fixture.h"

#include "persistence/encrypt_save_job.h"
#include "persistence/local_file_path_assistant.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string killPass = "kill-test pass phrase, 30 chr.";

// A profile-like text that changes with every save; its number lets the reader rebuild it exactly.
std::string ProfileText(long i_number)
{
    std::string text = "{\"save\":" + std::to_string(i_number) + ",\"fill\":\"";
    const long length = 2000 + (i_number * 7919) % 9000;
    for (long i = 0; i < length; ++i)
        text += static_cast<char>('a' + (i * 31 + i_number) % 26);
    return text + "\"}";
}

long NumberOf(const std::string& i_text)
{
    const std::string prefix = "{\"save\":";
    if (i_text.rfind(prefix, 0) != 0) return -1;
    return std::strtol(i_text.c_str() + prefix.size(), nullptr, 10);
}

// The child saves a changing profile as fast as it can until it is killed (or gives up after a while,
// should the parent be gone). It runs the save job itself: a forked child must not use the parent's pool.
[[noreturn]] void SaveForever(const std::string& i_path, long i_first, int i_startedPipe)
{
    const char started = 1;
    [[maybe_unused]] const auto written = ::write(i_startedPipe, &started, 1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (long n = i_first; std::chrono::steady_clock::now() < giveUp; ++n) {
        auto job = std::make_shared<EncryptSaveJob>(i_path, ProfileText(n), killPass);
        job->Run();
    }
    _exit(0);
}

} // namespace

TEST_F(FileStoreTest, KillAtAnyInstantLeavesACompleteEarlierOrLaterText)
{
    Platform::ThreadPool::Shared().WaitIdle(); // nothing of ours may hold a lock across fork()
    const std::string path =
        *LocalFilePathAssistant::FullPath("mdata", LocalFilePathAssistant::FilePath::SaveFolder);
    auto first = std::make_shared<EncryptSaveJob>(path, ProfileText(0), killPass);
    first->Run();

    std::mt19937 rng(99);
    long last = 0;
    int kills = 0;
    // On a loaded machine few children finish a save before their kill: rounds go on until enough have.
    for (int round = 0; round < 220 || (last <= 20 && round < 1500); ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(path, last + 1, started[1]);
        // The kill instant counts from the child's start, so a slow fork (sanitizers) still kills mid-save.
        char byte = 0;
        ASSERT_EQ(::read(started[0], &byte, 1), 1);
        ::close(started[0]);
        ::close(started[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 12000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;

        const auto text = LocalFilePathAssistant::LoadFileInternal(path, killPass);
        ASSERT_TRUE(text.has_value()) << "the file was damaged by the kill of round " << round;
        const long number = NumberOf(*text);
        ASSERT_GE(number, last) << "an earlier save overtook a later one";
        ASSERT_EQ(*text, ProfileText(number)) << "incomplete text in round " << round;
        last = number;
    }
    EXPECT_GE(kills, 200);
    EXPECT_GT(last, 20) << "the children landed saves between the kills";
}
