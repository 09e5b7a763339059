// Small engine shader classes: the pulse sine and amplitude, the cull-mode
// override of the pulse shader, the sparkle limit, and the NDF block that
// follows the inputs registered for codes 129 and 130.
#include "qmgl/shader/classes/small_shader_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

ShaderFileSpec SmallShaderClassesSmallSpec(const std::vector<std::vector<int32_t>>& blocks,
                         std::vector<testsupport::ShaderFileBindingList> lists = {})
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"prvSpMax", 0}})};
    spec.stateBlockSize = static_cast<uint32_t>(4 * blocks[0].size());
    spec.optionCounts[kOptionStateBlock] = static_cast<uint32_t>(blocks.size());
    for (const std::vector<int32_t>& block : blocks) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(block.data());
        spec.optionTables[kOptionStateBlock].insert(spec.optionTables[kOptionStateBlock].end(), bytes,
                                                    bytes + 4 * block.size());
    }
    spec.bindingLists = std::move(lists);
    for (size_t k = 0; k < blocks.size(); ++k)
        spec.passes.push_back({0, -1, spec.bindingLists.empty() ? -1 : 0});
    return spec;
}

TEST(PulseSine, StaysWithinATenThousandthOfTheSine)
{
    double worst = 0.0;
    for (int n = 0; n <= 20000; ++n) {
        const double x = 2.0 * 3.14159265358979 * n / 20000.0;
        worst = std::max(worst, std::fabs(PulseSine(static_cast<float>(x)) - std::sin(x)));
    }
    EXPECT_LT(worst, 1e-4);
    EXPECT_NEAR(PulseSine(-1.0f), std::sin(-1.0f), 1e-4f) << "negative angles reduce too";
    EXPECT_NEAR(PulseSine(20.0f), std::sin(20.0f), 1e-4f);
}

TEST(PulseShader, AmplitudeFollowsTheTimeAndCullModeIsPutBack)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(SmallShaderClassesSmallSpec({{0}})), nullptr);
    auto* shader = rig.Make<CPulseShader>(GetPulseParameterTable());
    EXPECT_EQ(shader->m_overrideState, 1);
    EXPECT_EQ(shader->m_stateValue, 2);
    CShaderParameterSet* set = shader->GetOwnSet();
    const float params[2] = {0.5f, 0.5f};
    set->SetFloatVector(set->FindParameter("params"), kParameterFloat2, params);
    const int32_t pulse = 2;
    set->SetConstant(set->FindParameter("pulse"), kParameterInt, 1, &pulse);
    shader->m_time0 = 0.25f;
    const uint32_t cull = rig.Device()->GetCullMode();
    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(rig.Device()->GetCullMode(), 2u);
    shader->ApplyParameters();
    EXPECT_NEAR(ReadParameterVector(set, "g_fAmplitude").x, 1.0f, 1e-6f) << "0.5 + 0.5 sin(pi / 2)";
    shader->End();
    EXPECT_EQ(rig.Device()->GetCullMode(), cull);
    // t1 counts hours: one hour and a quarter gives the same phase.
    shader->m_time1 = 1.0f;
    shader->ApplyParameters();
    EXPECT_NEAR(ReadParameterVector(set, "g_fAmplitude").x, 1.0f, 1e-4f);
    shader->ReleaseReference();
}

TEST(TwinkleShader, SparkleLimitAndViewFollowTheirSources)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(SmallShaderClassesSmallSpec({{0}})), nullptr);
    auto* shader = rig.Make<CTwinkleShader>(GetTwinkleParameterTable());
    CShaderParameterSet* set = shader->GetOwnSet();
    struct Case {
        float limit, previous;
    } cases[] = {{2.5f, 2.5f}, {0.0f, kNoSparkleLimit}};
    for (const Case& c : cases) {
        set->SetFloatVector(set->FindParameter("spMax"), kParameterFloat, &c.limit);
        set->m_dirtyMask |= CShaderParameterSet::DirtyBit(set->FindParameter("spMax"));
        shader->ApplyParameters();
        EXPECT_EQ(ReadParameterVector(set, "prvSpMax").x, c.previous) << c.limit;
    }
    EXPECT_EQ(0, std::memcmp(&shader->GetWorldToView(), &rig.context->GetDefaultCamera().view, sizeof(Math::Matrix44)));
    shader->SetRGBScale(0.5f);
    EXPECT_EQ(ReadParameterVector(set, "mTwinkleRGBScale").x, 0.5f);
    shader->ReleaseReference();
}

TEST(NdfShader, BlockFollowsTheInputsOfCodes129And130)
{
    ShaderRig rig;
    // Binding ids 129 and 130 in sampler slots 0 and 1; blocks {ndf, pass, w2, w3, w4}.
    ASSERT_NE(rig.Load(SmallShaderClassesSmallSpec({{0, 0, 0, 0, 0}, {3, 1, 0, 0, 0}},
                                 {{0, {{129, -1, 0, -1, "sNdf"}, {130, -1, 1, -1, "sPass"}}}})),
              nullptr);
    auto* shader = rig.Make<CNdfPassShader>(GetNdfParameterTable());
    EXPECT_EQ(shader->GetNormalScales()[11], 1.0f);
    CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t three = 3;
    set->SetConstant(set->FindParameter("NDFNum"), kParameterInt, 1, &three);
    S_TEXTURE_SET_DESC desc{};
    desc.elementCount = 2;
    desc.specialMap = -1;
    desc.elements[0].firstBinding = 129;
    desc.elements[1].firstBinding = 130;
    desc.elements[1].resourceIndex = 1;
    ASSERT_TRUE(shader->Begin());
    shader->SetTextureSet(desc, nullptr, 0);
    shader->AssignBoundTextures();  // what the previous draw's resources did
    shader->ApplyParameters();
    EXPECT_EQ(GetStateWord(*shader, true, 0), 3) << "the ndf of NDFNum";
    EXPECT_EQ(GetStateWord(*shader, true, 1), 1) << "an input for code 130";
    shader->End();

    // Without those inputs the ndf drops to 0 and NDFNum with it.
    desc.elements[0].firstBinding = 5;
    desc.elements[1].firstBinding = 6;
    ASSERT_TRUE(shader->Begin());
    shader->SetTextureSet(desc, nullptr, 0);
    shader->AssignBoundTextures();  // what the previous draw's resources did
    shader->ApplyParameters();
    EXPECT_EQ(GetStateWord(*shader, true, 0), 0);
    EXPECT_EQ(GetStateWord(*shader, true, 1), 0);
    int32_t ndf = -1;
    std::memcpy(&ndf, set->Records()[set->FindParameter("NDFNum")].value, sizeof(ndf));
    EXPECT_EQ(ndf, 0);
    shader->End();

    struct Case {
        const char* name;
        int32_t a[5], b[5];
        bool pass, plain;
    } cases[] = {
        {"word 3 one against zero", {1, 1, 2, 1, 1}, {1, 1, 2, 0, 5}, true, true},
        {"word 3 zero against one", {1, 1, 2, 0, 1}, {1, 1, 2, 1, 1}, false, true},
        {"word 2 differs", {1, 1, 2, 0, 0}, {1, 1, 3, 0, 0}, false, true},
        {"pass flag differs", {1, 1, 2, 0, 0}, {1, 0, 2, 0, 0}, false, false},
    };
    auto* plain = rig.Make<CNdfShader>(GetNdfParameterTable());
    for (const Case& c : cases) {
        EXPECT_EQ(shader->IsStateBlockEqual(c.a, c.b), c.pass) << c.name;
        EXPECT_EQ(plain->IsStateBlockEqual(c.a, c.b), c.plain) << c.name;
    }
    plain->ReleaseReference();
    shader->ReleaseReference();
}

}  // namespace
