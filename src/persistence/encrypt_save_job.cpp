#include "persistence/encrypt_save_job.h"

#include "persistence/gzip_member.h"
#include "persistence/path_write_order.h"
#include "persistence/string_cipher.h"
#include "platform/atomic_file.h"

#include <climits>
#include <optional>

EncryptSaveJob::EncryptSaveJob(std::string i_fullFilePath, std::string i_fileContent, std::string i_cypherKey)
    : fullFilePath(std::move(i_fullFilePath)), fileContent(std::move(i_fileContent)),
      cypherKey(std::move(i_cypherKey)), ticket(Persistence::PathWriteOrder::TakeTicket(fullFilePath))
{
}

std::optional<std::string> EncryptSaveJob::BuildFileBytes(const std::string& i_fileContent,
                                                          const std::string& i_cypherKey)
{
    if (i_cypherKey.empty()) return i_fileContent;
    // The length prefix is a signed 32-bit number in the format; a longer text cannot be stored.
    if (i_fileContent.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    const auto length = static_cast<uint32_t>(i_fileContent.size());
    std::string payload;
    payload.reserve(i_fileContent.size() / 2 + 64);
    for (int shift = 0; shift < 32; shift += 8)
        payload += static_cast<char>((length >> shift) & 0xff);
    if (!Persistence::AppendGzipMember(i_fileContent, payload)) return std::nullopt;
    return StringCipher::Encrypt(payload, i_cypherKey);
}

void EncryptSaveJob::ThreadFunction()
{
    // Failures end the job quietly: the caller asked for no answer and the old file stays intact.
    const auto bytes = BuildFileBytes(fileContent, cypherKey);
    StringCipher::ReleaseThreadState();
    if (!bytes) return;
    Persistence::PathWriteOrder::WriteIfNewest(
        fullFilePath, ticket, [this, &bytes] { Platform::WriteFileAtomically(fullFilePath, *bytes); });
}
