#include "qmgl/device/context/state_keys.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

namespace {

using namespace host::gpu;
using namespace qmgl;

uint64_t StateKeysFloatBits(float value, uint32_t shift)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return static_cast<uint64_t>(bits) << shift;
}

TEST(StateKeys, SamplerKeyToDescription)
{
    // Clamp U, mirror V, border W; min LOD 3; linear/linear/linear; anisotropy index 7; LOD bias -1.5.
    const uint64_t key = 1 | 2 << 2 | 3 << 4 | 3 << 6 | 1 << 10 | 1 << 12 | 2 << 14 | 7 << 16 | StateKeysFloatBits(-1.5f, 32);
    const SamplerDesc desc = MakeSamplerDesc(key);
    EXPECT_EQ(desc.addressU, AddressMode::Clamp);
    EXPECT_EQ(desc.addressV, AddressMode::Mirror);
    EXPECT_EQ(desc.addressW, AddressMode::Border);
    EXPECT_EQ(desc.filter, kFilterMinMagMipLinear);
    EXPECT_EQ(desc.maxAnisotropy, 16u);
    EXPECT_EQ(desc.mipLodBias, -1.5f);
    EXPECT_EQ(desc.minLod, 3.0f);
    EXPECT_EQ(desc.maxLod, FLT_MAX);
    for (float channel : desc.borderColor)
        EXPECT_EQ(channel, 0.0f);

    // Comparison LESS_EQUAL, no mips: LOD range clamps to 0 whatever the key's minimum.
    const uint64_t shadow = 5 << 6 | 1 << 10 | 1 << 12 | 1 << 19 | 3 << 20;
    const SamplerDesc compare = MakeSamplerDesc(shadow);
    EXPECT_EQ(compare.filter, kFilterMinMagLinearMipPoint | kFilterComparison);
    EXPECT_EQ(compare.comparisonFunc, ComparisonFunc::LessEqual);
    EXPECT_EQ(compare.maxLod, 0.0f);
    EXPECT_EQ(compare.minLod, 0.0f);

    const uint32_t anisotropy[8] = {1, 2, 4, 6, 8, 10, 12, 16};
    for (uint64_t index = 0; index < 8; ++index)
        EXPECT_EQ(MakeSamplerDesc(2 << 10 | index << 16).maxAnisotropy, anisotropy[index]);
}

TEST(StateKeys, RasterizerKeyToDescription)
{
    struct Case {
        uint64_t key;
        FillMode fill;
        CullMode cull;
        int32_t bias;
        bool scissor, multisample, lines;
    } cases[] = {
        {kDefaultRasterizerKey, FillMode::Solid, CullMode::Back, 0, false, false, false},
        {1 | 1 << 1, FillMode::Wireframe, CullMode::None, 0, false, false, false},
        {3 << 1 | 1 << 3 | 1 << 4 | 1 << 5, FillMode::Solid, CullMode::Front, 0, true, true, true},
        {static_cast<uint64_t>(1000) << 6, FillMode::Solid, CullMode::None, 1000, false, false, false},
        // Bits 6-31 hold a signed 26-bit value.
        {static_cast<uint64_t>(static_cast<uint32_t>(-5) << 6), FillMode::Solid, CullMode::None, -5, false, false,
         false},
    };
    for (const Case& c : cases) {
        const RasterizerDesc desc = MakeRasterizerDesc(c.key);
        EXPECT_EQ(desc.fillMode, c.fill) << std::hex << c.key;
        EXPECT_EQ(desc.cullMode, c.cull) << std::hex << c.key;
        EXPECT_EQ(desc.depthBias, c.bias) << std::hex << c.key;
        EXPECT_EQ(desc.scissorEnable, c.scissor);
        EXPECT_EQ(desc.multisampleEnable, c.multisample);
        EXPECT_EQ(desc.antialiasedLineEnable, c.lines);
        EXPECT_TRUE(desc.frontCounterClockwise);
        EXPECT_TRUE(desc.depthClipEnable);
    }
    EXPECT_EQ(MakeRasterizerDesc(StateKeysFloatBits(2.5f, 32)).slopeScaledDepthBias, 2.5f);
}

TEST(StateKeys, BlendFactorsAndTargets)
{
    // Target 0: SRC_ALPHA, INV_SRC_ALPHA, ADD; alpha: SRC_COLOR (as SRC_ALPHA), DEST_COLOR (as DEST_ALPHA), MAX.
    const uint32_t function = MakeBlendFunction(0, 4, 4, 2, 5, 6);
    EXPECT_EQ(KeyBitsToBlendFunction(BlendFunctionToKeyBits(function)), function);
    const uint64_t key = 0xF | 0x3ull << 4 | 1ull << 32 | BlendFunctionToKeyBits(function) | blend_key::kAlphaToCoverage;
    const uint32_t extension[7] = {MakeBlendFunction(1, 0, 6, 8, 9, 10), 0, 0, 0, 0, 0, 0};

    const BlendDesc shared = MakeBlendDesc(key, extension);
    EXPECT_TRUE(shared.alphaToCoverageEnable);
    EXPECT_TRUE(shared.independentBlendEnable);
    const RenderTargetBlendDesc& t0 = shared.renderTarget[0];
    EXPECT_TRUE(t0.blendEnable);
    EXPECT_EQ(t0.srcBlend, Blend::SrcAlpha);
    EXPECT_EQ(t0.destBlend, Blend::InvSrcAlpha);
    EXPECT_EQ(t0.blendOp, BlendOp::Add);
    EXPECT_EQ(t0.srcBlendAlpha, Blend::SrcAlpha);
    EXPECT_EQ(t0.destBlendAlpha, Blend::DestAlpha);
    EXPECT_EQ(t0.blendOpAlpha, BlendOp::Max);
    EXPECT_EQ(t0.renderTargetWriteMask, 0xF);
    // Without bit 62 every target takes target 0's function, with its own enable and mask.
    EXPECT_FALSE(shared.renderTarget[1].blendEnable);
    EXPECT_EQ(shared.renderTarget[1].renderTargetWriteMask, 0x3);
    EXPECT_EQ(shared.renderTarget[1].srcBlend, Blend::SrcAlpha);
    EXPECT_EQ(shared.renderTarget[7].renderTargetWriteMask, 0);

    const BlendDesc perTarget = MakeBlendDesc(key | blend_key::kPerTarget, extension);
    const RenderTargetBlendDesc& t1 = perTarget.renderTarget[1];
    EXPECT_EQ(t1.blendOp, BlendOp::Subtract);
    EXPECT_EQ(t1.srcBlend, Blend::DestColor);
    EXPECT_EQ(t1.srcBlendAlpha, Blend::DestAlpha);
    EXPECT_EQ(t1.destBlend, Blend::InvDestAlpha);
    EXPECT_EQ(t1.destBlendAlpha, Blend::SrcAlphaSat);
    EXPECT_EQ(perTarget.renderTarget[2].srcBlend, Blend::Zero);

    // Every factor value: colour and alpha columns.
    const Blend color[11] = {Blend::Zero,      Blend::One,          Blend::SrcColor,  Blend::InvSrcColor,
                             Blend::SrcAlpha,  Blend::InvSrcAlpha,  Blend::DestColor, Blend::InvDestColor,
                             Blend::DestAlpha, Blend::InvDestAlpha, Blend::SrcAlphaSat};
    const Blend alpha[11] = {Blend::Zero,      Blend::One,          Blend::SrcAlpha,  Blend::InvSrcAlpha,
                             Blend::SrcAlpha,  Blend::InvSrcAlpha,  Blend::DestAlpha, Blend::InvDestAlpha,
                             Blend::DestAlpha, Blend::InvDestAlpha, Blend::SrcAlphaSat};
    for (uint32_t factor = 0; factor < 11; ++factor) {
        const uint64_t k = BlendFunctionToKeyBits(MakeBlendFunction(0, 0, factor, factor, 0, 0));
        EXPECT_EQ(MakeBlendDesc(k, nullptr).renderTarget[0].srcBlend, color[factor]) << factor;
        EXPECT_EQ(MakeBlendDesc(k, nullptr).renderTarget[0].srcBlendAlpha, alpha[factor]) << factor;
    }
}

TEST(StateKeys, DepthStencilKeyToDescription)
{
    const DepthStencilDesc defaults = MakeDepthStencilDesc(kDefaultDepthStencilKey);
    EXPECT_TRUE(defaults.depthEnable);
    EXPECT_EQ(defaults.depthWriteMask, DepthWriteMask::All);
    EXPECT_EQ(defaults.depthFunc, ComparisonFunc::Less);
    EXPECT_FALSE(defaults.stencilEnable);
    EXPECT_EQ(defaults.stencilReadMask, 255);
    EXPECT_EQ(defaults.stencilWriteMask, 255);
    EXPECT_EQ(defaults.frontFace.func, ComparisonFunc::Always);
    EXPECT_EQ(defaults.backFace.passOp, StencilOp::Keep);

    using namespace depth_stencil_key;
    const uint64_t key = kDepthTest | 6ull << kDepthFunc | kStencilTest | 0x0Full << kReadMask | 0xF0ull << kWriteMask |
                         1ull << kFrontFail | 2ull << kFrontDepthFail | 3ull << kFrontPass | 2ull << kFrontFunc |
                         4ull << kBackFail | 5ull << kBackDepthFail | 0ull << kBackPass | 0ull << kBackFunc;
    const DepthStencilDesc desc = MakeDepthStencilDesc(key);
    EXPECT_EQ(desc.depthWriteMask, DepthWriteMask::Zero);
    EXPECT_EQ(desc.depthFunc, ComparisonFunc::GreaterEqual);
    EXPECT_TRUE(desc.stencilEnable);
    EXPECT_EQ(desc.stencilReadMask, 0x0F);
    EXPECT_EQ(desc.stencilWriteMask, 0xF0);
    EXPECT_EQ(desc.frontFace.failOp, StencilOp::Zero);
    EXPECT_EQ(desc.frontFace.depthFailOp, StencilOp::Replace);
    EXPECT_EQ(desc.frontFace.passOp, StencilOp::IncrSat);
    EXPECT_EQ(desc.frontFace.func, ComparisonFunc::Equal);
    EXPECT_EQ(desc.backFace.failOp, StencilOp::DecrSat);
    EXPECT_EQ(desc.backFace.depthFailOp, StencilOp::Invert);
    EXPECT_EQ(desc.backFace.passOp, StencilOp::Keep);
    EXPECT_EQ(desc.backFace.func, ComparisonFunc::Never);
}

}  // namespace
