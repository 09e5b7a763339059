// A float taken as int32 the way a C cast truncates it, but held in the
// int32 range (and NaN as 0), so values computed from content or scripts
// cannot make the conversion undefined.
#pragma once
#include <cstdint>

namespace Math {

inline int32_t SaturateToInt32(float value)
{
    // The largest float below 2^31; INT32_MIN is exact as a float.
    constexpr float kMax = 2147483520.0f;
    constexpr float kMin = -2147483648.0f;
    if (!(value == value))
        return 0;
    return static_cast<int32_t>(value > kMax ? kMax : (value < kMin ? kMin : value));
}

// The same for a 16-bit pane size or position.
inline int16_t SaturateToInt16(float value)
{
    if (!(value == value))
        return 0;
    return static_cast<int16_t>(value > 32767.0f ? 32767.0f : (value < -32768.0f ? -32768.0f : value));
}

// The same for an unsigned count such as a fade in milliseconds: negative
// and NaN give 0, and +inf or anything past the range gives the largest.
inline uint32_t SaturateToUint32(float value)
{
    // The largest float below 2^32.
    constexpr float kMax = 4294967040.0f;
    if (!(value > 0.0f))
        return 0u;
    return static_cast<uint32_t>(value > kMax ? kMax : value);
}

// An int64 sum or product held in the int32 range.
inline int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value));
}

// a + b held in the int32 range, for counters that only ever grow.
inline int32_t AddClamped(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} + b); }

}  // namespace Math
