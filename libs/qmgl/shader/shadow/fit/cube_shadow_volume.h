// The six-face shadow record of a point light: the receiver region around
// the light, which of the six cube faces it reaches, the casters' test
// against each face's 45-degree pyramid (narrowing each face's depth range),
// and the face view-projections with the distance transform of the shadow
// shader.
//
// Faces: 0 +X, 1 -X, 2 +Y, 3 -Y, 4 -Z, 5 +Z (bit f = 1 << f). Face +X's
// pyramid holds the light-relative points with x > 0, |y| <= x, |z| <= x.
//
// A plain record of its mapper; render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_SHADOW_VIEW;

constexpr uint32_t kCubeFaces = 6;
constexpr uint32_t kAllCubeFaces = 0x3F;

struct CCubeShadowVolume {
    Math::Vector4 firstMin{};
    Math::Vector4 firstMax{};
    Math::Vector4 receiverMin{};
    Math::Vector4 receiverMax{};
    float faceRanges[kCubeFaces][2] = {};  // {near, far}
    Math::Vector4 lightPosition{0, 0, 0, 1};
    float minimumNear = 1e-4f;
    float farDistance = 0.0f;
    uint32_t faceMask = 0;
    uint32_t casterMask = 0;

    // The state of a new frame: empty receiver box and face ranges, no
    // faces, no casters, far distance 0.
    void Reset();
    // Grows the receiver box by a world point.
    void AddReceiverPoint(const Math::Vector4& p);
    // For a point or spot light (other kinds leave the record alone): the
    // light position and range from the view, the receiver box grown by what
    // the camera sees of each receiver (an oriented box: three half-axis rows
    // and the centre), then ClipToRange. A negative squared range counts as 0.
    void ComputeReceiverBounds(const S_SHADOW_VIEW& view, const Math::Matrix44* receivers, uint32_t count);
    // The name the cube mapper's fitting step uses.
    void FitRange(const S_SHADOW_VIEW& view, const Math::Matrix44* receivers, uint32_t count)
    {
        ComputeReceiverBounds(view, receivers, count);
    }
    // Makes the receiver box light-relative, clips it to +-range (a squared
    // range is clamped at 0 by the caller's square root), sets the faces it
    // reaches and the far distance. Returns the face mask.
    uint32_t ClipToRange(float range);
    // Tests an oriented box (three half-axis rows and the centre) against
    // every face; each face it reaches gets the box's nearest depth in
    // nearOut[f], widens its range and joins the caster mask.
    uint32_t AddCaster(const Math::Matrix44& box, float nearOut[kCubeFaces]);
    bool AddCasterToFace(const Math::Matrix44& box, float nearOut[kCubeFaces], uint32_t face);
    // AddCaster's faces without changing anything.
    uint32_t GetCasterFaces(const Math::Matrix44& box) const;
    // The names the cube mapper's callers use for the two tests.
    uint32_t TestCasterFaces(const Math::Matrix44& box, float nearOut[kCubeFaces]) { return AddCaster(box, nearOut); }
    uint32_t TestReceiverFaces(const Math::Matrix44& box) const { return GetCasterFaces(box); }
    // The face predicate on the ranges across (a, b) and along (near, far) the face's axis.
    uint32_t TestFace(float a0, float a1, float b0, float b1, float nearZ, float farZ, uint32_t face) const;
    // False exactly when a light-relative box lies beyond the receiver box
    // on the side of an active face.
    bool IsBoxInReceivers(const Math::Vector4& lo, const Math::Vector4& hi) const;
    // Face view-projections of the faces with casters (others keep theirs),
    // the distance transform and its five parameters.
    void BuildFaceMatrices(Math::Matrix44 faceMatrices[kCubeFaces], Math::Matrix44* distanceMatrix,
                           float distanceParameters[5]);

private:
    // The light-relative world box of an oriented box.
    void RelativeBox(const Math::Matrix44& box, Math::Vector4* lo, Math::Vector4* hi) const;
    bool FaceRanges(const Math::Vector4& lo, const Math::Vector4& hi, uint32_t face, float r[6]) const;
    uint32_t TakeFace(const float r[6], uint32_t face, float nearOut[kCubeFaces]);
};

}  // namespace qmgl
