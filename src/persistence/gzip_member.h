#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Persistence {

// Appends one gzip member (RFC 1952, deflate) holding i_data to io_out. False when zlib fails.
bool AppendGzipMember(std::string_view i_data, std::string& io_out);

// The first i_length bytes a gzip member decompresses to. None when the data is not valid gzip or
// ends before that many bytes came out; never allocates more than the output actually produced.
std::optional<std::string> InflateGzipPrefix(std::string_view i_member, std::size_t i_length);

} // namespace Persistence
