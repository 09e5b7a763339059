// The mip-chain blur: which level each pass draws and reads in the two-pass
// and one-pass modes, the alternate target it needs, the Gaussian weight
// sets, the refusals of Begin, and the device states End puts back.
#include "qmgl/shader/classes/mip_chain_blur_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

ShaderFileSpec MipChainBlurShaderBlurSpec(int32_t mode, int32_t taps)
{
    return shadertest::MipChainBlurSpec(mode, taps);
}

struct MipChainBlurShaderBlurRig {
    ShaderRig rig;
    CMipChainBlurShader* shader = nullptr;
    CTexture* chain = nullptr;
    CTexture* alternate = nullptr;
    CTexture* source = nullptr;
    std::vector<CTexture*> levels;

    MipChainBlurShaderBlurRig(int32_t mode, int32_t taps, uint32_t levelCount = 3)
    {
        EXPECT_NE(rig.Load(MipChainBlurShaderBlurSpec(mode, taps)), nullptr);
        shader = rig.Make<CMipChainBlurShader>(GetMipChainBlurParameterTable());
        CGraphicsDevice* device = rig.Device();
        chain = device->CreateRenderTarget(64, 64, static_cast<int32_t>(levelCount), 0, 0, false);
        alternate = device->CreateRenderTarget(64, 64, 1, 0, 0, false);
        source = device->CreateRenderTarget(100, 50, 1, 0, 0, false);
        for (uint32_t n = 0; n < levelCount; ++n) {
            levels.push_back(device->CreateRenderTarget(64 >> n, 64 >> n, 1, 0, 0, false));
            shader->SetLevelTexture(n, levels.back());
        }
        shader->SetTargetChain(chain, levelCount);
    }
    ~MipChainBlurShaderBlurRig()
    {
        shader->ReleaseReference();
        for (CTexture* texture : levels)
            texture->ReleaseReference();
        for (CTexture* texture : {chain, alternate, source})
            texture->ReleaseReference();
    }
    CGraphicsDevice* Device() { return rig.Device(); }
};

struct PassRow {
    int32_t level;
    bool intoAlternate;
    const CTextureObject* input;
    float inputWidth;
};

void RunPasses(MipChainBlurShaderBlurRig& blur, const std::vector<PassRow>& rows, const char* what)
{
    ASSERT_TRUE(blur.shader->Begin()) << what;
    ASSERT_EQ(blur.shader->BeginPasses(), static_cast<int32_t>(rows.size())) << what;
    for (size_t p = 0; p < rows.size(); ++p) {
        const PassRow& row = rows[p];
        ASSERT_TRUE(blur.shader->BeginPass(static_cast<int32_t>(p))) << what << " pass " << p;
        blur.shader->ApplyParameters();
        EXPECT_EQ(blur.shader->GetDrawnLevel(), row.level) << what << " pass " << p;
        EXPECT_EQ(blur.shader->DrawsIntoAlternate(), row.intoAlternate) << what << " pass " << p;
        EXPECT_EQ(blur.shader->GetInput(), row.input) << what << " pass " << p;
        const CRenderTarget* expected = row.intoAlternate ? blur.alternate->GetRenderTarget(0)
                                                          : blur.chain->GetRenderTarget(static_cast<uint32_t>(row.level));
        EXPECT_EQ(blur.Device()->GetRenderTarget(0), expected) << what << " pass " << p;
        EXPECT_EQ(blur.Device()->GetViewport(0).width, 64 >> row.level) << "the level's size, also into the alternate";
        const Math::Vector4 input = ReadParameterVector(blur.shader->GetOwnSet(), "mcInput");
        EXPECT_EQ(input.x, row.inputWidth) << what << " pass " << p;
        EXPECT_FLOAT_EQ(input.z, 1.0f / row.inputWidth) << what << " pass " << p;
        const Math::Vector4 texel = ReadParameterVector(blur.shader->GetOwnSet(), "mcTexel");
        EXPECT_FLOAT_EQ(texel.x, 1.0f / static_cast<float>(64 >> row.level)) << what << " pass " << p;
        blur.shader->EndPass();
    }
    blur.shader->EndPasses();
    blur.shader->End();
}

TEST(MipChainBlur, TwoPassModeGoesThroughTheAlternateTarget)
{
    MipChainBlurShaderBlurRig blur(1, 3);
    blur.shader->SetAlternateTarget(blur.alternate);
    RunPasses(blur,
              {{1, true, blur.levels[0], 64}, {1, false, blur.alternate, 64}, {2, true, blur.levels[1], 32},
               {2, false, blur.alternate, 64}},
              "mode 1, three levels");
    // The odd pass scales by the alternate: (1 / its height, target / alternate).
    const Math::Vector4 scale = ReadParameterVector(blur.shader->GetOwnSet(), "mcScale");
    EXPECT_FLOAT_EQ(scale.x, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(scale.y, 16.0f / 64.0f);
}

TEST(MipChainBlur, OnePassModeWithASourceFillsLevelZeroOnwards)
{
    MipChainBlurShaderBlurRig blur(2, 3);
    blur.shader->SetSource(blur.source);
    blur.shader->SetLevelValues(1, 5, 2.0f);
    RunPasses(blur, {{0, false, blur.source, 100}, {1, false, blur.levels[0], 64}, {2, false, blur.levels[1], 32}},
              "mode 2 with a source");
    const Math::Vector4 level = ReadParameterVector(blur.shader->GetOwnSet(), "mcLevel");
    EXPECT_EQ(level.z, 16.0f) << "the per-level integer of pass 2 (16 by default)";
}

TEST(MipChainBlur, SourceModeReadsTheStartingImageEveryPass)
{
    // Mode 3 reads the starting image in every pass.
    MipChainBlurShaderBlurRig mode3(3, 3);
    mode3.shader->SetSource(mode3.source);
    mode3.shader->SetLevelValues(1, 5, 2.0f);
    ASSERT_TRUE(mode3.shader->Begin());
    ASSERT_EQ(mode3.shader->BeginPasses(), 3);
    ASSERT_TRUE(mode3.shader->BeginPass(1));
    mode3.shader->ApplyParameters();
    EXPECT_EQ(mode3.shader->GetInput(), mode3.source);
    const Math::Vector4 values = ReadParameterVector(mode3.shader->GetOwnSet(), "mcLevel");
    EXPECT_EQ(values.z, 5.0f);
    EXPECT_EQ(values.w, 16.0f) << "the per-level float to the fourth";
    mode3.shader->EndPass();
    mode3.shader->EndPasses();
    mode3.shader->End();
}

TEST(MipChainBlur, EvenTwoPassWithoutAlternateFails)
{
    MipChainBlurShaderBlurRig blur(1, 3);
    CRenderTarget* before = blur.Device()->GetRenderTarget(0);
    ASSERT_TRUE(blur.shader->Begin());
    blur.shader->BeginPasses();
    EXPECT_FALSE(blur.shader->BeginPass(0));
    EXPECT_EQ(blur.Device()->GetRenderTarget(0), before) << "nothing left pushed";
    // An alternate smaller than the level is refused too.
    CTexture* small = blur.Device()->CreateRenderTarget(8, 8, 1, 0, 0, false);
    blur.shader->SetAlternateTarget(small);
    EXPECT_FALSE(blur.shader->BeginPass(0));
    blur.shader->EndPasses();
    blur.shader->End();
    small->ReleaseReference();
}

TEST(MipChainBlur, WeightSetsAreNormalisedAndTapsClamped)
{
    MipChainBlurShaderBlurRig blur(1, 12);
    EXPECT_EQ(blur.shader->GetTapCount(), 7) << "a file's tap count is kept inside the weight block";
    blur.shader->ComputeWeights(0.0f, 0, 64);
    blur.shader->ComputeWeights(25.0f, 1, 64);
    blur.shader->ComputeWeights(400.0f, 2, 64);
    blur.shader->ComputeWeights(25.0f, 4, 64);  // ignored
    const Math::Vector4* w = blur.shader->GetWeights();
    EXPECT_EQ(w[0].x, 1.0f);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(w[i].x, 0.0f) << "variance 0, tap " << i;
    for (int set = 1; set <= 2; ++set) {
        float sum = (&w[0].x)[set];
        for (int i = 1; i <= 7; ++i)
            sum += 2.0f * (&w[i].x)[set];
        EXPECT_NEAR(sum, 1.0f, 1e-6f) << "set " << set;
        EXPECT_GT((&w[0].x)[set], (&w[1].x)[set]) << "set " << set;
    }
    // The two-pass mode computes all four sets from the variances (25 after initialisation).
    ASSERT_TRUE(blur.shader->Begin());
    blur.shader->BeginPasses();
    EXPECT_EQ(w[3].w, w[3].y);
    EXPECT_GT(w[1].x, 0.0f);
    blur.shader->EndPasses();
    blur.shader->End();

    struct Case {
        const char* name;
        int32_t a[4], b[4];
        bool equal;
    };
    const Case cases[] = {
        {"mode 1, taps differ", {1, 3, 0, 0}, {1, 4, 0, 0}, false},
        {"mode 2, taps ignored", {2, 3, 0, 0}, {2, 4, 0, 0}, true},
        {"modes differ", {1, 3, 0, 0}, {2, 3, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blur.shader->IsStateBlockEqual(c.a, c.b), c.equal) << c.name;
}

TEST(MipChainBlur, BeginRefusesChainsItCannotDraw)
{
    struct Case {
        const char* name;
        uint32_t levels;
        bool withSource;
        bool ok;
    };
    const Case cases[] = {
        {"no levels", 0, true, false},
        {"one level without a source", 1, false, false},
        {"one level with a source", 1, true, true},
        {"more levels than the chain texture", 4, false, false},
        {"more than sixteen levels", 17, true, false},
    };
    for (const Case& c : cases) {
        MipChainBlurShaderBlurRig blur(2, 3);
        blur.shader->SetTargetChain(blur.chain, c.levels);
        if (c.withSource)
            blur.shader->SetSource(blur.source);
        const bool began = blur.shader->Begin();
        EXPECT_EQ(began, c.ok) << c.name;
        if (began)
            blur.shader->End();
    }
    MipChainBlurShaderBlurRig blur(2, 3);
    blur.shader->SetTargetChain(nullptr, 3);
    EXPECT_FALSE(blur.shader->Begin()) << "no chain";
}

TEST(MipChainBlur, EndRestoresEverySavedState)
{
    MipChainBlurShaderBlurRig blur(2, 3);
    CGraphicsDevice* device = blur.Device();
    RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 1u << 8);
    RecordStateSwitch(device, DL_SET_ALPHA_TEST, 1u);
    RecordStateSwitch(device, DL_SET_DEPTH_TEST, 1u);
    RecordStateSwitch(device, DL_SET_CULL_MODE, 2u);
    const uint32_t mask = DL_SET_WRITE_MASK | 3u << 24;  // red and green, no alpha
    device->RecordStateCommand(&mask, 1);
    CRenderTarget* screen = blur.source->GetRenderTarget(0);
    ASSERT_TRUE(device->PushRenderTargets(&screen, 1, true, 0, 0));
    const S_VIEWPORT viewport{40, 30, 2, 3, 0.0f, 1.0f};
    device->SetViewports(1, &viewport);
    const uint64_t blendKey = device->GetBlendKey();

    ASSERT_TRUE(blur.shader->Begin());
    EXPECT_EQ(device->GetBlendKey() >> blend_key::kEnable & 1, 0u);
    EXPECT_FALSE(device->IsAlphaTestEnabled());
    EXPECT_EQ(device->GetDepthStencilKey() & depth_stencil_key::kDepthTest, 0u);
    EXPECT_EQ(device->GetCullMode(), 1u);
    EXPECT_EQ(device->GetBlendKey() & 0xF, 0xFu);
    blur.shader->BeginPasses();
    ASSERT_TRUE(blur.shader->BeginPass(0));
    blur.shader->ApplyParameters();
    blur.shader->EndPass();
    blur.shader->EndPasses();
    blur.shader->End();

    EXPECT_EQ(device->GetBlendKey() >> blend_key::kEnable & 1, 1u);
    EXPECT_TRUE(device->IsAlphaTestEnabled());
    EXPECT_NE(device->GetDepthStencilKey() & depth_stencil_key::kDepthTest, 0u);
    EXPECT_EQ(device->GetCullMode(), 2u);
    EXPECT_EQ(device->GetBlendKey() & 0xF, 7u) << "a saved colour part comes back as all three colours";
    EXPECT_NE(blendKey & 0xF, 0u);
    const S_VIEWPORT restored = device->GetViewport(0);
    EXPECT_EQ(restored.width, 40);
    EXPECT_EQ(restored.height, 30);
    EXPECT_EQ(restored.x, 2);
    device->PopRenderTargets(1);
}

}  // namespace

// ---- the layout's setters ----

namespace {

TEST(MipChainBlurSetters, SpreadWeightsFollowBothFormulations)
{
    MipChainBlurShaderBlurRig blur(1, 1);
    const Math::Vector4* w = blur.shader->GetWeights();
    blur.shader->SetSpread(0.0f);
    blur.shader->ComputeWeights(256);
    EXPECT_EQ(w[0].x, 1.0f);
    EXPECT_EQ(w[0].w, 1.0f);
    EXPECT_EQ(w[1].x, 0.0f) << "spread 0 copies the image down unblurred";
    EXPECT_EQ(w[1].w, 0.0f);

    // One tap, spread 25, 256 texels: w1 = exp(-0.02), sum = 1 + 2 w1.
    blur.shader->SetSpreads(25.0f, 25.0f, 25.0f, 0.0f);
    blur.shader->ComputeWeights(256);
    EXPECT_NEAR(w[0].x, 0.3378f, 1e-4f);
    EXPECT_NEAR(w[1].x, 0.3311f, 1e-4f);
    EXPECT_EQ(w[1].z, w[1].x);
    EXPECT_EQ(w[1].w, 0.0f);
    // The per-set form with the variance gives the same numbers.
    blur.shader->ComputeWeights(25.0f, 3, 256);
    EXPECT_EQ(w[0].w, w[0].x);
    EXPECT_EQ(w[1].w, w[1].x);
}

TEST(MipChainBlurSetters, SourceTextureMakesOneViewPerInputLevel)
{
    MipChainBlurShaderBlurRig blur(1, 3);
    CTexture* texture = blur.Device()->CreateRenderTarget(256, 256, 5, 0, 0, false);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(blur.shader->SetSourceTexture(texture, 0xFFFFFFFFu));
    EXPECT_EQ(blur.shader->GetTargetChain(), texture);
    EXPECT_EQ(blur.shader->GetLevelCount(), 5u);
    const CTextureObject* views[kMipChainMaxLevels] = {};
    for (uint32_t level = 0; level < kMipChainMaxLevels; ++level) {
        views[level] = blur.shader->GetLevelTexture(level);
        EXPECT_EQ(views[level] != nullptr, level < 4) << "level " << level;
    }
    ASSERT_NE(views[2], nullptr);
    EXPECT_EQ(views[2]->Record().shaderView->GetDesc().mostDetailedMip, 2u);
    EXPECT_EQ(views[2]->Record().shaderView->GetDesc().mipLevels, 1u);

    // The same texture and count again re-create nothing.
    ASSERT_TRUE(blur.shader->SetSourceTexture(texture, 0xFFFFFFFFu));
    for (uint32_t level = 0; level < kMipChainMaxLevels; ++level)
        EXPECT_EQ(blur.shader->GetLevelTexture(level), views[level]) << "level " << level;

    // A smaller count is a change: three levels, two views.
    ASSERT_TRUE(blur.shader->SetSourceTexture(texture, 3));
    EXPECT_EQ(blur.shader->GetLevelCount(), 3u);
    EXPECT_EQ(blur.shader->GetLevelTexture(2), nullptr);
    blur.shader->SetSourceTexture(nullptr, 3);
    EXPECT_EQ(blur.shader->GetLevelCount(), 0u);
    texture->ReleaseReference();
}

TEST(MipChainBlurSetters, OneLevelGivesNoViewsAndNoPasses)
{
    MipChainBlurShaderBlurRig blur(1, 3);
    CTexture* texture = blur.Device()->CreateRenderTarget(64, 64, 1, 0, 0, false);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(blur.shader->SetSourceTexture(texture, 0xFFFFFFFFu));
    EXPECT_EQ(blur.shader->GetLevelCount(), 1u);
    EXPECT_EQ(blur.shader->GetLevelTexture(0), nullptr);
    EXPECT_EQ(blur.shader->BeginPasses(), 0);
    blur.shader->EndPasses();
    EXPECT_FALSE(blur.shader->Begin()) << "one level and no starting image";
    texture->ReleaseReference();
}

TEST(MipChainBlurSetters, AFailedViewKeepsThePreviousChain)
{
    MipChainBlurShaderBlurRig blur(1, 3);
    CTexture* first = blur.Device()->CreateRenderTarget(64, 64, 3, 0, 0, false);
    CTexture* second = blur.Device()->CreateRenderTarget(128, 128, 4, 0, 0, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(blur.shader->SetSourceTexture(first, 0xFFFFFFFFu));
    // A view of the new texture cannot be made.
    blur.rig.recorded.list.rig.hostDevice->Failures().Inject(host::gpu::Call::CreateShaderResourceView,
                                                              host::gpu::kErrorOutOfMemory, 0, 1);
    EXPECT_FALSE(blur.shader->SetSourceTexture(second, 0xFFFFFFFFu));
    EXPECT_EQ(blur.shader->GetTargetChain(), first);
    EXPECT_EQ(blur.shader->GetLevelCount(), 3u);
    first->ReleaseReference();
    second->ReleaseReference();
}

TEST(MipChainBlurSetters, ModeAndTapCountMarkTheStateBlockOnlyOnAChange)
{
    MipChainBlurShaderBlurRig blur(1, 3);
    blur.shader->BeginPasses();  // matches the pending block
    blur.shader->EndPasses();
    const auto dirty = [&] { return (blur.shader->GetFlags() & kShaderStateBlockDirty) != 0; };
    ASSERT_FALSE(dirty());
    blur.shader->SetMode(1);
    blur.shader->SetTapCount(3);
    EXPECT_FALSE(dirty()) << "the values it has";
    blur.shader->SetTapCount(5);
    EXPECT_TRUE(dirty());
    EXPECT_EQ(GetStateWord(*blur.shader, true, 1), 5);
}

TEST(MipChainBlurSetters, TargetTextureIsHeldAndLevelValuesStayInTheirSlots)
{
    MipChainBlurShaderBlurRig blur(2, 3);
    const int32_t before = blur.source->GetReferenceCount();
    blur.shader->SetTargetTexture(blur.source);
    EXPECT_EQ(blur.source->GetReferenceCount(), before + 1);
    blur.shader->SetTargetTexture(blur.source);
    EXPECT_EQ(blur.source->GetReferenceCount(), before + 1) << "set twice, held once";
    blur.shader->SetAllLevelIntegers(4);
    blur.shader->SetLevelInteger(2, 9);
    blur.shader->SetLevelFloat(2, 2.0f);
    ASSERT_TRUE(blur.shader->Begin());
    ASSERT_EQ(blur.shader->BeginPasses(), 3);
    ASSERT_TRUE(blur.shader->BeginPass(2));
    blur.shader->ApplyParameters();
    const Math::Vector4 level = ReadParameterVector(blur.shader->GetOwnSet(), "mcLevel");
    EXPECT_EQ(level.z, 9.0f);
    EXPECT_EQ(level.w, 16.0f);
    blur.shader->EndPass();
    blur.shader->EndPasses();
    blur.shader->End();
    blur.shader->SetTargetTexture(nullptr);
    EXPECT_EQ(blur.source->GetReferenceCount(), before);
}

}  // namespace
