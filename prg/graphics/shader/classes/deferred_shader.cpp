#include "graphics/shader/classes/deferred_shader.h"

#include <cstring>

#include "graphics/shader/parameter_range.h"
#include "graphics/shader/shader_extension_state.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera_parameters.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace Graphics {
namespace {

constexpr uint8_t kDeferredVertex = 1;
constexpr uint8_t kDeferredPixel = 2;
constexpr uint8_t kDeferredBoth = 3;
constexpr uint16_t kLightRows = kDeferredMaxLights;

// Positions within the base level.
enum BaseDeferredParameter : int32_t {
    kDfP2V, kDfP2W, kDfV2W, kDfIrradiation, kDfSP2T, kDfSP2P,
    kDfPointPos, kDfPointCol, kDfPointAtt, kDfPointNum,
    kDfSpotPos, kDfSpotDir, kDfSpotCol, kDfSpotAtt, kDfSpotNum,
    kDfLightPass, kDfLightShift,
    kDfFLDir, kDfFLPos, kDfFLColor, kDfFLAtt, kDfFLCos, kDfFLTexMat, kDfW2SFlashLight,
    kDfFLSM, kDfFLSM2, kDfOld, kDfForceShadow, kDfPointOld, kDfPointShadowAtt,
    kDfBaseCount
};

const qmgl::S_SHADER_PARAMETER_DESC kBaseDeferredParameters[kDfBaseCount] = {
    {"mP2V", kDeferredPixel, qmgl::kParameterMatrix, 0},
    {"mP2W", kDeferredPixel, qmgl::kParameterMatrix, 0},
    {"mV2W", kDeferredPixel, qmgl::kParameterMatrix, 0},
    {"vIrradiationParam", kDeferredPixel, qmgl::kParameterFloat2, 0},
    {"vSP2T", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"vSP2P", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"siPointLitPos", kDeferredPixel, qmgl::kParameterFloat4, kLightRows},
    {"siPointLitCol", kDeferredPixel, qmgl::kParameterFloat4, kLightRows},
    {"siPointLitAtt", kDeferredPixel, qmgl::kParameterFloat4, kLightRows},
    {"uPointLightNum", kDeferredBoth, qmgl::kParameterInt, 0},
    {"siSpotLitPos", kDeferredPixel, qmgl::kParameterFloat4, kLightRows},
    {"siSpotLitDir", kDeferredPixel, qmgl::kParameterFloat4, kLightRows},
    {"siSpotLitCol", kDeferredPixel, qmgl::kParameterFloat4, kLightRows},
    {"siSpotLitAtt", kDeferredPixel, qmgl::kParameterFloat4, kLightRows},
    {"uSpotLightNum", kDeferredBoth, qmgl::kParameterInt, 0},
    {"uCurrentLightPass", kDeferredVertex, qmgl::kParameterInt, 0},
    {"uCurrentLightShiftValue", kDeferredVertex, qmgl::kParameterInt, 0},
    {"vFLDir", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"vFLPos", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"vFLColor", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"vFLAtt", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"vFLCos", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"mFLTexMat", kDeferredPixel, qmgl::kParameterMatrix, 0},
    {"mW2SFlashLight", kDeferredPixel, qmgl::kParameterMatrix, 0},
    {"scFLSM", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"scFLSM2", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"bOld", kDeferredPixel, qmgl::kParameterBool, 0},
    {"fForceShadowParam", kDeferredPixel, qmgl::kParameterFloat, 0},
    {"bPointLitOld", kDeferredPixel, qmgl::kParameterBool, 0},
    {"fPointLitShadowAttenuation", kDeferredPixel, qmgl::kParameterFloat, 0},
};

// Positions within the deferred level (behind the base's 30).
enum DeferredParameter : int32_t { kDfL2V = static_cast<int32_t>(kDfBaseCount), kDfV2P, kDfV2S, kDfDeferredEnd };
const qmgl::S_SHADER_PARAMETER_DESC kDeferredLevelParameters[3] = {
    {"mL2V", kDeferredVertex, qmgl::kParameterMatrix, 0},
    {"mV2P", kDeferredVertex, qmgl::kParameterMatrix, 0},
    {"mV2S", kDeferredPixel, qmgl::kParameterMatrix, 0},
};

enum HairDeferredParameter : int32_t { kHwSp2 = static_cast<int32_t>(kDfBaseCount), kHwSp2Wet, kHwShift, kHwWet, kHwEnd };
const qmgl::S_SHADER_PARAMETER_DESC kHairDeferredLevelParameters[4] = {
    {"clSp2", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"clSp2Wet", kDeferredPixel, qmgl::kParameterFloat4, 0},
    {"spShif", kDeferredPixel, qmgl::kParameterFloat2, 0},
    {"vWetParam", kDeferredPixel, qmgl::kParameterFloat4, 0},
};

// The flash-light projection and shadow textures.
constexpr int32_t kFlashLightShadowBinding = 134;
constexpr int32_t kFlashLightProjectionBinding = 135;
// Vertex-stage resource slots of the tile-light data.
constexpr uint32_t kTileLightSlot = 8;
constexpr uint32_t kTileLightSecondSlot = 9;
// The light batch index steps the light shift by this much.
constexpr int32_t kLightShiftPerPass = 5;
// Shadow-map tap offset and span in texels.
constexpr float kFlashShadowTapOffset = -1.5f;
constexpr float kFlashShadowTapSpan = 2.0f;
// Default hair constants.
constexpr float kHairShift[2] = {0.1f, 0.7f};
constexpr float kHairSpecular[4] = {1.0f, 1.0f, 1.0f, 5.0f};

const Math::Matrix44 kDeferredIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

Math::Matrix44 Transposed(const Math::Matrix44& m)
{
    Math::Matrix44 out;
    Math::MatrixTranspose(&out, m);
    return out;
}

int32_t ClampLightCount(int32_t count)
{
    return count < 0 ? 0 : count > kDeferredMaxLights ? kDeferredMaxLights : count;
}

}  // namespace

bool IsParameterUsed(const qmgl::CShaderParameterSet* set, int32_t index)
{
    return set != nullptr && index >= 0 && index < set->GetParameterCount() &&
           (set->m_useMask & qmgl::CShaderParameterSet::DirtyBit(index)) != 0;
}

bool MatrixDiffers(const Math::Matrix44& a, const Math::Matrix44& b)
{
    const float* x = &a.r[0].x;
    const float* y = &b.r[0].x;
    for (int n = 0; n < 16; ++n) {
        if (!(x[n] == y[n]))
            return true;
    }
    return false;
}

bool SetMatrixParameterIfChanged(qmgl::CShaderParameterSet* set, int32_t index, const Math::Matrix44& matrix)
{
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return false;
    qmgl::S_SHADER_PARAMETER& record = set->Records()[index];
    if (record.sourceMode == qmgl::kSourceInline || qmgl::CShaderParameterSet::WritableBytes(record) < sizeof(matrix))
        return false;
    auto* stored = const_cast<uint8_t*>(qmgl::CShaderParameterSet::ValueData(record));
    Math::Matrix44 current;
    std::memcpy(&current, stored, sizeof(current));
    if (!MatrixDiffers(current, matrix))
        return false;
    std::memcpy(stored, &matrix, sizeof(matrix));
    set->m_dirtyMask |= qmgl::CShaderParameterSet::DirtyBit(index);
    return true;
}

void MakeClipToTextureMatrix(Math::Matrix44* out, const Math::Matrix44& m)
{
    for (int row = 0; row < 4; ++row) {
        const Math::Vector4 r = m.r[row];
        out->r[row] = {0.5f * r.x + 0.5f * r.w, -0.5f * r.y + 0.5f * r.w, r.z, r.w};
    }
}

void BindVertexResource(qmgl::CGraphicsDevice* device, uint32_t slot, const qmgl::S_TEXTURE* view)
{
    if (device != nullptr)
        device->SetStageTexture(qmgl::kStageVertex, slot, view);
}

void WriteBindingTexture(qmgl::CShader* shader, int32_t binding, const qmgl::S_TEXTURE* view)
{
    const int32_t entry = qmgl::ShaderBindingEntryIndex(binding);
    if (shader == nullptr || entry < 0)
        return;
    shader->SetResourceSlot(shader->GetBindingTable().first[entry].sampler, view);
}

bool ReadCurrentViewBlock(const qmgl::CRenderContext* context, CurrentViewBlock* out)
{
    if (context == nullptr || out == nullptr)
        return false;
    const qmgl::S_LIGHT_VIEW* view = context->GetLightView();
    const qmgl::S_CAMERA& camera =
        view != nullptr && view->camera != nullptr ? *view->camera : context->GetDefaultCamera();
    out->worldToView = camera.rolledView;
    out->viewToProjection = camera.projection;
    out->worldToProjection = context->Storage().w2p;
    return true;
}

// --- BaseDeferredShader ----------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* BaseDeferredShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), kDfBaseCount,
                              kBaseDeferredParameters);
}

int32_t BaseDeferredShader::ParameterIndex(int32_t k) const
{
    return static_cast<int32_t>(GetParameterRange()->firstIndex) + k;
}

void BaseDeferredShader::StoreIfChanged(int32_t k, int32_t type, const void* value)
{
    if (qmgl::CShaderParameterSet* set = GetOwnSet())
        set->SetFloatVector(ParameterIndex(k), type, value);
}

void BaseDeferredShader::Destroy()
{
    ResetParameters();
    CShader::Destroy();
}

bool BaseDeferredShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    const qmgl::CShaderParameterSet* set = GetOwnSet();
    rmScaleHandle = set != nullptr ? set->FindParameter("rmScale") : -1;
    ResetParameters();
    return true;
}

void BaseDeferredShader::ResetParameters()
{
    for (GBufferEntry& entry : gbufferTextures) {
        if (entry.texture != nullptr)
            entry.texture->ReleaseReference();
        entry = {};
    }
    projectionToView = kDeferredIdentity;
    projectionToWorld = kDeferredIdentity;
    flashLightTextureMatrix = kDeferredIdentity;
    flashLightShadowMatrix = kDeferredIdentity;
    m_uploadedTextureMatrix = kDeferredIdentity;
    m_uploadedShadowMatrix = kDeferredIdentity;
    viewToWorld = kDeferredIdentity;
    viewToWorldStorage = kDeferredIdentity;
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        set->SetValuePointer(ParameterIndex(kDfP2V), &projectionToView, sizeof(Math::Matrix44));
        set->SetValuePointer(ParameterIndex(kDfP2W), &projectionToWorld, sizeof(Math::Matrix44));
        set->SetValuePointer(ParameterIndex(kDfFLTexMat), &flashLightTextureMatrix, sizeof(Math::Matrix44));
        set->SetValuePointer(ParameterIndex(kDfW2SFlashLight), &flashLightShadowMatrix, sizeof(Math::Matrix44));
        set->SetValuePointer(ParameterIndex(kDfV2W), &viewToWorldStorage, sizeof(Math::Matrix44));
        const struct {
            int32_t k;
            const Math::Vector4* rows;
        } arrays[] = {{kDfPointPos, pointLightPosition}, {kDfPointCol, pointLightColor},
                      {kDfPointAtt, pointLightAttenuation}, {kDfSpotPos, spotLightPosition},
                      {kDfSpotDir, spotLightDirection}, {kDfSpotCol, spotLightColor},
                      {kDfSpotAtt, spotLightAttenuation}};
        for (const auto& array : arrays)
            set->SetArrayPointer(ParameterIndex(array.k), array.rows, sizeof(Math::Vector4) * kDeferredMaxLights);
    }
    irradiation = 1.0f;
    rmScale = 1.0f;
    viewportWidth = 0;
    viewportHeight = 0;
    ResetScreenTransform();
    flashLightFlag = 0;
    pointLightCount = 0;
    spotLightCount = 0;
    lightPass = 0;
    lightShift = 0;
    tileLightTexture = nullptr;
    flashLightTexture = nullptr;
    flashLightShadowTexture = nullptr;
    oldShading = 0;
    forceShadow = 0.06f;
    pointLightOld = 1;
    pointLightShadowAttenuation = 0.3f;
    // The device shows the binding only while something is there.
    BindVertexResource(GetDevice(), kTileLightSlot, nullptr);
    BindVertexResource(GetDevice(), kTileLightSecondSlot, nullptr);
}

void BaseDeferredShader::ResetScreenTransform()
{
    screenScale[0] = screenScale[1] = 1.0f;
    screenOffset[0] = screenOffset[1] = 0.0f;
}

void BaseDeferredShader::NotifyAccessories(int32_t binding, const void* view, void* texture)
{
    if (binding < kGBufferFirstBinding || binding >= kGBufferFirstBinding + kGBufferBindings) {
        CShader::NotifyAccessories(binding, view, texture);
        return;
    }
    GBufferEntry& entry = gbufferTextures[binding - kGBufferFirstBinding];
    auto* incoming = static_cast<qmgl::CTextureObject*>(texture);
    // The new reference is taken before the old one goes: the same texture
    // handed in twice stays alive with one reference.
    if (incoming != nullptr)
        incoming->AddReference();
    if (entry.texture != nullptr)
        entry.texture->ReleaseReference();
    entry.texture = incoming;
    entry.view = incoming != nullptr ? static_cast<const qmgl::S_TEXTURE*>(view) : nullptr;
}

bool BaseDeferredShader::SetPointLight(int32_t index, const Math::Vector4* pointRecord)
{
    if (index < 0 || index >= kDeferredMaxLights || pointRecord == nullptr)
        return false;
    pointLightPosition[index] = pointRecord[0];
    pointLightColor[index] = pointRecord[1];
    pointLightAttenuation[index] = pointRecord[3];
    return true;
}

bool BaseDeferredShader::SetSpotLight(int32_t index, const Math::Vector4* spotRecord)
{
    if (index < 0 || index >= kDeferredMaxLights || spotRecord == nullptr)
        return false;
    spotLightPosition[index] = spotRecord[0];
    spotLightDirection[index] = spotRecord[1];
    spotLightColor[index] = spotRecord[2];
    const Math::Vector4& attenuation = spotRecord[4];
    const Math::Vector4& cone = spotRecord[5];
    spotLightAttenuation[index] = {attenuation.x, attenuation.y, cone.x, cone.w};
    return true;
}

void BaseDeferredShader::SetFlashLight(const FlashLightRecord& flashRecord)
{
    flashLightPosition = flashRecord.position;
    flashLightDirection = flashRecord.direction;
    flashLightColor = flashRecord.colour;
    flashLightAttenuation = flashRecord.attenuation;
    flashLightCone = flashRecord.coneCosines;
    flashLightTextureMatrix = Transposed(flashRecord.projection);
    const qmgl::CTextureSet* list = flashRecord.cookies;
    const int32_t i = flashRecord.cookieIndex;
    flashLightTexture = list != nullptr && i >= 0 ? list->GetTexture(static_cast<uint32_t>(i)) : nullptr;
}

void BaseDeferredShader::SetFlashLightShadow(const qmgl::S_TEXTURE* target, const Math::Matrix44& shadowMatrix)
{
    if (target == nullptr || target->width == 0 || target->height == 0) {
        flashLightShadowMatrix = kDeferredIdentity;
        flashLightTexture = nullptr;
        // Dropped too: the target behind it may be released after this.
        flashLightShadowTexture = nullptr;
        return;
    }
    const float w = target->width;
    const float h = target->height;
    flashLightShadowScale = {1.0f / w, 1.0f / h, w, h};
    flashLightShadowScale2 = {kFlashShadowTapOffset / w, kFlashShadowTapOffset / h, kFlashShadowTapSpan / w,
                              kFlashShadowTapSpan / h};
    Math::Matrix44 toTexture;
    MakeClipToTextureMatrix(&toTexture, shadowMatrix);
    flashLightShadowMatrix = Transposed(toTexture);
    flashLightShadowTexture = target;
}

const Math::Vector4& BaseDeferredShader::GetPointLightRow(int32_t array, int32_t index) const
{
    const Math::Vector4* arrays[3] = {pointLightPosition, pointLightColor, pointLightAttenuation};
    const int32_t a = array < 0 || array > 2 ? 0 : array;
    return arrays[a][index & (kDeferredMaxLights - 1)];
}

const Math::Vector4& BaseDeferredShader::GetSpotLightRow(int32_t array, int32_t index) const
{
    const Math::Vector4* arrays[4] = {spotLightPosition, spotLightDirection, spotLightColor, spotLightAttenuation};
    const int32_t a = array < 0 || array > 3 ? 0 : array;
    return arrays[a][index & (kDeferredMaxLights - 1)];
}

void BaseDeferredShader::ApplyParameters()
{
    UpdateVariation();
    RefreshStateBlockIfDirty();
    RefreshProgramOptions();
    for (int32_t i = 0; i < kGBufferBindings; ++i) {
        if (gbufferTextures[i].texture != nullptr)
            WriteBindingTexture(this, kGBufferFirstBinding + i, gbufferTextures[i].view);
    }
    ApplyExtraParameters(GetDevice());

    qmgl::CShaderParameterSet* set = GetOwnSet();
    CurrentViewBlock view{};
    if (ReadCurrentViewBlock(GetRenderContext(), &view)) {
        if (IsParameterUsed(set, ParameterIndex(kDfP2V))) {
            SetMatrixParameterIfChanged(set, ParameterIndex(kDfP2V),
                                        Transposed(Math::MatrixInverse(nullptr, view.viewToProjection)));
        }
        if (IsParameterUsed(set, ParameterIndex(kDfP2W))) {
            SetMatrixParameterIfChanged(set, ParameterIndex(kDfP2W),
                                        Transposed(Math::MatrixInverse(nullptr, view.worldToProjection)));
        }
        if (IsParameterUsed(set, ParameterIndex(kDfV2W))) {
            viewToWorld = Transposed(Math::MatrixInverse(nullptr, view.worldToView));
            SetMatrixParameterIfChanged(set, ParameterIndex(kDfV2W), viewToWorld);
        }
    }

    // A zero size keeps the screen vectors at their last values.
    if (viewportWidth != 0 && viewportHeight != 0) {
        const auto w = static_cast<float>(viewportWidth);
        const auto h = static_cast<float>(viewportHeight);
        const float toTexture[4] = {screenScale[0] / w, screenScale[1] / h, screenOffset[0], screenOffset[1]};
        const float toProjection[4] = {2.0f / w, -2.0f / h, -1.0f, 1.0f};
        StoreIfChanged(kDfSP2T, qmgl::kParameterFloat4, toTexture);
        StoreIfChanged(kDfSP2P, qmgl::kParameterFloat4, toProjection);
    } else {
        ++m_skippedDivisions;
    }
    const float irradiationParam[2] = {irradiation, 1.0f - irradiation};
    StoreIfChanged(kDfIrradiation, qmgl::kParameterFloat2, irradiationParam);
    if (rmScaleHandle >= 0 && set != nullptr)
        set->SetFloatVector(rmScaleHandle, qmgl::kParameterFloat, &rmScale);

    const int32_t points = ClampLightCount(pointLightCount);
    const int32_t spots = ClampLightCount(spotLightCount);
    if (set != nullptr) {
        for (int32_t k : {kDfPointPos, kDfPointCol, kDfPointAtt}) {
            if (IsParameterUsed(set, ParameterIndex(k)))
                set->MarkDirtyRange(ParameterIndex(k), 0, static_cast<uint32_t>(points));
        }
        if (IsParameterUsed(set, ParameterIndex(kDfPointNum)))
            StoreIfChanged(kDfPointNum, qmgl::kParameterInt, &points);
        for (int32_t k : {kDfSpotPos, kDfSpotDir, kDfSpotCol, kDfSpotAtt}) {
            if (IsParameterUsed(set, ParameterIndex(k)))
                set->MarkDirtyRange(ParameterIndex(k), 0, static_cast<uint32_t>(spots));
        }
        if (IsParameterUsed(set, ParameterIndex(kDfSpotNum)))
            StoreIfChanged(kDfSpotNum, qmgl::kParameterInt, &spots);

        const struct {
            int32_t k;
            const Math::Vector4* value;
        } flash[] = {{kDfFLPos, &flashLightPosition}, {kDfFLDir, &flashLightDirection},
                     {kDfFLColor, &flashLightColor}, {kDfFLAtt, &flashLightAttenuation},
                     {kDfFLCos, &flashLightCone}, {kDfFLSM, &flashLightShadowScale},
                     {kDfFLSM2, &flashLightShadowScale2}};
        for (const auto& entry : flash) {
            if (IsParameterUsed(set, ParameterIndex(entry.k)))
                StoreIfChanged(entry.k, qmgl::kParameterFloat4, entry.value);
        }
        // Both matrices are read from the members the setters write: a
        // change since the last upload raises the bit.
        const struct {
            int32_t k;
            const Math::Matrix44* member;
            Math::Matrix44* uploaded;
        } members[] = {{kDfFLTexMat, &flashLightTextureMatrix, &m_uploadedTextureMatrix},
                       {kDfW2SFlashLight, &flashLightShadowMatrix, &m_uploadedShadowMatrix}};
        for (const auto& entry : members) {
            if (IsParameterUsed(set, ParameterIndex(entry.k)) && MatrixDiffers(*entry.member, *entry.uploaded)) {
                *entry.uploaded = *entry.member;
                set->m_dirtyMask |= qmgl::CShaderParameterSet::DirtyBit(ParameterIndex(entry.k));
            }
        }
    }
    WriteBindingTexture(this, kFlashLightProjectionBinding, flashLightTexture);
    WriteBindingTexture(this, kFlashLightShadowBinding, flashLightShadowTexture);

    if (IsParameterUsed(set, ParameterIndex(kDfLightPass)))
        StoreIfChanged(kDfLightPass, qmgl::kParameterInt, &lightPass);
    if (IsParameterUsed(set, ParameterIndex(kDfLightShift))) {
        lightShift = lightPass * kLightShiftPerPass;
        StoreIfChanged(kDfLightShift, qmgl::kParameterInt, &lightShift);
    }

    const int32_t old = oldShading != 0 ? 1 : 0;
    const int32_t pointOld = pointLightOld != 0 ? 1 : 0;
    StoreIfChanged(kDfOld, qmgl::kParameterBool, &old);
    StoreIfChanged(kDfForceShadow, qmgl::kParameterFloat, &forceShadow);
    StoreIfChanged(kDfPointOld, qmgl::kParameterBool, &pointOld);
    StoreIfChanged(kDfPointShadowAtt, qmgl::kParameterFloat, &pointLightShadowAttenuation);

    CShader::ApplyParameters();

    const qmgl::CRenderContext* context = GetRenderContext();
    if (tileLightTexture != nullptr && context != nullptr &&
        (context->GetProgram(0) != nullptr || context->GetProgram(1) != nullptr))
        BindVertexResource(GetDevice(), kTileLightSlot, tileLightTexture);
}

// --- DeferredShader ------------------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* DeferredShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<BaseDeferredShader>(), static_cast<uint32_t>(kDfDeferredEnd) - static_cast<uint32_t>(kDfBaseCount),
                              kDeferredLevelParameters);
}

void DeferredShader::OnStateBlockMiss()
{
    qmgl::DebugPrint("DeferredShader Option setting failed. flashLightFlag:%d.\n", flashLightFlag);
}

bool DeferredShader::IsStateBlockEqual(const void* a, const void* b) const
{
    if (a == nullptr || b == nullptr)
        return a == b;
    const qmgl::CShaderFile* file = GetFile();
    if (file == nullptr || file->GetHeader().stateBlockSize < sizeof(int32_t))
        return true;
    return std::memcmp(a, b, sizeof(int32_t)) == 0;
}

bool DeferredShader::UpdateVariation()
{
    uint8_t* pending = GetPendingStateBlock();
    const qmgl::CShaderFile* file = GetFile();
    if (pending == nullptr || file == nullptr || file->GetHeader().stateBlockSize < sizeof(int32_t))
        return true;
    int32_t word = 0;
    std::memcpy(&word, pending, sizeof(word));
    if (word == flashLightFlag)
        return true;
    std::memcpy(pending, &flashLightFlag, sizeof(flashLightFlag));
    return RefreshStateBlock();
}

void DeferredShader::ApplyExtraParameters(qmgl::CGraphicsDevice*)
{
    if (shadowLight == nullptr)
        return;
    CurrentViewBlock view{};
    if (!ReadCurrentViewBlock(GetRenderContext(), &view))
        return;
    Math::Matrix44 toTexture;
    MakeClipToTextureMatrix(&toTexture, shadowLight->GetOutputMatrix());
    const Math::Matrix44 m = Math::MatrixMultiply(Math::MatrixInverse(nullptr, view.worldToView), toTexture);
    SetMatrixParameterIfChanged(GetOwnSet(), ParameterIndex(kDfV2S), m);
}

void DeferredShader::ResetParameters()
{
    lightToView = kDeferredIdentity;
    viewToProjection = kDeferredIdentity;
    viewToShadow = kDeferredIdentity;
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        set->SetValuePointer(ParameterIndex(kDfL2V), &lightToView, sizeof(Math::Matrix44));
        set->SetValuePointer(ParameterIndex(kDfV2P), &viewToProjection, sizeof(Math::Matrix44));
        set->SetValuePointer(ParameterIndex(kDfV2S), &viewToShadow, sizeof(Math::Matrix44));
    }
    BaseDeferredShader::ResetParameters();
}

// --- HairWet00DeferredShader ----------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* HairWet00DeferredShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<BaseDeferredShader>(), static_cast<uint32_t>(kHwEnd) - static_cast<uint32_t>(kDfBaseCount),
                              kHairDeferredLevelParameters);
}

void HairWet00DeferredShader::ApplyExtraParameters(qmgl::CGraphicsDevice*)
{
    StoreIfChanged(kHwWet, qmgl::kParameterFloat4, &wetParam);
}

void HairWet00DeferredShader::ResetParameters()
{
    StoreIfChanged(kHwShift, qmgl::kParameterFloat2, kHairShift);
    StoreIfChanged(kHwSp2, qmgl::kParameterFloat4, kHairSpecular);
    StoreIfChanged(kHwSp2Wet, qmgl::kParameterFloat4, kHairSpecular);
    wetParam = {1.0f, 1.0f, 1.0f, 0.0f};
    BaseDeferredShader::ResetParameters();
}

}  // namespace Graphics
