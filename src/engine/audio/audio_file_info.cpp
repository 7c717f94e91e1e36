/*
 * Works out a sound file's format, channels, sample rate and length from its headers, without
 * decoding any sound. ReadAudioFileInfo opens a Reader, picks the format from the first bytes and
 * passes the Reader on to ReadWav or ReadOgg. The WAV path walks the chunks and derives the length
 * from the data size or a stored frame count. The Ogg path takes the format from the first page
 * and the length from the last usable page of the same stream. Failures come back as a reason with
 * no info.
 */
#include "engine/audio/audio_file_info.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace Engine {
namespace {

// Least significant byte first, whatever the machine's own order: bytes 44 AC (hex) read as AC44,
// which is 44100.
uint16_t U16(const unsigned char* i_bytes)
{
    return static_cast<uint16_t>(i_bytes[0] | i_bytes[1] << 8);
}

uint32_t U32(const unsigned char* i_bytes)
{
    // Each byte is widened to unsigned before shifting; as a plain int, a high top byte would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(i_bytes[0]) | static_cast<uint32_t>(i_bytes[1]) << 8 |
           static_cast<uint32_t>(i_bytes[2]) << 16 | static_cast<uint32_t>(i_bytes[3]) << 24;
}

uint64_t U64(const unsigned char* i_bytes)
{
    return U32(i_bytes) | static_cast<uint64_t>(U32(i_bytes + 4)) << 32;
}

class Reader
{
public:
    explicit Reader(const std::filesystem::path& i_path) : in(i_path, std::ios::binary)
    {
        if (in) {
            in.seekg(0, std::ios::end);
            size = static_cast<int64_t>(in.tellg());
        }
    }

    bool open() const { return static_cast<bool>(in); }
    int64_t fileSize() const { return size; }

    bool Read(int64_t i_offset, void* o_bytes, int64_t i_count)
    {
        // A range that runs past the end is refused whole rather than read in part. If the file
        // did not open, size is still -1 and every read is refused here.
        if (i_offset < 0 || i_count < 0 || i_offset + i_count > size) return false;
        // A failed read leaves the stream's error flags set, and seekg would then not move.
        in.clear();
        in.seekg(i_offset);
        in.read(static_cast<char*>(o_bytes), i_count);
        return static_cast<bool>(in);
    }

private:
    std::ifstream in;
    int64_t size = -1;
};

AudioFileRead Fail(std::string i_why)
{
    return AudioFileRead{std::nullopt, std::move(i_why)};
}

AudioFileRead ReadWav(Reader& io_file)
{
    constexpr uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;
    // Zero-filled, so the fields a short fmt chunk lacks read as 0. Of a longer chunk only the
    // first 40 bytes are kept.
    std::array<unsigned char, 40> fmt{};
    bool haveFormat = false;
    std::optional<int64_t> dataSize;
    std::optional<uint32_t> factFrames;
    // Chunks start after the 12 bytes of RIFF tag, size and WAVE tag.
    int64_t at = 12;
    // Stops once both fmt and data are found, in either order, so a fact chunk that follows them
    // both is not read.
    while (at + 8 <= io_file.fileSize() && !(haveFormat && dataSize)) {
        unsigned char header[8];
        if (!io_file.Read(at, header, 8)) break;
        const uint32_t chunkSize = U32(header + 4);
        const int64_t body = at + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (chunkSize < 16) return Fail("its fmt chunk is too short");
            if (!io_file.Read(body, fmt.data(), std::min<int64_t>(chunkSize, fmt.size())))
                return Fail("its fmt chunk is cut off");
            haveFormat = true;
        } else if (std::memcmp(header, "fact", 4) == 0 && chunkSize >= 4) {
            unsigned char count[4];
            if (io_file.Read(body, count, 4)) factFrames = U32(count);
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Streaming writers leave the size at its maximum and truncated files end early.
            dataSize = std::min<int64_t>(chunkSize, io_file.fileSize() - body);
        }
        // Chunks are padded to an even length: a 5-byte chunk whose body starts at 20 puts the
        // next header at 26.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat) return Fail("it has no fmt chunk");
    if (!dataSize) return Fail("it has no data chunk");

    uint16_t tag = U16(&fmt[0]);
    AudioFileInfo info;
    info.container = "wav";
    info.channels = U16(&fmt[2]);
    info.sampleRate = static_cast<int>(U32(&fmt[4]));
    const uint32_t byteRate = U32(&fmt[8]);
    const uint16_t blockAlign = U16(&fmt[12]);
    // The extension's length is checked before its sub-format is read. A 16-byte fmt chunk leaves
    // that length at 0, and the tag stays as it is.
    if (tag == kExtensible && U16(&fmt[16]) >= 22) tag = U16(&fmt[24]); // the sub-format's first two bytes
    if (info.channels <= 0 || info.sampleRate <= 0) return Fail("its fmt chunk names no channels or rate");
    const bool framed = tag == kPcm || tag == kFloat || tag == kALaw || tag == kMuLaw;
    // With a fixed frame size, 176400 data bytes at 4 bytes a frame are 44100 frames. Other
    // encodings use the frame count from the fact chunk, and failing that an estimate from the
    // byte rate: 16000 bytes at 8000 bytes per second and 22050 Hz also give 44100.
    if (framed && blockAlign > 0)
        info.frames = *dataSize / blockAlign;
    else if (factFrames)
        info.frames = *factFrames;
    else if (byteRate > 0)
        info.frames = *dataSize * info.sampleRate / byteRate;
    else
        return Fail("its encoding gives no way to tell its length");
    info.codec = tag == kPcm ? "pcm" : tag == kFloat ? "float" : "wav-" + std::to_string(tag);
    info.seconds = static_cast<double>(info.frames) / info.sampleRate;
    return AudioFileRead{info, {}};
}

struct OggPage
{
    int64_t granule = 0;
    uint32_t serial = 0;
    int64_t length = 0; // header and body
};

constexpr int kOggHeader = 27;

// Accepts a page only when its header, segment table and body all fit in the available bytes, so
// callers may index anywhere within page.length.
std::optional<OggPage> ParseOggPage(const unsigned char* i_bytes, int64_t i_available)
{
    if (i_available < kOggHeader || std::memcmp(i_bytes, "OggS", 4) != 0 || i_bytes[4] != 0)
        return std::nullopt;
    const int segments = i_bytes[26];
    if (i_available < kOggHeader + segments) return std::nullopt;
    int64_t body = 0;
    // Each table byte is one segment's length, so 255 segments of 255 bytes make the largest body,
    // 65025 bytes.
    for (int i = 0; i < segments; ++i)
        body += i_bytes[kOggHeader + i];
    OggPage page;
    page.granule = static_cast<int64_t>(U64(i_bytes + 6));
    page.serial = U32(i_bytes + 14);
    page.length = kOggHeader + segments + body;
    if (page.length > i_available) return std::nullopt;
    return page;
}

// The granule position of the stream's last page that ends a packet, searched from the file's end.
std::optional<int64_t> LastGranule(Reader& io_file, uint32_t i_serial)
{
    // A page is at most 65307 bytes, so the last one starts inside the last 64 KiB or so.
    int64_t window = 65536 + 1024;
    while (true) {
        window = std::min(window, io_file.fileSize());
        std::vector<unsigned char> tail(static_cast<size_t>(window));
        const int64_t origin = io_file.fileSize() - window;
        if (!io_file.Read(origin, tail.data(), window)) return std::nullopt;
        // Starts at the last offset where a header still fits and walks backwards, so the first
        // match is the latest page. In a window shorter than a header the loop does not run.
        for (int64_t at = window - kOggHeader; at >= 0; --at) {
            auto page = ParseOggPage(tail.data() + at, window - at);
            // The serial test skips pages of other streams stored in the same file.
            if (page && page->serial == i_serial && page->granule != -1) return page->granule;
        }
        // The whole file has been searched. Until then the window grows fourfold, from 66560 to
        // 266240 bytes and so on.
        if (window == io_file.fileSize()) return std::nullopt;
        window *= 4;
    }
}

AudioFileRead ReadOgg(Reader& io_file)
{
    std::vector<unsigned char> first(
        static_cast<size_t>(std::min<int64_t>(io_file.fileSize(), 65536 + 1024)));
    if (!io_file.Read(0, first.data(), static_cast<int64_t>(first.size()))) return Fail("it cannot be read");
    auto page = ParseOggPage(first.data(), static_cast<int64_t>(first.size()));
    if (!page) return Fail("its first Ogg page is damaged");
    // The first packet begins after the fixed header and the segment table, whose length is in
    // byte 26.
    const unsigned char* packet = first.data() + kOggHeader + first[26];
    const int64_t packetSize = page->length - (kOggHeader + first[26]);

    AudioFileInfo info;
    info.container = "ogg";
    int64_t preSkip = 0;
    // The size is tested first so the signature and the fields after it are read from within this
    // page.
    if (packetSize >= 30 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
        info.codec = "vorbis";
        info.channels = packet[11];
        info.sampleRate = static_cast<int>(U32(packet + 12));
    } else if (packetSize >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
        info.codec = "opus";
        info.channels = packet[9];
        preSkip = U16(packet + 10);
        info.sampleRate = 48000; // Opus granule positions always count 48 kHz samples
    } else {
        return Fail("its Ogg stream is neither Vorbis nor Opus");
    }
    if (info.channels <= 0 || info.sampleRate <= 0)
        return Fail("its stream header names no channels or rate");
    auto granule = LastGranule(io_file, page->serial);
    if (!granule) return Fail("no Ogg page gives its length");
    // Opus counts its pre-skip samples in the granule position: 480312 less a pre-skip of 312 is
    // 480000 frames, or 10 seconds. For Vorbis preSkip stays 0. A granule below the pre-skip gives
    // a length of 0, not a negative one.
    info.frames = std::max<int64_t>(0, *granule - preSkip);
    info.seconds = static_cast<double>(info.frames) / info.sampleRate;
    return AudioFileRead{info, {}};
}

} // namespace

// The content decides the format; the file's extension is not looked at.
AudioFileRead ReadAudioFileInfo(const std::filesystem::path& i_path)
{
    Reader file(i_path);
    if (!file.open()) return Fail("it cannot be opened");
    unsigned char magic[12];
    if (!file.Read(0, magic, sizeof magic)) return Fail("it is too short to be a sound file");
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return ReadWav(file);
    if (std::memcmp(magic, "OggS", 4) == 0) return ReadOgg(file);
    return Fail("it is neither a WAV nor an Ogg file");
}

} // namespace Engine
