/*
 * Keeps a sheet row as a flat list of column and cell pairs that every lookup scans from the
 * front. The checking constructor collapses repeated keys and Set overwrites before it appends, so
 * a scan can stop at its first match. The constructor taking KeysAreUnique leaves that guarantee
 * to its caller.
 */
#include "config/csv_data.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Above this many entries the duplicate check hashes instead of comparing every pair.
constexpr std::size_t kPairwiseLimit = 24;

// A map holds each key once: a repeated key keeps the position of its first occurrence and the value of
// its last, as setting the same key twice would.
void CollapseRepeatedKeys(CSVData::Entries& io_data)
{
    const std::size_t count = io_data.size();
    bool repeated = false;
    // A small row costs at most 24 * 23 / 2 = 276 comparisons and returns untouched when no key
    // repeats. A larger row skips this scan and is rebuilt below in any case.
    if (count <= kPairwiseLimit) {
        for (std::size_t i = 1; i < count && !repeated; ++i)
            for (std::size_t k = 0; k < i; ++k)
                if (io_data[k].first == io_data[i].first) {
                    repeated = true;
                    break;
                }
        if (!repeated) return;
    }
    std::unordered_map<std::string, std::size_t> firstAt;
    firstAt.reserve(count);
    CSVData::Entries unique;
    unique.reserve(count);
    for (auto& [key, value] : io_data) {
        // For a=1, b=2, a=3 the third pair finds index 0 and overwrites there, giving a=3, b=2.
        // The map copies the key, so it is still intact to be moved into unique.
        auto [it, inserted] = firstAt.try_emplace(key, unique.size());
        if (inserted)
            unique.emplace_back(std::move(key), std::move(value));
        else
            unique[it->second].second = std::move(value);
    }
    io_data = std::move(unique);
}

} // namespace

CSVData::CSVData(Entries i_data) : data(std::move(i_data))
{
    CollapseRepeatedKeys(data);
}

CSVData::CSVData(Entries i_data, KeysAreUnique) : data(std::move(i_data)) {}

std::vector<std::string> CSVData::GetKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(data.size());
    for (const auto& entry : data)
        keys.push_back(entry.first);
    return keys;
}

void CSVData::Set(const std::string& i_key, const std::string& i_value)
{
    auto it = std::find_if(data.begin(), data.end(), [&](const auto& entry) { return entry.first == i_key; });
    if (it != data.end())
        it->second = i_value;
    else
        data.emplace_back(i_key, i_value);
}

bool CSVData::ContainsKey(const std::string& i_key) const
{
    return std::any_of(data.begin(), data.end(), [&](const auto& entry) { return entry.first == i_key; });
}

const std::string& CSVData::operator[](const std::string& i_key) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kAbsent;
    for (const auto& entry : data)
        if (entry.first == i_key) return entry.second;
    return kAbsent;
}

std::optional<std::string> CSVData::GetData(const std::string& i_key) const
{
    for (const auto& entry : data)
        if (entry.first == i_key) return entry.second;
    return std::nullopt;
}
