#include "qmgl/shader/shadow/fit/two_face_shadow_fit.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/shader/shadow/fit/shadow_view.h"

namespace qmgl {

using Math::Matrix44;
using Math::Vector4;

namespace {

// Scales of the light-relative axes per face.
constexpr float kFaceScale[2][3] = {{1.0f, 1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
// Half of the faces' 45-degree field of view.
constexpr float kFaceHalfAngle = 0.3926991f;

float AbsMax(float a, float b)
{
    return std::max(std::fabs(a), std::fabs(b));
}

float GapToZero(float lo, float hi)
{
    if ((lo < 0.0f) != (hi < 0.0f))
        return 0.0f;
    return std::min(std::fabs(lo), std::fabs(hi));
}

S_LIGHT_BOX RelativeBox(const Matrix44& box, const Vector4& light)
{
    CBounds b;
    GetOrientedBoxBounds(&b, box);
    return {b.min.x - light.x, b.max.x - light.x, b.min.y - light.y,
            b.max.y - light.y, b.min.z - light.z, b.max.z - light.z};
}

S_LIGHT_BOX Mirrored(S_LIGHT_BOX b)
{
    const float minZ = -b.maxZ;
    b.maxZ = -b.minZ;
    b.minZ = minZ;
    return b;
}

}  // namespace

bool CTwoFaceShadowFit::Reset(const S_SHADOW_VIEW& view)
{
    if (view.lightKind != kShadowLightPoint)
        return false;
    halfSpaces = 0;
    faceMask = 0;
    bounds.Reset();
    farLimits[0] = farLimits[1] = 0.0f;
    for (auto& r : faceRanges) {
        r[0] = FLT_MAX;
        r[1] = 0.0f;
    }
    return true;
}

void CTwoFaceShadowFit::FitBounds(const S_SHADOW_VIEW& view, const Matrix44* casters)
{
    lightPosition = view.lightVector;
    const float range = std::sqrt(view.pointRangeSquared);
    Matrix44 basis;
    CConvexVolume frustum;
    BuildShadowCameraBasis(view, &basis);
    BuildShadowCameraVolume(view, basis, &frustum);
    for (uint32_t i = 0; casters != nullptr && i < view.casterCount; ++i) {
        CConvexVolume caster;
        BuildFrustumPlanes(&caster, casters[i]);
        caster.Close();
        CVolumePointList list;
        IntersectVolumes(&list, caster, frustum);
        bounds.AddPoints(list.points, list.count);
    }
    ClampToRange(range);
}

void CTwoFaceShadowFit::ClampToRange(float range)
{
    bounds.min = {std::max(bounds.min.x - lightPosition.x, -range), std::max(bounds.min.y - lightPosition.y, -range),
                  std::max(bounds.min.z - lightPosition.z, -range), 1.0f};
    bounds.max = {std::min(bounds.max.x - lightPosition.x, range), std::min(bounds.max.y - lightPosition.y, range),
                  std::min(bounds.max.z - lightPosition.z, range), 1.0f};
    const float my = AbsMax(bounds.min.y, bounds.max.y);
    const float mx = AbsMax(bounds.min.x, bounds.max.x);
    if (bounds.max.z > 0.0f) {
        halfSpaces |= 1u;
        farLimits[0] = std::min(std::sqrt(my * my + mx * mx + bounds.max.z * bounds.max.z), range);
    }
    if (bounds.min.z < 0.0f) {
        halfSpaces |= 2u;
        farLimits[1] = std::min(std::sqrt(my * my + mx * mx + bounds.min.z * bounds.min.z), range);
    }
}

uint32_t CTwoFaceShadowFit::TestFace(const S_LIGHT_BOX& b, int face, float* nearOut, float* farOut) const
{
    if (b.maxZ <= 0.0f)
        return 0;
    const float f = farLimits[face];
    if (b.minZ >= f || b.minX >= f || b.maxX <= -f || b.minY >= f || b.maxY <= -f)
        return 0;
    const float dx = GapToZero(b.minX, b.maxX);
    const float dy = GapToZero(b.minY, b.maxY);
    const float dz = std::max(b.minZ, 0.0f);
    const float nearD = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (f <= nearD)
        return 0;
    const float my = AbsMax(b.minY, b.maxY);
    const float mx = AbsMax(b.minX, b.maxX);
    *nearOut = nearD;
    *farOut = std::sqrt(my * my + mx * mx + b.maxZ * b.maxZ);
    return 1u << face;
}

bool CTwoFaceShadowFit::AddCasterToFace(const Matrix44& box, int face, float* nearOut)
{
    if (face != 0 && face != 1)
        return false;
    S_LIGHT_BOX b = RelativeBox(box, lightPosition);
    if (face == 1)
        b = Mirrored(b);
    float n = 0.0f, f = 0.0f;
    if (TestFace(b, face, &n, &f) == 0)
        return false;
    *nearOut = n;
    faceRanges[face][0] = std::min(faceRanges[face][0], n);
    faceRanges[face][1] = std::max(faceRanges[face][1], f);
    faceMask |= 1u << face;
    return true;
}

uint32_t CTwoFaceShadowFit::AddCaster(const Matrix44& box, float nearOut[2])
{
    uint32_t mask = 0;
    for (int face = 0; face < 2; ++face) {
        if (AddCasterToFace(box, face, &nearOut[face]))
            mask |= 1u << face;
    }
    return mask;
}

uint32_t CTwoFaceShadowFit::TestReceiver(const Matrix44& box) const
{
    const S_LIGHT_BOX b = RelativeBox(box, lightPosition);
    float n = 0.0f, f = 0.0f;
    return TestFace(b, 0, &n, &f) | TestFace(Mirrored(b), 1, &n, &f);
}

void CTwoFaceShadowFit::UpdateViews(S_TWO_FACE_VIEWS* views, Matrix44* out)
{
    float nearZ = std::min(std::min(faceRanges[0][0], FLT_MAX), faceRanges[1][0]);
    nearZ = std::max(nearZ, minimumNear);
    const float farZ =
        std::max({0.0f, std::min(faceRanges[0][1], farLimits[0]), std::min(faceRanges[1][1], farLimits[1])}) + 1.0f;
    views->nearFar[0] = nearZ;
    views->nearFar[1] = farZ;

    Matrix44 p{};
    p.r[0].x = p.r[1].y = 1.0f / std::tan(kFaceHalfAngle);
    p.r[2].z = farZ / (nearZ - farZ);
    p.r[2].w = -1.0f;
    p.r[3].z = farZ * nearZ / (nearZ - farZ);
    for (int i = 0; i < 2; ++i) {
        if ((faceMask & (1u << i)) == 0)
            continue;
        const float* s = kFaceScale[i];
        Matrix44 v{};
        v.r[0].x = s[0];
        v.r[1].y = s[1];
        v.r[2].z = s[2];
        v.r[3] = {-lightPosition.x * s[0], -lightPosition.y * s[1], -lightPosition.z * s[2], 1.0f};
        views->faceViews[i] = v;
        views->faceViewProjections[i] = Math::MatrixMultiply(v, p);
    }
    *out = views->faceViewProjections[0];
    views->depth[0] = lightPosition.x;
    views->depth[1] = lightPosition.y;
    views->depth[2] = lightPosition.z;
    views->depth[3] = lightPosition.w;
    views->depth[4] = 1.0f / (farZ - nearZ);
    views->depth[5] = -nearZ / (farZ - nearZ);
}

}  // namespace qmgl
