/*
 * Writes and reads whole files for the rest of the program. The write path builds a complete
 * temporary file, flushes it and only then renames it onto the target, so each step depends on the
 * one before having succeeded. The first failure is the one reported, and the target is untouched
 * by anything before the rename.
 */
#include "platform/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

void Report(std::string* o_error, const std::string& i_reason)
{
    if (o_error) *o_error = i_reason;
}

// Reads errno, so it must run before any other call that could change it.
std::string SystemError(const std::string& i_what, const std::filesystem::path& i_path)
{
    return i_what + " " + i_path.string() + ": " + std::strerror(errno);
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& i_path, std::string_view i_contents,
                         std::string* o_error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A bare name such as "save.json" has no parent, so the current folder stands in.
    const fs::path folder = i_path.has_parent_path() ? i_path.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec) {
        Report(o_error, "cannot create folder " + folder.string() + ": " + ec.message());
        return false;
    }

    // A name no other writer uses: this process's id and a counter; O_EXCL refuses a leftover file.
    static std::atomic<unsigned> counter{0};
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // For "save.json" in process 4242 the first name is ".save.json.tmp.4242.0". It sits in
        // the target's folder because rename cannot cross file systems.
        temporary = folder / ("." + i_path.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                              std::to_string(counter++));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Report(o_error, SystemError("cannot create", temporary));
        return false;
    }

    const char* data = i_contents.data();
    std::size_t left = i_contents.size();
    bool ok = true;
    // write may accept only part of the data, so the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            ok = false;
            Report(o_error, SystemError("cannot write", temporary));
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Must come before the rename, or the new name could survive a crash without its contents.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        Report(o_error, SystemError("cannot flush", temporary));
    }
    // Closes even after a failure, but keeps the earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        Report(o_error, SystemError("cannot close", temporary));
    }
    if (ok && ::rename(temporary.c_str(), i_path.c_str()) != 0) {
        ok = false;
        Report(o_error, SystemError("cannot rename onto", i_path));
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lives in the folder: flush it too, or a power cut may bring back the old file.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place, so the result stays true.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool ReadWholeFile(const std::filesystem::path& i_path, std::string& o_contents)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(i_path, ec)) return false;
    std::ifstream in(i_path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail state on buffer, not on in, and so still counts as read.
    if (in.bad()) return false;
    o_contents = std::move(buffer).str();
    return true;
}

} // namespace Platform
