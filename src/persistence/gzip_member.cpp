/*
 * Packs text into a gzip member and unpacks a known number of bytes from one, both in memory
 * through zlib. Appending keeps what the output string already holds, so a caller can put a header
 * in front first. A failure leaves no partial result behind: the output is cut back, or none is
 * returned.
 */
#include "persistence/gzip_member.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace Persistence {
namespace {

constexpr int GzipWindowBits = 15 + 16; // 15-bit window, gzip wrapper instead of zlib's

} // namespace

bool AppendGzipMember(std::string_view i_data, std::string& io_out)
{
    if (i_data.size() > UINT_MAX) return false;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GzipWindowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    const std::size_t start = io_out.size();
    // Asked after deflateInit2 because the bound depends on the stream's settings. With this much
    // room one Z_FINISH call can take the whole input, so any result but Z_STREAM_END is a
    // failure.
    const uLong bound = deflateBound(&stream, static_cast<uLong>(i_data.size()));
    io_out.resize(start + bound);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(i_data.data()));
    stream.avail_in = static_cast<uInt>(i_data.size());
    stream.next_out = reinterpret_cast<Bytef*>(io_out.data() + start);
    stream.avail_out = static_cast<uInt>(bound);
    const int rc = deflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        io_out.resize(start);
        return false;
    }
    io_out.resize(start + produced);
    return true;
}

std::optional<std::string> InflateGzipPrefix(std::string_view i_member, std::size_t i_length)
{
    if (i_member.size() > UINT_MAX) return std::nullopt;
    // Checked up front so that a member for empty text cannot be just any bytes.
    if (i_member.size() < 3 || i_member.substr(0, 3) != std::string_view("\x1f\x8b\x08", 3))
        return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, GzipWindowBits) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(i_member.data()));
    stream.avail_in = static_cast<uInt>(i_member.size());

    std::string out;
    // Grows with what inflate really yields, so a forged length cannot make us reserve gigabytes.
    constexpr std::size_t chunk = 64 * 1024;
    int rc = Z_OK;
    // Stops once i_length bytes are out, even if the member holds more. For 70000 bytes a full
    // first pass yields 65536 and the second asks for 4464; a length of 0 skips the loop and gives
    // empty text.
    while (out.size() < i_length && rc != Z_STREAM_END) {
        const std::size_t before = out.size();
        const std::size_t want = std::min(chunk, i_length - before);
        out.resize(before + want);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(want);
        rc = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the room inflate left unused, so this trims the string to the bytes really
        // written.
        out.resize(before + (want - stream.avail_out));
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        if (rc == Z_OK && out.size() == before && stream.avail_in == 0) break; // input ran out
    }
    inflateEnd(&stream);
    if (out.size() < i_length) return std::nullopt;
    if (rc != Z_OK && rc != Z_STREAM_END) return std::nullopt;
    return out;
}

} // namespace Persistence
