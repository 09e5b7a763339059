// Fur shell shaders: the layer curve and per-layer values, the pass loop
// each class ends, the material colours and device states put back by
// EndPasses, the "Dir" layouts, and a target ring without entries.
#include "qmgl/shader/classes/fur_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../accessory/accessory_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/shader/classes/fur_layer.h"
#include "qmgl/shader/classes/fur_layer_shader.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/shader_options.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using shadertest::ShaderRig;

// Two file passes, the second for the shells; one state block {pore flag}.
testsupport::ShaderFileSpec FurSpec(std::vector<testsupport::ShaderFileAccessory> accessories = {},
                                    uint8_t poreFlag = 0)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec(std::move(accessories));
    spec.passCount = 3;
    spec.passes = {{0, 0}, {0, 0}, {0, 0}};
    spec.stateBlockSize = 4;
    spec.optionCounts[kOptionStateBlock] = 1;
    spec.optionTables[kOptionStateBlock] = {poreFlag, 0, 0, 0};
    return spec;
}

class FurFixture : public ::testing::Test {
protected:
    void SetUp() override { CFurLayerShader::ResetFadeThreshold(); }
    void TearDown() override { CFurLayerShader::ResetFadeThreshold(); }
};

TEST(FurCurve, ShapesTheLayerFraction)
{
    for (float b : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ(FurCurve(0.0f, b), b) << "rate 0 is linear at " << b;
    EXPECT_NEAR(FurCurve(0.44f, 0.5f), 0.1339f, 5e-5f);
    EXPECT_GT(FurCurve(-0.44f, 0.5f), 0.5f) << "a negative rate starts fast";

    S_FUR_LAYER_INPUTS in{};
    in.rootDiffuse = {0, 0, 0, 0.2f};
    in.rootAmbient = {0.5f, 0.5f, 0.5f, 1};
    in.specular = {1, 0.5f, 0.25f, 0.75f};
    in.endDiffuse = {1, 1, 1, 0};
    in.endAmbient = {1, 1, 1, 1};
    in.offset = {0.405105f, 0.868689f, 1, 0.4f};
    in.length = 2.0f;
    in.layers = 4;
    in.rate[0] = 0.0f;
    in.rate[1] = 0.44f;
    S_FUR_LAYER out{};
    ComputeFurLayer(&out, 1, in);  // b = 0.5
    const double l = -(0.25 + 0.4 * 0.5) * 2.0;
    EXPECT_NEAR(out.diffuse.x, 0.5f, 1e-6f);
    EXPECT_NEAR(out.diffuse.w, 0.1f, 1e-6f);
    EXPECT_NEAR(out.ambient.x, 0.75f, 1e-6f);
    EXPECT_NEAR(out.ambient.w, 0.1339f, 5e-5f);
    EXPECT_NEAR(out.offset.x, l * 0.405105, 1e-6);
    EXPECT_NEAR(out.offset.y, l * 0.868689, 1e-6);
    EXPECT_NEAR(out.offset.z, 1.0f, 1e-6f);
    EXPECT_NEAR(out.offset.w, 0.5f, 1e-6f);
    EXPECT_NEAR(out.specular.y, 0.5f * out.ambient.w, 1e-6f);
    EXPECT_EQ(out.specular.w, 0.75f);
}

TEST_F(FurFixture, FurShaderDrawsOneBaseAndNLayerShellsThenPutsTheColoursBack)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(FurSpec()), nullptr);
    auto* shader = rig.Make<CFurShader>(GetFurParameterTable());
    EXPECT_FALSE(shader->DrivesLayerLighting()) << "only the layer shader rewrites the light colours";
    CShaderParameterSet* material = rig.context->GetSet(kSetMaterial);
    const int32_t diffuse = material->FindParameter("cDiff");
    const int32_t specular = material->FindParameter("cSpec");
    material->SetVector4(diffuse, 0.3f, 0.4f, 0.5f, 0.6f);
    material->SetVector4(specular, 1.0f, 1.0f, 1.0f, 1.0f);

    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(shader->BeginPasses(), kFurOpenPassCount);
    int32_t drawn = 0;
    for (int32_t pass = 0; shader->BeginPass(pass); ++pass) {
        EXPECT_EQ(shader->GetCurrentPass(), pass == 0 ? 0 : 1) << pass;
        shader->ApplyParameters();
        if (pass == 6) {
            EXPECT_NEAR(shader->GetLayerFraction(), 0.6597540f, 1e-6f) << "0.5 ^ 0.6";
        }
        if (pass == 12) {
            const Math::Vector4 tip = ReadParameterVector(material, diffuse);
            EXPECT_NEAR(tip.x, 1.0f, 1e-6f) << "the last shell has the tip colour";
            EXPECT_LT(ReadParameterVector(material, specular).x, 1.0f) << "the factor accumulated";
        }
        shader->EndPass();
        ++drawn;
        ASSERT_LT(drawn, 100);
    }
    EXPECT_EQ(drawn, 13) << "the base and twelve shells";
    shader->EndPasses();
    shader->End();
    const Math::Vector4 back = ReadParameterVector(material, diffuse);
    EXPECT_EQ(back.x, 0.3f);
    EXPECT_EQ(back.w, 0.6f);
    EXPECT_EQ(ReadParameterVector(material, specular).x, 1.0f);
    shader->ReleaseReference();
}

TEST_F(FurFixture, PoreMatrixFollowsScaleRotationAndTranslation)
{
    struct Case {
        const char* name;
        uint8_t poreFlag;
        float m[6];  // rows 0 and 1, three columns each
    } cases[] = {
        {"without the pore flag nothing is rebuilt", 0, {1, 0, 0, 0, 1, 0}},
        {"scale (2, 3), 90 degrees, moved (0.25, 0.5)", 1, {0, -2, 0.25f, 3, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        ShaderRig rig;
        ASSERT_NE(rig.Load(FurSpec({}, c.poreFlag)), nullptr);
        auto* shader = rig.Make<CFurShader>(GetFurParameterTable());
        CShaderParameterSet* set = shader->GetOwnSet();
        set->SetVector3(set->FindParameter("PoreIndSR"), 2.0f, 3.0f, 90.0f);
        const float t[2] = {0.25f, 0.5f};
        set->SetFloatVector(set->FindParameter("PoreIndT"), kParameterFloat2, t);
        shader->ApplyParameters();
        const float* m = shader->GetPoreMatrix();
        const float got[6] = {m[0], m[1], m[2], m[4], m[5], m[6]};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], c.m[i], 1e-6f) << c.name << ", element " << i;
        EXPECT_EQ(shader->GetPoreFlag(), c.poreFlag != 0) << c.name;
        // A pending block without the flag resets the pore inputs.
        shader->SetPoreFlag(false);
        shader->ApplyParameters();
        if (c.poreFlag != 0) {
            EXPECT_EQ(ReadParameterVector(set, "PoreIndSR").x, 0.0f) << c.name;
        }
        shader->ReleaseReference();
    }
}

struct FurShaderLayerRig {
    ShaderRig rig;
    CShaderAccessoryRegistryScope scope;

    CFurLayerShader* Make(std::vector<testsupport::ShaderFileAccessory> accessories)
    {
        GetFurDirCreator();
        GetFurBlendColorCreator();
        if (rig.Load(FurSpec(std::move(accessories))) == nullptr)
            return nullptr;
        rig.file->AddReference();
        return CreateShaderObject<CFurLayerShader>(rig.Device(), rig.file, 0, nullptr, &rig.allocator, false, false,
                                                   rig.context);
    }
};

TEST_F(FurFixture, DirAccessoryChoosesRingPassAndBasePasses)
{
    struct Case {
        const char* name;
        std::vector<testsupport::ShaderFileAccessory> accessories;
        int32_t ringPass, basePasses, selector;
        bool blendColour;
    } cases[] = {
        {"no Dir", {}, -1, 0, 0, false},
        {"ring and base", {Entry("Dir", 0, {{"Type", 2}, {"DrawBase", 1}})}, 0, 2, 1, false},
        {"ring alone", {Entry("Dir", 0, {{"Type", 2}, {"DrawBase", 0}})}, 0, 1, 0, false},
        {"base alone", {Entry("Dir", 0, {{"Type", 1}, {"DrawBase", 1}}), Entry("BlendColor")}, -1, 1, 0, true},
    };
    for (Case& c : cases) {
        FurShaderLayerRig layer;
        CFurLayerShader* shader = layer.Make(c.accessories);
        ASSERT_NE(shader, nullptr) << c.name;
        EXPECT_EQ(shader->GetRingPass(), c.ringPass) << c.name;
        EXPECT_EQ(shader->GetBasePassCount(), c.basePasses) << c.name;
        EXPECT_EQ(shader->GetBasePassSelector(), c.selector) << c.name;
        EXPECT_EQ(shader->HasBlendColour(), c.blendColour) << c.name;
        shader->ReleaseReference();
    }
    FurShaderLayerRig missing;
    EXPECT_EQ(missing.Make({Entry("Dir", 0, {{"Type", 2}})}), nullptr) << "a Dir without DrawBase is refused";
}

TEST_F(FurFixture, LayerShaderEndsAtItsLayersAndPutsTheStatesBack)
{
    FurShaderLayerRig layer;
    CFurLayerShader* shader = layer.Make({});
    ASSERT_NE(shader, nullptr);
    CGraphicsDevice* device = layer.rig.Device();
    const uint64_t blendBefore = device->GetBlendKey() >> blend_key::kEnable & 1;
    CFurLayerShader::SetFadeThreshold(0.5f);
    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(shader->BeginPasses(), 65535);
    int32_t drawn = 0;
    for (int32_t pass = 0; shader->BeginPass(pass); ++pass) {
        EXPECT_EQ(shader->GetCurrentPass(), 0) << "no base passes: every shell uses file pass 0";
        shader->ApplyParameters();
        EXPECT_EQ(device->GetBlendKey() >> blend_key::kEnable & 1, 1u) << pass;
        shader->EndPass();
        ++drawn;
        ASSERT_LT(drawn, 100);
    }
    EXPECT_EQ(drawn, 12);
    const Math::Vector4 last = ReadParameterVector(shader->GetOwnSet(), "vOfSc");
    EXPECT_NEAR(last.z, 1.0f, 1e-6f) << "the last shell is at the full length";
    shader->EndPasses();
    EXPECT_EQ(device->GetBlendKey() >> blend_key::kEnable & 1, blendBefore);
    shader->End();
    shader->ReleaseReference();
}

TEST_F(FurFixture, AnEmptyRingIsNoRing)
{
    FurShaderLayerRig layer;
    CFurLayerShader* shader = layer.Make({Entry("Dir", 0, {{"Type", 2}, {"DrawBase", 0}})});
    ASSERT_NE(shader, nullptr);
    struct EmptyRing : CFurTargetRing {
        void Destroy() override {}
    } owned;
    CFurTargetRing* ring = &owned;
    ring->SetReferenceCount(1);
    shader->SetRing(ring);
    EXPECT_EQ(ring->GetReferenceCount(), 2);
    ASSERT_TRUE(shader->Begin());
    shader->BeginPasses();
    ASSERT_TRUE(shader->BeginPass(0)) << "no ring step, no push";
    shader->ApplyParameters();
    shader->EndPass();
    ASSERT_TRUE(shader->BeginPass(1));
    shader->ApplyParameters();
    shader->EndPass();
    shader->EndPasses();
    EXPECT_EQ(ring->GetReferenceCount(), 1) << "EndPasses lets the ring go";
    EXPECT_EQ(shader->GetRing(), nullptr);
    shader->End();
    shader->ReleaseReference();
}

TEST_F(FurFixture, RingPassDrawsIntoThePreviousEntryAndShellsReadTheNext)
{
    FurShaderLayerRig layer;
    CFurLayerShader* shader = layer.Make({Entry("Dir", 0, {{"Type", 2}, {"DrawBase", 0}})});
    ASSERT_NE(shader, nullptr);
    CGraphicsDevice* device = layer.rig.Device();
    CTexture* textures[3];
    S_FUR_RING_ENTRY entries[3];
    for (int n = 0; n < 3; ++n) {
        textures[n] = device->CreateRenderTarget(64, 64, 1, 0, 0, false);
        ASSERT_NE(textures[n], nullptr);
        entries[n] = {textures[n], textures[n]->GetRenderTarget(0)};
    }
    struct Ring : CFurTargetRing {
        void Destroy() override {}
    } ring;
    ring.SetReferenceCount(1);
    ring.m_count = 3;
    ring.m_entries = entries;
    shader->SetRing(&ring);

    ASSERT_TRUE(shader->Begin());
    shader->BeginPasses();
    layer.rig.recorded.Take();
    ASSERT_TRUE(shader->BeginPass(0));
    EXPECT_EQ(ring.m_current, 2u) << "the index moves back from 0 to the last entry";
    shader->ApplyParameters();
    const uint32_t slot = static_cast<uint32_t>(shader->GetSamplerCount());
    EXPECT_EQ(shader->GetResourceSlot(slot), &textures[1]->Record()) << "two after the current entry";
    shader->EndPass();
    ASSERT_TRUE(shader->BeginPass(1));
    // Options changed between BeginPass and the parameters: the ring fetches the record again.
    shader->SetFlags(shader->GetFlags() | kShaderOptionsChanged);
    shader->ApplyParameters();
    EXPECT_EQ(shader->GetFlags() & kShaderOptionsChanged, 0u);
    EXPECT_NE(shader->GetPassEntries(), nullptr);
    EXPECT_EQ(shader->GetResourceSlot(slot), &textures[0]->Record()) << "a shell reads the entry after the current one";
    EXPECT_TRUE(shader->DrivesLayerLighting()) << "the layer shader rewrites the light colours per pass";
    shader->EndPass();
    int pushes = 0, pops = 0;
    for (const testsupport::DecodedCommand& command : layer.rig.recorded.Take()) {
        pushes += command.opcode == DL_PUSH_TARGETS ? 1 : 0;
        pops += command.opcode == DL_POP_TARGETS ? 1 : 0;
    }
    EXPECT_EQ(pushes, 1) << "the ring pass draws into one entry";
    EXPECT_EQ(pops, 1);
    shader->EndPasses();
    shader->End();
    shader->ReleaseReference();
    for (CTexture* texture : textures)
        texture->ReleaseReference();
}

}  // namespace
