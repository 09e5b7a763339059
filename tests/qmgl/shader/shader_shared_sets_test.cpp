// The shader's shared-set slots after creation: lookup by table chain,
// attaching into the first free slot, replacing with the reference order
// that keeps a set alive, and the switch bit.
#include <gtest/gtest.h>

#include "qmgl/shader/shader.h"
#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ShaderRig;
using shadertest::TestShader;

const S_SHADER_PARAMETER_DESC kBaseParameters[] = {{"base", 1, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kBaseTable = {nullptr, 0, 1, kBaseParameters};
const S_SHADER_PARAMETER_DESC kChainedParameters[] = {{"chained", 1, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kChainedTable = {&kBaseTable, 1, 1, kChainedParameters};
const S_SHADER_PARAMETER_TABLE kOtherTable = {nullptr, 0, 1, kBaseParameters};

TEST(ShaderSharedSets, FindAttachAndReplace)
{
    ShaderRig rig;
    TestShader* shader = rig.Make(nullptr, {}, nullptr, false);
    CShaderParameterSet* chained = CShaderParameterSet::Create(&rig.allocator, &kChainedTable, 0);
    CShaderParameterSet* other = CShaderParameterSet::Create(&rig.allocator, &kOtherTable, 0);

    EXPECT_EQ(shader->FindSharedSet(&kBaseTable), nullptr) << "no shared sets yet";
    ASSERT_TRUE(shader->AttachSharedSet(other));
    ASSERT_TRUE(shader->AttachSharedSet(chained));
    EXPECT_EQ(other->m_referenceCount, 2);
    EXPECT_EQ(shader->GetSharedSet(0), other);
    EXPECT_EQ(shader->GetSharedSet(1), chained);
    EXPECT_EQ(shader->FindSharedSet(&kBaseTable), chained) << "found through the chain's inner table";
    EXPECT_EQ(shader->FindSharedSet(&kChainedTable), chained);
    EXPECT_EQ(shader->FindSharedSet(&kOtherTable), other);
    EXPECT_EQ(shader->FindSharedSet(nullptr), nullptr);

    EXPECT_TRUE(shader->AttachSharedSet(other));
    EXPECT_TRUE(shader->AttachSharedSet(other));
    EXPECT_FALSE(shader->AttachSharedSet(other)) << "all four slots taken";
    EXPECT_EQ(other->m_referenceCount, 4);

    // Replacing a slot's set by itself keeps it alive and its count unchanged.
    shader->ReplaceSharedSet(1, chained);
    EXPECT_EQ(chained->m_referenceCount, 2);
    EXPECT_EQ(shader->GetSharedSet(1), chained);
    chained->Release();  // the shader's reference is now the only one
    shader->ReplaceSharedSet(1, chained);
    EXPECT_EQ(chained->m_referenceCount, 1) << "a sole reference survives a self-replacement";
    shader->ReplaceSharedSet(1, nullptr);
    EXPECT_EQ(shader->GetSharedSet(1), nullptr) << "the last reference gave the set back";
    shader->ReplaceSharedSet(7, other);  // outside the four slots: ignored
    EXPECT_EQ(other->m_referenceCount, 4);

    shader->ReleaseReference();
    EXPECT_EQ(other->m_referenceCount, 1);
    other->Release();
}

TEST(ShaderSharedSets, SwitchFollowsBitZero)
{
    ShaderRig rig;
    TestShader* shader = rig.Make(nullptr, {}, nullptr, false);
    const uint32_t before = shader->GetFlags();
    SetShaderSwitch(shader, 3);
    EXPECT_TRUE(shader->IsFlag13Set());
    EXPECT_EQ(shader->GetFlags(), before | kShaderSwitch13) << "no other bit changes";
    SetShaderSwitch(shader, 2);
    EXPECT_FALSE(shader->IsFlag13Set());
    EXPECT_EQ(shader->GetFlags(), before);
    SetShaderSwitch(nullptr, 1);
    shader->ReleaseReference();
}

}  // namespace

// A pass that follows another shader of the same sets sends all of its
// constants again: the own set's and every shared set's are marked.
TEST(ShaderSharedSets, MarkAllConstantBuffersDirtyMarksOwnAndSharedSets)
{
    ShaderRig rig;
    CShaderParameterSet* shared = CShaderParameterSet::Create(&rig.allocator, &kChainedTable, 0);
    TestShader* shader = rig.Make(&kOtherTable, {shared}, nullptr, false);
    ASSERT_NE(shader->GetOwnSet(), nullptr);
    ASSERT_EQ(shader->GetSharedSet(0), shared);
    shader->GetOwnSet()->m_dirtyMask = 0;
    shared->m_dirtyMask = 0;
    shader->MarkAllConstantBuffersDirty();
    EXPECT_EQ(shader->GetOwnSet()->m_dirtyMask, 0x1u);
    EXPECT_EQ(shared->m_dirtyMask, 0x3u) << "both parameters of the chained set";
    shader->ReleaseReference();
    shared->Release();
}
