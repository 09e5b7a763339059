// The fitting engine of the light-space perspective shadow mapper for a
// parallel light. Light space has its z axis along the view direction with
// the light component removed and its y axis against the light; a
// perspective warp along z, centred a distance n before the nearest point of
// the camera frustum, spends texels near the viewer; an orthographic fit
// then covers what must be shadowed. With the light nearly along the view
// the warp is skipped and the fit is plain orthographic.
//
// One frame: a light view (straight or warped), a preparation over the
// caster list, the per-object tests, then Fit. One thread at a time.
#pragma once
#include <cfloat>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shadow/fit/view_volume.h"

namespace qmgl {

struct S_SHADOW_VIEW;

// The warp frustum's vertical half-angle is capped at this tangent's angle.
constexpr float kLspWarpHalfAngleLimit = 0.03141593f;

struct CLSPShadowParams {
    float warpThreshold = 0.99f;      // warp when |cos gamma| is below it
    float optimalNThreshold = 0.99f;  // optimal warp distance below it
    // 0 weighted re-centring; 1 as 0 over the frustum tightened to the
    // casters; 2 refitted to the drawn casters; 3 as 2 with the casters' near.
    uint8_t mode = 0;
    uint8_t useComputedN = 1;
    uint8_t warpActive = 0;
    uint8_t optimalNActive = 0;
    float sinGamma = 0.0f;
    Math::Matrix44 cameraBasis{};  // right, up, forward, eye
    uint8_t stabilise = 0;

    // The warp and optimal-distance switches (and sin gamma when warping)
    // for the cosine between view and light directions.
    void SetViewAngle(float cosGamma);
};

struct CLSPShadowFitter {
    Math::Matrix44 lightView{};
    Math::Matrix44 lightProjection{};
    Math::Matrix44 inverseLightView{};
    CBounds regionBounds;
    CBounds casterBounds;
    CBounds casterTestBounds;
    CConvexVolume regionVolume{};
    CFrustumParams warpFrustum;
    Math::Vector4 warpPlane{};
    S_SHADOW_VIEW* shadowView = nullptr;
    CLSPShadowParams* params = nullptr;
    Math::Vector4* pointBuffer = nullptr;  // frame memory, 16-byte aligned
    uint32_t pointCount = 0;
    uint32_t pointCapacity = 0;
    uint32_t droppedPoints = 0;  // points that found the buffer full
    float forwardOffsetFactor = 0.0f;
    float warpDistance = 0.0f;
    float minimumWarpDistance = 0.0f;
    Math::Vector4 weightedSum{};  // (sum w*x, sum w*y, 0, sum w), w = 1/z^2
    float weightTotal = 0.0f;
    uint32_t regionValid = 0;
    uint32_t hasData = 0;
    float nearestObjectDepth = FLT_MAX;

    // The empty state of a new frame: no region, no casters, no points.
    void ResetFrame();
    void BuildStraightLightView(const Math::Vector4& d);
    void BuildWarpedLightView(const Math::Vector4& d, float cosGamma);
    void PrepareStraight(const Math::Matrix44* casters);
    void PrepareWarp(const Math::Matrix44* casters);
    void PlaceWarp(Math::Vector4* offset, const CFrustumParams& frustum, bool useCasterNear);
    bool AccumulateCasters(const CConvexVolume& camera, const Math::Matrix44& lightViewWarp,
                           const Math::Matrix44* casters);
    void FinishRegion(const Math::Matrix44& warp);
    bool TestBox(CBounds* bounds, const Math::Matrix44& box) const;
    bool TestHull(CVolumePointList* points, CBounds* bounds, const Math::Matrix44& box) const;
    // Appends up to the capacity; the rest are counted in droppedPoints.
    void AppendPoints(const CVolumePointList& points, bool weighted);

    void Fit(Math::Matrix44* out, int32_t targetWidth, int32_t targetHeight);
    void FitStraight(Math::Matrix44* out, int32_t targetWidth, int32_t targetHeight);
    void FitWarpWeighted(Math::Matrix44* out);
    void FitWarpToCasters(Math::Matrix44* out);
    static void FitOrthographic(Math::Matrix44* out, const Math::Matrix44& m, const CBounds& bounds);
    // Squared far-end diagonal of the bounds under warp projection p.
    static float Measure(const CBounds& bounds, const Math::Matrix44& p);
};

// The camera's unit view direction of a shadow view (w = target.w - eye.w)
// into *d; answers its cosine with the light direction.
float LspViewDirection(const S_SHADOW_VIEW& view, Math::Vector4* d);

// The axis matrix from warp clip space to the map: (x, y, z, w) ->
// (-x, z - w/2, w - y, w).
const Math::Matrix44& LspAxisMatrix();

}  // namespace qmgl
