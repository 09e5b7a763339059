#include "host/gpu/resource/color_codec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host::gpu {
namespace {

enum Kind : uint8_t { kUnorm, kSnorm, kUint, kSint, kFloat, kSrgbUnorm };

struct Channel {
    uint8_t component;  // 0 red, 1 green, 2 blue, 3 alpha
    uint8_t offset;     // first bit in the texel
    uint8_t bits;
    Kind kind;
};

struct Layout {
    uint8_t count = 0;
    Channel channels[4] = {};
};

Layout Make(Kind kind, uint8_t bits, uint8_t count)
{
    Layout layout;
    layout.count = count;
    for (uint8_t i = 0; i < count; ++i)
        layout.channels[i] = {i, static_cast<uint8_t>(i * bits), bits, kind};
    return layout;
}

Layout Custom(std::initializer_list<Channel> channels)
{
    Layout layout;
    for (const Channel& channel : channels)
        layout.channels[layout.count++] = channel;
    return layout;
}

Layout GetLayout(Format format)
{
    using F = Format;
    switch (format) {
    case F::R32G32B32A32Float: return Make(kFloat, 32, 4);
    case F::R32G32B32A32Uint: return Make(kUint, 32, 4);
    case F::R32G32B32A32Sint: return Make(kSint, 32, 4);
    case F::R32G32B32Float: return Make(kFloat, 32, 3);
    case F::R32G32B32Uint: return Make(kUint, 32, 3);
    case F::R32G32B32Sint: return Make(kSint, 32, 3);
    case F::R16G16B16A16Float: return Make(kFloat, 16, 4);
    case F::R16G16B16A16Unorm: return Make(kUnorm, 16, 4);
    case F::R16G16B16A16Uint: return Make(kUint, 16, 4);
    case F::R16G16B16A16Snorm: return Make(kSnorm, 16, 4);
    case F::R16G16B16A16Sint: return Make(kSint, 16, 4);
    case F::R32G32Float: return Make(kFloat, 32, 2);
    case F::R32G32Uint: return Make(kUint, 32, 2);
    case F::R32G32Sint: return Make(kSint, 32, 2);
    case F::R10G10B10A2Unorm:
        return Custom({{0, 0, 10, kUnorm}, {1, 10, 10, kUnorm}, {2, 20, 10, kUnorm}, {3, 30, 2, kUnorm}});
    case F::R10G10B10A2Uint:
        return Custom({{0, 0, 10, kUint}, {1, 10, 10, kUint}, {2, 20, 10, kUint}, {3, 30, 2, kUint}});
    case F::R11G11B10Float:
        return Custom({{0, 0, 11, kFloat}, {1, 11, 11, kFloat}, {2, 22, 10, kFloat}});
    case F::R8G8B8A8Unorm: return Make(kUnorm, 8, 4);
    case F::R8G8B8A8UnormSrgb:
        return Custom({{0, 0, 8, kSrgbUnorm}, {1, 8, 8, kSrgbUnorm}, {2, 16, 8, kSrgbUnorm}, {3, 24, 8, kUnorm}});
    case F::R8G8B8A8Uint: return Make(kUint, 8, 4);
    case F::R8G8B8A8Snorm: return Make(kSnorm, 8, 4);
    case F::R8G8B8A8Sint: return Make(kSint, 8, 4);
    case F::R16G16Float: return Make(kFloat, 16, 2);
    case F::R16G16Unorm: return Make(kUnorm, 16, 2);
    case F::R16G16Uint: return Make(kUint, 16, 2);
    case F::R16G16Snorm: return Make(kSnorm, 16, 2);
    case F::R16G16Sint: return Make(kSint, 16, 2);
    case F::R32Float: return Make(kFloat, 32, 1);
    case F::R32Uint: return Make(kUint, 32, 1);
    case F::R32Sint: return Make(kSint, 32, 1);
    case F::R8G8Unorm: return Make(kUnorm, 8, 2);
    case F::R8G8Uint: return Make(kUint, 8, 2);
    case F::R8G8Snorm: return Make(kSnorm, 8, 2);
    case F::R8G8Sint: return Make(kSint, 8, 2);
    case F::R16Float: return Make(kFloat, 16, 1);
    case F::R16Unorm: return Make(kUnorm, 16, 1);
    case F::R16Uint: return Make(kUint, 16, 1);
    case F::R16Snorm: return Make(kSnorm, 16, 1);
    case F::R16Sint: return Make(kSint, 16, 1);
    case F::R8Unorm: return Make(kUnorm, 8, 1);
    case F::R8Uint: return Make(kUint, 8, 1);
    case F::R8Snorm: return Make(kSnorm, 8, 1);
    case F::R8Sint: return Make(kSint, 8, 1);
    case F::A8Unorm: return Custom({{3, 0, 8, kUnorm}});
    case F::B5G6R5Unorm: return Custom({{2, 0, 5, kUnorm}, {1, 5, 6, kUnorm}, {0, 11, 5, kUnorm}});
    case F::B5G5R5A1Unorm:
        return Custom({{2, 0, 5, kUnorm}, {1, 5, 5, kUnorm}, {0, 10, 5, kUnorm}, {3, 15, 1, kUnorm}});
    case F::B8G8R8A8Unorm:
        return Custom({{2, 0, 8, kUnorm}, {1, 8, 8, kUnorm}, {0, 16, 8, kUnorm}, {3, 24, 8, kUnorm}});
    case F::B8G8R8X8Unorm: return Custom({{2, 0, 8, kUnorm}, {1, 8, 8, kUnorm}, {0, 16, 8, kUnorm}});
    case F::B8G8R8A8UnormSrgb:
        return Custom({{2, 0, 8, kSrgbUnorm}, {1, 8, 8, kSrgbUnorm}, {0, 16, 8, kSrgbUnorm}, {3, 24, 8, kUnorm}});
    case F::B8G8R8X8UnormSrgb:
        return Custom({{2, 0, 8, kSrgbUnorm}, {1, 8, 8, kSrgbUnorm}, {0, 16, 8, kSrgbUnorm}});
    default: return {};
    }
}

void PutBits(uint8_t* texel, uint32_t offset, uint32_t bits, uint32_t value)
{
    for (uint32_t i = 0; i < bits; ++i) {
        const uint32_t bit = offset + i;
        const auto mask = static_cast<uint8_t>(1u << (bit & 7));
        if ((value >> i) & 1u)
            texel[bit >> 3] |= mask;
        else
            texel[bit >> 3] &= static_cast<uint8_t>(~mask);
    }
}

uint32_t GetBits(const uint8_t* texel, uint32_t offset, uint32_t bits)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < bits; ++i) {
        const uint32_t bit = offset + i;
        if ((texel[bit >> 3] >> (bit & 7)) & 1u)
            value |= 1u << i;
    }
    return value;
}

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t MaxOf(uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

// Unsigned small floats (11 and 10 bits) share the half's exponent; their
// mantissa is the half's, cut to 6 or 5 bits.
uint32_t EncodeFloatChannel(float value, uint32_t bits)
{
    if (bits == 32)
        return FloatBits(value);
    if (bits == 16)
        return FloatToHalf(value);
    if (!(value > 0.0f))
        return 0;
    return static_cast<uint32_t>(FloatToHalf(value) >> (15 - bits)) & MaxOf(bits);
}

float DecodeFloatChannel(uint32_t raw, uint32_t bits)
{
    if (bits == 32)
        return BitsFloat(raw);
    if (bits == 16)
        return HalfToFloat(static_cast<uint16_t>(raw));
    return HalfToFloat(static_cast<uint16_t>(raw << (15 - bits)));
}

uint32_t EncodeChannel(const Channel& channel, float value)
{
    const uint32_t bits = channel.bits;
    switch (channel.kind) {
    case kSrgbUnorm:
        value = LinearToSrgb(value);
        [[fallthrough]];
    case kUnorm: {
        const float clamped = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
        return static_cast<uint32_t>(std::lround(static_cast<double>(clamped) * MaxOf(bits)));
    }
    case kSnorm: {
        const float clamped = std::clamp(std::isnan(value) ? 0.0f : value, -1.0f, 1.0f);
        const double scale = static_cast<double>(MaxOf(bits - 1));
        const auto signedValue = static_cast<int64_t>(std::lround(clamped * scale));
        return static_cast<uint32_t>(signedValue) & MaxOf(bits);
    }
    case kUint: {
        const double clamped = std::clamp(std::isnan(value) ? 0.0 : static_cast<double>(value), 0.0,
                                          static_cast<double>(MaxOf(bits)));
        return static_cast<uint32_t>(clamped);
    }
    case kSint: {
        const double limit = static_cast<double>(MaxOf(bits - 1));
        const double clamped =
            std::clamp(std::isnan(value) ? 0.0 : static_cast<double>(value), -limit - 1.0, limit);
        return static_cast<uint32_t>(static_cast<int64_t>(clamped)) & MaxOf(bits);
    }
    case kFloat: return EncodeFloatChannel(value, bits);
    }
    return 0;
}

float DecodeChannel(const Channel& channel, uint32_t raw)
{
    const uint32_t bits = channel.bits;
    switch (channel.kind) {
    case kUnorm: return static_cast<float>(static_cast<double>(raw) / MaxOf(bits));
    case kSrgbUnorm: return SrgbToLinear(static_cast<float>(static_cast<double>(raw) / MaxOf(bits)));
    case kSnorm: {
        const int64_t signedValue = (raw & (1u << (bits - 1))) != 0
                                        ? static_cast<int64_t>(raw) - (int64_t{1} << bits)
                                        : static_cast<int64_t>(raw);
        const double scaled = static_cast<double>(signedValue) / MaxOf(bits - 1);
        return static_cast<float>(std::max(scaled, -1.0));
    }
    case kUint: return static_cast<float>(raw);
    case kSint: {
        const int64_t signedValue = bits < 32 && (raw & (1u << (bits - 1))) != 0
                                        ? static_cast<int64_t>(raw) - (int64_t{1} << bits)
                                        : static_cast<int64_t>(static_cast<int32_t>(raw));
        return static_cast<float>(signedValue);
    }
    case kFloat: return DecodeFloatChannel(raw, bits);
    }
    return 0.0f;
}

}  // namespace

bool EncodeColor(Format format, const float rgba[4], uint8_t* texel)
{
    const Layout layout = GetLayout(format);
    if (layout.count == 0)
        return false;
    std::memset(texel, 0, GetFormatInfo(format).bitsPerElement / 8);
    for (uint8_t i = 0; i < layout.count; ++i) {
        const Channel& channel = layout.channels[i];
        PutBits(texel, channel.offset, channel.bits, EncodeChannel(channel, rgba[channel.component]));
    }
    return true;
}

bool DecodeColor(Format format, const uint8_t* texel, float rgba[4])
{
    const Layout layout = GetLayout(format);
    if (layout.count == 0)
        return false;
    rgba[0] = rgba[1] = rgba[2] = 0.0f;
    rgba[3] = 1.0f;
    for (uint8_t i = 0; i < layout.count; ++i) {
        const Channel& channel = layout.channels[i];
        rgba[channel.component] = DecodeChannel(channel, GetBits(texel, channel.offset, channel.bits));
    }
    return true;
}

bool EncodeUint(Format format, const uint32_t values[4], uint8_t* texel)
{
    const Layout layout = GetLayout(format);
    if (layout.count == 0)
        return false;
    std::memset(texel, 0, GetFormatInfo(format).bitsPerElement / 8);
    for (uint8_t i = 0; i < layout.count; ++i) {
        const Channel& channel = layout.channels[i];
        PutBits(texel, channel.offset, channel.bits, values[channel.component] & MaxOf(channel.bits));
    }
    return true;
}

bool EncodeDepthStencil(Format format, bool writeDepth, float depth, bool writeStencil,
                        uint8_t stencil, uint8_t* texel)
{
    const float clamped = std::clamp(std::isnan(depth) ? 0.0f : depth, 0.0f, 1.0f);
    switch (GetFormatInfo(format).family) {
    case Format::R24G8Typeless:
        if (writeDepth)
            PutBits(texel, 0, 24, static_cast<uint32_t>(std::lround(clamped * 16777215.0)));
        if (writeStencil)
            texel[3] = stencil;
        return true;
    case Format::R32G8X24Typeless:
        if (writeDepth)
            PutBits(texel, 0, 32, FloatBits(clamped));
        if (writeStencil)
            texel[4] = stencil;
        return true;
    case Format::R32Typeless:
        if (writeDepth)
            PutBits(texel, 0, 32, FloatBits(clamped));
        return true;
    case Format::R16Typeless:
        if (writeDepth)
            PutBits(texel, 0, 16, static_cast<uint32_t>(std::lround(clamped * 65535.0)));
        return true;
    default: return false;
    }
}

bool DecodeDepthStencil(Format format, const uint8_t* texel, float* depth, uint8_t* stencil)
{
    switch (GetFormatInfo(format).family) {
    case Format::R24G8Typeless:
        *depth = static_cast<float>(GetBits(texel, 0, 24) / 16777215.0);
        *stencil = texel[3];
        return true;
    case Format::R32G8X24Typeless:
        *depth = BitsFloat(GetBits(texel, 0, 32));
        *stencil = texel[4];
        return true;
    case Format::R32Typeless:
        *depth = BitsFloat(GetBits(texel, 0, 32));
        *stencil = 0;
        return true;
    case Format::R16Typeless:
        *depth = static_cast<float>(GetBits(texel, 0, 16) / 65535.0);
        *stencil = 0;
        return true;
    default: return false;
    }
}

uint16_t FloatToHalf(float value)
{
    const uint32_t bits = FloatBits(value);
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent == 0xFF)  // infinity or NaN (NaN keeps a quiet mantissa bit)
        return static_cast<uint16_t>(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    const int32_t unbiased = static_cast<int32_t>(exponent) - 127;
    if (unbiased > 15)
        return static_cast<uint16_t>(sign | 0x7C00u);
    if (unbiased >= -14) {
        // Normal: round the 23-bit mantissa to 10 bits, to nearest even.
        uint32_t half = (static_cast<uint32_t>(unbiased + 15) << 10) | (mantissa >> 13);
        const uint32_t rest = mantissa & 0x1FFFu;
        if (rest > 0x1000u || (rest == 0x1000u && (half & 1u)))
            ++half;  // may carry into the exponent, up to infinity: correct
        return static_cast<uint16_t>(sign | half);
    }
    if (unbiased < -25)
        return sign;
    // Subnormal half.
    mantissa |= 0x800000u;
    const uint32_t shift = static_cast<uint32_t>(-unbiased - 14 + 13);
    uint32_t half = mantissa >> shift;
    const uint32_t rest = mantissa & ((1u << shift) - 1u);
    const uint32_t halfway = 1u << (shift - 1);
    if (rest > halfway || (rest == halfway && (half & 1u)))
        ++half;
    return static_cast<uint16_t>(sign | half);
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0x1F)
        return BitsFloat(sign | 0x7F800000u | (mantissa << 13));
    if (exponent != 0)
        return BitsFloat(sign | ((exponent + 112) << 23) | (mantissa << 13));
    if (mantissa == 0)
        return BitsFloat(sign);
    // Subnormal: value = mantissa * 2^-24.
    const float magnitude = static_cast<float>(mantissa) * 5.9604644775390625e-8f;
    return sign != 0 ? -magnitude : magnitude;
}

float LinearToSrgb(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    if (value >= 1.0f)
        return 1.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    return static_cast<float>(1.055 * std::pow(static_cast<double>(value), 1.0 / 2.4) - 0.055);
}

float SrgbToLinear(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    if (value >= 1.0f)
        return 1.0f;
    if (value <= 0.04045f)
        return value / 12.92f;
    return static_cast<float>(std::pow((static_cast<double>(value) + 0.055) / 1.055, 2.4));
}

}  // namespace host::gpu
