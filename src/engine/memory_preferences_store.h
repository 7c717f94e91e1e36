#pragma once

#include "engine/preferences_store.h"

#include <string>
#include <unordered_map>
#include <variant>

namespace Engine {

// Preferences that live as long as the process: the fallback when no file can be used, and the read cache
// of the file store.
class MemoryPreferencesStore final : public PreferencesStore
{
public:
    bool SetInt(const std::string& i_key, int i_value) override;
    bool SetFloat(const std::string& i_key, float i_value) override;
    bool SetString(const std::string& i_key, const std::string& i_value) override;

    int GetInt(const std::string& i_key, int i_defaultValue) const override;
    float GetFloat(const std::string& i_key, float i_defaultValue) const override;
    std::string GetString(const std::string& i_key, const std::string& i_defaultValue) const override;

    bool HasKey(const std::string& i_key) const override;
    bool DeleteKey(const std::string& i_key) override;
    bool DeleteAll() override;

private:
    using Value = std::variant<int, float, std::string>;

    template <typename T> const T* Find(const std::string& i_key) const;

    std::unordered_map<std::string, Value> values;
};

} // namespace Engine
