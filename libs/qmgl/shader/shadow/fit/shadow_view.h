// The light-and-camera description every shadow fit reads: the camera the
// shadow must serve, the light, and the caster count of this frame.
//
// Owned by the shadow mapper; the fits read it and write only the view
// matrix (and, for cascades, borrow near and far for the duration of a fit).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CConvexVolume;

// Light kinds a mapper serves.
enum : int32_t {
    kShadowLightParallel = 1,
    kShadowLightPoint = 2,
    kShadowLightSpot = 3,
};

struct S_SHADOW_VIEW {
    Math::Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 target{0.0f, 0.0f, 1.0f, 1.0f};
    Math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    Math::Matrix44 viewMatrix{};
    float nearZ = 0.1f;
    float farZ = 100.0f;
    float fov = 1.0f;  // full vertical angle, radians
    float aspect = 1.0f;
    int32_t lightKind = 0;
    uint32_t casterCount = 0;
    // Direction of travel (parallel) or position (point, spot).
    Math::Vector4 lightVector{0.0f, -1.0f, 0.0f, 0.0f};
    Math::Vector4 spotDirection{0.0f, 0.0f, 1.0f, 0.0f};
    float pointRangeSquared = 0.0f;
    float spotRangeSquared = 0.0f;
    float spotConeAngle = 0.0f;  // full angle, radians
};

// The camera basis of a shadow view: rows right, up, forward, eye; forward
// = normalise(target - eye) with w = target.w - eye.w.
void BuildShadowCameraBasis(const S_SHADOW_VIEW& view, Math::Matrix44* basis);
// The closed camera frustum of a shadow view, from that basis.
void BuildShadowCameraVolume(const S_SHADOW_VIEW& view, const Math::Matrix44& basis, CConvexVolume* volume);

}  // namespace qmgl
