// The deferred lighting shaders: their parameters, what one upload stores
// and marks, the flash-light variation, the light setters' checks, the
// G-buffer texture references, and the shared matrix helpers.
#include "graphics/shader/classes/deferred_shader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/shader_extension_state.h"
#include "host/os/debug_output.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace {

using gameshadertest::Bits;
using shadertest::ShaderRig;

constexpr uint8_t V = 1;
constexpr uint8_t P = 2;
constexpr uint8_t B = 3;

std::vector<std::string>* g_debugLines = nullptr;
void CaptureDebug(const char* text)
{
    if (g_debugLines != nullptr)
        g_debugLines->push_back(text);
}

struct DebugCapture {
    std::vector<std::string> lines;
    host::os::DebugOutputHook saved;
    DebugCapture() : saved(host::os::SetDebugOutputHook(&CaptureDebug)) { g_debugLines = &lines; }
    ~DebugCapture()
    {
        host::os::SetDebugOutputHook(saved);
        g_debugLines = nullptr;
    }
};

struct DeferredShaderDeferredRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Graphics::DeferredShader* shader = nullptr;

    explicit DeferredShaderDeferredRig(const std::vector<testsupport::ShaderFileBinding>& bindings = {})
    {
        testsupport::ShaderFileSpec spec = gameshadertest::StateBlockSpec({0, 1});
        if (!bindings.empty()) {
            spec.bindingLists = {{0, bindings}};
            for (testsupport::ShaderFilePass& pass : spec.passes)
                pass.bindingList = 0;
        }
        rig.Load(spec);
        shader = gameshadertest::Create<Graphics::DeferredShader>(rig, "Graphics::DeferredShader");
        EXPECT_NE(shader, nullptr);
        if (shader != nullptr)
            Set()->m_useMask = ~0ull;
    }
    ~DeferredShaderDeferredRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
};

TEST(DeferredShader, ParametersHaveTheirNamesIndicesTypesAndStages)
{
    using qmgl::kParameterBool, qmgl::kParameterFloat, qmgl::kParameterFloat2, qmgl::kParameterFloat4,
        qmgl::kParameterInt, qmgl::kParameterMatrix;
    const std::vector<gameshadertest::ParameterCase> base = {
        {0, "mP2V", kParameterMatrix, P, 0},
        {1, "mP2W", kParameterMatrix, P, 0},
        {2, "mV2W", kParameterMatrix, P, 0},
        {3, "vIrradiationParam", kParameterFloat2, P, 0},
        {4, "vSP2T", kParameterFloat4, P, 0},
        {5, "vSP2P", kParameterFloat4, P, 0},
        {6, "siPointLitPos", kParameterFloat4, P, 32},
        {7, "siPointLitCol", kParameterFloat4, P, 32},
        {8, "siPointLitAtt", kParameterFloat4, P, 32},
        {9, "uPointLightNum", kParameterInt, B, 0},
        {10, "siSpotLitPos", kParameterFloat4, P, 32},
        {11, "siSpotLitDir", kParameterFloat4, P, 32},
        {12, "siSpotLitCol", kParameterFloat4, P, 32},
        {13, "siSpotLitAtt", kParameterFloat4, P, 32},
        {14, "uSpotLightNum", kParameterInt, B, 0},
        {15, "uCurrentLightPass", kParameterInt, V, 0},
        {16, "uCurrentLightShiftValue", kParameterInt, V, 0},
        {17, "vFLDir", kParameterFloat4, P, 0},
        {18, "vFLPos", kParameterFloat4, P, 0},
        {19, "vFLColor", kParameterFloat4, P, 0},
        {20, "vFLAtt", kParameterFloat4, P, 0},
        {21, "vFLCos", kParameterFloat4, P, 0},
        {22, "mFLTexMat", kParameterMatrix, P, 0},
        {23, "mW2SFlashLight", kParameterMatrix, P, 0},
        {24, "scFLSM", kParameterFloat4, P, 0},
        {25, "scFLSM2", kParameterFloat4, P, 0},
        {26, "bOld", kParameterBool, P, 0},
        {27, "fForceShadowParam", kParameterFloat, P, 0},
        {28, "bPointLitOld", kParameterBool, P, 0},
        {29, "fPointLitShadowAttenuation", kParameterFloat, P, 0},
    };
    std::vector<gameshadertest::ParameterCase> deferred = base;
    deferred.push_back({30, "mL2V", kParameterMatrix, V, 0});
    deferred.push_back({31, "mV2P", kParameterMatrix, V, 0});
    deferred.push_back({32, "mV2S", kParameterMatrix, P, 0});
    std::vector<gameshadertest::ParameterCase> hair = base;
    hair.push_back({30, "clSp2", kParameterFloat4, P, 0});
    hair.push_back({31, "clSp2Wet", kParameterFloat4, P, 0});
    hair.push_back({32, "spShif", kParameterFloat2, P, 0});
    hair.push_back({33, "vWetParam", kParameterFloat4, P, 0});

    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    gameshadertest::ExpectParameters(Graphics::DeferredShader::GetParameterRange(), d.Set(), deferred);
    gameshadertest::ExpectParameters(Graphics::HairWet00DeferredShader::GetParameterRange(), nullptr, hair);

    auto* wet = gameshadertest::Create<Graphics::HairWet00DeferredShader>(
        d.rig, "Graphics::ShaderExtension<Graphics::HairWet00DeferredShader>");
    ASSERT_NE(wet, nullptr);
    // The extension declares the flash-light vectors again; the class's own level is checked by name.
    gameshadertest::ExpectParameters(Graphics::HairWet00DeferredShader::GetParameterRange(), wet->GetOwnSet(),
                                     {hair.end() - 4, hair.end()});
    const Math::Vector4 shift = gameshadertest::Vector(wet->GetOwnSet(), 32);
    EXPECT_FLOAT_EQ(shift.x, 0.1f);
    EXPECT_FLOAT_EQ(shift.y, 0.7f);
    EXPECT_EQ(gameshadertest::Vector(wet->GetOwnSet(), 30).w, 5.0f);
    wet->wetParam = {0.5f, 1, 1, 1};
    wet->SetViewportSize(4, 4);
    wet->ApplyParameters();
    EXPECT_EQ(gameshadertest::Vector(wet->GetOwnSet(), 33).x, 0.5f) << "the wet vector follows the member";
    wet->ReleaseReference();
}

TEST(DeferredShader, ASecondIdenticalUploadMarksOnlyTheLightArrays)
{
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    d.shader->SetViewportSize(1280, 720);
    d.shader->pointLightCount = 3;
    d.shader->spotLightCount = 2;
    d.shader->lightPass = 3;
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetLightShift(), 15) << "light pass 3 shifts by 15";
    EXPECT_EQ(gameshadertest::Word(d.Set(), 16), 15);
    EXPECT_EQ(gameshadertest::Word(d.Set(), 9), 3);
    const Math::Vector4 sp2p = gameshadertest::Vector(d.Set(), 5);
    EXPECT_FLOAT_EQ(sp2p.x, 2.0f / 1280.0f);
    EXPECT_FLOAT_EQ(sp2p.y, -2.0f / 720.0f);
    EXPECT_EQ(d.Set()->Records()[6].dirtyLength, 3);

    d.Set()->m_dirtyMask = 0;
    d.shader->ApplyParameters();
    EXPECT_EQ(d.Set()->m_dirtyMask, Bits({6, 7, 8, 10, 11, 12, 13}));
}

TEST(DeferredShader, FlashLightFlagSelectsItsVariationAndAMissKeepsThePrevious)
{
    DebugCapture capture;
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    d.shader->SetViewportSize(64, 64);
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetOptionIndex(qmgl::kOptionStateBlock), 0u);
    d.shader->flashLightFlag = 1;
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetOptionIndex(qmgl::kOptionStateBlock), 1u) << "the flash-light block";
    EXPECT_TRUE(capture.lines.empty());

    d.shader->flashLightFlag = 7;
    d.shader->ApplyParameters();
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetOptionIndex(qmgl::kOptionStateBlock), 1u) << "the previous variation stays";
    ASSERT_EQ(capture.lines.size(), 2u) << "the message repeats while the flag is unmatched";
    EXPECT_EQ(capture.lines[0], "DeferredShader Option setting failed. flashLightFlag:7.\n");
}

TEST(DeferredShader, AZeroViewportKeepsTheScreenVectorsAndCountsTheSkip)
{
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetSkippedDivisions(), 1u);
    EXPECT_EQ(gameshadertest::Vector(d.Set(), 4).x, 0.0f) << "the reset value before a good size";
    d.shader->SetViewportSize(100, 50);
    d.shader->ApplyParameters();
    d.shader->SetViewportSize(0, 50);
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetSkippedDivisions(), 2u);
    const Math::Vector4 sp2t = gameshadertest::Vector(d.Set(), 4);
    EXPECT_FLOAT_EQ(sp2t.x, 0.01f);
    EXPECT_FLOAT_EQ(sp2t.y, 0.02f);
    EXPECT_TRUE(std::isfinite(gameshadertest::Vector(d.Set(), 5).x));
}

TEST(DeferredShader, LightSettersRefuseIndicesOutsideTheArraysAndCountsAreClamped)
{
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    const Math::Vector4 point[4] = {{1, 2, 3, 1}, {4, 5, 6, 1}, {9, 9, 9, 9}, {7, 8, 0, 0}};
    const Math::Vector4 spot[6] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 1}, {9, 9, 9, 9}, {2, 10, 0, 0},
                                   {0.5f, 0, 0.7f, 0.9f}};
    EXPECT_TRUE(d.shader->SetPointLight(31, point));
    EXPECT_FALSE(d.shader->SetPointLight(32, point));
    EXPECT_FALSE(d.shader->SetPointLight(-1, point));
    EXPECT_TRUE(d.shader->SetSpotLight(4, spot));
    EXPECT_FALSE(d.shader->SetSpotLight(32, spot));
    EXPECT_EQ(d.shader->GetPointLightRow(2, 31).x, 7.0f) << "the parameter vector";
    EXPECT_EQ(d.shader->GetSpotLightRow(1, 4).y, 1.0f);
    EXPECT_EQ(d.shader->GetSpotLightRow(2, 4).z, 1.0f);
    const Math::Vector4 att = d.shader->GetSpotLightRow(3, 4);
    EXPECT_EQ(att.x, 2.0f);
    EXPECT_EQ(att.y, 10.0f);
    EXPECT_EQ(att.z, 0.5f);
    EXPECT_EQ(att.w, 0.9f);

    d.shader->SetViewportSize(8, 8);
    d.shader->pointLightCount = 40;
    d.shader->ApplyParameters();
    EXPECT_EQ(gameshadertest::Word(d.Set(), 9), 32);
    EXPECT_EQ(d.Set()->Records()[6].dirtyLength, 32);
}

TEST(DeferredShader, ANullShadowTargetDropsBothFlashLightTextures)
{
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    qmgl::CTexture* target = d.rig.Device()->CreateTexture2D(256, 128, 1, 1, 0);
    ASSERT_NE(target, nullptr);
    qmgl::S_TEXTURE cookie{};
    alignas(16) uint8_t listStorage[256];
    auto* list = ::new (listStorage) qmgl::CTextureSet(nullptr, nullptr, 1);
    list->SetTexture(0, &cookie);
    Graphics::FlashLightRecord flash;
    flash.projection = {{{1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    flash.cookies = list;
    d.shader->SetFlashLight(flash);
    EXPECT_EQ(d.shader->GetFlashLightTexture(), &cookie);
    EXPECT_EQ(d.shader->GetFlashLightTextureMatrix().r[1].x, 2.0f) << "transposed";

    const Math::Matrix44 shadow = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    d.shader->SetFlashLightShadow(&target->Record(), shadow);
    EXPECT_EQ(d.shader->GetFlashLightShadowTexture(), &target->Record());
    EXPECT_FLOAT_EQ(d.shader->GetFlashLightShadowScale().x, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(d.shader->GetFlashLightShadowScale().w, 128.0f);
    // Row 0 (2, 0, 0, 0) becomes (1, 0, 0, 0); row 3 (0, 0, 0, 1) becomes (0.5, 0.5, 0, 1); then transposed.
    EXPECT_EQ(d.shader->GetFlashLightShadowMatrix().r[0].x, 1.0f);
    EXPECT_EQ(d.shader->GetFlashLightShadowMatrix().r[0].w, 0.5f);
    EXPECT_EQ(d.shader->GetFlashLightShadowMatrix().r[1].w, 0.5f);

    d.shader->SetFlashLightShadow(nullptr, shadow);
    EXPECT_FALSE(Graphics::MatrixDiffers(d.shader->GetFlashLightShadowMatrix(),
                                         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));
    EXPECT_EQ(d.shader->GetFlashLightTexture(), nullptr);
    EXPECT_EQ(d.shader->GetFlashLightShadowTexture(), nullptr) << "no view of a released target stays bound";
    EXPECT_FLOAT_EQ(d.shader->GetFlashLightShadowScale().x, 1.0f / 256.0f) << "the scales stay";
    target->ReleaseReference();
}

TEST(DeferredShader, GBufferTextureReferencesBalance)
{
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    qmgl::CTexture* first = d.rig.Device()->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CTexture* second = d.rig.Device()->CreateTexture2D(16, 16, 1, 1, 0);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    const int32_t baseline = first->GetReferenceCount();
    for (int n = 0; n < 1000; ++n) {
        d.shader->NotifyAccessories(129, &first->Record(), first);
        d.shader->NotifyAccessories(129, &first->Record(), first);
        EXPECT_EQ(first->GetReferenceCount(), baseline + 1) << "the same texture twice keeps one reference";
        d.shader->NotifyAccessories(136, &second->Record(), second);
        d.shader->NotifyAccessories(129, &second->Record(), second);
        d.shader->NotifyAccessories(136, nullptr, nullptr);
        if (first->GetReferenceCount() != baseline)
            break;
    }
    EXPECT_EQ(first->GetReferenceCount(), baseline);
    EXPECT_EQ(second->GetReferenceCount(), baseline + 1);
    EXPECT_EQ(d.shader->GetGBufferTexture(1), second);
    d.shader->ResetParameters();
    EXPECT_EQ(second->GetReferenceCount(), baseline);
    d.shader->NotifyAccessories(130, &first->Record(), first);
    d.shader->ReleaseReference();  // destroy releases what it holds
    d.shader = nullptr;
    EXPECT_EQ(first->GetReferenceCount(), baseline);
    first->ReleaseReference();
    second->ReleaseReference();
}

TEST(DeferredShader, TheTileLightDataIsBoundOnceToItsVertexSlotAndTheResetUnbindsIt)
{
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    qmgl::CTexture* tiles = d.rig.Device()->CreateTexture2D(80, 45, 1, 1, 0);
    ASSERT_NE(tiles, nullptr);
    const auto slotCommands = [&](int32_t slot) {
        int count = 0;
        for (const testsupport::DecodedCommand& c : d.rig.recorded.Take()) {
            if (c.opcode == qmgl::DL_SET_TEXTURE && c.stage == 0 && c.slot == slot)
                ++count;
        }
        return count;
    };
    d.shader->SetViewportSize(1280, 720);
    d.shader->SetTileLightTexture(&tiles->Record());
    slotCommands(8);
    ASSERT_TRUE(d.shader->Begin());
    ASSERT_TRUE(d.shader->BeginPass(0));
    d.shader->ApplyParameters();
    d.shader->ApplyParameters();
    EXPECT_EQ(slotCommands(8), 1) << "bound once, then found in the device's cache";
    d.shader->EndPass();
    d.shader->End();
    d.shader->ResetParameters();
    EXPECT_EQ(slotCommands(8), 1) << "the reset unbinds it";
    d.shader->ResetParameters();
    EXPECT_EQ(slotCommands(8), 0) << "nothing bound: nothing sent";
    tiles->ReleaseReference();
}

TEST(DeferredShader, TexturesReachTheSlotsTheProgramAssignsToTheirBindings)
{
    DeferredShaderDeferredRig d({{129, -1, 2, -1, "sGBuffer0"}, {134, -1, 3, -1, "sFLShadow"}, {135, -1, 4, -1, "sFLCookie"}});
    ASSERT_NE(d.shader, nullptr);
    qmgl::CTexture* gbuffer = d.rig.Device()->CreateTexture2D(16, 16, 1, 1, 0);
    qmgl::CTexture* shadow = d.rig.Device()->CreateTexture2D(64, 64, 1, 1, 0);
    ASSERT_TRUE(gbuffer != nullptr && shadow != nullptr);
    d.shader->SetViewportSize(16, 16);
    d.shader->NotifyAccessories(129, &gbuffer->Record(), gbuffer);
    d.shader->SetFlashLightShadow(&shadow->Record(), {});
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetResourceSlot(2), &gbuffer->Record());
    EXPECT_EQ(d.shader->GetResourceSlot(3), &shadow->Record());
    EXPECT_EQ(d.shader->GetResourceSlot(4), nullptr) << "no projection texture";
    d.shader->SetFlashLightShadow(nullptr, {});
    d.shader->ApplyParameters();
    EXPECT_EQ(d.shader->GetResourceSlot(3), nullptr) << "the shadow texture is cleared with its target";
    d.shader->ResetParameters();
    gbuffer->ReleaseReference();
    shadow->ReleaseReference();
}

// A shadow light whose view-projection the test chooses.
class KnownShadowLight : public qmgl::CShadowMapper {
public:
    void SetViewProjection(const Math::Matrix44& m) { m_outputMatrix = m; }
};

TEST(DeferredShader, TheShadowLightGivesTheViewToShadowMatrix)
{
    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    KnownShadowLight light;
    const Math::Matrix44 viewProjection = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
    light.SetViewProjection(viewProjection);
    d.shader->SetViewportSize(4, 4);
    d.shader->ApplyParameters();
    EXPECT_FALSE(Graphics::MatrixDiffers(d.shader->GetViewToShadow(),
                                         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}))
        << "no shadow light: identity after the reset";

    d.shader->shadowLight = &light;
    d.Set()->m_dirtyMask = 0;
    d.shader->ApplyParameters();
    Graphics::CurrentViewBlock view{};
    ASSERT_TRUE(Graphics::ReadCurrentViewBlock(d.rig.context, &view));
    Math::Matrix44 toTexture;
    Graphics::MakeClipToTextureMatrix(&toTexture, viewProjection);
    const Math::Matrix44 expected = Math::MatrixMultiply(Math::MatrixInverse(nullptr, view.worldToView), toTexture);
    EXPECT_FALSE(Graphics::MatrixDiffers(d.shader->GetViewToShadow(), expected));
    EXPECT_NE(d.Set()->m_dirtyMask & Bits({32}), 0u);

    d.shader->shadowLight = nullptr;
    light.SetViewProjection({});
    d.shader->ApplyParameters();
    EXPECT_FALSE(Graphics::MatrixDiffers(d.shader->GetViewToShadow(), expected)) << "the last value stays";
}

TEST(DeferredShader, SharedMatrixHelpers)
{
    const Math::Matrix44 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Matrix44 nan = identity;
    nan.r[2].z = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Graphics::MatrixDiffers(identity, identity));
    EXPECT_TRUE(Graphics::MatrixDiffers(nan, nan)) << "a NaN is always a change";
    Math::Matrix44 moved = identity;
    moved.r[3].x = 1.0f;
    EXPECT_TRUE(Graphics::MatrixDiffers(identity, moved));

    Math::Matrix44 m = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 0, 1, 0}, {0, 0, 0, 2}}};
    Graphics::MakeClipToTextureMatrix(&m, m);
    EXPECT_EQ(m.r[0].x, 0.5f * 1 + 0.5f * 4);
    EXPECT_EQ(m.r[0].y, -0.5f * 2 + 0.5f * 4);
    EXPECT_EQ(m.r[0].z, 3.0f);
    EXPECT_EQ(m.r[3].x, 1.0f);
    EXPECT_EQ(m.r[3].y, 1.0f);

    DeferredShaderDeferredRig d;
    ASSERT_NE(d.shader, nullptr);
    qmgl::CShaderParameterSet* set = d.Set();
    set->m_dirtyMask = 0;
    EXPECT_FALSE(Graphics::SetMatrixParameterIfChanged(set, 31, identity)) << "already identity after reset";
    EXPECT_EQ(set->m_dirtyMask, 0u);
    EXPECT_TRUE(Graphics::SetMatrixParameterIfChanged(set, 31, moved));
    EXPECT_EQ(set->m_dirtyMask, Bits({31}));
    EXPECT_EQ(d.shader->viewToProjection.r[3].x, 1.0f) << "the parameter's storage is the member";
    EXPECT_FALSE(Graphics::SetMatrixParameterIfChanged(set, 3, moved)) << "an inline parameter holds no matrix";
}

}  // namespace
