// The game's effect shader: one projection-to-world matrix for every
// instance, stored transposed and read through parameter 22, reset to
// identity when an instance is initialised.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/game_shader_creation.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"

namespace {

qmgl::CShader* CreateEffect(shadertest::ShaderRig& rig, const char* name)
{
    const Graphics::GameShaderClass* row = Graphics::FindGameShaderClass(name);
    if (row == nullptr)
        return nullptr;
    rig.file->AddReference();
    return row->create(rig.Device(), rig.file, 0, nullptr, &rig.allocator, false, false, rig.context);
}

// Effect shaders draw with program data "0038" or newer.
testsupport::ShaderFileSpec EffectSpec()
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = 0x30303338;
    return spec;
}

Math::Matrix44 Parameter22(qmgl::CShader* shader)
{
    Math::Matrix44 m{};
    std::memcpy(&m, qmgl::CShaderParameterSet::ValueData(shader->GetOwnSet()->Records()[22]), sizeof(m));
    return m;
}

TEST(EffectShader, EveryInstanceReadsTheLatestMatrixTransposed)
{
    qmgl::CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    rig.Load(EffectSpec());
    qmgl::CShader* first = CreateEffect(rig, "Graphics::ShaderExtension<Graphics::Tarq5EffectShader>");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOwnSet()->FindParameter("mP2W"), 22);
    EXPECT_EQ(Parameter22(first).r[0].x, 1.0f) << "identity after initialisation";
    EXPECT_EQ(Parameter22(first).r[0].y, 0.0f);

    const Math::Matrix44 m = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    Graphics::Tarq5EffectShader::SetProjectionToWorld(m);
    qmgl::CShader* second = CreateEffect(rig, "Graphics::ShaderExtension<Graphics::Tarq5EffectShader>");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Parameter22(first).r[0].x, 1.0f) << "a new instance resets the shared matrix";

    const Math::Matrix44 later = {{{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 1, 0}, {4, 5, 6, 1}}};
    Graphics::Tarq5EffectShader::SetProjectionToWorld(later);
    for (qmgl::CShader* shader : {first, second}) {
        const Math::Matrix44 seen = Parameter22(shader);
        EXPECT_EQ(seen.r[0].y, 2.0f);
        EXPECT_EQ(seen.r[0].w, 4.0f);
        EXPECT_EQ(seen.r[3].x, 0.0f);
        EXPECT_EQ(seen.r[2].w, 6.0f);
    }
    second->ReleaseReference();
    first->ReleaseReference();
}

TEST(EffectShader, ANewMatrixIsUploadedAgain)
{
    qmgl::CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    rig.Load(EffectSpec());
    auto* shader = dynamic_cast<Graphics::Tarq5EffectShader*>(
        CreateEffect(rig, "Graphics::ShaderExtension<Graphics::Tarq5EffectShader>"));
    ASSERT_NE(shader, nullptr);
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    set->m_useMask |= qmgl::CShaderParameterSet::DirtyBit(22);
    const uint64_t bit = qmgl::CShaderParameterSet::DirtyBit(22);
    shader->Tarq5EffectShader::ApplyParameters();
    set->m_dirtyMask = 0;
    shader->Tarq5EffectShader::ApplyParameters();
    EXPECT_EQ(set->m_dirtyMask & bit, 0u) << "an unchanged matrix is not sent again";
    Graphics::Tarq5EffectShader::SetProjectionToWorld({{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}});
    set->m_dirtyMask = 0;
    shader->Tarq5EffectShader::ApplyParameters();
    EXPECT_NE(set->m_dirtyMask & bit, 0u) << "the shared storage changed: the parameter is sent";
    shader->ReleaseReference();
}

}  // namespace
