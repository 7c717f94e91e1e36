#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Persistence::detail {
// A fresh non-zero key from the process's encoding source (made on first use, per thread).
uint64_t DrawEncodingKey();
void ReportPlainEquals();
std::string FormatInteger(int64_t i_value, std::string_view i_format);
std::string FormatDouble(double i_value, std::string_view i_format);
} // namespace Persistence::detail

// A number held in memory only in an encoded form, so that scanning the process memory neither finds
// nor changes the plain value. Behaves like the number: built from it, converted to it, compared and
// added. Copies keep the encoding (and are Equals to the original); every construction from a value and
// every arithmetic result draws a new one. Not serializable: records keep a plain mirror field.
template <class T> class ProtectedNumber
{
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, double>);
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

public:
    ProtectedNumber() : ProtectedNumber(T{}) {}
    ProtectedNumber(T i_value) { Recreate(i_value); } // NOLINT: converts from the plain type on purpose

    // The same value under a new encoding (a plain copy keeps the encoding).
    static ProtectedNumber Reencoded(const ProtectedNumber& i_other)
    {
        return ProtectedNumber(i_other.Get());
    }

    void Recreate(T i_value)
    {
        do
            key = static_cast<Bits>(Persistence::detail::DrawEncodingKey());
        while (key == 0);
        encoded = std::bit_cast<Bits>(i_value) ^ key;
    }

    T Get() const { return std::bit_cast<T>(static_cast<Bits>(encoded ^ key)); }

    // Keeps the encoding; ProtectedLong goes through Recreate instead.
    void Set(T i_value) requires(!std::is_same_v<T, int64_t>)
    {
        encoded = std::bit_cast<Bits>(i_value) ^ key;
    }

    T Encode(T i_value) const requires std::is_integral_v<T>
    {
        return std::bit_cast<T>(static_cast<Bits>(std::bit_cast<Bits>(i_value) ^ key));
    }
    T Decode(T i_value) const requires std::is_integral_v<T> { return Encode(i_value); }

    operator T() const { return Get(); } // NOLINT: converts to the plain type on purpose

    friend ProtectedNumber operator+(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return ProtectedNumber(Wrap(i_a.Get(), i_b.Get(), true));
    }
    friend ProtectedNumber operator-(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return ProtectedNumber(Wrap(i_a.Get(), i_b.Get(), false));
    }
    friend bool operator==(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return i_a.Get() == i_b.Get();
    }
    friend bool operator!=(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return i_a.Get() != i_b.Get();
    }
    friend bool operator<(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return i_a.Get() < i_b.Get();
    }
    friend bool operator>(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return i_a.Get() > i_b.Get();
    }
    friend bool operator<=(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return i_a.Get() <= i_b.Get();
    }
    friend bool operator>=(const ProtectedNumber& i_a, const ProtectedNumber& i_b)
    {
        return i_a.Get() >= i_b.Get();
    }

    // -1, 0 or 1; a NaN sorts before every number and equals another NaN.
    int CompareTo(T i_value) const
    {
        const T held = Get();
        if constexpr (std::is_floating_point_v<T>) {
            if (held != held) return (i_value != i_value) ? 0 : -1;
            if (i_value != i_value) return 1;
        }
        return held < i_value ? -1 : (held > i_value ? 1 : 0);
    }

    std::string ToString() const { return ToString(""); }
    // .NET-style standard formats: D<n> and X<n> for integers, F<n>, N<n> and G/R for all.
    std::string ToString(std::string_view i_format) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return Persistence::detail::FormatDouble(Get(), i_format);
        else
            return Persistence::detail::FormatInteger(Get(), i_format);
    }

    // True only for a copy: the same encoded state. Two numbers built from one value are ==, not Equals.
    bool Equals(const ProtectedNumber& i_other) const
    {
        return encoded == i_other.encoded && key == i_other.key;
    }
    // Comparing with the plain type is a mistake worth a log line: it fails even for equal values.
    bool Equals(T) const
    {
        Persistence::detail::ReportPlainEquals();
        return false;
    }
    bool Equals(std::nullptr_t) const { return false; }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, ProtectedNumber>) bool Equals(const U&) const
    {
        return false;
    }

    std::size_t GetHashCode() const
    {
        uint64_t h = (uint64_t(encoded) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(key) + 0x632BE59BD9B4E019ull);
        h ^= h >> 31;
        return static_cast<std::size_t>(h);
    }

private:
    // Integer sums wrap around as the plain type's unchecked arithmetic does, without undefined behaviour.
    static T Wrap(T i_a, T i_b, bool i_add)
    {
        if constexpr (std::is_floating_point_v<T>) {
            return i_add ? i_a + i_b : i_a - i_b;
        } else {
            const Bits a = static_cast<Bits>(i_a);
            const Bits b = static_cast<Bits>(i_b);
            return static_cast<T>(static_cast<Bits>(i_add ? a + b : a - b));
        }
    }

    Bits encoded = 0;
    Bits key = 0;
};

using ProtectedInt = ProtectedNumber<int32_t>;
using ProtectedLong = ProtectedNumber<int64_t>;
using ProtectedDouble = ProtectedNumber<double>;

template <class T> struct std::hash<ProtectedNumber<T>>
{
    std::size_t operator()(const ProtectedNumber<T>& i_number) const { return i_number.GetHashCode(); }
};
