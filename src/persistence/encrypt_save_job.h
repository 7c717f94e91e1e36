#pragma once

#include "persistence/threaded_job.h"

#include <cstdint>
#include <optional>
#include <string>

// Compresses, encrypts and writes one file on a pool thread (or writes it plain without a pass
// phrase). The file is replaced through a temporary file and a rename, so a kill at any instant leaves
// the old or the new file; a save overtaken by a later one of the same path is dropped.
class EncryptSaveJob : public ThreadedJob
{
public:
    // Takes the ordering ticket now, on the requesting thread.
    EncryptSaveJob(std::string i_fullFilePath, std::string i_fileContent, std::string i_cypherKey);

    // The bytes this job stores for the text: the text itself, or the keyed container. None when the
    // compression or the cipher failed.
    static std::optional<std::string> BuildFileBytes(const std::string& i_fileContent,
                                                     const std::string& i_cypherKey);

    std::string fullFilePath;
    std::string fileContent;
    std::string cypherKey;

protected:
    void ThreadFunction() override;

private:
    uint64_t ticket;
};
