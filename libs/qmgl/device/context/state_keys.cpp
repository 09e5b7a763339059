#include "qmgl/device/context/state_keys.h"

#include <cfloat>
#include <cstring>

#include "qmgl/device/device_lookup.h"

namespace qmgl {
namespace {

using namespace host::gpu;

uint32_t Field(uint64_t key, uint32_t shift, uint32_t bits)
{
    return static_cast<uint32_t>(key >> shift) & ((1u << bits) - 1);
}

float FloatField(uint64_t key, uint32_t shift)
{
    const uint32_t bits = static_cast<uint32_t>(key >> shift);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

constexpr AddressMode kAddressModes[4] = {AddressMode::Wrap, AddressMode::Clamp, AddressMode::Mirror,
                                          AddressMode::Border};
constexpr uint32_t kAnisotropyValues[8] = {1, 2, 4, 6, 8, 10, 12, 16};

// Factors by engine value; values past SRC_ALPHA_SAT are outside the
// enumeration and fall back to ZERO.
constexpr Blend kColorFactors[16] = {
    Blend::Zero,      Blend::One,          Blend::SrcColor, Blend::InvSrcColor, Blend::SrcAlpha, Blend::InvSrcAlpha,
    Blend::DestColor, Blend::InvDestColor, Blend::DestAlpha, Blend::InvDestAlpha, Blend::SrcAlphaSat,
    Blend::Zero,      Blend::Zero,         Blend::Zero,     Blend::Zero,        Blend::Zero,
};
// As an alpha factor a colour factor becomes its alpha counterpart.
constexpr Blend kAlphaFactors[16] = {
    Blend::Zero,      Blend::One,          Blend::SrcAlpha,  Blend::InvSrcAlpha,  Blend::SrcAlpha, Blend::InvSrcAlpha,
    Blend::DestAlpha, Blend::InvDestAlpha, Blend::DestAlpha, Blend::InvDestAlpha, Blend::SrcAlphaSat,
    Blend::Zero,      Blend::Zero,         Blend::Zero,      Blend::Zero,         Blend::Zero,
};

BlendOp Operation(uint32_t value)
{
    return value <= 4 ? static_cast<BlendOp>(value + 1) : BlendOp::Add;
}

ComparisonFunc Comparison(uint32_t value)
{
    return static_cast<ComparisonFunc>((value & 7) + 1);
}

// KEEP .. INVERT are 0-5; 6 and 7 map onto the two wrapping operations.
StencilOp StencilOperation(uint32_t value)
{
    return static_cast<StencilOp>((value & 7) + 1);
}

void FillTarget(RenderTargetBlendDesc* target, uint32_t function)
{
    target->blendOp = Operation(function & 15);
    target->blendOpAlpha = Operation(function >> 4 & 15);
    target->srcBlend = kColorFactors[function >> 8 & 15];
    target->srcBlendAlpha = kAlphaFactors[function >> 12 & 15];
    target->destBlend = kColorFactors[function >> 16 & 15];
    target->destBlendAlpha = kAlphaFactors[function >> 20 & 15];
}

}  // namespace

uint64_t BlendFunctionToKeyBits(uint32_t function)
{
    const uint64_t op = function & 7;
    const uint64_t alphaOp = function >> 4 & 7;
    const uint64_t src = function >> 8 & 15;
    const uint64_t srcAlpha = function >> 12 & 15;
    const uint64_t dst = function >> 16 & 15;
    const uint64_t dstAlpha = function >> 20 & 15;
    return src << 40 | dst << 44 | op << 48 | srcAlpha << 51 | dstAlpha << 55 | alphaOp << 59;
}

uint32_t KeyBitsToBlendFunction(uint64_t key)
{
    return MakeBlendFunction(Field(key, 48, 3), Field(key, 59, 3), Field(key, 40, 4), Field(key, 51, 4),
                             Field(key, 44, 4), Field(key, 55, 4));
}

SamplerDesc MakeSamplerDesc(uint64_t key)
{
    using namespace sampler_key;
    SamplerDesc desc;
    const bool comparison = Field(key, kComparison, 1) != 0;
    float maxLod = 0.0f;
    desc.filter = MakeSamplerFilter(Field(key, kMagFilter, 2), Field(key, kMinFilter, 2), Field(key, kMipFilter, 2),
                                    &maxLod, comparison);
    // Filter or mip value 3 samples by point without a level limit.
    if (Field(key, kMagFilter, 2) == 3 || Field(key, kMinFilter, 2) == 3 || Field(key, kMipFilter, 2) == 3)
        maxLod = FLT_MAX;
    desc.addressU = kAddressModes[Field(key, kAddressU, 2)];
    desc.addressV = kAddressModes[Field(key, kAddressV, 2)];
    desc.addressW = kAddressModes[Field(key, kAddressW, 2)];
    desc.mipLodBias = FloatField(key, kLodBias);
    desc.maxAnisotropy = kAnisotropyValues[Field(key, kAnisotropy, 3)];
    desc.comparisonFunc = Comparison(Field(key, kComparisonFunc, 3));
    for (float& channel : desc.borderColor)
        channel = 0.0f;
    desc.maxLod = maxLod;
    const float minLod = static_cast<float>(Field(key, kMinLod, 4));
    desc.minLod = minLod < maxLod ? minLod : maxLod;
    return desc;
}

RasterizerDesc MakeRasterizerDesc(uint64_t key)
{
    using namespace rasterizer_key;
    RasterizerDesc desc;
    desc.fillMode = (key & kWireframe) != 0 ? FillMode::Wireframe : FillMode::Solid;
    switch (Field(key, kCull, 2)) {
    case 2: desc.cullMode = CullMode::Back; break;
    case 3: desc.cullMode = CullMode::Front; break;
    default: desc.cullMode = CullMode::None; break;  // 1, and 0 outside the enumeration
    }
    desc.frontCounterClockwise = true;
    // Bits 6-31 hold a signed 26-bit value: shift it to the top and back.
    desc.depthBias = static_cast<int32_t>(static_cast<uint32_t>(key) & ~0x3Fu) >> kDepthBias;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = FloatField(key, kSlopeScale);
    desc.depthClipEnable = true;
    desc.scissorEnable = (key & kScissor) != 0;
    desc.multisampleEnable = (key & kMultisample) != 0;
    desc.antialiasedLineEnable = (key & kAntialiasedLines) != 0;
    return desc;
}

BlendDesc MakeBlendDesc(uint64_t key, const uint32_t* extension)
{
    using namespace blend_key;
    BlendDesc desc;
    desc.alphaToCoverageEnable = (key & kAlphaToCoverage) != 0;
    desc.independentBlendEnable = true;
    const uint32_t first = KeyBitsToBlendFunction(key);
    const bool perTarget = (key & kPerTarget) != 0;
    for (uint32_t target = 0; target < kMaxRenderTargets; ++target) {
        uint32_t function = first;
        if (target > 0 && perTarget)
            function = extension != nullptr ? extension[target - 1] : 0;
        RenderTargetBlendDesc& out = desc.renderTarget[target];
        FillTarget(&out, function);
        out.blendEnable = Field(key, kEnable + target, 1) != 0;
        out.renderTargetWriteMask = static_cast<uint8_t>(Field(key, 4 * target, 4));
    }
    return desc;
}

DepthStencilDesc MakeDepthStencilDesc(uint64_t key)
{
    using namespace depth_stencil_key;
    DepthStencilDesc desc;
    desc.depthEnable = (key & kDepthTest) != 0;
    desc.depthWriteMask = (key & kDepthWrite) != 0 ? DepthWriteMask::All : DepthWriteMask::Zero;
    desc.depthFunc = Comparison(Field(key, kDepthFunc, 3));
    desc.stencilEnable = (key & kStencilTest) != 0;
    desc.stencilReadMask = static_cast<uint8_t>(Field(key, kReadMask, 8));
    desc.stencilWriteMask = static_cast<uint8_t>(Field(key, kWriteMask, 8));
    desc.frontFace.failOp = StencilOperation(Field(key, kFrontFail, 3));
    desc.frontFace.depthFailOp = StencilOperation(Field(key, kFrontDepthFail, 3));
    desc.frontFace.passOp = StencilOperation(Field(key, kFrontPass, 3));
    desc.frontFace.func = Comparison(Field(key, kFrontFunc, 3));
    desc.backFace.failOp = StencilOperation(Field(key, kBackFail, 3));
    desc.backFace.depthFailOp = StencilOperation(Field(key, kBackDepthFail, 3));
    desc.backFace.passOp = StencilOperation(Field(key, kBackPass, 3));
    desc.backFace.func = Comparison(Field(key, kBackFunc, 3));
    return desc;
}

}  // namespace qmgl
