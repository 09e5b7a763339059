// The fit of a point-light shadow drawn as two opposite faces around the
// light: face 0 covers the half-space in front of the light (+z), face 1 the
// half-space behind it. Each face has a 45-degree projection looking down
// its axis; a caster counts for a face when its light-relative box reaches
// into that face's range.
//
// Per frame: Reset, FitBounds over the visible casters, AddCaster per
// candidate, UpdateViews. One thread at a time (the mapper's owner).
#pragma once
#include <cfloat>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/shader/shadow/fit/view_volume.h"

namespace qmgl {

struct S_SHADOW_VIEW;

// A box relative to the light.
struct S_LIGHT_BOX {
    float minX, maxX, minY, maxY, minZ, maxZ;
};

struct S_TWO_FACE_VIEWS {
    Math::Matrix44 faceViews[2];
    Math::Matrix44 faceViewProjections[2];
    float nearFar[2];
    float depth[6];  // light position, 1/(far - near), -near/(far - near)
};

struct CTwoFaceShadowFit {
    float minimumNear = 0.001f;
    CBounds bounds;
    float farLimits[2] = {0.0f, 0.0f};
    float faceRanges[2][2] = {{FLT_MAX, 0.0f}, {FLT_MAX, 0.0f}};  // {near, far}
    uint32_t halfSpaces = 0;  // bit 0 in front, bit 1 behind
    uint32_t faceMask = 0;    // bit i: face i got a caster this frame
    Math::Vector4 lightPosition{0.0f, 0.0f, 0.0f, 1.0f};

    // False unless the view's light is a point light.
    bool Reset(const S_SHADOW_VIEW& view);
    void FitBounds(const S_SHADOW_VIEW& view, const Math::Matrix44* casters);
    void ClampToRange(float range);
    // Face bit, or 0 when the box misses face i.
    uint32_t TestFace(const S_LIGHT_BOX& box, int face, float* nearOut, float* farOut) const;
    // Mask of faces the caster reaches; widens their ranges.
    uint32_t AddCaster(const Math::Matrix44& box, float nearOut[2]);
    // Face 0 or 1 alone; any other face gives false.
    bool AddCasterToFace(const Math::Matrix44& box, int face, float* nearOut);
    uint32_t TestReceiver(const Math::Matrix44& box) const;
    void UpdateViews(S_TWO_FACE_VIEWS* views, Math::Matrix44* out);
};

}  // namespace qmgl
