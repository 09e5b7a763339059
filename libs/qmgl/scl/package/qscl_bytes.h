// Little-endian loads from the package bytes the reader has already bounded.
#pragma once
#include <cstdint>
#include <cstring>

namespace qmgl::scl::qscl {

inline uint16_t LoadU16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline uint32_t LoadU32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

inline float LoadF32(const uint8_t* bytes)
{
    const uint32_t bits = LoadU32(bytes);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline double LoadF64(const uint8_t* bytes)
{
    const uint64_t bits = uint64_t{LoadU32(bytes)} | (uint64_t{LoadU32(bytes + 4)} << 32);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace qmgl::scl::qscl
