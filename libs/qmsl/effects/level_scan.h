// Peak scans shared by the measuring and limiting effects: the plain loop and
// the 4-wide form give the same value (a maximum does not depend on order).
#pragma once
#include <cstddef>
#include <cstdint>

namespace qmsl {

// CPU feature bits the engine hands to its effects.
constexpr uint32_t kCpuMmx = 1u << 0;
constexpr uint32_t kCpu3DNow = 1u << 1;
constexpr uint32_t kCpuSse = 1u << 2;
constexpr uint32_t kCpuSse2 = 1u << 3;
constexpr uint32_t kCpuSse3 = 1u << 4;

// The largest |x| over `count` samples (0 for none).
float PeakAbsolutePlain(const float* samples, size_t count);
float PeakAbsoluteVector(const float* samples, size_t count);
inline float PeakAbsolute(const float* samples, size_t count, uint32_t cpuFeatures)
{
    return (cpuFeatures & kCpuSse2) ? PeakAbsoluteVector(samples, count)
                                    : PeakAbsolutePlain(samples, count);
}

// Multiplies `count` samples by `gain` (0 zeroes them, 1 leaves them).
void ApplyGainPlain(float* samples, size_t count, float gain);
void ApplyGainVector(float* samples, size_t count, float gain);

}  // namespace qmsl
