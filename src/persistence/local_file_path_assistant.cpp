/*
 * Carries out the store's loads, saves, deletes and renames. FullPath turns a name and folder into
 * a path, and the work on an existing file then runs through PathWriteOrder, so it cannot
 * interleave with a pool thread's save of the same path. Saves go to an EncryptSaveJob. LoadFile
 * and LoadFileThreaded share LoadFileInternal, which deletes a keyed file it cannot decode, while
 * LoadFileKeepingDamage renames such a file aside.
 */
#include "persistence/local_file_path_assistant.h"

#include "engine/runtime.h"
#include "persistence/encrypt_save_job.h"
#include "persistence/gzip_member.h"
#include "persistence/path_write_order.h"
#include "persistence/string_cipher.h"
#include "platform/atomic_file.h"
#include "platform/device_folders.h"
#include "platform/thread_pool.h"

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

// Matches the two gzip magic bytes and the deflate method byte. Keyed loads use it to turn away a
// file that was compressed but never encrypted, before any decryption is tried.
bool StartsWithGzipSignature(const std::string& i_bytes)
{
    return i_bytes.size() >= 3 && static_cast<unsigned char>(i_bytes[0]) == 0x1f &&
           static_cast<unsigned char>(i_bytes[1]) == 0x8b && static_cast<unsigned char>(i_bytes[2]) == 0x08;
}

void RemoveQuietly(const std::string& i_path)
{
    // The error_code overload does not throw on a file system error, and the code is ignored: a
    // missing file or a failed removal passes silently.
    std::error_code ec;
    std::filesystem::remove(i_path, ec);
}

// The caller holds the path's lock.
std::optional<std::string> RenameAsideLocked(const std::string& i_path, const std::string& i_suffix)
{
    std::error_code ec;
    if (!std::filesystem::exists(i_path, ec)) return std::nullopt;
    // An earlier kept file may be the one that matters: never rename over it.
    std::string target = i_path + i_suffix;
    for (int n = 2; std::filesystem::exists(target, ec) && n < 1000; ++n)
        target = i_path + i_suffix + "." + std::to_string(n);
    std::filesystem::rename(i_path, target, ec);
    if (ec) return std::nullopt;
    return target;
}

} // namespace

std::optional<std::string> LocalFilePathAssistant::GetFilePath(FilePath i_folder)
{
    // Saves and content share one folder, so the same file name under either kind is the same file
    // on disk.
    switch (i_folder) {
    case FilePath::SaveFolder:
    case FilePath::ContentFolder:
        return Platform::DeviceFolders::PersistentDataPath().string();
    case FilePath::CacheFolder:
        return Platform::DeviceFolders::TemporaryCachePath().string();
    }
    // Reached only by a number outside the enum, such as one cast from an integer.
    return std::nullopt;
}

std::optional<std::string> LocalFilePathAssistant::FullPath(const std::string& i_fileName, FilePath i_folder)
{
    const auto folder = GetFilePath(i_folder);
    // No folder must not become a file at the root of the file system.
    if (!folder || folder->empty()) return std::nullopt;
    // For example, "profile" in "/data/app" becomes "/data/app/profile.dat".
    return *folder + "/" + i_fileName + FileExtension;
}

std::optional<std::string> LocalFilePathAssistant::LoadFile(const std::string& i_fileName, FilePath i_folder,
                                                            const std::string& i_cypherKey)
{
    const auto path = FullPath(i_fileName, i_folder);
    if (!path) return std::nullopt;
    // Reads and decodes on the calling thread, and first waits for any work that holds this path's
    // lock.
    return LoadFileInternal(*path, i_cypherKey);
}

void LocalFilePathAssistant::LoadFileThreaded(const std::string& i_fileName, FilePath i_folder,
                                              const std::string& i_cypherKey, LoadCallback i_callback)
{
    // The pool job keeps this bare pointer, so the runtime must still exist when the job posts its
    // answer.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    const auto path = FullPath(i_fileName, i_folder);
    if (!runtime) {
        // No frame loop to hand the answer to: answer on the caller's thread.
        if (i_callback) i_callback(path ? LoadFileInternal(*path, i_cypherKey) : std::nullopt);
        return;
    }
    Platform::ThreadPool::Shared().Enqueue(
        [runtime, path, key = i_cypherKey, callback = std::move(i_callback)] {
            // A missing path still takes the trip through the pool, so the callback gets its none
            // in the same way as a real answer.
            auto text = path ? LoadFileInternal(*path, key) : std::nullopt;
            // Has to run on this pool thread, the one that did the decrypting; EncryptSaveJob does
            // the same after encrypting.
            StringCipher::ReleaseThreadState();
            runtime->Post([callback, text = std::move(text)] {
                if (callback) callback(text);
            });
        });
}

void LocalFilePathAssistant::SaveFile(const std::string& i_fileName, const std::string& i_fileContent,
                                      FilePath i_folder, const std::string& i_cypherKey)
{
    const auto path = FullPath(i_fileName, i_folder);
    if (!path) return;
    // The constructor takes the ticket here, before the job reaches the pool, so the order of
    // calls decides. If save A is requested before save B but B writes first, A is dropped.
    auto job = std::make_shared<EncryptSaveJob>(*path, i_fileContent, i_cypherKey);
    job->Start([] {});
}

// The delete runs on the calling thread and may wait for the path's lock. A save requested
// afterwards takes a newer ticket and still writes its file.
void LocalFilePathAssistant::DeleteFile(const std::string& i_fileName, FilePath i_folder)
{
    const auto path = FullPath(i_fileName, i_folder);
    if (!path) return;
    // With a ticket of its own: a save requested before the delete must not bring the file back.
    Persistence::PathWriteOrder::WriteIfNewest(*path, Persistence::PathWriteOrder::TakeTicket(*path),
                                               [&path] { RemoveQuietly(*path); });
}

LocalFilePathAssistant::KeptLoad
LocalFilePathAssistant::LoadFileKeepingDamage(const std::string& i_fileName, FilePath i_folder,
                                              const std::string& i_cypherKey,
                                              const std::function<bool(const std::string&)>& i_valid)
{
    // Goes back unchanged, with no text and damaged false, for an unknown folder, an empty key, a
    // missing file and an unreadable one; the caller cannot tell these apart.
    KeptLoad result;
    const auto path = FullPath(i_fileName, i_folder);
    if (!path || i_cypherKey.empty()) return result;
    // Read, check and rename share one lock, or a good save landing in between could be renamed
    // aside as damaged. i_valid runs under it too, so writes to this path wait until it returns.
    Persistence::PathWriteOrder::Exclusive(*path, [&] {
        std::error_code ec;
        if (!std::filesystem::exists(*path, ec)) return;
        std::string bytes;
        if (!Platform::ReadWholeFile(*path, bytes)) return; // unreadable (say a folder): leave it alone
        std::optional<std::string> text;
        if (!StartsWithGzipSignature(bytes)) text = DecodeKeyed(bytes, i_cypherKey);
        // Text stays none for bare gzip and for bytes that do not decode, so both count as
        // damaged. An empty i_valid accepts whatever decoded.
        if (text && (!i_valid || i_valid(*text)))
            result.text = std::move(text);
        else {
            result.damaged = true;
            result.keptAs = RenameAsideLocked(*path, ".damaged");
        }
    });
    return result;
}

std::optional<std::string> LocalFilePathAssistant::KeepAside(const std::string& i_fileName, FilePath i_folder,
                                                             const std::string& i_suffix)
{
    const auto path = FullPath(i_fileName, i_folder);
    if (!path) return std::nullopt;
    std::optional<std::string> keptAs;
    // RenameAsideLocked needs the lock held. No ticket is taken, so unlike with DeleteFile, a save
    // requested earlier can still write the path afterwards.
    Persistence::PathWriteOrder::Exclusive(*path, [&] { keptAs = RenameAsideLocked(*path, i_suffix); });
    return keptAs;
}

// Undoes EncryptSaveJob::BuildFileBytes for a non-empty pass phrase: decrypt, read the four length
// bytes, inflate the rest. A change to the layout has to be made in both.
std::optional<std::string> LocalFilePathAssistant::DecodeKeyed(const std::string& i_bytes,
                                                               const std::string& i_passPhrase)
{
    const auto payload = StringCipher::Decrypt(i_bytes, i_passPhrase);
    if (!payload || payload->size() < 4) return std::nullopt;
    uint32_t length = 0;
    // The lowest byte comes first: 2c 01 00 00 gives 0x2c + (0x01 << 8) = 300. The cast to
    // unsigned char stops a byte of 0x80 or more from being sign-extended over the higher bits.
    for (int i = 0; i < 4; ++i)
        length |= uint32_t(static_cast<unsigned char>((*payload)[i])) << (8 * i);
    if (length > static_cast<uint32_t>(INT32_MAX)) return std::nullopt; // a negative length
    return Persistence::InflateGzipPrefix(std::string_view(*payload).substr(4), length);
}

std::optional<std::string> LocalFilePathAssistant::LoadFileInternal(const std::string& i_fullPath,
                                                                    const std::string& i_passPhrase)
{
    std::optional<std::string> result;
    // Under the path's lock: a save landing between the read and a delete must not be deleted.
    Persistence::PathWriteOrder::Exclusive(i_fullPath, [&] {
        std::error_code ec;
        if (!std::filesystem::exists(i_fullPath, ec)) return;
        std::string bytes;
        if (!Platform::ReadWholeFile(i_fullPath, bytes)) return; // unreadable (say a folder): leave it alone
        // Plain text has no container to check, so only an empty file counts as useless and is
        // removed; anything else is returned as it stands.
        if (i_passPhrase.empty()) {
            if (bytes.empty())
                RemoveQuietly(i_fullPath);
            else
                result = std::move(bytes);
            return;
        }
        if (!StartsWithGzipSignature(bytes)) result = DecodeKeyed(bytes, i_passPhrase);
        // A wrong pass phrase ends here just as damaged bytes do, and the file is deleted. Use
        // LoadFileKeepingDamage where the bytes must survive.
        if (!result) RemoveQuietly(i_fullPath);
    });
    return result;
}
