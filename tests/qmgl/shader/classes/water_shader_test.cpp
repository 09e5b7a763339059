// Water shaders: the Fresnel and colour constants, the shared water set,
// user textures and their RGB scale, texture tables (an index outside the
// table reads nothing), the calm frame and the scrolling offsets.
#include "qmgl/shader/classes/water_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/model/camera_parameters.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/classes/water_functions.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

// One pass; state blocks {texture mode, colour mode, texture kind, scale flag}.
ShaderFileSpec WaterSpec(const std::vector<std::vector<int32_t>>& blocks)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"wtW2T", 3}})};
    spec.stateBlockSize = 16;
    spec.optionCounts[kOptionStateBlock] = static_cast<uint32_t>(blocks.size());
    for (const std::vector<int32_t>& block : blocks) {
        const size_t at = spec.optionTables[kOptionStateBlock].size();
        spec.optionTables[kOptionStateBlock].resize(at + 16);
        std::memcpy(spec.optionTables[kOptionStateBlock].data() + at, block.data(), 16);
    }
    spec.passes.push_back({0, -1, -1});
    return spec;
}

Math::Vector4 WaterShaderValue(const CShader& shader, const char* name)
{
    return ReadParameterVector(shader.GetOwnSet(), name);
}

// A parameter-record list {id, length in words, last} holding one flagged value.
std::vector<uint8_t> FlaggedRecord(uint16_t id, const void* value)
{
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 2, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(bytes.data() + 8, value, 4);
    return bytes;
}

TEST(WaterShader, FresnelTermsFollowTheColourMode)
{
    struct Case {
        const char* name;
        int32_t colourMode;
        float w0;
    } cases[] = {{"view-dependent", 0, 1.0f}, {"logarithmic", 1, 3.0f / 3.99897f}};
    for (const Case& c : cases) {
        ShaderRig rig;
        ASSERT_NE(rig.Load(WaterSpec({{0, c.colourMode, 4, 0}})), nullptr);
        auto* shader = rig.Make<CCalmWaterShader>(GetCalmWaterParameterTable());
        ASSERT_TRUE(shader->Begin());
        shader->ApplyParameters();
        const Math::Vector4 f0 = WaterShaderValue(*shader, "wtF0");
        const Math::Vector4 f1 = WaterShaderValue(*shader, "wtF1");
        const float r = std::pow((1.33299f - 1.0f) / (1.33299f + 1.0f), 2.0f);
        EXPECT_NEAR(f0.x, 0.0204f, 1e-4f) << c.name;
        EXPECT_NEAR(f0.y, r, 1e-7f) << c.name;
        EXPECT_NEAR(f0.z, r, 1e-7f) << c.name;
        EXPECT_NEAR(f0.w, c.w0, 1e-6f) << c.name;
        EXPECT_NEAR(f1.x, 1.0f - r, 1e-6f) << c.name;
        EXPECT_NEAR(f1.w, 1.0f - c.w0, 1e-6f) << c.name;
        EXPECT_EQ(WaterShaderValue(*shader, "wtAmp").x, 0.1f) << c.name;
        shader->End();
        shader->ReleaseReference();
    }
}

TEST(WaterShader, ColourTermsFollowDepthOpacityAndTheSun)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WaterSpec({{0, 0, 4, 0}})), nullptr);
    auto* shader = rig.Make<CCalmWaterShader>(GetCalmWaterParameterTable());
    CShaderParameterSet* material = rig.context->GetSet(kSetMaterial);
    material->SetVector4(material->FindParameter("cDiff"), 0.5f, 1.0f, 1.0f, 0.5f);

    // No light view: no sun, so the fade's w is 1 / 0.0001 and nothing is lit.
    shader->UpdateColorParameters();
    EXPECT_NEAR(WaterShaderValue(*shader, "wtFad").w, 10000.0f, 0.01f);
    EXPECT_EQ(WaterShaderValue(*shader, "wtCol0").x, 0.0f);
    EXPECT_EQ(WaterShaderValue(*shader, "wtCol2").w, -1.0f) << "no light at all";

    // A sun straight overhead, white, with ambient 0.5; the camera looks down.
    const Math::Vector4 lights[2] = {{0, -1, 0, 0}, {1, 1, 1, 1}};
    S_CAMERA camera{};
    camera.eye = {0, 10, 0, 1};
    S_LIGHT_VIEW view{};
    view.counts[0] = 1;
    view.records[0] = lights;
    view.ambient = {0.5f, 0.5f, 0.5f, 1};
    view.camera = &camera;
    rig.context->SetView(&view);
    shader->UpdateColorParameters();
    const double k = -0.5 * std::log(1.0 - 0.5);
    const double a = k + 0.001842068;
    const double beta = k / a * 0.5;
    const double transmit = 1.0 - WaterFresnelReflectance(1.0f);
    const double entered = 0.8267001 * 0.5;
    const double m = -1.442695;  // depth 1
    const double e = std::exp2(a * m * 2.0);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtCol0").x, beta * transmit, 1e-6);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtCol1").x, beta * 0.5 * entered, 1e-6) << "sigma 1/2 looking straight down";
    EXPECT_NEAR(WaterShaderValue(*shader, "wtCol2").x, e * beta * 0.5 * entered, 1e-6);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtCol2").w, -(entered * e + transmit) / 1.5, 1e-6);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtFad").x, a * m, 1e-6);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtFad").w, 1.0f, 1e-6);

    // Depth 0 makes k 0: every colour term is 0 in x, y and z.
    const float zero = 0.0f;
    shader->GetOwnSet()->SetFloatVector(shader->GetOwnSet()->FindParameter("wtDep"), kParameterFloat, &zero);
    shader->UpdateColorParameters();
    for (const char* name : {"wtCol0", "wtCol1", "wtCol2"}) {
        const Math::Vector4 v = WaterShaderValue(*shader, name);
        EXPECT_EQ(v.x, 0.0f) << name;
        EXPECT_EQ(v.y, 0.0f) << name;
        EXPECT_EQ(v.z, 0.0f) << name;
    }
    rig.context->SetView(nullptr);
    shader->ReleaseReference();
}

TEST(WaterShader, LogarithmicModeWritesTheShares)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WaterSpec({{0, 1, 4, 0}})), nullptr);
    auto* shader = rig.Make<CStreamWaterShader>(GetStreamWaterParameterTable());
    CShaderParameterSet* material = rig.context->GetSet(kSetMaterial);
    material->SetVector4(material->FindParameter("cDiff"), 1.0f, 1.0f, 1.0f, 0.0f);
    const Math::Vector4 lights[2] = {{0, -0.5f, 0, 0}, {2, 2, 2, 1}};
    S_LIGHT_VIEW view{};
    view.counts[0] = 1;
    view.records[0] = lights;
    view.ambient = {1, 1, 1, 1};
    rig.context->SetView(&view);
    shader->UpdateColorParameters();
    const double transmit = 1.0 - WaterFresnelReflectance(0.5f);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtFDif").x, std::log2(2.0 * transmit / 3.0), 1e-5);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtFAmb").y, std::log2(0.8267001 / 3.0), 1e-5);
    EXPECT_NEAR(WaterShaderValue(*shader, "wtFad").x, -0.001842068 / std::log(2.0), 1e-7) << "opacity 0: k is 0";
    EXPECT_NEAR(WaterShaderValue(*shader, "wtFad").w, 2.0f, 1e-6);
    rig.context->SetView(nullptr);
    shader->ReleaseReference();
}

TEST(WaterShader, WaterShadersShareOneSetAndRefuseFullSharedSlots)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WaterSpec({{0, 0, 4, 0}})), nullptr);
    const uint64_t before = rig.allocator.LiveCount();
    auto* first = rig.Make<CCalmWaterShader>(GetCalmWaterParameterTable());
    CShaderParameterSet* shared = first->GetSharedWaterSet();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(first->GetSharedSet(0), shared);
    const uint64_t withOne = rig.allocator.LiveCount();
    auto* second = rig.Make<CCalmWaterShader2>(GetCalmWater2ParameterTable(), {shared});
    EXPECT_EQ(second->GetSharedWaterSet(), shared) << "found, not created again";
    EXPECT_EQ(rig.allocator.LiveCount() - withOne, withOne - before - 1) << "only the shader's own block";
    EXPECT_EQ(shared->m_referenceCount, 4) << "creation, two slots, the second's own";

    // Four other sets in the slots and none of them the water set.
    std::vector<CShaderParameterSet*> foreign;
    for (int n = 0; n < 4; ++n)
        foreign.push_back(CShaderParameterSet::Create(&rig.allocator, GetWaterBaseParameterTable(), 0));
    bool ok = true;
    auto* refused = rig.Make<CStreamWaterShader>(GetStreamWaterParameterTable(), foreign, &ok);
    EXPECT_FALSE(ok);
    refused->ReleaseReference();
    for (CShaderParameterSet* set : foreign)
        set->Release();

    // Without room for the four water slots behind the samplers.
    auto* fileless = rig.Make<CCalmWaterShader>(GetCalmWaterParameterTable(), {}, &ok, false);
    EXPECT_FALSE(ok);
    fileless->ReleaseReference();
    second->ReleaseReference();
    first->ReleaseReference();
}

TEST(WaterShader, UserTextureScaleSetsTheScaleFlag)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WaterSpec({{0, 0, 4, 0}, {0, 0, 4, 1}})), nullptr);
    auto* shader = rig.Make<CCalmWaterShader>(GetCalmWaterParameterTable());
    const float scale = 2.5f;
    std::vector<uint8_t> records = FlaggedRecord(0, &scale);
    S_TEXTURE scaled{};
    scaled.attributes = records.data();
    S_TEXTURE plain{};
    struct Owner : CResource {
        void Destroy() override {}
    } owner;
    owner.SetReferenceCount(1);

    shader->SetUserObject(kWaterUserTextureKind, &scaled, &owner);
    EXPECT_EQ(shader->GetUserTexture(), &scaled);
    EXPECT_EQ(owner.GetReferenceCount(), 2);
    EXPECT_EQ(GetStateWord(*shader, true, 3), 1);
    ASSERT_TRUE(shader->Begin());
    // As if the bound programs read "wtRGBS".
    shader->GetOwnSet()->m_useMask |= CShaderParameterSet::DirtyBit(shader->GetOwnSet()->FindParameter("wtRGBS"));
    shader->ApplyParameters();
    EXPECT_EQ(WaterShaderValue(*shader, "wtRGBS").x, 2.5f);
    EXPECT_EQ(shader->GetOptionIndex(kOptionStateBlock), 1u) << "the block whose scale flag is on";
    EXPECT_EQ(shader->GetResourceSlot(static_cast<uint32_t>(shader->GetSamplerCount())), &scaled);
    shader->End();

    // Kind 27 is filtered away by the engine classes; other kinds go to the accessories.
    shader->SetUserObject(kWaterFilteredTextureKind, &plain, nullptr);
    EXPECT_EQ(shader->GetUserTexture(), &scaled);
    shader->SetUserObject(kWaterUserTextureKind, &plain, nullptr);
    EXPECT_EQ(owner.GetReferenceCount(), 1) << "the old owner is released";
    EXPECT_EQ(shader->GetRgbScale(), 1.0f);
    EXPECT_EQ(GetStateWord(*shader, true, 3), 0);
    EXPECT_EQ(GetWaterTextureKind(nullptr, &scaled), 0) << "no record 3";
    EXPECT_EQ(GetWaterTextureScale(nullptr, nullptr), 1.0f);
    shader->ReleaseReference();
}

TEST(WaterShader, TextureTablesAreReadOnlyInsideTheirBounds)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WaterSpec({{0, 0, 4, 0}})), nullptr);
    auto* shader = rig.Make<CCalmWaterShader>(GetCalmWaterParameterTable());
    shadertest::TextureSetRig textures(rig.Device(), 2);
    const S_WATER_TEXTURE_ENTRY entries[2] = {{0.0f, 3, {}}, {2.0f, 5, {}}};
    S_WATER_TEXTURE_TABLE table{textures.set, 2, entries};
    const int32_t file = textures.set->GetReferenceCount();

    shader->SelectWaterTexture(&table, 1);
    EXPECT_EQ(GetStateWord(*shader, true, 0), 5) << "the entry's texture mode";
    EXPECT_EQ(shader->GetUserTexture(), textures.Texture(1));
    EXPECT_EQ(shader->GetRgbScale(), 1.0f) << "the texture has no record 0";
    EXPECT_EQ(shader->GetUserObject(), textures.set);
    EXPECT_EQ(textures.set->GetReferenceCount(), file + 1);

    // Past the entries: no entry is read, no texture is found, the words stay.
    shader->SelectWaterTexture(&table, 7);
    EXPECT_EQ(GetStateWord(*shader, true, 0), 5);
    EXPECT_EQ(shader->GetUserTexture(), nullptr);
    shader->SelectWaterTexture(&table, -1);
    EXPECT_EQ(shader->GetUserTexture(), nullptr);
    EXPECT_EQ(textures.set->GetReferenceCount(), file + 1) << "one reference however often selected";

    shader->SelectWaterTexture(nullptr, 0);
    EXPECT_EQ(shader->GetUserObject(), nullptr);
    EXPECT_EQ(textures.set->GetReferenceCount(), file);
    shader->ReleaseReference();
}

void SetTimer(ShaderRig& rig, float seconds, float periods, float length)
{
    CShaderParameterSet* selectable = rig.context->GetSelectable()->Set();
    selectable->SetVector4(kTimer, seconds, periods, length, 0.0f);
}

TEST(WaterShader, AnimationFollowsTheTimer)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WaterSpec({{0, 0, 4, 0}})), nullptr);
    shadertest::TextureSetRig textures(rig.Device(), 4);

    auto* calm = rig.Make<CCalmWaterShader>(GetCalmWaterParameterTable());
    calm->SetTextureFile(textures.set);
    calm->SetAnimationSpeed(0.5f);
    struct Frame {
        float seconds, periods;
        int frame;
    } frames[] = {{0.0f, 0.0f, 0}, {1.0f, 0.0f, 2}, {1.5f, 0.0f, 3}, {0.0f, 3.0f, 2}, {-0.1f, 0.0f, 0}};
    for (const Frame& f : frames) {
        SetTimer(rig, f.seconds, f.periods, 1.0f);
        ASSERT_TRUE(calm->Begin());
        calm->ApplyParameters();
        EXPECT_EQ(calm->GetFrameTexture(), textures.Texture(f.frame)) << f.seconds << " s, " << f.periods;
        EXPECT_EQ(calm->GetResourceSlot(calm->GetSamplerCount() + 2), textures.Texture(f.frame));
        calm->End();
    }
    SetTimer(rig, -1.5f, 0.0f, 1.0f);
    calm->ApplyParameters();
    EXPECT_EQ(calm->GetFrameTexture(), nullptr) << "a negative phase past one frame";
    calm->ReleaseReference();

    auto* calm2 = rig.Make<CCalmWaterShader2>(GetCalmWater2ParameterTable());
    CShaderParameterSet* set = calm2->GetOwnSet();
    const float noCycle[2] = {0.0f, 0.0f};
    set->SetFloatVector(set->FindParameter("cwCyc"), kParameterFloat2, noCycle);
    calm2->ApplyParameters();
    const Math::Vector4 still = WaterShaderValue(*calm2, "cwTrs");
    EXPECT_EQ(still.x, 0.001f);
    EXPECT_EQ(still.y, 0.0f);
    EXPECT_TRUE(std::signbit(still.z) && still.z == 0.0f) << "minus zero";
    const float cycle[2] = {50.0f, 4.0f};
    set->SetFloatVector(set->FindParameter("cwCyc"), kParameterFloat2, cycle);
    SetTimer(rig, 1.0f, 2.0f, 3.0f);
    calm2->ApplyParameters();
    const float phase = 0.75f;  // frac(1 / 4 + frac(3 / 4) x 2)
    EXPECT_NEAR(WaterShaderValue(*calm2, "cwTrs").x, 0.02f, 1e-7f);
    EXPECT_NEAR(WaterShaderValue(*calm2, "cwTrs").y, phase, 1e-6f);
    calm2->ReleaseReference();

    auto* stream = rig.Make<CStreamWaterShader>(GetStreamWaterParameterTable());
    stream->GetOwnSet()->SetVector4(stream->GetOwnSet()->FindParameter("swSpd"), 3, 4, 0.5f, -0.25f);
    SetTimer(rig, 1.0f, 0.0f, 1.0f);
    stream->SetTextures(textures.Texture(0), textures.Texture(1));
    stream->ApplyParameters();
    const Math::Vector4 offsets = WaterShaderValue(*stream, "swTrs");
    EXPECT_EQ(offsets.x, 3.0f);
    EXPECT_EQ(offsets.y, 4.0f);
    EXPECT_EQ(offsets.z, 0.5f);
    EXPECT_EQ(offsets.w, -0.25f) << "a negative speed keeps a negative fraction";
    EXPECT_EQ(stream->GetResourceSlot(stream->GetSamplerCount() + 3), textures.Texture(1));
    stream->ReplaceResource(textures.Texture(2), textures.Texture(1));
    EXPECT_EQ(stream->GetResourceSlot(stream->GetSamplerCount() + 3), textures.Texture(2));
    stream->ReleaseReference();
}

TEST(WaterShader, TextureKindsMustMatchWordTwo)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(WaterSpec({{0, 0, 2, 0}})), nullptr);
    auto* calm2 = rig.Make<CCalmWaterShader2>(GetCalmWater2ParameterTable());
    auto* stream = rig.Make<CStreamWaterShader>(GetStreamWaterParameterTable());
    shadertest::TextureSetRig textures(rig.Device(), 2);
    const int32_t two = 2;
    std::vector<uint8_t> kindTwo = FlaggedRecord(3, &two);
    textures.textures[0]->Record().attributes = kindTwo.data();
    EXPECT_FALSE(calm2->MatchTexturePair(textures.set, 0, 1)) << "texture 1 has kind 0";
    EXPECT_FALSE(calm2->MatchTexturePair(textures.set, 0, 9)) << "outside the file: kind 0";
    EXPECT_FALSE(calm2->MatchTextureFile(textures.set));
    EXPECT_TRUE(stream->MatchTexturePair(textures.set, 0, 0));
    EXPECT_FALSE(stream->MatchTexturePair(nullptr, 0, 0));
    textures.textures[1]->Record().attributes = kindTwo.data();
    EXPECT_TRUE(calm2->MatchTextureFile(textures.set));
    EXPECT_TRUE(calm2->MatchTargetPair(textures.textures[0], textures.textures[1]));
    EXPECT_FALSE(stream->MatchTargetPair(textures.textures[0], nullptr));
    textures.textures[0]->Record().attributes = nullptr;
    textures.textures[1]->Record().attributes = nullptr;
    calm2->ReleaseReference();
    stream->ReleaseReference();
}

}  // namespace
