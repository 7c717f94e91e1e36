/*
 * Keeps preferences in a hash map of variants, each entry remembering the type it was written
 * with. The setters replace the whole entry, and the getters go through Find, falling back to the
 * caller's default. Writes and deletes report success, as there is no storage behind them to
 * refuse.
 */
#include "engine/memory_preferences_store.h"

namespace Engine {

template <typename T> const T* MemoryPreferencesStore::Find(const std::string& i_key) const
{
    const auto found = values.find(i_key);
    // get_if gives null when the entry holds another type, so a missing key and a mismatched one
    // look the same to the getters.
    return found == values.end() ? nullptr : std::get_if<T>(&found->second);
}

bool MemoryPreferencesStore::SetInt(const std::string& i_key, int i_value)
{
    values.insert_or_assign(i_key, Value(i_value));
    return true;
}

bool MemoryPreferencesStore::SetFloat(const std::string& i_key, float i_value)
{
    values.insert_or_assign(i_key, Value(i_value));
    return true;
}

bool MemoryPreferencesStore::SetString(const std::string& i_key, const std::string& i_value)
{
    values.insert_or_assign(i_key, Value(i_value));
    return true;
}

int MemoryPreferencesStore::GetInt(const std::string& i_key, int i_defaultValue) const
{
    const int* value = Find<int>(i_key);
    return value ? *value : i_defaultValue;
}

float MemoryPreferencesStore::GetFloat(const std::string& i_key, float i_defaultValue) const
{
    const float* value = Find<float>(i_key);
    return value ? *value : i_defaultValue;
}

std::string MemoryPreferencesStore::GetString(const std::string& i_key,
                                              const std::string& i_defaultValue) const
{
    const std::string* value = Find<std::string>(i_key);
    return value ? *value : i_defaultValue;
}

bool MemoryPreferencesStore::HasKey(const std::string& i_key) const
{
    // Ignores the type: true for a key stored as int, though GetString would return its default.
    return values.contains(i_key);
}

bool MemoryPreferencesStore::DeleteKey(const std::string& i_key)
{
    // Erasing an absent key changes nothing and still counts as success.
    values.erase(i_key);
    return true;
}

bool MemoryPreferencesStore::DeleteAll()
{
    values.clear();
    return true;
}

} // namespace Engine
