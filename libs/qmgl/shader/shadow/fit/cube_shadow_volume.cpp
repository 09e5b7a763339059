#include "qmgl/shader/shadow/fit/cube_shadow_volume.h"

#include <cfloat>
#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"
#include "qmgl/shader/shadow/fit/view_volume.h"

namespace qmgl {

namespace {

// The empty receiver box and face range.
constexpr float kEmptyReceiverBox = 3.3e33f;
constexpr float kCubeEmptyNear = FLT_MAX;
constexpr float kCubeEmptyFar = FLT_MIN;
// A face's far plane stays at least this much beyond its near plane.
constexpr float kCubeDepthMargin = 1e-5f;
constexpr float kCubeSqrt3 = 1.7320508f;

struct S_CUBE_FACE_AXES {
    Math::Vector4 direction;
    Math::Vector4 up;
};
constexpr S_CUBE_FACE_AXES kCubeFaceAxes[kCubeFaces] = {
    {{1, 0, 0, 0}, {0, 1, 0, 0}},  {{-1, 0, 0, 0}, {0, 1, 0, 0}}, {{0, 1, 0, 0}, {0, 0, 1, 0}},
    {{0, -1, 0, 0}, {0, 0, -1, 0}}, {{0, 0, -1, 0}, {0, 1, 0, 0}}, {{0, 0, 1, 0}, {0, 1, 0, 0}},
};

float CubeAbs(float v) { return v < 0.0f ? -v : v; }
float CubeMax(float a, float b) { return a > b ? a : b; }
float CubeMin(float a, float b) { return a < b ? a : b; }

}  // namespace

void CCubeShadowVolume::Reset()
{
    farDistance = 0.0f;
    faceMask = 0;
    casterMask = 0;
    receiverMin = {kEmptyReceiverBox, kEmptyReceiverBox, kEmptyReceiverBox, 1.0f};
    receiverMax = {-kEmptyReceiverBox, -kEmptyReceiverBox, -kEmptyReceiverBox, 1.0f};
    for (float* range : faceRanges) {
        range[0] = kCubeEmptyNear;
        range[1] = kCubeEmptyFar;
    }
}

void CCubeShadowVolume::AddReceiverPoint(const Math::Vector4& p)
{
    receiverMin = {CubeMin(receiverMin.x, p.x), CubeMin(receiverMin.y, p.y), CubeMin(receiverMin.z, p.z), receiverMin.w};
    receiverMax = {CubeMax(receiverMax.x, p.x), CubeMax(receiverMax.y, p.y), CubeMax(receiverMax.z, p.z), receiverMax.w};
}

void CCubeShadowVolume::ComputeReceiverBounds(const S_SHADOW_VIEW& view, const Math::Matrix44* receivers,
                                              uint32_t count)
{
    float squaredRange;
    if (view.lightKind == kShadowLightPoint)
        squaredRange = view.pointRangeSquared;
    else if (view.lightKind == kShadowLightSpot)
        squaredRange = view.spotRangeSquared;
    else
        return;
    lightPosition = view.lightVector;
    // A negative squared range would give a NaN range and NaN bounds.
    const float range = std::sqrt(squaredRange > 0.0f ? squaredRange : 0.0f);
    Math::Matrix44 basis;
    BuildShadowCameraBasis(view, &basis);
    CConvexVolume camera;
    BuildShadowCameraVolume(view, basis, &camera);
    for (uint32_t i = 0; receivers != nullptr && i < count; ++i) {
        CConvexVolume receiver;
        BuildFrustumPlanes(&receiver, receivers[i]);
        receiver.Close();
        CVolumePointList seen;
        IntersectVolumes(&seen, receiver, camera);
        for (uint32_t p = 0; p < seen.count; ++p)
            AddReceiverPoint(seen.points[p]);
    }
    ClipToRange(range);
}

uint32_t CCubeShadowVolume::ClipToRange(float range)
{
    const Math::Vector4& l = lightPosition;
    receiverMin = {CubeMax(-range, receiverMin.x - l.x), CubeMax(-range, receiverMin.y - l.y),
                   CubeMax(-range, receiverMin.z - l.z), receiverMin.w};
    receiverMax = {CubeMin(range, receiverMax.x - l.x), CubeMin(range, receiverMax.y - l.y),
                   CubeMin(range, receiverMax.z - l.z), receiverMax.w};
    uint32_t mask = 0;
    float extent = 0.0f;
    const float sides[6] = {-receiverMin.x, -receiverMin.y, -receiverMin.z, receiverMax.x, receiverMax.y, receiverMax.z};
    const uint32_t bits[6] = {0x02, 0x08, 0x10, 0x01, 0x04, 0x20};
    for (int i = 0; i < 6; ++i) {
        if (sides[i] > 0.0f) {
            mask |= bits[i];
            extent = CubeMax(extent, sides[i]);
        }
    }
    faceMask = mask;
    farDistance = CubeMin(extent, range);
    return mask;
}

void CCubeShadowVolume::RelativeBox(const Math::Matrix44& box, Math::Vector4* lo, Math::Vector4* hi) const
{
    const Math::Vector4& c = box.r[3];
    const float ex = CubeAbs(box.r[0].x) + CubeAbs(box.r[1].x) + CubeAbs(box.r[2].x);
    const float ey = CubeAbs(box.r[0].y) + CubeAbs(box.r[1].y) + CubeAbs(box.r[2].y);
    const float ez = CubeAbs(box.r[0].z) + CubeAbs(box.r[1].z) + CubeAbs(box.r[2].z);
    const Math::Vector4& l = lightPosition;
    *lo = {c.x - ex - l.x, c.y - ey - l.y, c.z - ez - l.z, c.w};
    *hi = {c.x + ex - l.x, c.y + ey - l.y, c.z + ez - l.z, c.w};
}

bool CCubeShadowVolume::IsBoxInReceivers(const Math::Vector4& lo, const Math::Vector4& hi) const
{
    const uint32_t m = faceMask;
    return !(((m & 0x02) != 0 && receiverMin.x >= hi.x) || ((m & 0x08) != 0 && receiverMin.y >= hi.y) ||
             ((m & 0x10) != 0 && receiverMin.z >= hi.z) || ((m & 0x01) != 0 && lo.x >= receiverMax.x) ||
             ((m & 0x04) != 0 && lo.y >= receiverMax.y) || ((m & 0x20) != 0 && lo.z >= receiverMax.z));
}

// The ranges across the face (a, then b) and along its axis, light-relative.
bool CCubeShadowVolume::FaceRanges(const Math::Vector4& lo, const Math::Vector4& hi, uint32_t face, float r[6]) const
{
    switch (face) {
    case 0: r[0] = lo.z; r[1] = hi.z; r[2] = lo.y; r[3] = hi.y; r[4] = lo.x; r[5] = hi.x; return true;
    case 1: r[0] = lo.z; r[1] = hi.z; r[2] = lo.y; r[3] = hi.y; r[4] = -hi.x; r[5] = -lo.x; return true;
    case 2: r[0] = lo.x; r[1] = hi.x; r[2] = lo.z; r[3] = hi.z; r[4] = lo.y; r[5] = hi.y; return true;
    case 3: r[0] = lo.x; r[1] = hi.x; r[2] = lo.z; r[3] = hi.z; r[4] = -hi.y; r[5] = -lo.y; return true;
    case 4: r[0] = lo.x; r[1] = hi.x; r[2] = lo.y; r[3] = hi.y; r[4] = -hi.z; r[5] = -lo.z; return true;
    case 5: r[0] = lo.x; r[1] = hi.x; r[2] = lo.y; r[3] = hi.y; r[4] = lo.z; r[5] = hi.z; return true;
    default: return false;
    }
}

uint32_t CCubeShadowVolume::TestFace(float a0, float a1, float b0, float b1, float nearZ, float farZ,
                                     uint32_t face) const
{
    (void)nearZ;
    const uint32_t bit = face < kCubeFaces ? 1u << face : 0u;
    if ((faceMask & bit) == 0 || farZ <= 0.0f || a0 >= farZ || -a1 >= farZ || b0 >= farZ || -b1 >= farZ)
        return 0;
    return bit;
}

uint32_t CCubeShadowVolume::TakeFace(const float r[6], uint32_t face, float nearOut[kCubeFaces])
{
    const uint32_t bit = TestFace(r[0], r[1], r[2], r[3], r[4], r[5], face);
    if (bit == 0)
        return 0;
    float d = r[4];
    if (r[0] * r[1] > 0.0f)
        d = CubeMax(d, CubeMin(CubeAbs(r[0]), CubeAbs(r[1])));
    if (r[2] * r[3] > 0.0f)
        d = CubeMax(d, CubeMin(CubeAbs(r[2]), CubeAbs(r[3])));
    d = CubeMax(minimumNear, d);
    nearOut[face] = d;
    faceRanges[face][0] = CubeMin(faceRanges[face][0], d);
    faceRanges[face][1] = CubeMax(faceRanges[face][1], r[5]);
    casterMask |= bit;
    return bit;
}

uint32_t CCubeShadowVolume::AddCaster(const Math::Matrix44& box, float nearOut[kCubeFaces])
{
    Math::Vector4 lo;
    Math::Vector4 hi;
    RelativeBox(box, &lo, &hi);
    if (!IsBoxInReceivers(lo, hi))
        return 0;
    uint32_t bits = 0;
    float r[6];
    for (uint32_t face = 0; face < kCubeFaces; ++face) {
        FaceRanges(lo, hi, face, r);
        bits |= TakeFace(r, face, nearOut);
    }
    return bits;
}

bool CCubeShadowVolume::AddCasterToFace(const Math::Matrix44& box, float nearOut[kCubeFaces], uint32_t face)
{
    Math::Vector4 lo;
    Math::Vector4 hi;
    RelativeBox(box, &lo, &hi);
    float r[6];
    if (!FaceRanges(lo, hi, face, r) || !IsBoxInReceivers(lo, hi))
        return false;
    return TakeFace(r, face, nearOut) != 0;
}

uint32_t CCubeShadowVolume::GetCasterFaces(const Math::Matrix44& box) const
{
    Math::Vector4 lo;
    Math::Vector4 hi;
    RelativeBox(box, &lo, &hi);
    if (!IsBoxInReceivers(lo, hi))
        return 0;
    uint32_t bits = 0;
    float r[6];
    for (uint32_t face = 0; face < kCubeFaces; ++face) {
        FaceRanges(lo, hi, face, r);
        bits |= TestFace(r[0], r[1], r[2], r[3], r[4], r[5], face);
    }
    return bits;
}

void CCubeShadowVolume::BuildFaceMatrices(Math::Matrix44 faceMatrices[kCubeFaces], Math::Matrix44* distanceMatrix,
                                          float distanceParameters[5])
{
    float nearMin = FLT_MAX;
    float farMax = FLT_MIN;
    const Math::Vector4& l = lightPosition;
    for (uint32_t f = 0; f < kCubeFaces; ++f) {
        if ((casterMask >> f & 1u) == 0)
            continue;
        const float n = CubeMax(minimumNear, faceRanges[f][0]);
        faceRanges[f][0] = n;
        nearMin = CubeMin(nearMin, n);
        farMax = CubeMax(farMax, faceRanges[f][1]);
        // A far plane at or before the near plane would flip or divide by
        // zero: it stays a hair beyond it.
        const float m = CubeMax(CubeMin(farDistance, faceRanges[f][1]), n * (1.0f + kCubeDepthMargin));
        Math::Matrix44 p{};
        p.r[0].x = -2.0f * n / (n + n);
        p.r[1].y = (n + n) / (n + n);
        p.r[2].z = m / (m - n);
        p.r[2].w = 1.0f;
        p.r[3].z = m * n / (n - m);
        const Math::Vector4& d = kCubeFaceAxes[f].direction;
        Math::Vector4 right;
        Math::Vector4 up;
        Math::Vector3Normalize(&right, Math::Vector3Cross(kCubeFaceAxes[f].up, d));
        Math::Vector3Normalize(&up, Math::Vector3Cross(d, right));
        Math::Matrix44 w{};
        w.r[0] = {right.x, up.x, d.x, 0.0f};
        w.r[1] = {right.y, up.y, d.y, 0.0f};
        w.r[2] = {right.z, up.z, d.z, 0.0f};
        w.r[3] = {-Math::Vector3Dot(right, l), -Math::Vector3Dot(up, l), -Math::Vector3Dot(d, l), 1.0f};
        faceMatrices[f] = Math::MatrixMultiply(w, p);
    }
    const float m = CubeMin(farMax, farDistance);
    const float denominator = kCubeSqrt3 * m - nearMin;
    // A zero denominator would make the transform infinite: no scale instead.
    const float e = denominator != 0.0f ? 1.0f / denominator : 0.0f;
    *distanceMatrix = {};
    distanceMatrix->r[0].x = e;
    distanceMatrix->r[1].y = e;
    distanceMatrix->r[2].z = e;
    distanceMatrix->r[3] = {-e * l.x, -e * l.y, -e * l.z, -e * nearMin};
    distanceParameters[0] = -l.x;
    distanceParameters[1] = -l.y;
    distanceParameters[2] = -l.z;
    distanceParameters[3] = e;
    distanceParameters[4] = -e * nearMin;
}

}  // namespace qmgl
