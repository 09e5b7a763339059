// What the cube mapper records around a face (or all six): the face's view
// of the cube pushed as target, cleared while it is pending, the depth bias
// of the casters, the light and face matrices for the shaders; and the
// constants of the receivers.
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/cube_shadow_mapper.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

namespace {

constexpr uint32_t kCubeUnboundPixelSlots = 16;
// Clear-flag bits of the colour targets.
constexpr uint32_t kCubeColourClearBits = 0xF;
constexpr uint32_t kCubeClearColour = 0xFFFFFFFFu;
constexpr float kCubeClearDepth = 1.0f;
// Pop-mask bits: the depth-stencil target, one colour target.
constexpr uint32_t kCubePopDepth = 0x40000000u;
constexpr uint32_t kCubePopColour = 1u;
// Rows of the receivers' selectable set.
constexpr int32_t kCubeRowMapSize = 27;
constexpr int32_t kCubeRowMapOffsets = 28;
constexpr int32_t kCubeRowLight = 34;

void RecordBiasEnable(CGraphicsDevice* device, bool on)
{
    const uint32_t word = MakeCommand(DL_SET_DEPTH_BIAS_ENABLE, on ? 1u : 0u);
    device->RecordStateCommand(&word, 1);
}

}  // namespace

CRenderTarget* CCubeShadowMapper::FaceTarget(uint32_t face) const
{
    const S_TEXTURE& record = m_cubeTarget->Record();
    const uint32_t mips = record.MipCount() != 0 ? record.MipCount() : 1u;
    const uint32_t cubes = record.count != 0 ? record.count : 1u;
    const uint32_t slice = m_selectedSlice >= 0 ? static_cast<uint32_t>(m_selectedSlice) : 0u;
    // Per-face views (cube-major) come first, then one view of all six faces per cube.
    const uint32_t view = face == kAllCubeFacesPass ? kCubeFaces * cubes + slice : face + kCubeFaces * slice;
    return m_cubeTarget->GetRenderTarget(view * mips);
}

bool CCubeShadowMapper::BeginView(CGraphicsDevice* device, uint32_t face)
{
    ++m_beginCount;
    if (device == nullptr || (face != kAllCubeFacesPass && face >= kCubeFaces) || m_cubeTarget == nullptr ||
        m_saved.open)
        return false;
    // A selected cube beyond the array has no views (refused when attached; checked again here).
    if (m_selectedSlice >= 0 && static_cast<uint32_t>(m_selectedSlice) >= m_cubeTarget->Record().count)
        return false;
    CRenderContext* context = CRenderContext::AcquireCurrent();
    if (context == nullptr)
        return false;
    CRenderTarget* target = FaceTarget(face);
    if (target == nullptr) {
        CSafeResource::Release(context);
        return false;
    }

    const uint32_t bits = face == kAllCubeFacesPass ? kAllCubeFaces : 1u << face;
    const bool pending = (m_pendingMask & bits) != 0;
    const uint32_t visible = m_visibleMask & bits;
    const bool clearBit = (m_pendingMask & kCubeTargetClearBit) != 0;
    m_pendingMask = visible | (m_pendingMask & ~bits);
    if (face != kAllCubeFacesPass && !m_cubeDepth) {
        if (visible != 0)
            m_pendingMask |= kCubeTargetClearBit;
        else if (pending)
            m_pendingMask &= ~kCubeTargetClearBit;
    }
    if (!pending && visible == 0) {
        CSafeResource::Release(context);
        return false;
    }
    for (uint32_t slot = 0; slot < kCubeUnboundPixelSlots; ++slot)
        device->SetPixelTexture(slot, nullptr);

    if (m_cubeDepth) {
        const uint32_t clear = pending ? m_clearFlags & ~kCubeColourClearBits : 0u;
        if (!device->PushDepthStencilTarget(target, true, clear, kCubeClearDepth, 0)) {
            CSafeResource::Release(context);
            return false;
        }
        if (visible == 0) {
            device->PopRenderTargets(kCubePopDepth | m_popFlags);
            CSafeResource::Release(context);
            return false;
        }
        const Math::Vector4 bias = SettingsRow(BiasRow());
        m_saved.slopeBias = device->GetDepthBiasSlope();
        m_saved.constantBias = device->GetDepthBiasConstant();
        m_saved.biasEnable = device->IsDepthBiasEnabled();
        RecordBiasEnable(device, true);
        device->SetDepthBias(bias.x * 2.0f, bias.y);
    } else {
        uint32_t clear = 0;
        if (pending)
            clear = m_clearFlags;
        else if (clearBit)
            clear = m_clearFlags & ~kCubeColourClearBits;
        CRenderTarget* companion =
            m_cubeCompanion != nullptr ? m_cubeCompanion->GetRenderTarget(0) : nullptr;
        CRenderTarget* list[1] = {target};
        if (!device->PushRenderTargetSet(list, companion, 1, true, clear, kCubeClearColour, kCubeClearDepth, 0)) {
            CSafeResource::Release(context);
            return false;
        }
        if (visible == 0) {
            device->PopRenderTargets(kCubePopColour | m_popFlags);
            CSafeResource::Release(context);
            return false;
        }
    }

    if (m_settings != nullptr) {
        const int32_t biasRow = BiasRow();
        const Math::Vector4 bias = SettingsRow(biasRow);
        if (biasRow >= 0)
            m_settings->SetVector4(biasRow, bias.x, bias.y, m_rangeVector.x, bias.w);
        const int32_t light = m_settings->FindParameter("vLit");
        if (light >= 0)
            m_settings->SetVector4(light, m_lightVector.x, m_lightVector.y, m_lightVector.z, m_lightVector.w);
    }
    m_saved.viewProjection = context->Storage().w2p;
    m_allFaces = face == kAllCubeFacesPass;
    if (m_allFaces)
        WriteFaceSettings(visible);
    else
        context->SetViewProjection(m_faceMatrices[face]);
    CSafeResource::Release(context);
    m_saved.open = true;
    return true;
}

void CCubeShadowMapper::WriteFaceSettings(uint32_t visible)
{
    if (m_settings == nullptr)
        return;
    const int32_t matrices = m_settings->FindParameter("mMfW2P");
    if (matrices >= 0) {
        m_settings->SetArrayPointer(matrices, m_faceMatrices, sizeof m_faceMatrices);
        m_settings->MarkDirtyRange(matrices, 0, kCubeFaces);
    }
    const int32_t flags = m_settings->FindParameter("nMfFlg");
    if (flags >= 0) {
        const int32_t mask = static_cast<int32_t>(visible);
        m_settings->SetConstant(flags, kParameterInt, 1, &mask);
    }
}

void CCubeShadowMapper::EndView(CGraphicsDevice* device)
{
    if (device == nullptr || !m_saved.open)
        return;
    m_saved.open = false;
    if (CRenderContext* context = CRenderContext::AcquireCurrent()) {
        if (!m_allFaces)
            context->SetViewProjection(m_saved.viewProjection);
        CSafeResource::Release(context);
    }
    if (m_cubeDepth) {
        device->PopRenderTargets(kCubePopDepth | m_popFlags);
        device->SetDepthBias(m_saved.slopeBias, m_saved.constantBias);
        RecordBiasEnable(device, m_saved.biasEnable);
    } else {
        device->PopRenderTargets(kCubePopColour | m_popFlags);
    }
    m_allFaces = false;
}

void CCubeShadowMapper::ApplyReceiverConstants(CShader* shader)
{
    if (shader == nullptr)
        return;
    const S_SHADOW_RECEIVER_SETTINGS settings = ReceiverSettingsOf(*shader);
    WriteCubeReceiverParameters(shader->GetRenderContext(), &settings);
}

void CCubeShadowMapper::WriteCubeReceiverParameters(CRenderContext* context,
                                                    const S_SHADOW_RECEIVER_SETTINGS* settings)
{
    if (context == nullptr)
        return;
    CShaderParameterSet& transform = *context->GetSet(kSetTransform);
    CShaderParameterSet& shading = *context->GetSet(kSetSelectable);
    if (m_cubeTarget != nullptr) {
        const float s = m_cubeTarget->Record().width;
        shading.SetVector4(kCubeRowMapSize, 1.0f / s, 1.0f / s, s, s);
        shading.SetVector4(kCubeRowMapOffsets, -1.5f / s, -1.5f / s, 2.0f / s, 2.0f / s);
    }
    // The receivers measure their distance to the light with the distance
    // transform; the view-space twin starts from the camera's view.
    const S_LIGHT_VIEW* view = context->GetLightView();
    const S_CAMERA& camera = view != nullptr && view->camera != nullptr ? *view->camera : context->GetDefaultCamera();
    const Math::Matrix44 viewToLight =
        Math::MatrixMultiply(Math::MatrixInverse(nullptr, camera.rolledView), m_distanceMatrix);
    transform.SetFloatVector(kW2S, kParameterMatrix, &m_distanceMatrix);
    transform.SetFloatVector(kP2S, kParameterMatrix, &viewToLight);
    const Math::Vector4 rows[2] = {m_lightVector, m_rangeVector};
    const bool changed = std::memcmp(rows, m_receiverRows, sizeof rows) != 0;
    if (changed)
        std::memcpy(m_receiverRows, rows, sizeof rows);
    const bool rebound = CShaderParameterSet::ValueData(shading.Records()[kCubeRowLight]) !=
                         reinterpret_cast<const uint8_t*>(m_receiverRows);
    if (rebound)
        shading.SetArrayPointer(kCubeRowLight, m_receiverRows, sizeof m_receiverRows);
    if (rebound || changed)
        shading.MarkDirtyRange(kCubeRowLight, 0, 2);
    WriteLightFadeRows(context, settings, m_lightVector.w);
}

}  // namespace qmgl
