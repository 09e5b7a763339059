// Refraction shaders: the derived Fresnel and index terms, the opacity from
// the user record list, state-block equality of the three block layouts,
// and the pass-state override driven by the element bound for id 3.
#include "qmgl/shader/classes/refraction_shader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// One pass per state block; the blocks' words as given.
ShaderFileSpec BlockSpec(const std::vector<std::vector<int32_t>>& blocks,
                         std::vector<testsupport::ShaderFileBindingList> lists = {})
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"cF0", 0}, {"cRl", 0}})};
    spec.stateBlockSize = static_cast<uint32_t>(4 * blocks[0].size());
    spec.optionCounts[kOptionStateBlock] = static_cast<uint32_t>(blocks.size());
    for (const std::vector<int32_t>& block : blocks) {
        std::vector<uint8_t> bytes(4 * block.size());
        std::memcpy(bytes.data(), block.data(), bytes.size());
        spec.optionTables[kOptionStateBlock].insert(spec.optionTables[kOptionStateBlock].end(), bytes.begin(),
                                                    bytes.end());
    }
    spec.bindingLists = std::move(lists);
    for (size_t k = 0; k < blocks.size(); ++k)
        spec.passes.push_back({0, -1, spec.bindingLists.empty() ? -1 : 0});
    return spec;
}

// Refraction blocks {mode, value, flag A, flag B}: flag B off and on.
const std::vector<std::vector<int32_t>> kOpacityBlocks = {{0, 0, 0, 0}, {0, 0, 0, 1}};

Math::Vector4 Value(const CShader& shader, const char* name)
{
    const CShaderParameterSet* set = shader.GetOwnSet();
    Math::Vector4 v;
    std::memcpy(&v, set->Records()[set->FindParameter(name)].value, sizeof(v));
    return v;
}

void RefractionShaderExpectVector(const Math::Vector4& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-6f) << what;
    EXPECT_NEAR(v.y, y, 1e-6f) << what;
    EXPECT_NEAR(v.z, z, 1e-6f) << what;
    EXPECT_NEAR(v.w, w, 1e-6f) << what;
}

TEST(RefractionShader, FresnelAndIndexTermsFollowTheRefractiveIndex)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(BlockSpec(kOpacityBlocks)), nullptr);
    auto* shader = rig.Make<CRefractionShader>(GetRefractionParameterTable());
    ASSERT_TRUE(shader->Begin());
    shader->ApplyParameters();
    // One index per channel: the r term is 3 / the sum, not squared.
    RefractionShaderExpectVector(Value(*shader, "cF0"), 0.1666667f, 0.1666667f, 0.1666667f, 0.7142857f, "cF0 of 1.4");
    RefractionShaderExpectVector(Value(*shader, "rRefIdx"), 0.7142857f, 0.7142857f, 0.7142857f, 0.7142857f, "rRefIdx of 1.4");
    RefractionShaderExpectVector(Value(*shader, "cRl"), 1, 1, 1, 1, "no record: opacity 1");
    EXPECT_EQ(GetStateWord(*shader, true, 3), 0) << "the opacity flag is off";

    // A w other than 1 overrides the per-channel indices.
    shader->GetOwnSet()->SetVector4(shader->GetOwnSet()->FindParameter("cRefIdx"), 1.2f, 1.4f, 1.6f, 1.5f);
    shader->ApplyParameters();
    RefractionShaderExpectVector(Value(*shader, "cF0"), 0.2f, 0.2f, 0.2f, 0.6666667f, "cF0 of w 1.5");
    RefractionShaderExpectVector(Value(*shader, "rRefIdx"), 1 / 1.2f, 1 / 1.4f, 1 / 1.6f, 0.6666667f, "rRefIdx of w 1.5");
    // Unchanged inputs leave the derived terms alone.
    shader->GetOwnSet()->m_dirtyMask = 0;
    shader->GetOwnSet()->SetVector4(shader->GetOwnSet()->FindParameter("cF0"), 9, 9, 9, 9);
    shader->ApplyParameters();
    RefractionShaderExpectVector(Value(*shader, "cF0"), 9, 9, 9, 9, "cRefIdx did not change");
    shader->End();
    shader->ReleaseReference();
}

struct Owner : CResource {
    void Destroy() override { destroyed = true; }
    bool destroyed = false;
};

TEST(RefractionShader, OpacityComesFromTheUserRecord)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(BlockSpec(kOpacityBlocks)), nullptr);
    auto* shader = rig.Make<CRefractionShader>(GetRefractionParameterTable());
    // Record 5 (skipped), then record 0 {flags 1, opacity 0.25}, last.
    const float opacity = 0.25f;
    std::vector<uint8_t> records = {5, 0, 1, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 2, 1, 1, 0, 0, 0};
    records.resize(records.size() + 4);
    std::memcpy(records.data() + 16, &opacity, 4);
    Owner owner;
    owner.SetReferenceCount(1);
    shader->SetUserObject(kRecordListUserKind, records.data(), &owner);
    EXPECT_EQ(owner.GetReferenceCount(), 2);
    EXPECT_EQ(shader->GetOpacity(), 0.25f);
    EXPECT_EQ(GetStateWord(*shader, true, 3), 1) << "flag B on";
    ASSERT_TRUE(shader->Begin());
    shader->ApplyParameters();
    EXPECT_EQ(Value(*shader, "cRl").w, 0.25f);
    EXPECT_EQ(shader->GetOptionIndex(kOptionStateBlock), 1u) << "the block whose flag B is on";
    shader->End();

    // A flags word without bit 0: opacity 1 and flag B off again.
    records[12] = 0;
    shader->SetUserObject(kRecordListUserKind, records.data(), &owner);
    EXPECT_EQ(shader->GetOpacity(), 1.0f);
    EXPECT_EQ(GetStateWord(*shader, true, 3), 0);
    // Other kinds are ignored; every Begin refreshes when asked to.
    records[12] = 1;
    shader->SetUserObject(5, nullptr, nullptr);
    EXPECT_EQ(shader->GetOpacity(), 1.0f);
    shader->SetOpacityFromRecord(true);
    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(shader->GetOpacity(), 0.25f);
    shader->End();
    shader->ReleaseReference();
    EXPECT_EQ(owner.GetReferenceCount(), 1) << "the shader gave its reference back";
}

TEST(RefractionShader, StateBlocksCompareByTheirClassRules)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(BlockSpec({{0, 0, 0, 0, 0, 0, 0}})), nullptr);
    auto* plain = rig.Make<CRefractionShader>(GetRefractionParameterTable());
    auto* ex = rig.Make<CRefractionShaderEx>(GetRefractionParameterTable());
    auto* pass = rig.Make<CPassStateShader>();
    struct Case {
        const char* name;
        const CShader* shader;
        std::vector<int32_t> a, b;
        bool equal;
    } cases[] = {
        {"refraction: flags as truth values", plain, {1, 2, 5, 0, 0, 0, 0}, {1, 2, 1, 0, 9, 9, 9}, true},
        {"refraction: value differs", plain, {1, 2, 0, 0, 0, 0, 0}, {1, 3, 0, 0, 0, 0, 0}, false},
        {"refraction: flag B differs", plain, {1, 2, 0, 1, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}, false},
        {"ex: blend 1 against 0", ex, {1, 1, 1, 3, 4, 1, 0}, {1, 0, 2, 3, 4, 7, 0}, true},
        {"ex: blend 0 against 1", ex, {1, 0, 1, 3, 4, 1, 0}, {1, 1, 1, 3, 4, 1, 0}, false},
        {"ex: word 4 differs", ex, {1, 1, 1, 3, 4, 1, 0}, {1, 1, 1, 3, 5, 1, 0}, false},
        {"ex: flag D differs", ex, {1, 1, 1, 3, 4, 1, 0}, {1, 1, 1, 3, 4, 1, 1}, false},
        {"pass state: blend 1 against 0", pass, {2, 1, 3, 0, 0, 0, 0}, {2, 0, 1, 8, 8, 8, 8}, true},
        {"pass state: mode differs", pass, {2, 1, 3, 0, 0, 0, 0}, {1, 1, 3, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shader->IsStateBlockEqual(c.a.data(), c.b.data()), c.equal) << c.name;
    plain->ReleaseReference();
    ex->ReleaseReference();
    pass->ReleaseReference();
}

TEST(PassStateOverride, BlendAndFlagFollowTheElementBoundForIdThree)
{
    ShaderRig rig;
    // Binding id 3 in sampler slot 1; blocks {mode, blend, flag}.
    ASSERT_NE(rig.Load(BlockSpec({{0, 0, 0}, {0, 1, 1}}, {{0, {{3, -1, 1, -1, "sMask"}}}})), nullptr);
    auto* shader = rig.Make<CPassStateShader>();
    S_TEXTURE_SET_DESC desc{};
    desc.elementCount = 1;
    desc.specialMap = -1;
    desc.elements[0].firstBinding = 3;
    desc.elements[0].texCoordSet = 1;    // its value
    desc.elements[0].secondBinding = 2;  // its second code
    ASSERT_TRUE(shader->Begin());
    shader->SetTextureSet(desc, nullptr, 0);
    ASSERT_NE(FindRegisteredInput(*shader, 3), nullptr);
    EXPECT_EQ(FindRegisteredInput(*shader, 4), nullptr) << "no slot for id 4";
    ApplyPassStateOverride(*shader, 1, 2);
    EXPECT_EQ(GetStateWord(*shader, true, 1), 1) << "a non-zero value turns blend on";
    EXPECT_EQ(GetStateWord(*shader, true, 2), 1) << "second code 2 turns the flag on";
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetOptionIndex(kOptionStateBlock), 1u);

    // Value 0 and another second code switch both off again.
    desc.elements[0].texCoordSet = 0;
    desc.elements[0].secondBinding = 0;
    shader->SetTextureSet(desc, nullptr, 0);
    ApplyPassStateOverride(*shader, 1, 2);
    EXPECT_EQ(GetStateWord(*shader, true, 1), 0);
    EXPECT_EQ(GetStateWord(*shader, true, 2), 0);
    EXPECT_EQ(GetStateWord(*shader, true, 7), 0) << "words past the block read 0";
    EXPECT_FALSE(SetPendingStateWord(*shader, 3, 5)) << "nor are they written";
    shader->End();
    shader->ReleaseReference();
}

}  // namespace
