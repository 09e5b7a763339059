// Little-endian fields of the effect files, read from bytes the caller has
// already bounded.
#pragma once
#include <cstdint>
#include <cstring>

namespace Effect::bytes {

inline uint32_t U32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

inline uint16_t U16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline float F32(const uint8_t* at)
{
    const uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace Effect::bytes
