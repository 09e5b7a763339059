#include "graphics/frame/screen_targets.h"

#include <cmath>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace Graphics {
namespace {

enum SizeKind : uint8_t {
    kFull,           // W x H
    kHalf,           // W/2 x H/2
    kQuarter,        // W/4 x H/4
    kFixed,          // the row's own size
    kQualitySquare,  // 512 x 512 at quality 0, 1536 x 1536 at quality 1
    kShadowSquare,   // 2048 x 2048, or 6144 x 6144
    kShadowTall,     // 2048 x 4096, or 6144 x 8192
    kCeilQuarter,    // ceil(W/4) x ceil(H/4)
    kCeilSixteenth,  // ceil(W/16) x ceil(H/16)
    kColumn,         // 1 x H/2
};

// Changes of the sampler word, applied in the row's order.
enum SamplerOp : uint8_t {
    kNone,
    kOpA,     // bits 10-15 = 000101
    kOpZ,     // bits 10-15 cleared
    kOpB,     // bits 0-3 = 0101
    kOpC,     // bits 0-3 = 1010
    kOpLow1,  // bits 0-3 = 0001
};

// Stands for the renderer's colour format in the table.
constexpr int32_t kScreenColourFormat = -1;

struct TargetRow {
    SizeKind size;
    int16_t width;
    int16_t height;
    int32_t format;
    bool secondView;
    SamplerOp ops[3];
};

constexpr TargetRow kRows[kScreenTargetCount] = {
    {kHalf, 0, 0, kScreenColourFormat, true, {}},                  // half targets 0-2
    {kHalf, 0, 0, kScreenColourFormat, true, {}},
    {kHalf, 0, 0, kScreenColourFormat, true, {}},
    {kFull, 0, 0, 108, false, {kOpZ, kOpB}},                 // depth copy
    {kFull, 0, 0, 9, false, {kOpZ, kOpB}},                   // stencil copy
    {kFull, 0, 0, 107, false, {}},                           // HDR scene
    {kFull, 0, 0, 9, true, {}},                              // LDR scene
    {kFull, 0, 0, 9, false, {}},                             // second LDR
    {kShadowSquare, 0, 0, 2, false, {kOpA}},                 // shadow colour 0, 1
    {kShadowTall, 0, 0, 2, false, {kOpA}},
    {kShadowSquare, 0, 0, 108, false, {kOpA}},               // shadow depth 0, 1
    {kShadowTall, 0, 0, 108, false, {kOpA}},
    {kFull, 0, 0, kScreenColourFormat, true, {}},                  // G-buffer 0-2
    {kFull, 0, 0, kScreenColourFormat, false, {}},
    {kFull, 0, 0, kScreenColourFormat, true, {}},
    {kFull, 0, 0, 11, false, {kOpZ, kOpC}},                  // second depth copy
    {kFull, 0, 0, kScreenColourFormat, true, {}},                  // output
    {kHalf, 0, 0, 108, false, {}},                           // reflection depth
    {kHalf, 0, 0, 107, false, {kOpA, kOpC}},                 // reflection colour
    {kHalf, 0, 0, 108, false, {}},                           // refraction depth
    {kHalf, 0, 0, 107, false, {kOpA, kOpC}},                 // refraction colour
    {kQualitySquare, 0, 0, 22, false, {kOpA, kOpC}},         // ripple
    {kHalf, 0, 0, 9, false, {kOpA, kOpC}},                   // effect source
    {kQuarter, 0, 0, 9, true, {kOpB}},                       // shrink 0, 1
    {kQuarter, 0, 0, 9, true, {kOpB}},
    {kFull, 0, 0, 107, false, {kOpA, kOpB}},                 // translucent 0, 1
    {kFull, 0, 0, kScreenColourFormat, false, {kOpZ, kOpB}},
    {kHalf, 0, 0, 12, false, {kOpB}},                        // ghost masks 0-2
    {kQuarter, 0, 0, 9, false, {kOpB}},
    {kQuarter, 0, 0, 79, false, {kOpB}},
    {kQuarter, 0, 0, 0, false, {}},                          // quarter 0, 1
    {kQuarter, 0, 0, 0, false, {}},
    {kCeilQuarter, 0, 0, 76, false, {kOpZ, kOpB}},           // depth reduction
    {kQualitySquare, 0, 0, 107, false, {kOpA, kOpB}},        // mirror colour
    {kQualitySquare, 0, 0, 108, false, {}},                  // mirror depth
    {kQualitySquare, 0, 0, 107, false, {kOpA, kOpB}},        // translucency 0, 1
    {kQualitySquare, 0, 0, kScreenColourFormat, false, {kOpZ, kOpB}},
    {kFixed, 512, 512, 21, false, {kOpB}},                   // contact-shadow depth
    {kFixed, 320, 180, 70, false, {kOpB}},                   // contact shadow
    {kFixed, 160, 90, 70, false, {kOpB}},                    // contact-shadow blur 0, 1
    {kFixed, 160, 90, 70, false, {kOpB}},
    {kHalf, 0, 0, kScreenColourFormat, false, {kOpLow1}},          // blur 0-2
    {kColumn, 0, 0, 11, false, {kOpB, kOpB, kOpZ}},
    {kHalf, 0, 0, kScreenColourFormat, false, {kOpLow1}},
    {kFull, 0, 0, 19, false, {kOpZ, kOpB}},                  // effect depth copy
    {kFull, 0, 0, 12, false, {kOpB}},                        // layout effect 0, 1
    {kFull, 0, 0, 12, false, {kOpB}},
    {kCeilSixteenth, 0, 0, 77, false, {kOpZ, kOpB}},         // light-cull reduction 0, 1
    {kFixed, 20, 12, 77, false, {kOpZ, kOpB}},
    {kCeilSixteenth, 0, 0, 13, false, {kOpZ, kOpB}},         // light cull 0, 1
    {kFixed, 20, 12, 13, false, {kOpZ, kOpB}},
};

int32_t CeilDiv(int32_t value, int32_t divisor)
{
    return value <= 0 ? 0 : (value + divisor - 1) / divisor;
}

uint16_t Apply(SamplerOp op, uint16_t word)
{
    constexpr uint16_t kHighBits = 0xFC00;  // bits 10-15
    constexpr uint16_t kLowBits = 0x000F;   // bits 0-3
    switch (op) {
    case kOpA: return static_cast<uint16_t>((word & ~kHighBits) | (0x5u << 10));
    case kOpZ: return static_cast<uint16_t>(word & ~kHighBits);
    case kOpB: return static_cast<uint16_t>((word & ~kLowBits) | 0x5u);
    case kOpC: return static_cast<uint16_t>((word & ~kLowBits) | 0xAu);
    case kOpLow1: return static_cast<uint16_t>((word & ~kLowBits) | 0x1u);
    case kNone: break;
    }
    return word;
}

void ReleaseTexture(qmgl::CTexture*& texture)
{
    qmgl::CTexture* held = texture;
    texture = nullptr;
    if (held != nullptr)
        held->ReleaseReference();
}

}  // namespace

ScreenTargetShape GetScreenTargetShape(ScreenTargetId id, int32_t colourFormat, int32_t width,
                                       int32_t height, int32_t quality)
{
    if (id < 0 || id >= kScreenTargetCount)
        return {0, 0, 0, false};
    const TargetRow& row = kRows[id];
    const bool high = quality != 0;
    const int32_t square = high ? 1536 : 512;
    const int32_t shadow = high ? 6144 : 2048;
    const int32_t format = row.format == kScreenColourFormat ? colourFormat : row.format;
    switch (row.size) {
    case kFull: return {width, height, format, row.secondView};
    case kHalf: return {width / 2, height / 2, format, row.secondView};
    case kQuarter: return {width / 4, height / 4, format, row.secondView};
    case kFixed: return {row.width, row.height, format, row.secondView};
    case kQualitySquare: return {square, square, format, row.secondView};
    case kShadowSquare: return {shadow, shadow, format, row.secondView};
    case kShadowTall: return {shadow, high ? 8192 : 4096, format, row.secondView};
    case kCeilQuarter: return {CeilDiv(width, 4), CeilDiv(height, 4), format, row.secondView};
    case kCeilSixteenth: return {CeilDiv(width, 16), CeilDiv(height, 16), format, row.secondView};
    case kColumn: return {1, height / 2, format, row.secondView};
    }
    return {0, 0, 0, false};
}

uint16_t ApplyScreenTargetSampler(ScreenTargetId id, uint16_t sampler)
{
    if (id < 0 || id >= kScreenTargetCount)
        return sampler;
    for (SamplerOp op : kRows[id].ops)
        sampler = Apply(op, sampler);
    return sampler;
}

void ScreenTargets::Create(qmgl::CGraphicsDevice* device, int32_t colourFormat, float width,
                           float height, int32_t quality)
{
    // A NaN or a size past the targets' range makes nothing rather than a
    // wrapped conversion.
    const bool usable = std::isfinite(width) && std::isfinite(height) && width >= 0.0f &&
                        height >= 0.0f && width < 65536.0f && height < 65536.0f;
    m_width = usable ? static_cast<int32_t>(width) : 0;
    m_height = usable ? static_cast<int32_t>(height) : 0;
    for (int32_t i = 0; i < kScreenTargetCount; ++i) {
        const auto id = static_cast<ScreenTargetId>(i);
        const ScreenTargetShape shape = GetScreenTargetShape(id, colourFormat, m_width, m_height,
                                                             quality);
        qmgl::CTexture* made = nullptr;
        if (device != nullptr && shape.width > 0 && shape.height > 0)
            made = device->CreateRenderTarget(shape.width, shape.height, 1, shape.format, 0,
                                              shape.secondView);
        if (made != nullptr)
            made->Record().sampler0 = ApplyScreenTargetSampler(id, made->Record().sampler0);
        ReleaseTexture(m_targets[i]);
        m_targets[i] = made;
    }
}

void ScreenTargets::Release()
{
    for (qmgl::CTexture*& target : m_targets)
        ReleaseTexture(target);
}

}  // namespace Graphics
