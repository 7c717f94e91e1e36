#pragma once

#include <string>

namespace Engine {

// Typed key-value preferences. A key holds one value of one type: writing it with another type replaces the
// value, and reading it as another type gives the caller's default.
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;

    // Writes answer false when nothing was stored; the previous value then stays in place.
    virtual bool SetInt(const std::string& i_key, int i_value) = 0;
    virtual bool SetFloat(const std::string& i_key, float i_value) = 0;
    virtual bool SetString(const std::string& i_key, const std::string& i_value) = 0;

    virtual int GetInt(const std::string& i_key, int i_defaultValue) const = 0;
    virtual float GetFloat(const std::string& i_key, float i_defaultValue) const = 0;
    virtual std::string GetString(const std::string& i_key, const std::string& i_defaultValue) const = 0;

    virtual bool HasKey(const std::string& i_key) const = 0;
    virtual bool DeleteKey(const std::string& i_key) = 0;
    virtual bool DeleteAll() = 0;

    // For stores that batch their writes; a store whose writes are durable on return has nothing to do.
    virtual bool Save() { return true; }
    // Why the last write that answered false failed.
    virtual std::string LastError() const { return {}; }
};

} // namespace Engine
