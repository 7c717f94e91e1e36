#pragma once

#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>

// A dictionary whose entries can also be reached through an optional second key.
namespace Quillfen {

class KeyNotFoundException : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

class InvalidOperationException : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

namespace detail {

// Selects the one-key-type form: SecondaryKeyDictionary<T, V>.
struct SingleKeyType
{
};

// Everything both forms share; the forms differ only in how the overloaded lookups are spelled.
template <typename T1, typename T2, typename V> class SecondaryKeyDictionaryCore
{
public:
    // Public, as callers may edit the maps directly; a link whose primary key is gone then reads as absent.
    std::unordered_map<T1, V> primaryDictionary;
    std::unordered_map<T2, T1> secondaryKeyLink;

    V& GetValueFromPrimary(const T1& i_key) { return PrimaryValue(primaryDictionary, i_key); }
    const V& GetValueFromPrimary(const T1& i_key) const { return PrimaryValue(primaryDictionary, i_key); }

    V& GetValueFromSecondary(const T2& i_key) { return GetValueFromPrimary(LinkedPrimary(i_key)); }
    const V& GetValueFromSecondary(const T2& i_key) const
    {
        return GetValueFromPrimary(LinkedPrimary(i_key));
    }

    void Add(T1 i_key, V i_value)
    {
        if (primaryDictionary.contains(i_key)) throw InvalidOperationException("Primary key already exist");
        primaryDictionary.emplace(std::move(i_key), std::move(i_value));
    }

    void Add(const T1& i_key, V i_value, T2 i_secondaryKey)
    {
        Add(i_key, std::move(i_value));
        LinkSecondaryKey(i_key, std::move(i_secondaryKey));
    }

    // Re-linking a secondary key moves it to the new primary key.
    void LinkSecondaryKey(const T1& i_primaryKey, T2 i_secondaryKey)
    {
        if (!primaryDictionary.contains(i_primaryKey))
            throw InvalidOperationException("primary key not found");
        secondaryKeyLink.insert_or_assign(std::move(i_secondaryKey), i_primaryKey);
    }

    bool ContainsPrimaryKey(const T1& i_key) const { return primaryDictionary.contains(i_key); }

    bool ContainsSecondaryKey(const T2& i_key) const
    {
        const auto link = secondaryKeyLink.find(i_key);
        return link != secondaryKeyLink.end() && primaryDictionary.contains(link->second);
    }

protected:
    template <typename Map> static auto& PrimaryValue(Map& i_map, const T1& i_key)
    {
        const auto found = i_map.find(i_key);
        if (found == i_map.end()) throw KeyNotFoundException("primary key not found");
        return found->second;
    }

    const T1& LinkedPrimary(const T2& i_key) const
    {
        const auto link = secondaryKeyLink.find(i_key);
        if (link == secondaryKeyLink.end()) throw KeyNotFoundException("Secondary not found");
        return link->second;
    }

    // The primary key when present, else the linked secondary key, else nothing.
    template <typename Self>
    static auto& EitherValue(Self& i_self, const T1& i_primary, const T2& i_secondary)
    {
        if (i_self.primaryDictionary.contains(i_primary)) return i_self.GetValueFromPrimary(i_primary);
        if (i_self.secondaryKeyLink.contains(i_secondary)) return i_self.GetValueFromSecondary(i_secondary);
        throw KeyNotFoundException("Key not found");
    }
};

} // namespace detail

template <typename T1, typename T2, typename V = detail::SingleKeyType>
class SecondaryKeyDictionary : public detail::SecondaryKeyDictionaryCore<T1, T2, V>
{
    using Core = detail::SecondaryKeyDictionaryCore<T1, T2, V>;
    static constexpr bool distinctKeys = !std::is_same_v<T1, T2>;

public:
    V& operator[](const T1& i_key) { return this->GetValueFromPrimary(i_key); }
    const V& operator[](const T1& i_key) const { return this->GetValueFromPrimary(i_key); }
    // With equal key types a key could not say which map it means, so only the primary indexer exists.
    V& operator[](const T2& i_key) requires distinctKeys { return this->GetValueFromSecondary(i_key); }
    const V& operator[](const T2& i_key) const requires distinctKeys
    {
        return this->GetValueFromSecondary(i_key);
    }

    V& operator()(const T1& i_primary, const T2& i_secondary)
    {
        return GetValueFromEither(i_primary, i_secondary);
    }
    const V& operator()(const T1& i_primary, const T2& i_secondary) const
    {
        return GetValueFromEither(i_primary, i_secondary);
    }

    V& GetValueFromEither(const T1& i_primary, const T2& i_secondary)
    {
        return Core::EitherValue(*this, i_primary, i_secondary);
    }
    const V& GetValueFromEither(const T1& i_primary, const T2& i_secondary) const
    {
        return Core::EitherValue(*this, i_primary, i_secondary);
    }

    bool ContainsKey(const T1& i_key) const { return this->ContainsPrimaryKey(i_key); }
    bool ContainsKey(const T2& i_key) const requires distinctKeys
    {
        return this->ContainsSecondaryKey(i_key);
    }
};

// Both keys share one type; a key is tried as a primary key first, then as a secondary key.
template <typename T, typename V>
class SecondaryKeyDictionary<T, V, detail::SingleKeyType> : public detail::SecondaryKeyDictionaryCore<T, T, V>
{
    using Core = detail::SecondaryKeyDictionaryCore<T, T, V>;

public:
    V& operator[](const T& i_key) { return GetValueFromEither(i_key); }
    const V& operator[](const T& i_key) const { return GetValueFromEither(i_key); }

    V& GetValueFromEither(const T& i_key) { return Core::EitherValue(*this, i_key, i_key); }
    const V& GetValueFromEither(const T& i_key) const { return Core::EitherValue(*this, i_key, i_key); }

    bool ContainsKey(const T& i_key) const
    {
        return this->ContainsPrimaryKey(i_key) || this->ContainsSecondaryKey(i_key);
    }
};

} // namespace Quillfen
