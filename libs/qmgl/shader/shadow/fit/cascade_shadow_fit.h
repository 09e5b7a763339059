// The fit of a cascaded parallel-light shadow: up to four parallel fits, each
// over one depth slice of the camera frustum, and the selection record that
// lets a receiver pick its cascade from cascade 0's map coordinates.
//
// Cascade i covers view distances from split i-1 (the camera's near for
// cascade 0) to split i. One thread at a time (the mapper's owner); the
// shadow view's near and far are borrowed during FitBounds and put back.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shadow/fit/shadow_fits.h"

namespace qmgl {

struct S_SHADOW_VIEW;

constexpr uint32_t kMaxShadowCascades = 4;

// s0..s3: the plane at split 0 in cascade 0's map coordinates; d1..d3: the
// later splits minus split 0; then 0.
struct S_CASCADE_SELECTION {
    float s[4];
    float d[3];
    float zero;
};

// The selection record of cascades fitted to `matrices` (cascade 0's
// view-projection) with far distances `splits` for the camera of `view`:
// the plane of view depth minus split 0 in cascade 0's texture coordinates
// (without a view only the constant -split 0), then the later splits minus
// split 0. Answers d1.
float BuildCascadeSelection(S_CASCADE_SELECTION* selection, const Math::Matrix44* matrices,
                            const float splits[kMaxShadowCascades], const S_SHADOW_VIEW* view);

struct CCascadeShadowFit {
    CParallelShadowFit fits[kMaxShadowCascades];
    float splits[kMaxShadowCascades] = {};
    uint32_t count = 0;
    uint32_t validMask = 0;
    S_SHADOW_VIEW* view = nullptr;
    Math::Matrix44 lightViews[kMaxShadowCascades] = {};

    // Fits every cascade whose slice is not empty; sets its valid bit when it
    // found casters (the mask is not cleared here).
    void FitBounds(const Math::Matrix44* casters);
    void UpdateViews(Math::Matrix44* outs, S_CASCADE_SELECTION* selection, CShadowDepthParams* depths);
    void UpdateView(Math::Matrix44* out, uint32_t cascade, CShadowDepthParams* depth);
    // Fills the record; answers d1.
    float BuildSelection(S_CASCADE_SELECTION* selection, const Math::Matrix44* outs) const;
};

}  // namespace qmgl
