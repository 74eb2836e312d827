#include "FileDamage.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace ljudora::clips {

namespace {

std::uint32_t littleEndian32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t bigEndian32(const unsigned char* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool wavIsTruncated(const std::vector<unsigned char>& bytes)
{
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = littleEndian32(&bytes[at + 4]);
        const bool data = std::memcmp(&bytes[at], "data", 4) == 0;
        // Writers that stream leave 0 or all ones here, to be filled in later: not damage.
        if (data && (size == 0 || size == 0xffffffffu))
            return false;
        if (at + 8 + static_cast<std::uint64_t>(size) > bytes.size())
            return true;
        if (data)
            return false;
        at += 8 + size + (size & 1);
    }
    return true; // no data chunk at all: the file stops before its sound
}

// The length in bytes of the MPEG audio frame whose header starts at p, 0 if none does.
std::size_t frameLength(const unsigned char* p, int* version = nullptr, bool* mono = nullptr)
{
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return 0;
    const int versionBits = (p[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layerBits = (p[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return 0;
    static const int bitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = versionBits == 3;
    const int layer = 4 - layerBits;
    const int kbps = bitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex];
    const int rate = rates[rateIndex] >> (mpeg1 ? 0 : versionBits == 2 ? 1 : 2);
    const int padding = (p[2] >> 1) & 1;
    if (version)
        *version = mpeg1 ? 1 : 2;
    if (mono)
        *mono = (p[3] >> 6) == 3;
    if (layer == 1)
        return static_cast<std::size_t>((12 * kbps * 1000 / rate + padding) * 4);
    const int perFrame = layer == 3 && !mpeg1 ? 72 : 144;
    return static_cast<std::size_t>(perFrame * kbps * 1000 / rate + padding);
}

bool mp3IsTruncated(const std::vector<unsigned char>& bytes)
{
    std::size_t at = 0;
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        const std::size_t tag = (bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 |
                                (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f);
        at = 10 + tag + ((bytes[5] & 0x10) ? 10 : 0);
    }
    while (at + 4 <= bytes.size() && frameLength(&bytes[at]) == 0)
        ++at;
    if (at + 4 > bytes.size())
        return false; // no MPEG audio here to judge
    const std::size_t start = at;
    int version = 1;
    bool mono = false;
    const std::size_t first = frameLength(&bytes[at], &version, &mono);
    // A Xing or Info tag in the first frame knows the stream's length in bytes.
    const std::size_t tagAt = at + 4 + (version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (tagAt + 16 <= bytes.size() && (std::memcmp(&bytes[tagAt], "Xing", 4) == 0 ||
                                       std::memcmp(&bytes[tagAt], "Info", 4) == 0)) {
        const std::uint32_t flags = bigEndian32(&bytes[tagAt + 4]);
        const std::size_t bytesField = tagAt + 8 + ((flags & 1) ? 4 : 0);
        if ((flags & 2) && bytesField + 4 <= bytes.size()) {
            const std::uint32_t streamBytes = bigEndian32(&bytes[bytesField]);
            if (streamBytes > first && start + streamBytes > bytes.size())
                return true;
        }
    }
    // Walk the frames: one whose header is whole but whose body runs past the end was cut.
    while (at + 4 <= bytes.size()) {
        const std::size_t length = frameLength(&bytes[at]);
        if (length == 0)
            return false; // a trailing tag or other data: the frames ended whole
        if (at + length > bytes.size())
            return true;
        at += length;
    }
    return at < bytes.size(); // a frame header itself cut off
}

} // namespace

bool isTruncated(const std::filesystem::path& file)
{
    std::error_code error;
    // Far longer than any letter sound: the length limit refuses it anyway.
    if (std::filesystem::file_size(file, error) > 64u << 20 || error)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(&bytes[8], "WAVE", 4) == 0)
        return wavIsTruncated(bytes);
    const std::string extension = file.extension().string();
    if (extension == ".mp3" || extension == ".MP3" ||
        (bytes.size() >= 3 && std::memcmp(bytes.data(), "ID3", 3) == 0))
        return mp3IsTruncated(bytes);
    return false;
}

} // namespace ljudora::clips
