// The plain mapper's constants for the shaders that receive its shadow.
// Every row is compared before it is written, so a frame of receivers that
// all see the same mapper writes each row once.
#include <cstring>

#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/cascade_shadow_mapper.h"
#include "qmgl/shader/shadow/dual_shadow_mapper.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"

namespace qmgl {

namespace {

// Rows of the render context's selectable set the receivers read.
constexpr int32_t kRowSampleCount = 23;  // "nSSLoop"
constexpr int32_t kRowFilterWidth = 24;  // "jitter"
constexpr int32_t kRowMapSize = 27;      // "scSM": {1/w, 1/h, w, h}
constexpr int32_t kRowMapOffsets = 28;   // "scSM2": {-1.5/w, -1.5/h, 2/w, 2/h}
constexpr int32_t kRowFilterRows = 29;   // "vLPlane": the three filter rows
constexpr int32_t kRowDepthRows = 37;    // "vS2LZ": the two light depth rows
constexpr int32_t kRowLightSize = 38;    // "fLSize"
constexpr int32_t kRowSplits = 31;       // "vS2VZ": the cascade selection plane
constexpr int32_t kRowSplitDepths = 32;  // "vSMDF": the later splits
constexpr int32_t kRowCascadeUv = 33;    // "vSMOf": the cascades' UV transforms
constexpr int32_t kRowReceiving = 34;    // "vCbW2S": the dual mapper's two rows
constexpr int32_t kRowCascadeSizes = 39;    // "scSMD": per-texture {1/w, 1/h, w, h}
constexpr int32_t kRowCascadeOffsets = 40;  // "scSM2D"
// The receiving-settings bits and options.
constexpr uint8_t kSettingsPresent = 0x1;
constexpr int32_t kFilterModeDepthRows = 9;
constexpr int32_t kFilterModeLightAxis = 8;
constexpr int32_t kFirstFilterMode = 4;
constexpr int32_t kOptionFilterTexture = 2;
// A receiving shader's filter width is the mapper's times this.
constexpr float kFilterWidthScale = 0.03125f;
// The look-to eye for the depth rows sits this far above the view's eye.
constexpr float kDepthRowsEyeLift = 1000.0f;
// |y| of the light direction inside this band counts as vertical: the up
// vector of the look-to matrix turns to +z.
constexpr float kVerticalLow = 0.9988079f;
constexpr float kVerticalHigh = 1.0011921f;

bool SameRows(const Math::Vector4* a, const Math::Vector4* b, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!(a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z && a[i].w == b[i].w))
            return false;
    return true;
}

// Binds `rows` to an array row of the set (binding marks nothing) and marks
// the row when its content changed or it was bound elsewhere before.
void BindRows(CShaderParameterSet& set, int32_t index, const Math::Vector4* rows, uint32_t count, bool changed)
{
    const S_SHADER_PARAMETER& record = set.Records()[index];
    const bool rebound = CShaderParameterSet::ValueData(record) != reinterpret_cast<const uint8_t*>(rows);
    if (rebound)
        set.SetArrayPointer(index, rows, count * static_cast<uint32_t>(sizeof(Math::Vector4)));
    if (rebound || changed)
        set.MarkDirtyRange(index, 0, count);
}

// Copies `rows` into the bound storage and binds it; marks when anything changed.
void SendRows(CShaderParameterSet& set, int32_t index, Math::Vector4* bound, const Math::Vector4* rows, uint32_t count)
{
    const bool changed = !SameRows(rows, bound, count);
    if (changed)
        std::memcpy(bound, rows, count * sizeof(Math::Vector4));
    BindRows(set, index, bound, count, changed);
}

void WriteMapSize(CShaderParameterSet& shading, const S_TEXTURE* sampled)
{
    if (sampled == nullptr)
        return;
    const float w = sampled->width;
    const float h = sampled->height;
    shading.SetVector4(kRowMapSize, 1.0f / w, 1.0f / h, w, h);
    shading.SetVector4(kRowMapOffsets, -1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h);
}

const S_CAMERA& ReceiverCamera(const CRenderContext& context)
{
    const S_LIGHT_VIEW* view = context.GetLightView();
    return view != nullptr && view->camera != nullptr ? *view->camera : context.GetDefaultCamera();
}

// Matrices `first` .. of the transform row `index` (the context's own
// storage behind it); marked only when one of them changed.
void SendMatrices(CShaderParameterSet& transform, int32_t index, Math::Matrix44* stored, const Math::Matrix44* matrices,
                  uint32_t count)
{
    if (std::memcmp(stored, matrices, count * sizeof(Math::Matrix44)) == 0)
        return;
    std::memcpy(stored, matrices, count * sizeof(Math::Matrix44));
    transform.MarkDirtyRange(index, 0, count);
}

Math::Vector4 RowOf(const CShaderParameterSet& set, int32_t index)
{
    Math::Vector4 row{};
    std::memcpy(&row, set.Records()[index].value, sizeof row);
    return row;
}

}  // namespace

S_SHADOW_RECEIVER_SETTINGS ReceiverSettingsOf(const CShader& shader)
{
    S_SHADOW_RECEIVER_SETTINGS settings;
    if (!shader.HasOption(kOptionRenderState))
        return settings;
    const S_RENDER_STATE_OPTION& state = shader.GetRenderState();
    settings.present = kSettingsPresent;
    settings.flags = state.flags;
    settings.filterMode = state.shadowWord;
    settings.shadowType = state.shadowMode;
    settings.option = state.shadowKind;
    return settings;
}

void CShadowMapper::ComputeLightDepthRows(Math::Vector4 out[2], const Math::Matrix44& shadowTextureMatrix) const
{
    const Math::Vector4 eye{m_shadowView.eye.x, m_shadowView.eye.y + kDepthRowsEyeLift, m_shadowView.eye.z, 1.0f};
    const Math::Vector4 direction{-m_shadowView.lightVector.x, -m_shadowView.lightVector.y,
                                  -m_shadowView.lightVector.z, 0.0f};
    const float y = direction.y < 0.0f ? -direction.y : direction.y;
    const Math::Vector4 up = (y >= kVerticalLow && y <= kVerticalHigh) ? Math::Vector4{0, 0, 1, 0}
                                                                        : Math::Vector4{0, 1, 0, 0};
    Math::Matrix44 lookTo;
    qmx::math::MakeLookToMatrixLH(&lookTo, eye, direction, up);
    const Math::Matrix44 product = Math::MatrixMultiply(Math::MatrixInverse(nullptr, shadowTextureMatrix), lookTo);
    out[0] = {product.r[0].z, product.r[1].z, product.r[2].z, product.r[3].z};
    out[1] = {product.r[0].w, product.r[1].w, product.r[2].w, product.r[3].w};
}

void CShadowMapper::WriteReceiverParameters(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings)
{
    if (context == nullptr)
        return;
    CShaderParameterSet& transform = *context->GetSet(kSetTransform);
    CShaderParameterSet& shading = *context->GetSet(kSetSelectable);
    WriteMapSize(shading, m_shadowTextures[0]);
    const S_CAMERA& camera = ReceiverCamera(*context);
    S_RECEIVER_MATRICES& m = m_receiverMatrices;
    if (!m.valid || std::memcmp(&m.light, &m_outputMatrix, sizeof m.light) != 0 ||
        std::memcmp(&m.view, &camera.rolledView, sizeof m.view) != 0) {
        m.light = m_outputMatrix;
        m.view = camera.rolledView;
        m.texture = ShadowTextureMatrix(m_outputMatrix);
        m.viewToShadow = Math::MatrixMultiply(Math::MatrixInverse(nullptr, camera.rolledView), m.texture);
        Math::MatrixTranspose(&m.inverseTransposed, Math::MatrixInverse(nullptr, m.texture));
        m.valid = true;
    }
    const Math::Matrix44& texture = m.texture;
    transform.SetFloatVector(kW2S, kParameterMatrix, &texture);
    transform.SetFloatVector(kP2S, kParameterMatrix, &m.viewToShadow);

    if (settings == nullptr || (settings->present & kSettingsPresent) == 0)
        return;
    const int32_t mode = settings->filterMode;
    if (mode < kFirstFilterMode)
        return;
    if (mode == kFilterModeDepthRows) {
        if (m_lightDepthRowsStale != 0) {
            m_lightDepthRowsStale = 0;
            Math::Vector4 rows[2];
            ComputeLightDepthRows(rows, texture);
            const bool changed = !SameRows(rows, m_lightDepthRows, 2);
            std::memcpy(m_lightDepthRows, rows, sizeof rows);
            BindRows(shading, kRowDepthRows, m_lightDepthRows, 2, changed);
        } else {
            BindRows(shading, kRowDepthRows, m_lightDepthRows, 2, false);
        }
        const float size = GetLightSizeParameter();
        shading.SetFloatVector(kRowLightSize, kParameterFloat, &size);
        return;
    }
    Math::Vector4 rows[3] = {Math::Vector4Transform(m_samplingAxes[0], texture),
                             Math::Vector4Transform(m_samplingAxes[1], texture), m_filterRows[2]};
    if ((mode & 4) != 0) {
        const float width = m_filterWidth * kFilterWidthScale;
        shading.SetVector4(kRowFilterWidth, width, width, RowOf(shading, kRowFilterWidth).z, 1.0f);
    }
    if (mode == kFilterModeLightAxis) {
        if (m_shadowView.lightKind == kShadowLightSpot) {
            rows[2] = m_lightDepthRows[1];
        } else {
            rows[2] = Math::Vector4Transform(m_lightAxis, m.inverseTransposed);
        }
        rows[2].w = m_range;
        shading.SetFloatVector(kRowSampleCount, kParameterInt, &m_filterSampleCount);
        context->m_filterSampleCount = m_filterSampleCount;
        if (settings->option == kOptionFilterTexture)
            BindFilterTexture(context->GetDevice());
        const Math::Vector4 axis = Math::Vector4Transform(m_lightAxis, texture);
        shading.SetVector4(kRowFilterWidth, axis.x, axis.y, axis.z, axis.w);
    }
    const bool changed = !SameRows(rows, m_filterRows, 3);
    std::memcpy(m_filterRows, rows, sizeof rows);
    BindRows(shading, kRowFilterRows, m_filterRows, 3, changed);
}

void CShadowMapper::WriteLightFadeRows(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings,
                                       float lightRange)
{
    if (context == nullptr || settings == nullptr || (settings->present & kSettingsPresent) == 0 ||
        settings->filterMode != kFilterModeLightAxis)
        return;
    CShaderParameterSet& shading = *context->GetSet(kSetSelectable);
    // A light without range has no fade to scale: 0, where the division
    // would hand the receivers an infinity or a NaN.
    const float fade = lightRange != 0.0f ? m_lightSize / lightRange : 0.0f;
    const Math::Vector4 rows[3] = {m_samplingAxes[0], m_samplingAxes[1], {0.0f, 0.0f, fade, 0.0f}};
    const bool changed = !SameRows(rows, m_filterRows, 3);
    std::memcpy(m_filterRows, rows, sizeof rows);
    BindRows(shading, kRowFilterRows, m_filterRows, 3, changed);
    shading.SetFloatVector(kRowSampleCount, kParameterInt, &m_filterSampleCount);
    context->m_filterSampleCount = m_filterSampleCount;
    if (settings->option == kOptionFilterTexture)
        BindFilterTexture(context->GetDevice());
}

// The plain mapper writes its constants with the owner's draw settings.
void CShadowMapper::ApplyReceiverConstants(CShader* shader)
{
    if (shader == nullptr)
        return;
    const S_SHADOW_RECEIVER_SETTINGS settings = ReceiverSettingsOf(*shader);
    WriteReceiverParameters(shader->GetRenderContext(), &settings);
}

void CShadowMapper::WriteCascadedReceiverRows(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings,
                                              const S_CASCADED_RECEIVER& in)
{
    if (context == nullptr)
        return;
    CShaderParameterSet& transform = *context->GetSet(kSetTransform);
    CShaderParameterSet& shading = *context->GetSet(kSetSelectable);
    const uint32_t n = in.count < kMaxShadowCascades ? in.count : kMaxShadowCascades;
    if (in.separate) {
        Math::Vector4 sizes[kMaxShadowCascades] = {};
        Math::Vector4 offsets[kMaxShadowCascades] = {};
        for (uint32_t i = 0; i < n; ++i) {
            if (const S_TEXTURE* target = m_targets[i]) {
                const float w = target->width;
                const float h = target->height;
                sizes[i] = {1.0f / w, 1.0f / h, w, h};
                offsets[i] = {-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h};
            }
        }
        SendRows(shading, kRowCascadeSizes, in.sentSizes, sizes, n);
        SendRows(shading, kRowCascadeOffsets, in.sentOffsets, offsets, n);
    } else {
        WriteMapSize(shading, m_shadowTextures[0]);
    }

    // A cascade without casters (other than cascade 0) gets the fixed
    // matrix, so that no receiver finds itself inside it.
    const Math::Matrix44 inverseView = Math::MatrixInverse(nullptr, ReceiverCamera(*context).rolledView);
    Math::Matrix44 textures[kMaxShadowCascades];
    Math::Matrix44 viewToShadow[kMaxShadowCascades];
    const uint32_t visible = in.visible | 1u;
    for (uint32_t i = 0; i < n; ++i) {
        if (((visible >> i) & 1u) != 0) {
            textures[i] = ShadowTextureMatrix(in.views[i]);
        } else {
            textures[i] = Math::Matrix44{};
            textures[i].r[3].w = 1.0f;
        }
        viewToShadow[i] = Math::MatrixMultiply(inverseView, textures[i]);
    }
    S_RENDER_CONTEXT_STORAGE& storage = context->Storage();
    SendMatrices(transform, kW2S, storage.w2s, textures, n);
    SendMatrices(transform, kP2S, storage.p2s, viewToShadow, n);
    if (in.selectionNeedsSettings && (settings == nullptr || (settings->present & kSettingsPresent) == 0))
        return;

    const uint32_t sampled = ShadowTypeCascades(settings != nullptr ? settings->shadowType : 0);
    const S_CASCADE_SELECTION& selection = *in.selection;
    shading.SetVector4(kRowSplits, selection.s[0], selection.s[1], selection.s[2], selection.s[3]);
    if (sampled > 2)
        shading.SetVector4(kRowSplitDepths, selection.d[0], selection.d[1], selection.d[2], selection.zero);
    SendRows(shading, kRowCascadeUv, in.sentUv, in.uv, n);

    if (settings == nullptr || (settings->present & kSettingsPresent) == 0)
        return;
    const int32_t mode = settings->filterMode;
    if (mode < kFirstFilterMode)
        return;
    if (mode == kFilterModeDepthRows) {
        Math::Vector4 depthRows[2 * kMaxShadowCascades];
        for (uint32_t i = 0; i < n; ++i) {
            if (in.depths != nullptr) {
                depthRows[2 * i] = in.depths[i].rows[0];
                depthRows[2 * i + 1] = in.depths[i].rows[1];
            } else {
                ComputeLightDepthRows(&depthRows[2 * i], textures[i]);
            }
        }
        SendRows(shading, kRowDepthRows, in.sentDepthRows, depthRows, 2 * n);
        const float size = GetLightSizeParameter();
        shading.SetFloatVector(kRowLightSize, kParameterFloat, &size);
        return;
    }
    Math::Vector4 rows[3 * kMaxShadowCascades];
    std::memcpy(rows, in.sentFilterRows, sizeof rows);
    for (uint32_t i = 0; i < n; ++i) {
        rows[2 * i] = Math::Vector4Transform(m_samplingAxes[0], textures[i]);
        rows[2 * i + 1] = Math::Vector4Transform(m_samplingAxes[1], textures[i]);
    }
    uint32_t count = 2 * sampled;
    if ((mode & 4) != 0) {
        const float width = m_filterWidth * kFilterWidthScale;
        shading.SetVector4(kRowFilterWidth, width, width, RowOf(shading, kRowFilterWidth).z, 1.0f);
    }
    if (mode == kFilterModeLightAxis) {
        for (uint32_t i = 0; i < n; ++i) {
            Math::Vector4 axis{0.0f, 0.0f, 0.0f, 0.0f};
            if (((visible >> i) & 1u) != 0) {
                Math::Matrix44 inverseTransposed;
                Math::MatrixTranspose(&inverseTransposed, Math::MatrixInverse(nullptr, textures[i]));
                axis = Math::Vector4Transform(m_lightAxis, inverseTransposed);
            }
            axis.w = m_range;
            rows[2 * sampled + i] = axis;
        }
        count = 3 * sampled;
        shading.SetFloatVector(kRowSampleCount, kParameterInt, &m_filterSampleCount);
        context->m_filterSampleCount = m_filterSampleCount;
        if (settings->option == kOptionFilterTexture)
            BindFilterTexture(context->GetDevice());
    }
    SendRows(shading, kRowFilterRows, in.sentFilterRows, rows, count);
}

void CCascadeShadowMapper::ApplyReceiverConstants(CShader* shader)
{
    if (shader == nullptr)
        return;
    const S_SHADOW_RECEIVER_SETTINGS settings = ReceiverSettingsOf(*shader);
    WriteCascadeReceiverParameters(shader->GetRenderContext(), &settings);
}

void CCascadeShadowMapper::WriteCascadeReceiverParameters(CRenderContext* context,
                                                          const S_SHADOW_RECEIVER_SETTINGS* settings)
{
    S_CASCADED_RECEIVER in{};
    in.count = m_cascadeCount;
    in.visible = m_visibleMask;
    in.views = m_cascadeMatrices;
    in.separate = m_oneTexturePerCascade;
    in.selection = &m_selection;
    in.uv = m_uvTransforms;
    in.depths = m_cascadeDepths;
    in.sentSizes = m_texelSizes;
    in.sentOffsets = m_filterOffsets;
    in.sentUv = m_sentUvTransforms;
    in.sentFilterRows = m_cascadeFilterRows;
    in.sentDepthRows = m_sentDepthRows;
    WriteCascadedReceiverRows(context, settings, in);
}

void CDualShadowMapper::ApplyReceiverConstants(CShader* shader)
{
    if (shader == nullptr)
        return;
    const S_SHADOW_RECEIVER_SETTINGS settings = ReceiverSettingsOf(*shader);
    WriteDualReceiverParameters(shader->GetRenderContext(), &settings);
}

void CDualShadowMapper::WriteDualReceiverParameters(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS*)
{
    if (context == nullptr)
        return;
    CShaderParameterSet& transform = *context->GetSet(kSetTransform);
    CShaderParameterSet& shading = *context->GetSet(kSetSelectable);
    WriteMapSize(shading, m_shadowTextures[0]);
    // The faces' light matrix is not a clip-space matrix: it goes as it is.
    const Math::Matrix44 viewToLight =
        Math::MatrixMultiply(Math::MatrixInverse(nullptr, ReceiverCamera(*context).rolledView), m_outputMatrix);
    transform.SetFloatVector(kW2S, kParameterMatrix, &m_outputMatrix);
    transform.SetFloatVector(kP2S, kParameterMatrix, &viewToLight);
    const float* depth = m_faceViews.depth;
    const Math::Vector4 rows[2] = {{depth[0], depth[1], depth[2], depth[3]}, {depth[4], depth[5], 0.0f, 0.0f}};
    SendRows(shading, kRowReceiving, m_receivingRows, rows, 2);
}

}  // namespace qmgl
