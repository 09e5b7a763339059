// Little-endian fields and chunk ids of the stream formats' headers.
#pragma once
#include <cstdint>
#include <cstring>

namespace qmsl {

inline uint16_t ReadLe16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t ReadLe32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// True when the four bytes are the id as it stands in the file ("RIFF").
inline bool IsId(const uint8_t* bytes, const char* id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

// The sub-formats of extensible integer PCM and of IEEE float.
constexpr uint8_t kSubTypePcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                     0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr uint8_t kSubTypeFloat[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// RIFF header (id, size, form) and chunk header (id, size).
constexpr uint32_t kRiffHeaderBytes = 12;
constexpr uint32_t kChunkHeaderBytes = 8;

// The most bytes of a "fmt " chunk the sources read.
constexpr uint32_t kMaxFormatBytes = 40;
// Source rates the sources accept.
constexpr uint32_t kMinStreamRate = 1000;
constexpr uint32_t kMaxStreamRate = 200000;

}  // namespace qmsl
