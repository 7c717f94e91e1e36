#pragma once

#include "engine/preferences_store.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

// The game's key-value preferences. Until a store is given they live in memory for the process, so code
// that runs before the save folder is known (and every test) can use them.
class PlayerPrefs
{
public:
    static void SetInt(const std::string& i_key, int i_value);
    static int GetInt(const std::string& i_key, int i_defaultValue = 0);
    static void SetFloat(const std::string& i_key, float i_value);
    static float GetFloat(const std::string& i_key, float i_defaultValue = 0.0f);
    static void SetString(const std::string& i_key, const std::string& i_value);
    static std::string GetString(const std::string& i_key, const std::string& i_defaultValue = "");

    static bool HasKey(const std::string& i_key);
    static void DeleteKey(const std::string& i_key);
    static void DeleteAll();
    // Kept for callers written against batching stores: every write is already durable when it returns.
    static void Save();

    // Takes over i_store; null goes back to an empty in-memory store.
    static void Use(std::unique_ptr<PreferencesStore> i_store);
    static PreferencesStore* Current();
    // Closes the store in use; later calls work on an empty in-memory store.
    static void Close();
    // Switches to the preferences file at i_file. When it cannot be used, logs why and keeps this session's
    // preferences in an empty in-memory store, leaving the file exactly as it was.
    static bool OpenFile(const std::filesystem::path& i_file);
};

} // namespace Engine
