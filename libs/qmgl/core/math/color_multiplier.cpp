#include "qmgl/core/math/color_multiplier.h"

#include <algorithm>

namespace qmx::math {
namespace {

// Steps of the multiplier byte: factor = 1 + m / 85, so 255 means 4.
constexpr float kMultiplierStep = 85.0f;
constexpr float kMaximumMultiplier = 4.0f;

// Clamped to [0, 1] (NaN to 0), then scaled to a byte.
uint32_t ChannelByte(float value)
{
    const float saturated = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<uint32_t>(saturated * 255.0f + 0.5f);
}

float Factor(uint32_t m)
{
    return m != 0 ? (1.0f + static_cast<float>(m) / kMultiplierStep) / 255.0f : 1.0f / 255.0f;
}

}  // namespace

uint32_t PackColorWithMultiplier(const Math::Vector4& c, float a, float b, float d)
{
    const float m = std::max(a, std::max(b, d));
    uint32_t low = 0;
    if (m > 1.0f)
        low = static_cast<uint32_t>((std::min(m, kMaximumMultiplier) - 1.0f) * kMultiplierStep + 0.5f);
    // Channels are clamped to [0, 1] in both cases: a channel above 1 without
    // a multiplier would otherwise spill into its neighbour's byte.
    return (ChannelByte(c.x) << 24) | (ChannelByte(c.y) << 16) | (ChannelByte(c.z) << 8) | low;
}

Math::Vector4* UnpackColorWithMultiplier(Math::Vector4* out, uint32_t packed, float alpha)
{
    const float k = Factor(packed & 0xFFu);
    *out = Math::Vector4{static_cast<float>(packed >> 24) * k,
                         static_cast<float>((packed >> 16) & 0xFFu) * k,
                         static_cast<float>((packed >> 8) & 0xFFu) * k, alpha};
    return out;
}

uint32_t ApplyColorMultiplier(uint32_t packed, uint32_t extra)
{
    const uint32_t m = packed & 0xFFu;
    if (m == 0)
        return packed | extra;
    const float factor = 1.0f + static_cast<float>(m) / kMultiplierStep;
    uint32_t result = 0;
    for (int shift = 24; shift >= 8; shift -= 8) {
        const float scaled = static_cast<float>((packed >> shift) & 0xFFu) * factor + 0.5f;
        result |= static_cast<uint32_t>(std::min(scaled, 255.0f)) << shift;
    }
    return result | extra;
}

}  // namespace qmx::math
