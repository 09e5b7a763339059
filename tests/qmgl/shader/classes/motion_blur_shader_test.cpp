// The velocity-pass and eye-highlight shaders: the sample count's clamp,
// the blend state that one pass replaces and puts back (checked on decoded
// commands), the blur texture's sampling word and the pixel limit.
#include "qmgl/shader/classes/motion_blur_shader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::DecodedCommand;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// One pass; state blocks of one word holding 1 ... 8.
ShaderFileSpec SampleCountSpec()
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"mCurW2V", 4}})};
    spec.programs[1] = {ProgramDeclaring(ShaderKind::Pixel, {{"prvSpMax", 0}})};
    spec.stateBlockSize = 4;
    spec.optionCounts[kOptionStateBlock] = 8;
    for (int32_t n = 1; n <= 8; ++n) {
        for (int b = 0; b < 4; ++b)
            spec.optionTables[kOptionStateBlock].push_back(b == 0 ? static_cast<uint8_t>(n) : 0);
        spec.passes.push_back({0, 0});
    }
    return spec;
}

int MotionBlurShaderCount(const std::vector<DecodedCommand>& commands, uint32_t opcode)
{
    int n = 0;
    for (const DecodedCommand& c : commands)
        n += c.opcode == opcode ? 1 : 0;
    return n;
}

void MotionBlurShaderRecordState(CGraphicsDevice* device, std::vector<uint32_t> words)
{
    device->RecordStateCommand(words.data(), static_cast<uint32_t>(words.size()));
}

TEST(MotionBlurShader, SampleCountIsClampedIntoThePendingBlock)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(SampleCountSpec()), nullptr);
    auto* shader = rig.Make<CMotionBlurShader>(GetMotionBlurParameterTable());
    EXPECT_EQ(shader->GetSampleCount(), 1) << "block 0";
    struct Case {
        int32_t requested;
        int32_t stored;
    } cases[] = {{0, 1}, {1, 1}, {12, 8}, {-5, 1}, {5, 5}};
    for (const Case& c : cases) {
        shader->SetSampleCount(c.requested);
        EXPECT_EQ(GetStateWord(*shader, true, 0), c.stored) << "requested " << c.requested;
    }
    ASSERT_TRUE(shader->RefreshStateBlock());
    EXPECT_EQ(shader->GetSampleCount(), 5);
    shader->ReleaseReference();
}

TEST(MotionBlurShader, OnePassWithItsBlendStateThatEndPassesPutsBack)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(SampleCountSpec()), nullptr);
    auto* shader = rig.Make<CMotionBlurShader>(GetMotionBlurParameterTable());
    struct Case {
        const char* name;
        bool enable;
        uint32_t blend;
        int beginSwitches, beginWords;
    } cases[] = {
        {"blend off, word already fixed", false, kMotionBlurBlendWord, 1, 0},
        {"blend on, another word", true, 0x123456, 0, 1},
        {"both already as the pass wants", true, kMotionBlurBlendWord, 0, 0},
    };
    for (const Case& c : cases) {
        MotionBlurShaderRecordState(rig.Device(), {MakeCommand(DL_SET_BLEND_ENABLE, c.enable ? 0x100u : 0u)});
        MotionBlurShaderRecordState(rig.Device(), {MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), c.blend});
        ASSERT_TRUE(shader->Begin()) << c.name;
        rig.recorded.Take();
        EXPECT_EQ(shader->BeginPasses(), 1) << c.name;
        std::vector<DecodedCommand> begin = rig.recorded.Take();
        EXPECT_EQ(MotionBlurShaderCount(begin, DL_SET_BLEND_ENABLE), c.beginSwitches) << c.name;
        EXPECT_EQ(MotionBlurShaderCount(begin, DL_SET_BLEND_FUNCTION), c.beginWords) << c.name;
        ASSERT_TRUE(shader->BeginPass(0)) << c.name;
        shader->ApplyParameters();
        shader->EndPass();
        rig.recorded.Take();
        shader->EndPasses();
        std::vector<DecodedCommand> end = rig.recorded.Take();
        EXPECT_EQ(MotionBlurShaderCount(end, DL_SET_BLEND_ENABLE), c.beginSwitches) << c.name;
        EXPECT_EQ(MotionBlurShaderCount(end, DL_SET_BLEND_FUNCTION), c.beginWords) << c.name;
        EXPECT_EQ(rig.Device()->GetBlendFunction(0), c.blend) << c.name << ": the word is back";
        EXPECT_EQ((rig.Device()->GetBlendKey() >> 32 & 1) != 0, c.enable) << c.name << ": the switch is back";
        shader->End();
    }
    shader->ReleaseReference();
}

TEST(MotionBlurShader, BlurTextureSamplingAndReferences)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(SampleCountSpec()), nullptr);
    auto* shader = rig.Make<CMotionBlurShader>(GetMotionBlurParameterTable());
    CTexture* texture = rig.Device()->CreateTexture2D(16, 16, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    texture->Record().sampler0 = 0xFFFF;
    shader->SetBlurTexture(texture);
    EXPECT_EQ(texture->Record().sampler0, 0x3F0 | 0x1400);
    EXPECT_EQ(texture->GetReferenceCount(), 2);
    shader->SetBlurTexture(texture);
    EXPECT_EQ(texture->GetReferenceCount(), 2) << "setting it again keeps one reference";
    // Previous joints: the caller's rows replace the shader's own area.
    std::vector<Math::Vector4> rows(3 * 10);
    shader->SetPreviousJointMatrices(rows.data(), 10);
    const S_SHADER_PARAMETER& joints = shader->GetOwnSet()->Records()[0];
    EXPECT_EQ(joints.dirtyStart, 0);
    EXPECT_EQ(joints.dirtyLength, 30);
    shader->ReleaseReference();
    EXPECT_EQ(texture->GetReferenceCount(), 1);
    texture->ReleaseReference();
}

TEST(TwinkleEyeShader, NoLimitMeansTheLargestFloat)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(SampleCountSpec()), nullptr);
    auto* eye = rig.Make<CTwinkleEyeShader>(GetTwinkleEyeParameterTable());
    EXPECT_EQ(eye->GetViewMatrix().r[2].z, 1.0f) << "identity after InitParameters";
    CShaderParameterSet* set = eye->GetOwnSet();
    auto pixelLimit = [&] {
        float v = 0;
        std::memcpy(&v, set->Records()[set->FindParameter("prvSpMax")].value, 4);
        return v;
    };
    EXPECT_EQ(pixelLimit(), FLT_MAX);
    ASSERT_TRUE(eye->Begin());
    struct Case {
        float limit;
        float pixel;
    } cases[] = {{0.0f, 3.4028235e38f}, {2.5f, 2.5f}, {0.0f, FLT_MAX}};
    for (const Case& c : cases) {
        set->SetFloatVector(set->FindParameter("spMax"), kParameterFloat, &c.limit);
        eye->ApplyParameters();
        EXPECT_EQ(pixelLimit(), c.pixel) << "spMax " << c.limit;
    }
    eye->End();
    eye->ReleaseReference();
}

}  // namespace
