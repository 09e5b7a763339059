// The plain mapper's constants for the shaders that receive its shadow.
// Every row is compared before it is written, so a frame of receivers that
// all see the same mapper writes each row once.
#include <cstring>

#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shadow_mapper.h"
#include "qmgl/shader/shadow_target_rules.h"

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

Math::Vector4 RowOf(const CShaderParameterSet& set, int32_t index)
{
    Math::Vector4 row{};
    std::memcpy(&row, set.Records()[index].value, sizeof row);
    return row;
}

}  // namespace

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
    if (const S_TEXTURE* sampled = m_shadowTextures[0]) {
        const float w = sampled->width;
        const float h = sampled->height;
        shading.SetVector4(kRowMapSize, 1.0f / w, 1.0f / h, w, h);
        shading.SetVector4(kRowMapOffsets, -1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h);
    }
    const S_LIGHT_VIEW* view = context->GetLightView();
    const S_CAMERA& camera = view != nullptr && view->camera != nullptr ? *view->camera : context->GetDefaultCamera();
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
        if (settings->option == kOptionFilterTexture)
            BindFilterTexture(context->GetDevice());
        const Math::Vector4 axis = Math::Vector4Transform(m_lightAxis, texture);
        shading.SetVector4(kRowFilterWidth, axis.x, axis.y, axis.z, axis.w);
    }
    const bool changed = !SameRows(rows, m_filterRows, 3);
    std::memcpy(m_filterRows, rows, sizeof rows);
    BindRows(shading, kRowFilterRows, m_filterRows, 3, changed);
}

// The plain mapper writes its constants with the owner's draw settings.
void CShadowMapper::ApplyReceiverConstants(CShader* shader)
{
    if (shader != nullptr)
        WriteReceiverParameters(shader->GetRenderContext(), m_receiverSettings);
}

}  // namespace qmgl
