#pragma once

#include "engine/memory_preferences_store.h"
#include "engine/preferences_store.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// Preferences in an SQLite file. Each write is its own transaction, committed and synced before it returns,
// so it survives a kill or power loss at any instant. Reads come from a cache loaded at open; the store
// assumes it is the only writer of its file while open.
class SqlitePreferencesStore final : public PreferencesStore
{
public:
    // Creates the file (and its folders) when missing. Answers null with the reason in o_error when the file
    // cannot be opened, is not a preferences file of ours, or is damaged; such a file is left untouched.
    static std::unique_ptr<SqlitePreferencesStore> Open(const std::filesystem::path& i_file,
                                                        std::string* o_error);

    SqlitePreferencesStore(const SqlitePreferencesStore&) = delete;
    SqlitePreferencesStore& operator=(const SqlitePreferencesStore&) = delete;
    ~SqlitePreferencesStore() override;

    bool SetInt(const std::string& i_key, int i_value) override;
    bool SetFloat(const std::string& i_key, float i_value) override;
    bool SetString(const std::string& i_key, const std::string& i_value) override;

    int GetInt(const std::string& i_key, int i_defaultValue) const override;
    float GetFloat(const std::string& i_key, float i_defaultValue) const override;
    std::string GetString(const std::string& i_key, const std::string& i_defaultValue) const override;

    bool HasKey(const std::string& i_key) const override;
    bool DeleteKey(const std::string& i_key) override;
    bool DeleteAll() override;

    std::string LastError() const override { return lastError; }
    // The file as an absolute path.
    const std::filesystem::path& File() const { return file; }

private:
    struct Connection;

    SqlitePreferencesStore(std::filesystem::path i_file, std::unique_ptr<Connection> i_connection,
                           MemoryPreferencesStore i_cache);

    std::filesystem::path file;
    std::unique_ptr<Connection> connection;
    // Holds exactly what the file holds: it changes only after a write has committed.
    MemoryPreferencesStore cache;
    std::string lastError;
};

} // namespace Engine
