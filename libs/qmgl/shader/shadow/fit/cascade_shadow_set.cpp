#include "qmgl/shader/shadow/fit/cascade_shadow_set.h"

#include <cmath>

#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

void CCascadeShadowSet::Attach(S_SHADOW_VIEW* shadowView)
{
    view = shadowView;
    for (CLSPShadowFitter& fitter : cascades) {
        fitter.shadowView = shadowView;
        fitter.params = &params;
        fitter.regionVolume.Close();
    }
}

void CCascadeShadowSet::UpdateCascadeVisibility(const Matrix44& object)
{
    if (view == nullptr)
        return;
    Vector4 d;
    const float c = LspViewDirection(*view, &d);
    const float magnitude = std::fabs(c);
    flagA = thresholdA > magnitude ? 1 : 0;
    flagB = thresholdB > magnitude ? 1 : 0;
    if (flagA != 0)
        sine = std::sqrt(1.0f - c * c);
    params.warpActive = flagA;
    params.sinGamma = sine;

    const float keptNear = view->nearZ;
    const float keptFar = view->farZ;
    for (uint32_t i = 0; i < Count(); ++i) {
        // Cascade i covers the previous split to split i.
        view->nearZ = i == 0 ? keptNear : view->farZ;
        view->farZ = splits[i];
        CLSPShadowFitter& fitter = cascades[i];
        CBounds bounds;
        if (flagA != 0) {
            fitter.BuildWarpedLightView(d, c);
            fitter.PrepareWarp(nullptr);
            CVolumePointList points;
            if (!(view->farZ > view->nearZ) || !fitter.TestHull(&points, &bounds, object))
                continue;
        } else {
            fitter.BuildStraightLightView(d);
            fitter.PrepareStraight(nullptr);
            if (!fitter.TestBox(&bounds, object))
                continue;
        }
        // The object casts into this cascade: its fit must cover it.
        fitter.casterTestBounds.Merge(bounds);
        fitter.hasData = 1;
        visibleMask |= 1u << i;
    }
    view->nearZ = keptNear;
    view->farZ = keptFar;
}

void CCascadeShadowSet::BuildCascadeMatrix(Matrix44* matrix, uint32_t index)
{
    if (index >= kMaxShadowCascades || view == nullptr)
        return;
    const float keptNear = view->nearZ;
    const float keptFar = view->farZ;
    view->nearZ = index == 0 ? keptNear : splits[index - 1];
    view->farZ = splits[index];
    // Flag A (held in the shared params) picks the warped or straight fit.
    cascades[index].Fit(matrix, 0, 0);
    view->nearZ = keptNear;
    view->farZ = keptFar;
}

void CCascadeShadowSet::BuildCascadeMatrices(Matrix44 matrices[kMaxShadowCascades], S_CASCADE_SELECTION* selection)
{
    for (uint32_t i = 0; i < Count(); ++i)
        BuildCascadeMatrix(&matrices[i], i);
    BuildCascadeSelection(selection, matrices);
}

float CCascadeShadowSet::BuildCascadeSelection(S_CASCADE_SELECTION* selection, const Matrix44* matrices) const
{
    return qmgl::BuildCascadeSelection(selection, matrices, splits, view);
}

}  // namespace qmgl
