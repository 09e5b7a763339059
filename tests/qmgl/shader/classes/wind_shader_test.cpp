// Wind shaders: the shared wind set (created once, found by the shaders it
// is handed to, required by the shadow-map variant), the shared phase, and
// the material's sway constants for each mode.
#include "qmgl/shader/classes/wind_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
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

// One pass; one state block of five words, word 0 (and word 3) the mode.
ShaderFileSpec WindSpec(int32_t mode, uint32_t contentVersion = 0x30303031)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.contentVersion = contentVersion;
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"waTatt", 0}})};
    spec.stateBlockSize = 20;
    spec.optionCounts[kOptionStateBlock] = 1;
    const int32_t block[5] = {mode, 0, 0, mode, 0};
    spec.optionTables[kOptionStateBlock].resize(20);
    std::memcpy(spec.optionTables[kOptionStateBlock].data(), block, 20);
    spec.passes.push_back({0, -1, -1});
    return spec;
}

Math::Vector4 Value(const CShaderParameterSet* set, const char* name)
{
    return ReadParameterVector(set, name);
}

void ExpectVector(const Math::Vector4& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-6f) << what;
    EXPECT_NEAR(v.y, y, 1e-6f) << what;
    EXPECT_NEAR(v.z, z, 1e-6f) << what;
    EXPECT_NEAR(v.w, w, 1e-6f) << what;
}

void SetScalar(CShaderParameterSet* set, const char* name, float value)
{
    set->SetFloatVector(set->FindParameter(name), kParameterFloat, &value);
}

TEST(WindShader, SwayConstantsFollowTheWindAndTheTrunk)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WindSpec(2)), nullptr);
    auto* shader = rig.Make<CWindShader>(GetWindParameterTable());
    CShaderParameterSet* wind = shader->GetWindSet();
    ASSERT_NE(wind, nullptr);
    CShaderParameterSet* own = shader->GetOwnSet();
    ExpectVector(Value(own, "waTrnk"), 1.0f, 0.3f, 0.01f, 1.0f, "trunk default");

    // waCycle 0 leaves the phase and the normalised wind alone.
    SetScalar(wind, "waCycle", 0.0f);
    SetScalar(wind, "waPhs", 7.0f);
    wind->SetVector4(wind->FindParameter("waWind"), 3, 4, 0, 1);
    rig.context->GetSelectable()->Set()->SetVector4(kTimer, 0.5f, 2.0f, 1.0f, 0.0f);
    shader->ApplyParameters();
    EXPECT_EQ(Value(wind, "waPhs").x, 7.0f);
    ExpectVector(Value(own, "waWNum"), 0, 0, 0, 0, "cycle 0");
    ExpectVector(GetWindSetTime(wind), 0.5f, 2.0f, 1.0f, 0.0f, "the time is copied anyway");

    // Cycle 1, t = 0: the two cases of the rule.
    rig.context->GetSelectable()->Set()->SetVector4(kTimer, 0, 0, 0, 0);
    SetScalar(wind, "waCycle", 1.0f);
    wind->SetVector4(wind->FindParameter("waWind"), 3, 4, 0, 1);
    own->SetVector4(own->FindParameter("waTrnk"), 1.0f, 0.3f, 0.01f, 1.0f);
    own->m_dirtyMask |= CShaderParameterSet::DirtyBit(own->FindParameter("waTrnk"));
    shader->ApplyParameters();
    EXPECT_EQ(Value(wind, "waPhs").x, 0.0f);
    ExpectVector(Value(own, "waWNum"), 0.12f, 0.16f, 0.0f, 0.04f, "waWind (3, 4, 0, 1)");
    ExpectVector(Value(own, "waTatt"), 0.0f, 0.3f, 0.005f, 0.0016667f, "waTrnk at t = 0");

    // The shared phase: frac(t.z / cycle) t.y + t.x / cycle.
    SetScalar(wind, "waCycle", 2.0f);
    rig.context->GetSelectable()->Set()->SetVector4(kTimer, 1.0f, 3.0f, 3.0f, 0.0f);
    shader->ApplyParameters();
    EXPECT_NEAR(Value(wind, "waPhs").x, 0.5f * 3.0f + 0.5f, 1e-6f);
    shader->ReleaseReference();
}

TEST(WindShader, ModeOneStopsAfterTheLeaves)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WindSpec(1)), nullptr);
    auto* shader = rig.Make<CWindShader>(GetWindParameterTable());
    CShaderParameterSet* own = shader->GetOwnSet();
    own->SetVector4(own->FindParameter("waTex"), 0.0f, 0.0f, 3.0f, 4.0f);
    own->SetVector3(own->FindParameter("waLeaf"), 2.0f, 0.5f, 0.4f);
    own->SetVector4(own->FindParameter("waTrnk"), 1.0f, 0.3f, 0.01f, 2.0f);
    rig.context->GetSelectable()->Set()->SetVector4(kTimer, 1.0f, 0.0f, 1.0f, 0.0f);
    shader->ApplyParameters();
    ExpectVector(Value(own, "waUV"), 0.0f, 0.0f, 0.6f, 0.8f, "the texture rectangle's unit diagonal");
    const Math::Vector4 leaf = Value(own, "waLatt");
    EXPECT_NEAR(leaf.x, 0.5f, 1e-6f) << "t.x / p";
    EXPECT_NEAR(leaf.y, 0.5f, 1e-6f);
    EXPECT_NEAR(leaf.z, 0.1f, 1e-6f);
    ExpectVector(Value(own, "waTatt"), 0, 0, 0, 0, "mode 1 leaves the trunk alone");
    shader->ReleaseReference();
}

TEST(WindShader, OneWindSetIsSharedAndTheShadowVariantNeedsIt)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WindSpec(2, 0x30303032)), nullptr);
    auto* first = rig.Make<CWindShader>(GetWindParameterTable());
    CShaderParameterSet* wind = first->GetWindSet();
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(first->GetSharedSet(0), wind);
    auto* second = rig.Make<CWindShader>(GetWindParameterTable(), {wind});
    EXPECT_EQ(second->GetWindSet(), wind) << "found among its sets, not created again";
    EXPECT_EQ(wind->m_referenceCount, 4) << "creation, the first's slot, the second's slot and its own";
    // A shader not handed the set searches only its own sets: it makes another.
    auto* apart = rig.Make<CWindShader>(GetWindParameterTable());
    EXPECT_NE(apart->GetWindSet(), wind);

    auto* shadow = rig.Make<CWindShadowMapShader>(GetWindParameterTable(), {wind});
    EXPECT_EQ(shadow->GetWindSet(), wind);
    bool ok = true;
    auto* lonely = rig.Make<CWindShadowMapShader>(GetWindParameterTable(), {}, &ok);
    EXPECT_FALSE(ok) << "the shadow variant never creates the wind set";
    lonely->ReleaseReference();
    shadow->ReleaseReference();
    apart->ReleaseReference();
    second->ReleaseReference();
    first->ReleaseReference();
}

TEST(WindShader, FollowBlendClassTracksTheDeviceAndComparesThreeWords)
{
    ShaderRig rig;
    // Two blocks, so that the flag the device sets finds a block of its own.
    ShaderFileSpec spec = WindSpec(2);
    const int32_t second[5] = {2, 1, 0, 2, 0};
    spec.optionCounts[kOptionStateBlock] = 2;
    const auto* bytes = reinterpret_cast<const uint8_t*>(second);
    spec.optionTables[kOptionStateBlock].insert(spec.optionTables[kOptionStateBlock].end(), bytes, bytes + 20);
    spec.passes.push_back({0, -1, -1});
    ASSERT_NE(rig.Load(spec), nullptr);
    auto* shader = rig.Make<CWindShaderEx>(GetWindParameterTable());
    ASSERT_NE(shader->GetWindSet(), nullptr) << "the final class keeps the wind set of its base";
    EXPECT_TRUE(shader->FollowsBlend());
    EXPECT_NE(shader->GetFlags() & kShaderPackedTextures, 0u);

    CGraphicsDevice* device = rig.Device();
    RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 1u << 8);
    ASSERT_TRUE(shader->Begin());
    shader->BeginPasses();
    EXPECT_EQ(GetStateWord(*shader, true, 1), 1) << "blending on: the pending flag follows";
    EXPECT_EQ(GetStateWord(*shader, false, 1), 1) << "and the second block is selected";
    shader->EndPasses();
    shader->End();
    RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0u);
    ASSERT_TRUE(shader->Begin());
    shader->BeginPasses();
    EXPECT_EQ(GetStateWord(*shader, true, 1), 0) << "blending off: the flag drops again";
    shader->SetFlags(shader->GetFlags() | kShaderAssignTextures | kShaderSendTexIdx);
    ASSERT_TRUE(shader->BeginPass(0));
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetFlags() & (kShaderAssignTextures | kShaderSendTexIdx), 0u) << "the resource flags are settled";
    shader->EndPass();
    shader->EndPasses();
    shader->End();

    struct Case {
        const char* name;
        int32_t a[3];
        int32_t b[3];
        bool equal;
    };
    const Case cases[] = {
        {"same", {2, 1, 0}, {2, 1, 0}, true},
        {"flags agree as booleans", {2, 1, 3}, {2, 7, 1}, true},
        {"mode differs", {2, 1, 0}, {1, 1, 0}, false},
        {"flag1 differs", {2, 0, 0}, {2, 1, 0}, false},
        {"flag2 differs", {2, 1, 0}, {2, 1, 1}, false},
    };
    auto* wide = rig.Make<CWindShaderEx2>(GetWindExParameterTable());
    for (const Case& c : cases) {
        int32_t a[5] = {c.a[0], c.a[1], c.a[2], 0, 0};
        int32_t b[5] = {c.b[0], c.b[1], c.b[2], 0, 0};
        EXPECT_EQ(shader->IsStateBlockEqual(a, b), c.equal) << c.name;
        EXPECT_EQ(wide->IsStateBlockEqual(a, b), c.equal) << c.name;
    }
    shader->ReleaseReference();
    wide->ReleaseReference();
}

TEST(WindShader, LargerTableClassAddsItsParameterAfterTheWindDefaults)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WindSpec(2)), nullptr);
    auto* shader = rig.Make<CWindShaderEx2>(GetWindExParameterTable());
    CShaderParameterSet* own = shader->GetOwnSet();
    ASSERT_EQ(own->GetParameterCount(), 9);
    EXPECT_NEAR(Value(own, "waExt").x, 0.9f, 1e-7f);
    EXPECT_NE(own->m_dirtyMask & CShaderParameterSet::DirtyBit(8), 0u) << "the default marks the parameter changed";
    ExpectVector(Value(own, "waTex"), 0, 0, 1, 1, "the base defaults stay");
    ASSERT_NE(shader->GetWindSet(), nullptr);
    shader->ReleaseReference();
}

}  // namespace
