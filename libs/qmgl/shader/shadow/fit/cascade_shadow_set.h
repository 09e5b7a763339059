// The cascade record of a directional light whose cascades are fitted with
// the light-space perspective fitters: for one object at a time it slices
// the camera's view depth at the split distances, fits each cascade to its
// slice (warped when the light is far from the view direction, straight
// otherwise) and marks the cascades the object reaches; later it builds the
// cascades' shadow matrices and the selection record a shader uses to pick
// its cascade from cascade 0's map coordinates.
//
// A plain record of its mapper; render thread. The view's near and far
// are borrowed while fitting and always put back.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shadow/fit/cascade_shadow_fit.h"
#include "qmgl/shader/shadow/fit/lsp_shadow_fitter.h"

namespace qmgl {

struct S_SHADOW_VIEW;

struct CCascadeShadowSet {
    // |cos| of the angle between view and light below threshold A: the
    // warped fit; flag B is kept for the mapper.
    float thresholdA = 0.99f;
    float thresholdB = 0.99f;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    float sine = 0.0f;
    CLSPShadowParams params;
    CLSPShadowFitter cascades[kMaxShadowCascades];
    float splits[kMaxShadowCascades] = {};
    uint32_t count = 0;
    uint32_t visibleMask = 0;  // only ever set here; the mapper clears it
    S_SHADOW_VIEW* view = nullptr;

    // Links every cascade's fitter to `shadowView` and the shared params.
    void Attach(S_SHADOW_VIEW* shadowView);
    // Fits every cascade to its slice and sets the bit of each one the
    // object (an oriented box) reaches. The warped branch needs a slice
    // whose far lies beyond its near; the straight one does not compare.
    void UpdateCascadeVisibility(const Math::Matrix44& object);
    // Every cascade's shadow matrix, then the selection record.
    void BuildCascadeMatrices(Math::Matrix44 matrices[kMaxShadowCascades], S_CASCADE_SELECTION* selection);
    void BuildCascadeMatrix(Math::Matrix44* matrix, uint32_t index);
    // The shared selection (BuildCascadeSelection of the cascade fit).
    float BuildCascadeSelection(S_CASCADE_SELECTION* selection, const Math::Matrix44* matrices) const;

private:
    uint32_t Count() const { return count < kMaxShadowCascades ? count : kMaxShadowCascades; }
};

}  // namespace qmgl
