#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One sheet row: column name to cell text. Columns enumerate in insertion order.
class CSVData
{
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    CSVData() = default;
    // A repeated key keeps the position of its first occurrence and the value of its last.
    explicit CSVData(Entries i_data);
    // For readers that already hold one entry per key: skips the repeated-key check.
    struct KeysAreUnique
    {
        explicit KeysAreUnique() = default;
    };
    CSVData(Entries i_data, KeysAreUnique);

    std::vector<std::string> GetKeys() const;
    void Set(const std::string& i_key, const std::string& i_value);
    bool ContainsKey(const std::string& i_key) const;
    // The cell text, or the empty string when the column is absent.
    const std::string& operator[](const std::string& i_key) const;
    // The cell text, or none when the column is absent.
    std::optional<std::string> GetData(const std::string& i_key) const;

    const Entries& Items() const { return data; }
    bool operator==(const CSVData& i_other) const = default;

private:
    Entries data;
};
