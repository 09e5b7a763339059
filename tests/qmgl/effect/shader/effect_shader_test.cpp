// The effect shader classes: the version gate, the parameter list and a
// game list chained in front, the extra sampler's binding around Begin and
// End, option setters over short state blocks, the texture setters and
// accessory notifications, and the extra-parameter pass masks.
#include "qmgl/effect/shader/effect_shader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/model/light_set.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_options.h"

namespace {

using namespace qmgl;
using accessorytest::Entry;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

constexpr uint32_t kVersion38 = 0x30303338;

// One pass per (vertex names, pixel names) pair; an empty pixel list gives
// the pass no pixel program.
ShaderFileSpec EffectSpec(const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>& passes,
                          uint32_t version = kVersion38,
                          std::vector<testsupport::ShaderFileAccessory> accessories = {}, uint32_t blockSize = 0)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.contentVersion = version;
    spec.passCount = static_cast<uint32_t>(passes.size());
    auto declare = [](const std::vector<std::string>& names) {
        std::vector<std::pair<std::string, uint16_t>> constants;
        for (const std::string& name : names)
            constants.emplace_back(name, 0);
        return constants;
    };
    for (const auto& pass : passes) {
        spec.programs[0].push_back(ProgramDeclaring(ShaderKind::Vertex, declare(pass.first)));
        int16_t pixel = -1;
        if (!pass.second.empty()) {
            pixel = static_cast<int16_t>(spec.programs[1].size());
            spec.programs[1].push_back(ProgramDeclaring(ShaderKind::Pixel, declare(pass.second)));
        }
        spec.passes.push_back({static_cast<int16_t>(spec.programs[0].size() - 1), pixel});
    }
    if (spec.programs[1].empty())
        spec.programs[1].push_back(ProgramDeclaring(ShaderKind::Pixel, {{"p", 0}}));
    spec.accessories = std::move(accessories);
    if (blockSize != 0) {
        spec.stateBlockSize = blockSize;
        spec.optionCounts[kOptionStateBlock] = 1;
        spec.optionTables[kOptionStateBlock].assign(blockSize, 0);
    }
    return spec;
}

ShaderFileSpec OnePass(uint32_t version = kVersion38, std::vector<testsupport::ShaderFileAccessory> accessories = {},
                       uint32_t blockSize = 0)
{
    return EffectSpec({{{"zbias"}, {"vColorScale"}}}, version, std::move(accessories), blockSize);
}

TEST(EffectShaderClasses, OnlyProgramDataOfVersion0038OrNewerCreates)
{
    for (const auto& [version, creates] : {std::pair{0x30303337u, false}, {kVersion38, true}, {0x30303339u, true}}) {
        SCOPED_TRACE(version);
        ShaderRig rig;
        ASSERT_NE(rig.Load(OnePass(version)), nullptr);
        bool ok = false;
        auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange(), {}, &ok);
        EXPECT_EQ(ok, creates);
        if (creates) {
            const CShaderParameterSet* set = shader->GetOwnSet();
            EXPECT_EQ(set->FindParameter("mV2W"), kEffectViewToWorld);
            EXPECT_EQ(set->FindParameter("zoffset"), kEffectZOffset);
            EXPECT_EQ(set->FindParameter("nFieldApplyType3"), 19);
            EXPECT_EQ(set->FindParameter("vNoiseFreq3"), 20);
            // mV2W reads the shader's own matrix; fxdof starts at (1, 0).
            EXPECT_EQ(CShaderParameterSet::ValueData(set->Records()[kEffectViewToWorld]),
                      reinterpret_cast<const uint8_t*>(shader->GetViewToWorld()));
            float dof[2];
            std::memcpy(dof, set->Records()[kEffectDepthOfField].value, sizeof(dof));
            EXPECT_EQ(dof[0], 1.0f);
            EXPECT_EQ(dof[1], 0.0f);
            EXPECT_EQ(shader->GetMaterialIdParameter(), -1);
            EXPECT_FALSE(shader->HasColorScale());
            EXPECT_EQ(shader->GetExtraSampler(), -1);
        }
        shader->ReleaseReference();
    }
}

TEST(EffectShaderClasses, AGameListChainedInFrontStartsAtIndex22)
{
    const S_SHADER_PARAMETER_DESC game[] = {{"mP2W", 3, kParameterMatrix, 0}, {"nMtrID", 2, kParameterInt, 0}};
    const S_SHADER_PARAMETER_TABLE chained = {CQMGLEffectShader::GetParameterRange(), kEffectShaderParameterCount, 2,
                                              game};
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass()), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(&chained);
    EXPECT_EQ(shader->GetOwnSet()->FindParameter("mP2W"), 22);
    EXPECT_EQ(shader->GetOwnSet()->FindParameter("zoffset"), 21);
    EXPECT_EQ(shader->GetMaterialIdParameter(), 23) << "nMtrID is looked up by name";
    shader->ReleaseReference();
}

std::vector<testsupport::DecodedCommand> TextureViews(const std::vector<testsupport::DecodedCommand>& commands)
{
    std::vector<testsupport::DecodedCommand> views;
    for (const testsupport::DecodedCommand& command : commands) {
        if (command.opcode == DL_SET_TEXTURE_VIEW)
            views.push_back(command);
    }
    return views;
}

TEST(EffectShaderClasses, TheExtraSamplerBindsTheEmissionMapBetweenBeginAndEnd)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass(kVersion38, {Entry("FxColorScale", 0, {{"ExtraSampler", 3}})})), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    EXPECT_TRUE(shader->HasColorScale());
    EXPECT_EQ(shader->GetExtraSampler(), 3);
    CTexture* emission = rig.Device()->CreateTexture2D(8, 8, 1, 1, 0);
    ASSERT_NE(emission, nullptr);
    shader->NotifyAccessories(kEffectNotifyEmission, &emission->Record(), emission);
    EXPECT_EQ(emission->GetReferenceCount(), 2) << "the shader holds the emission map";
    rig.recorded.Take();

    ASSERT_TRUE(shader->Begin());
    std::vector<testsupport::DecodedCommand> views = TextureViews(rig.recorded.Take());
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].argument, kStagePixel | 19u << 8) << "pixel slot 16 + 3";
    EXPECT_EQ(LoadPointer<const S_TEXTURE>(views[0].payload.data()), &emission->Record());

    shader->End();
    views = TextureViews(rig.recorded.Take());
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].argument, kStagePixel | 19u << 8);
    EXPECT_EQ(LoadPointer<const S_TEXTURE>(views[0].payload.data()), nullptr) << "End unbinds the slot";

    shader->ReleaseReference();
    EXPECT_EQ(emission->GetReferenceCount(), 1) << "destruction releases the emission map";
    emission->ReleaseReference();
}

TEST(EffectShaderClasses, WithoutTheExtraSamplerNothingIsBound)
{
    for (bool withAccessory : {false, true}) {
        SCOPED_TRACE(withAccessory);
        ShaderRig rig;
        std::vector<testsupport::ShaderFileAccessory> accessories;
        if (withAccessory)
            accessories.push_back(Entry("FxColorScale"));
        ASSERT_NE(rig.Load(OnePass(kVersion38, accessories)), nullptr);
        auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
        EXPECT_EQ(shader->HasColorScale(), withAccessory);
        EXPECT_EQ(shader->GetExtraSampler(), -1);
        rig.recorded.Take();
        ASSERT_TRUE(shader->Begin());
        shader->End();
        EXPECT_TRUE(TextureViews(rig.recorded.Take()).empty());
        shader->ReleaseReference();
    }
}

TEST(EffectShaderClasses, OptionsBeyondAShortStateBlockAreIgnored)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass(kVersion38, {}, 8)), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    shader->SetFlags(shader->GetFlags() & ~kShaderStateBlockDirty);
    EXPECT_TRUE(shader->SetOption(0, 0x11223344));
    EXPECT_TRUE(shader->SetOption(1, 7));
    EXPECT_FALSE(shader->SetOption(1, 7)) << "an unchanged value";
    EXPECT_FALSE(shader->SetOption(2, 1)) << "the block ends at 8 bytes";
    EXPECT_FALSE(shader->SetOption(3, 1));
    EXPECT_FALSE(shader->SetOption(4, 1));
    uint32_t words[2];
    std::memcpy(words, shader->GetPendingStateBlock(), sizeof(words));
    EXPECT_EQ(words[0], 0x11223344u);
    EXPECT_EQ(words[1], 7u);
    EXPECT_NE(shader->GetFlags() & kShaderStateBlockDirty, 0u) << "the block is matched again";
    shader->ReleaseReference();
}

TEST(EffectShaderClasses, ASixteenByteBlockTakesAllFourOptions)
{
    // Option 2 is the byte at 8.
    ShaderRig wide;
    ASSERT_NE(wide.Load(OnePass(kVersion38, {}, 16)), nullptr);
    auto* full = wide.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    EXPECT_TRUE(full->SetOption(2, 0x1FF));
    EXPECT_TRUE(full->SetOption(3, 5));
    EXPECT_EQ(full->GetPendingStateBlock()[8], 0xFF);
    EXPECT_EQ(full->GetPendingStateBlock()[9], 0);
    EXPECT_EQ(full->GetPendingStateBlock()[12], 5);
    // The state blocks compare byte by byte over the file's length.
    uint8_t a[16] = {}, b[16] = {};
    EXPECT_TRUE(full->IsStateBlockEqual(a, b));
    b[15] = 1;
    EXPECT_FALSE(full->IsStateBlockEqual(a, b));
    full->ReleaseReference();
}

TEST(EffectShaderClasses, DepthAndSceneTexturesKeepTheirRectanglesAndReferences)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass()), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    EXPECT_EQ(shader->GetDepthEncoding(), 3);
    EXPECT_EQ(shader->GetZBiasMode(), 2);
    EXPECT_EQ(shader->GetEffectFlags(), 0x80u);

    shader->SetDepthTexture(nullptr, 5, nullptr, true, true);
    const int32_t* r = shader->GetDepthRect();
    EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(shader->GetDepthEncoding(), 5);
    EXPECT_EQ(shader->GetEffectFlags() & (kEffectDepthFullRect | kEffectDepthClipRange),
              kEffectDepthFullRect | kEffectDepthClipRange);

    CTexture* depth = rig.Device()->CreateTexture2D(640, 360, 1, 1, 0);
    ASSERT_NE(depth, nullptr);
    shader->SetDepthTexture(depth, 2, nullptr, false, false);
    r = shader->GetDepthRect();
    EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{0, 0, 640, 360}));
    EXPECT_EQ(shader->GetEffectFlags() & (kEffectDepthFullRect | kEffectDepthClipRange), 0u);
    // The same texture again keeps it alive.
    const S_EFFECT_TEXTURE_RECT rect = {64, 32, 384, 212};
    shader->SetDepthTexture(depth, 2, &rect, false, false);
    EXPECT_EQ(depth->GetReferenceCount(), 2);
    r = shader->GetDepthRect();
    EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{64, 32, 320, 180}));

    shader->SetSceneCopyTexture(depth, 5, nullptr, true);
    EXPECT_EQ(depth->GetReferenceCount(), 3);
    EXPECT_EQ(shader->GetGrabMode(), 5u);
    EXPECT_NE(shader->GetEffectFlags() & kEffectSceneFullRect, 0u);
    shader->SetSceneCopyTexture(nullptr, 0, nullptr, false);
    EXPECT_EQ(depth->GetReferenceCount(), 2);
    const int32_t* s = shader->GetSceneRect();
    EXPECT_EQ((std::vector<int32_t>{s[0], s[1], s[2], s[3]}), (std::vector<int32_t>{0, 0, 1, 1}));

    shader->ReleaseReference();
    EXPECT_EQ(depth->GetReferenceCount(), 1) << "destruction releases the depth texture";
    depth->ReleaseReference();
}

float OwnFloat(const CQMGLEffectShader& shader, int32_t index)
{
    float value;
    std::memcpy(&value, shader.GetOwnSet()->Records()[index].value, sizeof(value));
    return value;
}

TEST(EffectShaderClasses, AnEnvironmentMapWithoutBindingLeavesItsScaleAlone)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass()), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    CTexture* env = rig.Device()->CreateTexture2D(8, 8, 1, 1, 0);
    ASSERT_NE(env, nullptr);
    shader->GetOwnSet()->SetVector4(kEffectEnvScale, 0.5f, 0, 0, 0);
    shader->NotifyAccessories(kEffectNotifyEnvMap, nullptr, env);
    EXPECT_EQ(shader->GetEnvMapTexture(), env);
    EXPECT_EQ(env->GetReferenceCount(), 2);
    EXPECT_EQ(OwnFloat(*shader, kEffectEnvScale), 0.5f);
    // With a binding but no scale attribute the scale is 1.
    shader->NotifyAccessories(kEffectNotifyEnvMap, &env->Record(), env);
    EXPECT_EQ(env->GetReferenceCount(), 2);
    EXPECT_EQ(OwnFloat(*shader, kEffectEnvScale), 1.0f);
    // Other kinds change nothing.
    shader->NotifyAccessories(7, nullptr, nullptr);
    EXPECT_EQ(shader->GetEnvMapTexture(), env);
    shader->ReleaseReference();
    EXPECT_EQ(env->GetReferenceCount(), 1);
    env->ReleaseReference();
}

TEST(EffectShaderClasses, DissolveAndDepthOfFieldParameters)
{
    const S_SHADER_PARAMETER_DESC game[] = {{"bDissolve", 2, kParameterBool, 0}};
    const S_SHADER_PARAMETER_TABLE chained = {CQMGLEffectShader::GetParameterRange(), kEffectShaderParameterCount, 1,
                                              game};
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass()), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(&chained);
    EXPECT_TRUE(shader->SetDissolveParameter("bDissolve"));
    EXPECT_EQ(shader->GetDissolveParameter(), 22);
    EXPECT_FALSE(shader->SetDissolveParameter("missing"));
    EXPECT_EQ(shader->GetDissolveParameter(), -1);

    // fov 90 degrees, v 2, viewport 100: d = 100; the points are 4 apart.
    float camera[21 * 4] = {};
    camera[4] = 4.0f;
    camera[19 * 4 + 2] = 1.5707963f;
    camera[20 * 4 + 3] = 2.0f;
    shader->SetDepthOfFieldParameter(camera, 100.0f);
    float dof[2];
    std::memcpy(dof, shader->GetOwnSet()->Records()[kEffectDepthOfField].value, sizeof(dof));
    EXPECT_NEAR(dof[1], 100.0f, 1e-3f);
    EXPECT_NEAR(dof[0], 25.0f, 1e-3f);
    shader->ReleaseReference();
}

uint32_t MaskBits(const uint32_t* set)
{
    return set[0];
}

TEST(EffectShaderClasses, PassMasksClearOnlyThePassWhoseSetsClaimOneRange)
{
    // A shared set that also declares "vColorScale": a pixel program reading
    // it would take the register from two sets.
    const S_SHADER_PARAMETER_DESC shared[] = {{"vColorScale", 3, kParameterFloat4, 0}};
    const S_SHADER_PARAMETER_TABLE sharedTable = {nullptr, 0, 1, shared};
    ShaderRig rig;
    ASSERT_NE(rig.Load(EffectSpec({{{"zbias"}, {"vColorScale"}}, {{"zoffset"}, {"vDDot"}}, {{"zbias"}, {}}})),
              nullptr);
    CShaderParameterSet* set = CShaderParameterSet::Create(&rig.allocator, &sharedTable, 0);
    ASSERT_NE(set, nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange(), {set});
    EXPECT_EQ(MaskBits(shader->GetExtraMask(false)), 0u) << "the option is off";
    EXPECT_EQ(MaskBits(shader->GetExtraMask(true)), 0u);

    shader->SetExtraParametersEnabled(true);
    EXPECT_EQ(MaskBits(shader->GetExtraMask(false)), 0b111u);
    EXPECT_EQ(MaskBits(shader->GetExtraMask(true)), 0b110u)
        << "pass 0 reads vColorScale from two sets; pass 2 has no pixel program";
    for (uint32_t n = 1; n < kEffectPassSetWords; ++n)
        EXPECT_EQ(shader->GetExtraMask(true)[n], 0u);

    shader->SetExtraParametersEnabled(false);
    EXPECT_EQ(MaskBits(shader->GetExtraMask(false)), 0u);
    EXPECT_EQ(MaskBits(shader->GetExtraMask(true)), 0u);
    shader->SetExtraParametersEnabled(true);
    EXPECT_EQ(MaskBits(shader->GetExtraMask(true)), 0b110u) << "rebuilt from scratch";

    // A pass outside the file, or one without a pixel program, does not begin.
    ASSERT_TRUE(shader->Begin());
    EXPECT_FALSE(shader->BeginPass(3));
    EXPECT_FALSE(shader->BeginPass(2));
    EXPECT_TRUE(shader->BeginPass(1));
    shader->ApplyParameters();
    EXPECT_TRUE(CQMGLEffectShaderBase::PassInSet(shader->GetBoundPasses(true), 1));
    EXPECT_TRUE(CQMGLEffectShaderBase::PassInSet(shader->GetBoundPasses(false), 1));
    shader->EndPass();
    shader->End();
    shader->ReleaseReference();
    set->Release();
}

}  // namespace

namespace {

TEST(EffectShaderDrawSetUp, DepthDecodeByEncodingKind)
{
    const float c = 1.0f / 100 - 1.0f;
    const float d = 99.0f;
    struct Case {
        int32_t kind;
        float expected[4];
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {1, {c * 255 / 256, c * 255 / 65536, c / 65536, 1}},
        {2, {c * 255 / 256, c * 255 / 65536, c / 65536, 1}},
        {3, {-0.99f, 0, 0, 1}},
        {4, {c, 0, 0, 1}},
        {5, {d * 255 / 256, d * 255 / 65536, d / 65536, 0.01f}},
        {6, {d * 255 / 256, d * 255 / 65536, d / 65536, 0.01f}},
        {7, {d, 0, 0, 0.01f}},
        {8, {d, 0, 0, 0.01f}},
        {9, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        float v[4];
        EffectDepthDecode(k.kind, 1.0f, 100.0f, false, 0.0f, 1.0f, v);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(v[i], k.expected[i], 1e-6f) << "kind " << k.kind << " component " << i;
    }
    // The clip range divides C and D and scales B.
    float v[4];
    EffectDepthDecode(7, 1.0f, 100.0f, true, 0.5f, 1.0f, v);
    EXPECT_NEAR(v[0], 198.0f, 1e-4f);
    EffectDepthDecode(3, 1.0f, 100.0f, true, 0.5f, 1.0f, v);
    EXPECT_NEAR(v[0], -1.98f, 1e-5f);
    EXPECT_NEAR(v[3], 0.5f * 198.0f * 0.01f + 1.0f, 1e-5f);
}

TEST(EffectShaderDrawSetUp, ATextureViewportFollowsItsSubRectangle)
{
    ShaderRig rig;
    CTexture* depth = rig.Device()->CreateTexture2D(640, 360, 1, 1, 0);
    ASSERT_NE(depth, nullptr);
    // A 1280 x 720 viewport at 0, 0 of a 1280 x 720 target.
    const float screen[4] = {0.5f, 0.5f, -0.5f, 0.5f};
    const int32_t rect[4] = {64, 32, 320, 180};
    float port[4];
    EffectTexturePort(screen, depth, rect, false, port);
    EXPECT_NEAR(port[0], 0.25f, 1e-6f);
    EXPECT_NEAR(port[1], 0.35f, 1e-6f);
    EXPECT_NEAR(port[2], -0.25f, 1e-6f);
    EXPECT_NEAR(port[3], 0.3388889f, 1e-6f);
    EffectTexturePort(screen, nullptr, rect, false, port);
    EXPECT_EQ(port[0], 0.0f);
    EXPECT_EQ(port[3], 0.0f);
    depth->ReleaseReference();
}

// A camera record: view axes identity at the origin, the clip row and flags.
std::vector<float> CameraRecord(float nearDistance, float farDistance, bool reversed)
{
    std::vector<float> rows(kCameraRows * 4, 0.0f);
    for (int i = 0; i < 3; ++i)
        rows[(kCameraRowViewAxes + i) * 4 + i] = 1.0f;
    rows[(kCameraRowViewAxes + 3) * 4 + 0] = 2.0f;
    rows[(kCameraRowViewAxes + 3) * 4 + 3] = 1.0f;
    rows[kCameraRowClip * 4 + 0] = nearDistance;
    rows[kCameraRowClip * 4 + 1] = farDistance;
    const uint32_t flags = reversed ? kCameraFlagReversedDepth : 0;
    std::memcpy(&rows[(kCameraRowClip + 1) * 4 + 2], &flags, sizeof(flags));
    return rows;
}

std::vector<float> Vector(const CQMGLEffectShader& shader, int32_t index, uint32_t count)
{
    std::vector<float> v(count);
    std::memcpy(v.data(), shader.GetOwnSet()->Records()[index].value, 4 * count);
    return v;
}

TEST(EffectShaderDrawSetUp, BeginDrawWritesTheDepthAndViewportParameters)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass()), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    CGraphicsDevice* device = rig.Device();
    CTexture* depth = device->CreateTexture2D(640, 360, 1, 1, 0);
    CTexture* target = device->CreateRenderTarget(1280, 720, 1, 0, 0, false);
    ASSERT_TRUE(depth != nullptr && target != nullptr);
    const S_EFFECT_TEXTURE_RECT rect = {64, 32, 384, 212};
    shader->SetDepthTexture(depth, 3, &rect, false, false);

    // No render target 0: false, and nothing stays begun.
    std::vector<float> camera = CameraRecord(1.0f, 100.0f, false);
    ASSERT_EQ(device->GetRenderTarget(0), nullptr);
    EXPECT_FALSE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(rig.context->GetProgram(0), nullptr) << "the programs were unbound again";
    EXPECT_EQ(rig.context->GetProgram(1), nullptr);

    CRenderTarget* colour = target->GetRenderTarget(0);
    ASSERT_TRUE(device->PushRenderTargets(&colour, 1, true, 0, 0));
    ASSERT_TRUE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0b0110));
    EXPECT_EQ(shader->GetMultiViewMask(), 0b0110u);
    std::vector<float> v = Vector(*shader, kEffectDepthDecode, 4);
    EXPECT_NEAR(v[0], -0.99f, 1e-6f);
    EXPECT_EQ(v[3], 1.0f);
    EXPECT_NEAR(Vector(*shader, kEffectZBias, 1)[0], 100.0f / 99.0f, 1e-6f);
    v = Vector(*shader, kEffectDepthPort, 4);
    EXPECT_NEAR(v[0], 0.25f, 1e-6f);
    EXPECT_NEAR(v[1], 0.35f, 1e-6f);
    EXPECT_NEAR(v[2], -0.25f, 1e-6f);
    EXPECT_NEAR(v[3], 0.3388889f, 1e-6f);
    EXPECT_EQ(Vector(*shader, kEffectScenePort, 4), (std::vector<float>{0, 0, 0, 0})) << "no scene copy";
    EXPECT_EQ(Vector(*shader, kEffectZOffset, 1)[0], 100.0f);
    // mV2W: the axes transposed, the translation row -e.f, -e.g, -e.h.
    const float* m = shader->GetViewToWorld();
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[12], -2.0f);
    EXPECT_EQ(m[15], 1.0f);
    shader->EndDraw(nullptr);

    // A reversed camera swaps near and far for vDDot but not for zbias.
    shader->SetZBiasMode(0);
    camera = CameraRecord(1.0f, 100.0f, true);
    ASSERT_TRUE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    v = Vector(*shader, kEffectDepthDecode, 4);
    EXPECT_NEAR(v[0], 0.99f, 1e-6f);
    EXPECT_NEAR(v[3], 0.01f, 1e-6f);
    EXPECT_NEAR(Vector(*shader, kEffectZBias, 1)[0], 101.0f / 99.0f, 1e-6f);
    int32_t reversed = 0;
    std::memcpy(&reversed, shader->GetOwnSet()->Records()[kEffectZReverse].value, sizeof(reversed));
    EXPECT_EQ(reversed, 1);
    shader->EndDraw(nullptr);

    // A variation chosen between draws gets its programs at the next BeginDraw.
    shader->SetFlags(shader->GetFlags() | qmgl::kShaderChoosePrograms);
    ASSERT_TRUE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(shader->GetFlags() & qmgl::kShaderChoosePrograms, 0u);
    EXPECT_NE(rig.context->GetProgram(0), nullptr);
    EXPECT_NE(rig.context->GetProgram(1), nullptr);
    shader->EndDraw(nullptr);

    device->PopRenderTargets(0);
    shader->ReleaseReference();
    depth->ReleaseReference();
    target->ReleaseReference();
}

// A game class whose programs read a second vertex stream.
class CTwoStreamEffectShader : public CQMGLEffectShader {
public:
    bool UsesSecondVertexStream() const override { return true; }
};

bool SameElement(const S_TEXTURE_SET_ELEMENT& e, std::array<int32_t, 6> words)
{
    return e.resourceIndex == words[0] && e.texCoordSet == words[1] && e.firstBinding == words[2] &&
           e.secondBinding == words[3] && e.layoutA == words[4] && e.layoutB == words[5];
}

TEST(EffectShaderDrawSetUp, TheDrawBracketSetsTheModelTransformAndTheVertexStreams)
{
    ShaderRig rig;
    ShaderFileSpec spec = OnePass();
    // The pass binds id 4 (the stream elements' binding) to sampler 5, constant 2.
    spec.bindingLists = {{0, {{4, 0, 5, 2, "sStream"}}}};
    spec.passes[0].bindingList = 0;
    ASSERT_NE(rig.Load(spec), nullptr);
    CGraphicsDevice* device = rig.Device();
    CTexture* target = device->CreateRenderTarget(64, 64, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    CRenderTarget* colour = target->GetRenderTarget(0);
    ASSERT_TRUE(device->PushRenderTargets(&colour, 1, true, 0, 0));
    const std::vector<float> camera = CameraRecord(1.0f, 100.0f, false);

    // What a model drawn before left behind: its world matrix, its palette
    // rows and its input format.
    CRenderContext& context = *rig.context;
    Math::Matrix44 world{};
    world.r[0] = {2, 0, 0, 0};
    world.r[1] = {0, 3, 0, 0};
    world.r[2] = {0, 0, 4, 0};
    world.r[3] = {5, 6, 7, 1};
    context.SetObjectTransform(world);
    context.SetWorldRowCount(48);
    context.SetInputFormatConstants(0x1111, nullptr);
    // A second stream left with a stride and an offset.
    device->RestoreVertexStream(1, CGraphicsDevice::S_VERTEX_STREAM_BINDING{nullptr, 64, 128});

    auto* plain = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    ASSERT_TRUE(plain->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    const Math::Vector4* l2w = context.Storage().l2w;
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    EXPECT_EQ(std::memcmp(l2w, identity, sizeof(identity)), 0);
    EXPECT_EQ(context.GetSet(kSetTransform)->Records()[kL2W].elementCount, 3u);
    EXPECT_EQ(context.m_inputFormat, 0u);
    // One stream: (1, 1, -1) and its single element; nothing binds through the table.
    const S_TEXTURE_SET_DESC& one = plain->GetTextureSet();
    EXPECT_EQ(one.elementCount, 1u);
    EXPECT_EQ(one.stageCount, 1u);
    EXPECT_EQ(one.specialMap, -1);
    EXPECT_TRUE(SameElement(one.elements[0], {1, 1, 4, 4, 0, 0}));
    EXPECT_EQ(plain->GetBindingTable().first[ShaderBindingEntryIndex(4)].elementIndex, 0);
    EXPECT_NE(plain->GetTexIdx()[2], 59.0f);
    plain->EndDraw(nullptr);
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING second = device->GetRecordedVertexStream(1);
    EXPECT_EQ(second.stride + second.offset, 0u) << "EndDraw unbinds the second stream";
    plain->ReleaseReference();

    // Two streams: (2, 1, 1); the pending binding refresh binds element 1
    // through the pass's binding table before any parameters are applied.
    auto* two = rig.Make<CTwoStreamEffectShader>(CQMGLEffectShader::GetParameterRange());
    ASSERT_TRUE(two->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    const S_TEXTURE_SET_DESC& both = two->GetTextureSet();
    EXPECT_EQ(both.elementCount, 2u);
    EXPECT_EQ(both.stageCount, 1u);
    EXPECT_EQ(both.specialMap, 1);
    EXPECT_TRUE(SameElement(both.elements[0], {1, 1, 4, 4, 0, 0}));
    EXPECT_TRUE(SameElement(both.elements[1], {2, 59, 4, 4, 0, 0}));
    EXPECT_EQ(two->GetFlags() & kShaderBindingsRebuilt, 0u);
    EXPECT_EQ(two->GetBindingTable().first[ShaderBindingEntryIndex(4)].elementIndex, 1);
    EXPECT_EQ(two->GetTexIdx()[2], 59.0f);
    EXPECT_STREQ(two->GetSamplerName(5), "sStream");
    rig.recorded.Take();
    two->EndDraw(nullptr);
    EXPECT_TRUE(testsupport::CommandsWithOpcode(rig.recorded.Take(), DL_SET_VERTEX_BUFFER).empty())
        << "an unbound second stream records nothing";
    two->ReleaseReference();

    device->PopRenderTargets(0);
    target->ReleaseReference();
}

}  // namespace

namespace {

S_EFFECT_DRAW_BATCH EffectShaderBatch(uint16_t technique, uint32_t word0, uint32_t flags)
{
    S_EFFECT_DRAW_BATCH batch{};
    batch.technique = technique;
    batch.word0 = word0;
    batch.flags = flags;
    return batch;
}

int32_t OwnInt(const CQMGLEffectShader& shader, int32_t index)
{
    int32_t value;
    std::memcpy(&value, shader.GetOwnSet()->Records()[index].value, sizeof(value));
    return value;
}

TEST(EffectShaderDrawSetUp, PrepareBatchTakesTheMaterialIdColourScaleAndOptions)
{
    const S_SHADER_PARAMETER_DESC game[] = {{"nMtrID", 2, kParameterInt, 0}};
    const S_SHADER_PARAMETER_TABLE chained = {CQMGLEffectShader::GetParameterRange(), kEffectShaderParameterCount, 1,
                                              game};
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass(kVersion38, {Entry("FxColorScale")}, 16)), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(&chained);
    shader->SetColorScale(0.5f, 0.25f, 1.0f, 1.0f);

    S_EFFECT_DRAW_BATCH batch = EffectShaderBatch(176, 0x1C0, 0);
    EXPECT_TRUE(shader->PrepareBatch(&batch, nullptr, 0));
    EXPECT_EQ(OwnInt(*shader, 22), 7) << "bits 6-13 of the first word";
    EXPECT_FALSE(shader->PrepareBatch(&batch, nullptr, 0)) << "nothing changed";
    batch = EffectShaderBatch(100, 0x1C0, 0);
    EXPECT_TRUE(shader->PrepareBatch(&batch, nullptr, 0));
    EXPECT_EQ(OwnInt(*shader, 22), 0) << "only techniques 175-178 carry a material";

    // Bit 4 switches the colour scale to white and back.
    batch.flags = 1u << 4;
    EXPECT_TRUE(shader->PrepareBatch(&batch, nullptr, 0));
    EXPECT_EQ(Vector(*shader, kEffectColorScale, 4), (std::vector<float>{1, 1, 1, 1}));
    batch.flags = 0;
    EXPECT_TRUE(shader->PrepareBatch(&batch, nullptr, 0));
    EXPECT_EQ(Vector(*shader, kEffectColorScale, 4), (std::vector<float>{0.5f, 0.25f, 1, 1}));

    // An option change switches the extra-parameter masks off.
    shader->SetExtraParametersEnabled(true);
    EXPECT_NE(shader->GetExtraMask(false)[0], 0u);
    batch.flags = 2u << 16 | 1u << 10 | 1u << 12 | 1u << 7;
    EXPECT_TRUE(shader->PrepareBatch(&batch, nullptr, 0));
    EXPECT_EQ(shader->GetEffectFlags() & kEffectExtraParameters, 0u);
    EXPECT_EQ(shader->GetExtraMask(false)[0], 0u);
    uint32_t words[4];
    std::memcpy(words, shader->GetPendingStateBlock(), sizeof(words));
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 1u) << "bits 14-15 clear with bit 10: 1";
    EXPECT_EQ(words[2] & 0xFF, 1u);
    EXPECT_EQ(words[3], 1u);
    shader->ReleaseReference();
}

// A noise-field list of `types.size()` records (44 bytes each from byte
// 32), a table of self-relative offsets at 16; record i: apply type, the
// disabled flag, frequency (i + 1) x (1, 2, 3, 4).
std::vector<uint8_t> NoiseFieldList(const std::vector<std::pair<int32_t, uint32_t>>& types)
{
    const uint32_t count = static_cast<uint32_t>(types.size());
    std::vector<uint8_t> list(32 + 44 * count, 0);
    auto put = [&list](size_t at, auto value) { std::memcpy(list.data() + at, &value, sizeof(value)); };
    put(8, count);
    put(12, int32_t{4});
    for (uint32_t i = 0; i < count; ++i) {
        const size_t record = 32 + 44 * i, entry = 16 + 4 * i;
        put(entry, static_cast<int32_t>(record - entry));
        put(record + 8, types[i].first);
        put(record + 16, types[i].second);
        for (int c = 0; c < 4; ++c)
            put(record + 28 + 4 * c, static_cast<float>((i + 1) * (c + 1)));
    }
    return list;
}

TEST(EffectShaderDrawSetUp, PrepareBatchTakesTheNoiseFieldsOfBitTen)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(OnePass(kVersion38, {}, 16)), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    // Two fields, the second disabled: it keeps its type, not its frequency.
    const std::vector<uint8_t> list = NoiseFieldList({{3, 0}, {5, 1}});
    shader->SetNoiseFieldList(list.data(), list.size());
    S_EFFECT_DRAW_BATCH batch = EffectShaderBatch(0, 0, 1u << 10);
    EXPECT_TRUE(shader->PrepareBatch(&batch, nullptr, 0));
    EXPECT_EQ(OwnInt(*shader, kEffectFieldApplyType0), 3);
    EXPECT_EQ(Vector(*shader, kEffectNoiseFreq0, 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(OwnInt(*shader, kEffectFieldApplyType0 + 2), 5);
    EXPECT_EQ(Vector(*shader, kEffectNoiseFreq0 + 2, 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(OwnInt(*shader, kEffectFieldApplyType0 + 4), 0) << "past the count";
    EXPECT_FALSE(shader->PrepareBatch(&batch, nullptr, 0)) << "the same fields again";
    // Without bit 10 every field is reset (the option words do not change:
    // bits 14-15 and 10 both give option 1 = 1 only with bit 10).
    batch.flags = 1u << 14;
    EXPECT_TRUE(shader->PrepareBatch(&batch, nullptr, 0));
    EXPECT_EQ(OwnInt(*shader, kEffectFieldApplyType0), 0);
    EXPECT_EQ(Vector(*shader, kEffectNoiseFreq0, 4), (std::vector<float>{0, 0, 0, 0}));
    shader->ReleaseReference();
}

TEST(EffectShaderDrawSetUp, NoiseFieldListsAreReadWithinTheirExtent)
{
    const std::vector<uint8_t> good = NoiseFieldList({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {9, 0}});
    const S_EFFECT_NOISE_FIELDS five = ReadEffectNoiseFields(good.data(), good.size());
    EXPECT_EQ(five.applyType[3], 4) << "four fields at most";
    EXPECT_EQ(five.frequency[3][3], 16.0f);
    const S_EFFECT_NOISE_FIELDS empty{};
    EXPECT_TRUE(ReadEffectNoiseFields(nullptr, 100) == empty);
    EXPECT_TRUE(ReadEffectNoiseFields(good.data(), 15) == empty) << "no room for the header";
    // The last record cut short: only it is empty.
    const std::vector<uint8_t> two = NoiseFieldList({{1, 0}, {2, 0}});
    const S_EFFECT_NOISE_FIELDS cut = ReadEffectNoiseFields(two.data(), two.size() - 1);
    EXPECT_EQ(cut.applyType[0], 1);
    EXPECT_EQ(cut.applyType[1], 0);
    // A table offset out of the list, or a count whose table does not fit.
    std::vector<uint8_t> bad = two;
    const int32_t away = 1 << 20;
    std::memcpy(bad.data() + 12, &away, 4);
    EXPECT_TRUE(ReadEffectNoiseFields(bad.data(), bad.size()) == empty);
    bad = two;
    const int32_t before = -100;
    std::memcpy(bad.data() + 16, &before, 4);
    EXPECT_EQ(ReadEffectNoiseFields(bad.data(), bad.size()).applyType[0], 0) << "an entry pointing before the list";
    EXPECT_EQ(ReadEffectNoiseFields(bad.data(), bad.size()).applyType[1], 2);
}

}  // namespace

namespace {

TEST(EffectShaderDrawSetUp, SelectDrawRoutineFallsToTheEmptyRoutineWhenThePassFails)
{
    // Techniques are passes: a file of 35 passes knows techniques 0-34.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> passes(35, {{"zbias"}, {"vDDot"}});
    ShaderRig rig;
    ASSERT_NE(rig.Load(EffectSpec(passes)), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    ASSERT_TRUE(shader->Begin());
    shader->SelectDrawRoutine(nullptr, 0);
    EXPECT_EQ(shader->GetDrawRoutineKind(), EffectDrawRoutineKind::kSpriteStandard);
    shader->SelectDrawRoutine(nullptr, 300);
    EXPECT_EQ(shader->GetDrawRoutineKind(), EffectDrawRoutineKind::kNothing) << "beyond the pass count";
    shader->SelectDrawRoutine(nullptr, 10);
    EXPECT_EQ(shader->GetDrawRoutineKind(), EffectDrawRoutineKind::kSpriteTwoMaps);

    // A scene-copy sprite technique resets the alpha test and switches it off.
    const uint32_t on = MakeCommand(DL_SET_ALPHA_TEST, 1);
    rig.Device()->RecordStateCommand(&on, 1);
    rig.Device()->SetReferencePair(3, 9);
    rig.recorded.Take();
    shader->SelectDrawRoutine(nullptr, 33);
    EXPECT_EQ(shader->GetDrawRoutineKind(), EffectDrawRoutineKind::kSceneCopySpriteTwoPass);
    std::vector<uint32_t> states;
    for (const testsupport::DecodedCommand& command : rig.recorded.Take()) {
        if (command.opcode == DL_SET_ALPHA_TEST || command.opcode == DL_SET_ALPHA_FUNCTION)
            states.push_back(MakeCommand(command.opcode, command.argument));
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{MakeCommand(DL_SET_ALPHA_FUNCTION, 6), MakeCommand(DL_SET_ALPHA_TEST, 0)}));
    shader->EndPass();
    shader->End();
    shader->ReleaseReference();
}

}  // namespace

namespace {

// One file with a single render state whose light capacities are `caps`.
ShaderFileSpec WithLightCapacities(const uint32_t caps[4])
{
    ShaderFileSpec spec = OnePass();
    S_RENDER_STATE_OPTION state{};
    std::memcpy(state.lightCounts, caps, sizeof(state.lightCounts));
    spec.optionCounts[kOptionRenderState] = 1;
    spec.optionTables[kOptionRenderState].resize(sizeof(state));
    std::memcpy(spec.optionTables[kOptionRenderState].data(), &state, sizeof(state));
    return spec;
}

std::vector<float> Bound(const CShaderParameterSet& set, int32_t entry)
{
    const S_SHADER_PARAMETER& record = set.Records()[entry];
    const uint8_t* data = CShaderParameterSet::ValueData(record);
    if (data == nullptr)
        return {};
    std::vector<float> out(record.elementCount * 4u);
    std::memcpy(out.data(), data, out.size() * sizeof(float));
    return out;
}

TEST(EffectShaderLights, TheArraysHoldEachKindsRowsUpToItsCapacityThenTheFiller)
{
    ShaderRig rig;
    const uint32_t caps[4] = {2, 1, 1, 1};
    ASSERT_NE(rig.Load(WithLightCapacities(caps)), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    CGraphicsDevice* device = rig.Device();
    CTexture* target = device->CreateRenderTarget(64, 64, 1, 0, 0, false);
    CRenderTarget* colour = target->GetRenderTarget(0);
    ASSERT_TRUE(device->PushRenderTargets(&colour, 1, true, 0, 0));

    // The game's light set, filled through its own setters: one record of
    // each kind (row r of kind k is (100k + r + 1, 0, 0, 0)), the ambient
    // record and a scale for each of the first three kinds.
    const uint32_t rows[4] = {2, 4, 6, 3};
    std::vector<float> records[4];
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t r = 0; r < rows[k]; ++r)
            records[k].insert(records[k].end(), {100.0f * k + r + 1, 0, 0, 0});
    const uint32_t descriptor = 1 | 1 << 4 | 1 << 8 | 1 << 12 | kLightSetAmbientBit | kLightSetScalesBit;
    CLightSet* lights = CLightSet::Create(&descriptor, &rig.allocator);
    ASSERT_NE(lights, nullptr);
    const float scales[3] = {5.0f, 6.0f, 7.0f};
    lights->SetDirectionalLightsScaled(1, records[0].data(), &scales[0]);
    lights->SetLights64Scaled(1, records[1].data(), &scales[1]);
    lights->SetLights96Scaled(1, records[2].data(), &scales[2]);
    lights->SetLights48(1, records[3].data());
    lights->SetAmbient(0.1f, 0.2f, 0.3f, 0.4f);

    const std::vector<float> camera = CameraRecord(1.0f, 100.0f, false);
    ASSERT_TRUE(shader->BeginDraw(nullptr, camera.data(), nullptr, lights, nullptr, 0));
    const CShaderParameterSet& set = *rig.context->GetSet(kSetLight);
    EXPECT_EQ(rig.context->GetScaleView(), &shader->GetLightEnvironment());
    EXPECT_FALSE((shader->GetEffectFlags() & kEffectNoLightData) != 0);
    float ambient[4];
    std::memcpy(ambient, set.Records()[kAmbLit].value, sizeof(ambient));
    EXPECT_EQ(std::vector<float>(ambient, ambient + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    // The first float of each vector names kind and row; the second slot of
    // the 32-byte kind holds the array's filler.
    struct Case {
        int32_t entry;
        std::vector<float> firsts;
    };
    const Case cases[] = {
        {3, {1, 0, 202, 301}},       // filler (0, 1, 0, 0)
        {4, {101, 201}},
        {5, {2, 0, 102, 203, 302}},
        {6, {103, 204, 303}},
        {7, {104, 205}},
        {8, {206}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::vector<float> v = Bound(set, c.entry);
        ASSERT_EQ(v.size(), c.firsts.size() * 4);
        for (size_t i = 0; i < c.firsts.size(); ++i)
            EXPECT_EQ(v[i * 4], c.firsts[i]) << "vector " << i;
        EXPECT_NE(set.m_dirtyMask & CShaderParameterSet::DirtyBit(c.entry), 0u);
    }
    EXPECT_EQ(Bound(set, 3)[5], 1.0f) << "the direction filler is (0, 1, 0, 0)";
    // Scales: 32-byte slots 0 and 1 (no light: 1.0), then 64-byte, 96-byte.
    EXPECT_EQ(Bound(set, 9), (std::vector<float>{5.0f, 1.0f, 6.0f, 7.0f}));

    shader->EndDraw(nullptr);
    EXPECT_EQ(rig.context->GetScaleView(), nullptr) << "the environment found at BeginDraw";
    for (int32_t entry = 3; entry <= 9; ++entry) {
        EXPECT_EQ(CShaderParameterSet::ValueData(set.Records()[entry]), nullptr) << entry;
        EXPECT_EQ(set.Records()[entry].sourceMode, kSourceDirect) << entry;
    }
    lights->ReleaseReference();
    device->PopRenderTargets(0);
    shader->ReleaseReference();
    target->ReleaseReference();
}

TEST(EffectShaderLights, FilesWhoseArraysOutgrowTheScratchAreRefused)
{
    // 2a + 4b + 6c + 3d + ceil((a + b + c) / 4) vectors for the arrays.
    const std::pair<std::array<uint32_t, 4>, bool> cases[] = {
        {{4, 4, 3, 1}, true},    // exactly 48
        {{4, 4, 3, 2}, false},   // 51
        {{15, 15, 15, 7}, false},
        {{0, 0, 0, 0}, true},
    };
    for (const auto& [caps, creates] : cases) {
        SCOPED_TRACE(caps[0] * 1000 + caps[1] * 100 + caps[2] * 10 + caps[3]);
        EXPECT_EQ(EffectLightArrayVectors(caps.data()) <= kEffectLightScratchVectors, creates);
        ShaderRig rig;
        ASSERT_NE(rig.Load(WithLightCapacities(caps.data())), nullptr);
        bool ok = false;
        auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange(), {}, &ok);
        EXPECT_EQ(ok, creates);
        shader->ReleaseReference();
    }
}

TEST(EffectShaderLights, EnvironmentsAreBorrowedAndPutBackEvenWhenBeginDrawFails)
{
    ShaderRig rig;
    const uint32_t caps[4] = {1, 1, 1, 1};
    ASSERT_NE(rig.Load(WithLightCapacities(caps)), nullptr);
    auto* shader = rig.Make<CQMGLEffectShader>(CQMGLEffectShader::GetParameterRange());
    CGraphicsDevice* device = rig.Device();
    const std::vector<float> camera = CameraRecord(1.0f, 100.0f, false);

    // Nothing in the render context: unlit, ambient 1.
    S_LIGHT_VIEW current{};
    current.counts[0] = 3;
    current.ambient = Math::Vector4{0.5f, 0.5f, 0.5f, 1};
    const float scales[3] = {2, 2, 2};
    current.scales[0] = scales;
    S_LIGHT_VIEW alternate{};
    alternate.counts[1] = 2;

    // No render target 0: false, and both environments are as they were.
    rig.context->SetLightViews(&current, &alternate);
    EXPECT_FALSE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(rig.context->GetLightView(), &current);
    EXPECT_EQ(rig.context->GetScaleView(), &alternate);

    CTexture* target = device->CreateRenderTarget(64, 64, 1, 0, 0, false);
    CRenderTarget* colour = target->GetRenderTarget(0);
    ASSERT_TRUE(device->PushRenderTargets(&colour, 1, true, 0, 0));
    // Without a light set the alternate environment is copied whole ...
    ASSERT_TRUE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(shader->GetLightEnvironment().counts[1], 2);
    EXPECT_EQ(rig.context->GetScaleView(), &shader->GetLightEnvironment());
    shader->EndDraw(nullptr);
    EXPECT_EQ(rig.context->GetScaleView(), &alternate);
    // ... else the current one without its scales ...
    rig.context->SetLightViews(&current, nullptr);
    ASSERT_TRUE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(shader->GetLightEnvironment().counts[0], 3);
    EXPECT_EQ(shader->GetLightEnvironment().scales[0], nullptr);
    shader->EndDraw(nullptr);
    // ... else nothing: unlit with ambient (1, 1, 1, 1).
    rig.context->SetLightViews(nullptr, nullptr);
    ASSERT_TRUE(shader->BeginDraw(nullptr, camera.data(), nullptr, nullptr, nullptr, 0));
    EXPECT_NE(shader->GetEffectFlags() & kEffectNoLightData, 0u);
    EXPECT_EQ(shader->GetLightEnvironment().ambient.x, 1.0f);
    EXPECT_EQ(shader->GetLightEnvironment().counts[0], 0);
    shader->EndDraw(nullptr);
    EXPECT_EQ(rig.context->GetLightView(), nullptr);
    EXPECT_EQ(rig.context->GetScaleView(), nullptr);

    device->PopRenderTargets(0);
    shader->ReleaseReference();
    target->ReleaseReference();
}

}  // namespace
