/*
 * Builds a small playable WAV file for tests. WriteTone assembles the samples and the chunk
 * headers in memory with Le, which fixes the byte order on any machine, and then writes everything
 * to the path at once, replacing a file already there.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace WavFixture {

// i_value's low i_bytes bytes, little-endian.
inline std::string Le(uint64_t i_value, int i_bytes)
{
    std::string out;
    // Bytes past the eighth are written as zero, because shifting a 64-bit value by 64 or more is
    // undefined.
    for (int i = 0; i < i_bytes; ++i)
        out.push_back(static_cast<char>(i < 8 ? (i_value >> (8 * i)) & 0xFF : 0));
    return out;
}

// A 16-bit mono sine tone of that many seconds.
inline void WriteTone(const std::filesystem::path& i_path, double i_seconds, int i_rate = 22050)
{
    const int frames = static_cast<int>(std::lround(i_seconds * i_rate));
    std::string samples;
    for (int i = 0; i < frames; ++i)
        samples += Le(static_cast<uint16_t>(static_cast<int16_t>(9000 * std::sin(i * 0.125))), 2);
    // PCM, one channel, sample rate, bytes per second, bytes per frame, bits per sample. A rate of
    // 22050 gives 44100 bytes per second.
    const std::string fmt = Le(1, 2) + Le(1, 2) + Le(i_rate, 4) + Le(i_rate * 2, 4) + Le(2, 2) + Le(16, 2);
    const std::string body = "fmt " + Le(fmt.size(), 4) + fmt + "data" + Le(samples.size(), 4) + samples;
    // The RIFF size counts the four letters of WAVE plus the body, but not its own eight-byte
    // header.
    std::ofstream(i_path, std::ios::binary) << "RIFF" + Le(4 + body.size(), 4) + "WAVE" + body;
}

} // namespace WavFixture
