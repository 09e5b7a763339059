// The shadow fits of the plain mapper, one per light kind: parallel
// (orthographic, aimed along the light), point (one perspective map aimed at
// the visible casters) and spot (a perspective map along the spot).
//
// Per frame: Reset, FitBounds over the caster list (oriented-box matrices),
// the caster tests widen the tested part and set `valid`, then UpdateViews
// writes the output view-projection and the depth parameters.
// One thread at a time (the mapper's owner).
#pragma once
#include <cfloat>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shadow/fit/shadow_projection.h"
#include "qmgl/shader/shadow/fit/view_volume.h"

namespace qmgl {

struct S_SHADOW_VIEW;

// Fallback output when a fit has nothing: zero but m33 = 1.
Math::Matrix44 ShadowZeroMatrix();

struct CParallelShadowFit {
    CBounds fitted;  // casters inside the camera frustum, light space
    CBounds tested;  // widened by the caster test
    uint32_t hasCasters = 0;
    uint32_t valid = 0;
    uint32_t stabilise = 0;
    int32_t targetWidth = 0;  // texels
    int32_t targetHeight = 0;
    float nearestDepth = FLT_MAX;
    Math::Matrix44 inverseLightView{};
    float depthSpan = 0.0f;

    void Reset();
    // False when no caster point was found.
    bool FitBounds(Math::Matrix44* lightView, const S_SHADOW_VIEW& view, const Math::Matrix44* casters);
    // `view` may be null (the fallback then is the zero matrix).
    void UpdateViews(Math::Matrix44* out, Math::Matrix44* lightView, CShadowDepthParams* depth,
                     const S_SHADOW_VIEW* view);
    // Whether the box in light space can reach the window (`fitted`): its
    // nearest depth below the window's farthest, and its x and y ranges
    // overlapping the window's (strictly).
    bool InWindow(const Math::Matrix44& lightView, const Math::Matrix44& box) const;
    // Caster test: a box outside the window is refused (false, nothing
    // changes); else `tested` widens by it and the casters-found flag is set.
    bool AddCaster(const Math::Matrix44& lightView, const Math::Matrix44& box, float* nearestOut);
};

struct CPointShadowFit {
    CFrustumParams fitted;
    CFrustumParams tested;
    Math::Vector4 lightPosition{};
    float range = kShadowEmpty;  // the light's reach, set by FitBounds
    float minimumNear = 0.001f;
    uint32_t hasCasters = 0;
    uint32_t valid = 0;
    float depthSpan = 0.0f;

    void Reset();
    void FitBounds(Math::Matrix44* lightView, const S_SHADOW_VIEW& view, const Math::Matrix44* casters);
    void UpdateViews(Math::Matrix44* out, const Math::Matrix44& lightView, CShadowDepthParams* depth);
    // Whether any corner of the box lies at a light-view depth <= range.
    bool InRange(const Math::Matrix44& lightView, const Math::Matrix44& box) const;
    // Caster test: a box out of range is refused (false, nothing changes);
    // else the tangents and depths widen by its corners, the nearest depth
    // is the smaller of the range and its corners', and the flag is set.
    bool AddCaster(const Math::Matrix44& lightView, const Math::Matrix44& box, float* nearestOut);
};

struct CSpotShadowFit {
    CFrustumParams fitted;
    CFrustumParams tested;
    float minimumNear = 0.001f;
    // The cone the casters must meet: the tangent of its half angle (the
    // spot's, narrowed by FitBounds to the receivers it found) and its reach.
    float coneTangent = 0.0f;
    float range = kShadowEmpty;
    uint32_t hasCasters = 0;
    uint32_t valid = 0;
    float depthSpan = 0.0f;

    void Reset();
    void FitBounds(Math::Matrix44* lightView, const S_SHADOW_VIEW& view, const Math::Matrix44* casters);
    void UpdateViews(Math::Matrix44* out, const Math::Matrix44& lightView, CShadowDepthParams* depth);
    // The cone test of the box's bounding sphere in light view.
    bool InCone(const Math::Matrix44& lightView, const Math::Matrix44& box) const;
    // Caster test: a box outside the cone is refused (false, nothing
    // changes); else as the point fit's, without the range.
    bool AddCaster(const Math::Matrix44& lightView, const Math::Matrix44& box, float* nearestOut);
};

}  // namespace qmgl
