// What the two-face mapper records around a face: the base's target push
// and caster state, shared by both faces when they are pushed once, the
// face's own viewport and scissor, and the face's matrices and depth range
// in the render context.
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/shader/shadow/dual_shadow_mapper.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

namespace {

// Row of the view set holding {1/(far - near), -near/(far - near), far - near, near}.
constexpr int32_t kDepthRangeRow = 1;
// Rows of the camera block ("mWV") a face's projection takes, transposed.
constexpr uint32_t kFaceProjectionRows = 3;

Math::Vector4 RowValue(const CShaderParameterSet& set, int32_t index)
{
    Math::Vector4 row{};
    std::memcpy(&row, set.Records()[index].value, sizeof row);
    return row;
}

}  // namespace

void CDualShadowMapper::ApplyFaceMatrices(CRenderContext* context, const Math::Matrix44& viewProjection,
                                          const Math::Matrix44& projection, float nearZ, float farZ)
{
    const float range = farZ - nearZ;
    context->GetSet(kSetEye)->SetVector4(kDepthRangeRow, 1.0f / range, -nearZ / range, range, nearZ);
    Math::Matrix44 transposed;
    Math::MatrixTranspose(&transposed, projection);
    std::memcpy(context->Storage().wv, transposed.r, sizeof(context->Storage().wv));
    context->GetSet(kSetSelectable)->MarkDirtyRange(kWV, 0, kFaceProjectionRows);
    context->SetViewProjection(viewProjection);
}

bool CDualShadowMapper::BeginView(CGraphicsDevice* device, uint32_t face)
{
    ++m_beginCount;
    if (device == nullptr || face >= kDualShadowFaces || m_targets[0] == nullptr || m_saved.open)
        return false;
    CRenderTarget* companion = nullptr;
    CRenderTarget* target = SliceRenderTarget(0, &companion);
    if (target == nullptr)
        return false;
    CRenderContext* context = CRenderContext::AcquireCurrent();
    if (context == nullptr)
        return false;
    S_DUAL_FACE_STEP step{};
    const bool draw = TakeFace(face, &step);
    uint32_t popMask = EndPopMask();
    if (step.push && !PushSliceTargets(device, target, companion, step.clear, &popMask)) {
        CSafeResource::Release(context);
        return false;
    }
    if (!draw) {
        // Face 1 of a shared push pops the set face 0 left pushed.
        if (step.pop)
            device->PopRenderTargets(popMask);
        CSafeResource::Release(context);
        return false;
    }
    SetCasterState(device);
    const S_SHADOW_RECT viewport = GetFaceViewport(face);
    const S_VIEWPORT current = device->GetViewport(0);
    const S_VIEWPORT faceViewport{viewport.w, viewport.h, viewport.x, viewport.y, current.minDepth, current.maxDepth};
    device->SetViewports(1, &faceViewport);
    EnableSliceScissor(device, m_faceRects[face]);
    m_saved.viewProjection = context->Storage().w2p;
    std::memcpy(m_savedViewRows, context->Storage().wv, sizeof m_savedViewRows);
    m_savedDepthRange = RowValue(*context->GetSet(kSetEye), kDepthRangeRow);
    ApplyFaceMatrices(context, m_faceViews.faceViewProjections[face], m_faceViews.faceViews[face],
                      m_faceViews.nearFar[0], m_faceViews.nearFar[1]);
    CSafeResource::Release(context);
    m_lastFace = static_cast<int32_t>(face);
    m_saved.open = true;
    return true;
}

void CDualShadowMapper::EndView(CGraphicsDevice* device)
{
    if (device == nullptr || !m_saved.open)
        return;
    m_saved.open = false;
    if (CRenderContext* context = CRenderContext::AcquireCurrent()) {
        const Math::Vector4& d = m_savedDepthRange;
        context->GetSet(kSetEye)->SetVector4(kDepthRangeRow, d.x, d.y, d.z, d.w);
        std::memcpy(context->Storage().wv, m_savedViewRows, sizeof m_savedViewRows);
        context->GetSet(kSetSelectable)->MarkDirtyRange(kWV, 0, kFaceProjectionRows);
        context->SetViewProjection(m_saved.viewProjection);
        CSafeResource::Release(context);
    }
    RestoreCasterState(device);
    if (!m_onePush || m_lastFace == 1)
        device->PopRenderTargets(EndPopMask());
    m_lastFace = -1;
}

}  // namespace qmgl
