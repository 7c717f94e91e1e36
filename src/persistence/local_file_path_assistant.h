#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The small file store: names and folder kinds to paths, saves on a pool thread, loads on the calling
// thread or on a pool thread with the answer handed back to the main thread. A pass phrase makes the
// file keyed (gzip, then Rijndael-256 under a PBKDF2 key); none makes it plain text.
class LocalFilePathAssistant
{
public:
    enum class FilePath : int32_t
    {
        SaveFolder = 0,
        ContentFolder = 1,
        CacheFolder = 2,
    };

    using LoadCallback = std::function<void(std::optional<std::string>)>;

    static constexpr const char* FileExtension = ".dat";

    // None for a folder kind the store does not know; every operation on it then does nothing.
    static std::optional<std::string> GetFilePath(FilePath i_folder);
    static std::optional<std::string> FullPath(const std::string& i_fileName, FilePath i_folder);

    static std::optional<std::string> LoadFile(const std::string& i_fileName, FilePath i_folder,
                                               const std::string& i_cypherKey);
    // The callback runs exactly once, on the main thread, in a later frame, also when the text is none.
    static void LoadFileThreaded(const std::string& i_fileName, FilePath i_folder,
                                 const std::string& i_cypherKey, LoadCallback i_callback);
    // Returns at once; the write happens on a pool thread and is never reported.
    static void SaveFile(const std::string& i_fileName, const std::string& i_fileContent, FilePath i_folder,
                         const std::string& i_cypherKey);
    static void DeleteFile(const std::string& i_fileName, FilePath i_folder);

    // The load itself: none for a missing, empty, unencrypted-gzip or undecryptable file; the last three
    // are deleted first, so the next save starts from scratch. An empty pass phrase reads plain text.
    static std::optional<std::string> LoadFileInternal(const std::string& i_fullPath,
                                                       const std::string& i_passPhrase);

    // A keyed load that never deletes: a file that does not decode, or whose text i_valid refuses, is
    // renamed to "<file>.damaged" (".damaged.2", ... when taken) under the path's lock and reported.
    struct KeptLoad
    {
        std::optional<std::string> text;   // the valid text, none when absent or damaged
        bool damaged = false;              // a file was there and could not be used
        std::optional<std::string> keptAs; // where it now lies; none when it could not be moved
    };
    static KeptLoad LoadFileKeepingDamage(const std::string& i_fileName, FilePath i_folder,
                                          const std::string& i_cypherKey,
                                          const std::function<bool(const std::string&)>& i_valid);
    // Renames the file aside under the path's lock, to "<file><i_suffix>" or a numbered free name; where
    // it went, or none when there was no file or the rename failed.
    static std::optional<std::string> KeepAside(const std::string& i_fileName, FilePath i_folder,
                                                const std::string& i_suffix);

    // Decodes keyed file bytes; none when they are not a valid container for the pass phrase.
    static std::optional<std::string> DecodeKeyed(const std::string& i_bytes,
                                                  const std::string& i_passPhrase);
};
