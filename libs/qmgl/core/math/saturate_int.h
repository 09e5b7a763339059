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

}  // namespace Math
