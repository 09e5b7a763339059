#include "qmgl/shader/shadow/fit/cascade_shadow_fit.h"

#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

void CCascadeShadowFit::FitBounds(const Matrix44* casters)
{
    if (view == nullptr)
        return;
    const float keptNear = view->nearZ;
    const float keptFar = view->farZ;
    const uint32_t n = count < kMaxShadowCascades ? count : kMaxShadowCascades;
    float previous = keptNear;
    for (uint32_t i = 0; i < n; ++i) {
        view->nearZ = previous;
        view->farZ = splits[i];
        previous = splits[i];
        if (view->farZ > view->nearZ && fits[i].FitBounds(&lightViews[i], *view, casters))
            validMask |= 1u << i;
    }
    view->nearZ = keptNear;
    view->farZ = keptFar;
}

void CCascadeShadowFit::UpdateView(Matrix44* out, uint32_t cascade, CShadowDepthParams* depth)
{
    if (cascade < kMaxShadowCascades)
        fits[cascade].UpdateViews(out, &lightViews[cascade], depth, view);
}

void CCascadeShadowFit::UpdateViews(Matrix44* outs, S_CASCADE_SELECTION* selection, CShadowDepthParams* depths)
{
    const uint32_t n = count < kMaxShadowCascades ? count : kMaxShadowCascades;
    for (uint32_t i = 0; i < n; ++i)
        UpdateView(&outs[i], i, &depths[i]);
    BuildSelection(selection, outs);
}

float BuildCascadeSelection(S_CASCADE_SELECTION* selection, const Matrix44* matrices,
                            const float splits[kMaxShadowCascades], const S_SHADOW_VIEW* view)
{
    const Matrix44 mb = ShadowTextureMatrix(matrices[0]);
    // The depth plane (D, -D.eye - split 0): view depth along the camera's
    // forward direction, whichever way the camera's axes turn.
    Vector4 p{0.0f, 0.0f, 0.0f, -splits[0]};
    if (view != nullptr) {
        Vector4 d{view->target.x - view->eye.x, view->target.y - view->eye.y, view->target.z - view->eye.z, 0.0f};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (len > 0.0f)
            d = {d.x / len, d.y / len, d.z / len, 0.0f};
        p = {d.x, d.y, d.z, -(d.x * view->eye.x + d.y * view->eye.y + d.z * view->eye.z) - splits[0]};
    }
    const Matrix44 inv = Math::MatrixInverse(nullptr, mb);
    for (int i = 0; i < 4; ++i) {
        const Vector4& r = inv.r[i];
        selection->s[i] = r.x * p.x + r.y * p.y + r.z * p.z + r.w * p.w;
    }
    for (int i = 0; i < 3; ++i)
        selection->d[i] = splits[i + 1] - splits[0];
    selection->zero = 0.0f;
    return selection->d[0];
}

float CCascadeShadowFit::BuildSelection(S_CASCADE_SELECTION* selection, const Matrix44* outs) const
{
    return BuildCascadeSelection(selection, outs, splits, view);
}

}  // namespace qmgl
