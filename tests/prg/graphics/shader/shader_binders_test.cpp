// The per-object binders: what each class copies out of a drawn model's
// operators (ghost, wet cloth, skin and hair, light map, shadow-map
// transparency), on every draw, and that a model the factory did not make
// runs no binder; the dummy shader's table alone skips draws.
#include "graphics/shader/shader_binders.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operators.h"
#include "graphics/shader/bake_map_accessory.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/game_shader_creation.h"
#include "graphics/shader/light_map_holder.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/shadow_map_shader_extension.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_object.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shadow/shadow_map_shader.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

using accessorytest::Entry;

// One shader of a class from a minimal file, and a plain factory model.
template <class T>
struct BinderRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    shadertest::ShaderRig rig;
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle model;
    T* shader = nullptr;

    explicit BinderRig(const char* name, std::vector<testsupport::ShaderFileAccessory> accessories = {})
    {
        Graphics::GetLightMapAccessoryCreator();
        if (name != nullptr) {
            rig.Load(accessorytest::MinimalSpec(std::move(accessories)));
            rig.file->AddReference();
            qmgl::CShader* made = Graphics::FindGameShaderClass(name)->create(
                rig.Device(), rig.file, 0, nullptr, &rig.allocator, false, false, rig.context);
            shader = dynamic_cast<T*>(made);
            EXPECT_NE(shader, nullptr);
        }
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &allocator);
        model = Graphics::CreateModelObject(&allocator, data, nullptr, nullptr, nullptr);
        EXPECT_NE(model.object, nullptr);
    }
    ~BinderRig()
    {
        Graphics::DestroyModelObject(&model);
        if (data != nullptr)
            data->ReleaseReference();
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    template <class Operator>
    Operator& Get()
    {
        return static_cast<Graphics::ModelObject*>(model.object)->Get<Operator>();
    }
    void Bind(qmgl::CModelObject* object = nullptr)
    {
        Graphics::GetShaderHookTable<T>()->bindObject(shader, nullptr, nullptr,
                                                      object != nullptr ? object : model.object);
    }
    // Vector n of the wet operator holds (10n + 1, 10n + 2, 10n + 3, 10n + 4).
    void DistinctWetValues()
    {
        Math::Vector4* v = Get<Graphics::WetOperator>().values;
        for (int n = 0; n < 10; ++n)
            v[n] = {10.0f * n + 1, 10.0f * n + 2, 10.0f * n + 3, 10.0f * n + 4};
    }
};

void BinderExpectVector(const Math::Vector4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

using GhostClass = Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>;

TEST(ShaderBinders, GhostValuesComeFromTheGhostOperatorOnEveryDraw)
{
    BinderRig<GhostClass> r("Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>");
    ASSERT_NE(r.shader, nullptr);
    r.Bind();
    BinderExpectVector(r.shader->ghostDepth, 0, 1, 2, 0);  // the operator's initial vector

    Graphics::GhostOperator& ghost = r.Get<Graphics::GhostOperator>();
    ghost.transparency = 0.5f;
    ghost.values[0] = 254.0f;
    ghost.values[1] = 3.0f;
    ghost.colour[0] = 1.0f;
    ghost.colour[1] = 0.5f;
    ghost.colour[2] = 0.0f;
    ghost.colour[3] = 1.0f;
    r.Bind();
    BinderExpectVector(r.shader->ghostColor, 1.0f, 0.5f, 0.0f, 3.0f);
    BinderExpectVector(r.shader->ghostAlpha, 0.5f, 0.25f, 0.0f, 0.5f);

    // Nothing changed in the operator, yet the values are copied again.
    r.shader->ghostAlpha = {9, 9, 9, 9};
    r.Bind();
    BinderExpectVector(r.shader->ghostAlpha, 0.5f, 0.25f, 0.0f, 0.5f);
}

TEST(ShaderBinders, AModelTheFactoryDidNotMakeRunsNoBinder)
{
    BinderRig<GhostClass> r("Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>");
    ASSERT_NE(r.shader, nullptr);
    qmgl::CModelObject bare;
    r.shader->ghostAlpha = {9, 9, 9, 9};
    r.Bind(&bare);
    BinderExpectVector(r.shader->ghostAlpha, 9, 9, 9, 9);
}

TEST(ShaderBinders, WetSkinAndHairValuesComeFromTheWetOperator)
{
    {
        using Cloth = Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>;
        BinderRig<Cloth> r("Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>");
        ASSERT_NE(r.shader, nullptr);
        r.DistinctWetValues();
        r.shader->cursedColorRate.w = 7.0f;
        r.Bind();
        EXPECT_EQ(r.shader->wetRate, 21.0f);
        EXPECT_EQ(r.shader->cursedRate, 22.0f);
        BinderExpectVector(r.shader->cursedColorRate, 11, 12, 13, 7);
    }
    {
        using Skin = Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>;
        BinderRig<Skin> r("Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>");
        ASSERT_NE(r.shader, nullptr);
        r.DistinctWetValues();
        r.Bind();
        BinderExpectVector(r.shader->dropColor, 51, 52, 53, 54);
        BinderExpectVector(r.shader->dropFresnel, 61, 62, 63, 64);
        BinderExpectVector(r.shader->dropSpecularColor, 51 * 71 + 81, 52 * 72 + 82, 53 * 73 + 83, 54 * 74 + 84);
        EXPECT_EQ(r.shader->dropSpecularDecay, 92.0f);
        EXPECT_EQ(r.shader->dropWetRate, 91.0f);
        EXPECT_EQ(r.shader->dropShadowDensity, 93.0f);
    }
    {
        using Hair = Graphics::ShaderExtension<Graphics::HairWet00Shader>;
        BinderRig<Hair> r("Graphics::ShaderExtension<Graphics::HairWet00Shader>");
        ASSERT_NE(r.shader, nullptr);
        r.DistinctWetValues();
        r.shader->GetOwnSet()->m_useMask = ~0ull;
        r.Bind();
        EXPECT_TRUE(r.shader->IsWetDirty());
        r.shader->ApplyParameters();
        const qmgl::CShaderParameterSet* set = r.shader->GetOwnSet();
        const int32_t wet = set->FindParameter("vWetParam");
        ASSERT_GE(wet, 0);
        float v[4];
        std::memcpy(v, qmgl::CShaderParameterSet::ValueData(set->Records()[wet]), sizeof v);
        EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{31, 32, 33, 41}));
    }
}

TEST(ShaderBinders, TheLightMapFactorIsTheStrengthOnlyWithTheFlag)
{
    using Holder = Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>;
    BinderRig<Holder> r("Graphics::ShaderExtension<Graphics::LightMapHolder<qmgl::CStandardShader>>",
                        {Entry("BakeMap")});
    ASSERT_NE(r.shader, nullptr);
    Graphics::LightMapAccessory* accessory = r.shader->GetLightMapAccessory();
    ASSERT_NE(accessory, nullptr);
    Graphics::LightMapOperator& light = r.Get<Graphics::LightMapOperator>();
    light.strength = 0.25f;
    light.flag = 0;
    accessory->SetIntensity(3.0f);
    r.Bind();
    EXPECT_EQ(accessory->GetIntensity(), 1.0f) << "flag clear: 1.0 whatever the strength";
    light.flag = 1;
    r.Bind();
    EXPECT_EQ(accessory->GetIntensity(), 0.25f);
}

TEST(ShaderBinders, TheShadowMapShaderTakesTheGhostTransparency)
{
    using Shadow = Graphics::CTarq5ShadowMapShader<qmgl::CShadowMapShader>;
    // The binder writes a member only: a shader without a file will do.
    BinderRig<Shadow> r(nullptr);
    Shadow shadow;
    r.shader = &shadow;
    r.Get<Graphics::GhostOperator>().transparency = 0.375f;
    r.Bind();
    EXPECT_EQ(shadow.GetTransparency(), 0.375f);
    r.shader = nullptr;
}

TEST(ShaderBinders, OnlyTheDummyShaderSkipsItsDraws)
{
    const qmgl::S_DRAW_ENTRY entry{};
    EXPECT_TRUE(Graphics::GetShaderHookTable<Graphics::DummyShader>()->isDrawSkipped(entry, nullptr, nullptr, nullptr));
    EXPECT_FALSE(
        Graphics::GetShaderHookTable<Graphics::DeferredShader>()->isDrawSkipped(entry, nullptr, nullptr, nullptr));
    EXPECT_FALSE(Graphics::GetShaderHookTable<GhostClass>()->isDrawSkipped(entry, nullptr, nullptr, nullptr));
}

}  // namespace
