// Frustum planes from a clip matrix, and its corners, edges and bounds.
#include "qmgl/collision/shape/collision_frustum.h"

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/matrix_ops.h"

namespace qmgl {
namespace {

// The three planes meeting at each corner.
constexpr int kCornerPlanes[8][3] = {
    {kFrustumNear, kFrustumLeft, kFrustumTop},     {kFrustumNear, kFrustumRight, kFrustumTop},
    {kFrustumFar, kFrustumRight, kFrustumTop},     {kFrustumFar, kFrustumLeft, kFrustumTop},
    {kFrustumNear, kFrustumLeft, kFrustumBottom},  {kFrustumNear, kFrustumRight, kFrustumBottom},
    {kFrustumFar, kFrustumRight, kFrustumBottom},  {kFrustumFar, kFrustumLeft, kFrustumBottom},
};

// Below this the axes of the clip matrix are taken as parallel when the
// depth sense is guessed.
constexpr float kHandednessLimit = 0.001f;

Math::Vector4 ClipColumn(const Math::Matrix44& m, int j)
{
    return Math::Vector4{Math::Lane(m.r[0], j), Math::Lane(m.r[1], j), Math::Lane(m.r[2], j), Math::Lane(m.r[3], j)};
}

Math::Vector4 PlaneSum(const Math::Vector4& a, const Math::Vector4& b, float sa, float sb)
{
    return Math::Vector4{sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z, sa * a.w + sb * b.w};
}

// All four values divided by the normal's length.
Math::Vector4 NormalisedPlane(const Math::Vector4& p)
{
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return Math::Vector4{p.x / length, p.y / length, p.z / length, p.w / length};
}

float PlaneDistance(const Math::Vector4& plane, const Math::Vector4& p)
{
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

}  // namespace

void CCollisionFrustum::ExtractPlanes(const Math::Matrix44& clip, bool reversedDepth, uint32_t options)
{
    const Math::Vector4 c0 = ClipColumn(clip, 0);
    const Math::Vector4 c1 = ClipColumn(clip, 1);
    const Math::Vector4 c2 = ClipColumn(clip, 2);
    const Math::Vector4 c3 = ClipColumn(clip, 3);
    Math::Vector4 raw[6];
    raw[kFrustumLeft] = PlaneSum(c0, c3, -1.0f, -1.0f);
    raw[kFrustumRight] = PlaneSum(c0, c3, 1.0f, -1.0f);
    raw[kFrustumBottom] = PlaneSum(c1, c3, -1.0f, -1.0f);
    raw[kFrustumTop] = PlaneSum(c1, c3, 1.0f, -1.0f);
    // A: clip.z > clip.w; B: clip.z < 0 (depth 0 to 1) or clip.z < -clip.w.
    const Math::Vector4 depthA = PlaneSum(c2, c3, 1.0f, -1.0f);
    const Math::Vector4 depthB = (options & kFrustumDepthZeroToOne) != 0 ? PlaneSum(c2, c3, -1.0f, 0.0f)
                                                                         : PlaneSum(c2, c3, -1.0f, -1.0f);
    raw[kFrustumNear] = reversedDepth ? depthA : depthB;
    raw[kFrustumFar] = reversedDepth ? depthB : depthA;
    for (int i = 0; i < 6; ++i)
        planes[i].plane = NormalisedPlane(raw[i]);
}

void CCollisionFrustum::UpdateSigns()
{
    for (int i = 0; i < 6; ++i) {
        signs[i][0] = planes[i].plane.x < 0.0f ? 1 : 0;
        signs[i][1] = planes[i].plane.y < 0.0f ? 1 : 0;
        signs[i][2] = planes[i].plane.z < 0.0f ? 1 : 0;
    }
}

void CCollisionFrustum::SetFromMatrix(const Math::Matrix44& clip, bool reversedDepth, uint32_t options)
{
    ExtractPlanes(clip, reversedDepth, options);
    UpdateSigns();
}

void CCollisionFrustum::SetFromMatrixAuto(const Math::Matrix44& clip, uint32_t options)
{
    const Math::Vector4 a = collision::Normalized3(ClipColumn(clip, 0));
    const Math::Vector4 b = collision::Normalized3(ClipColumn(clip, 1));
    const float s = a.y * b.z - a.z * b.y;
    bool reversedDepth;
    if (std::fabs(s) > kHandednessLimit) {
        reversedDepth = s * clip.r[0].z >= 0.0f;
    } else {
        const float t = a.z * b.x - a.x * b.z;
        reversedDepth = t * clip.r[1].z >= 0.0f;
    }
    SetFromMatrix(clip, reversedDepth, options);
}

bool CCollisionFrustum::ContainsPoint(const Math::Vector4& p) const
{
    for (const CCollisionPlane& plane : planes) {
        if (PlaneDistance(plane.plane, p) > 0.0f)
            return false;
    }
    return true;
}

bool CCollisionFrustum::IntersectPlanes(Math::Vector4* out, int a, int b, int c) const
{
    const Math::Vector4& na = planes[a].plane;
    const Math::Vector4& nb = planes[b].plane;
    const Math::Vector4& nc = planes[c].plane;
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{na.x, nb.x, nc.x, 0.0f};
    m.r[1] = Math::Vector4{na.y, nb.y, nc.y, 0.0f};
    m.r[2] = Math::Vector4{na.z, nb.z, nc.z, 0.0f};
    m.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 determinant;
    const Math::Matrix44 inverse = Math::MatrixInverse(&determinant, m);
    // Two parallel planes (or one plane twice) meet in no single point: the
    // inverse would be all infinities.
    if (determinant.x == 0.0f || !std::isfinite(determinant.x)) {
        *out = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return false;
    }
    const Math::Vector4 rhs{-na.w, -nb.w, -nc.w, 1.0f};
    Math::Vector4 p{};
    for (int k = 0; k < 4; ++k) {
        const float f = Math::Lane(rhs, k);
        p.x += f * inverse.r[k].x;
        p.y += f * inverse.r[k].y;
        p.z += f * inverse.r[k].z;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        *out = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return false;
    }
    *out = Math::Vector4{p.x, p.y, p.z, 1.0f};
    return true;
}

bool CCollisionFrustum::GetCorners(Math::Vector4 corners[8]) const
{
    bool ok = true;
    for (int i = 0; i < 8; ++i)
        ok = IntersectPlanes(&corners[i], kCornerPlanes[i][0], kCornerPlanes[i][1], kCornerPlanes[i][2]) && ok;
    return ok;
}

bool CCollisionFrustum::GetAabb(CCollisionAabb* out, Math::Vector4 corners[8]) const
{
    Math::Vector4 c[8];
    const bool ok = GetCorners(c);
    out->max = Math::Vector4{c[0].x, c[0].y, c[0].z, 0.0f};
    out->min = out->max;
    for (int i = 1; i < 8; ++i) {
        out->max = Math::Vector4{std::fmax(out->max.x, c[i].x), std::fmax(out->max.y, c[i].y),
                                 std::fmax(out->max.z, c[i].z), 0.0f};
        out->min = Math::Vector4{std::fmin(out->min.x, c[i].x), std::fmin(out->min.y, c[i].y),
                                 std::fmin(out->min.z, c[i].z), 0.0f};
    }
    out->EnsureNonEmpty();
    if (corners != nullptr) {
        for (int i = 0; i < 8; ++i)
            corners[i] = c[i];
    }
    return ok;
}

void CCollisionFrustum::GetSupportPoint(Math::Vector4* out, const Math::Vector4& direction) const
{
    using collision::Dot3;
    const int side = Dot3(direction, planes[kFrustumRight].plane) > Dot3(direction, planes[kFrustumLeft].plane)
                         ? kFrustumRight
                         : kFrustumLeft;
    const int vertical = Dot3(direction, planes[kFrustumBottom].plane) > Dot3(direction, planes[kFrustumTop].plane)
                             ? kFrustumBottom
                             : kFrustumTop;
    Math::Vector4 nearCorner;
    Math::Vector4 farCorner;
    IntersectPlanes(&nearCorner, side, vertical, kFrustumNear);
    IntersectPlanes(&farCorner, side, vertical, kFrustumFar);
    *out = Dot3(direction, nearCorner) > Dot3(direction, farCorner) ? nearCorner : farCorner;
}

bool CCollisionFrustum::GetEdge(CCollisionSegment* out, int a, int b) const
{
    // Planes of one pair are (nearly) opposite and share no edge.
    if (a / 2 == b / 2) {
        out->p0 = Math::Vector4{};
        out->p1 = Math::Vector4{};
        return false;
    }
    const int c = 6 - 2 * (a / 2) - 2 * (b / 2);
    const bool ok0 = IntersectPlanes(&out->p0, a, b, c);
    const bool ok1 = IntersectPlanes(&out->p1, a, b, c + 1);
    out->p0.w = 0.0f;
    out->p1.w = 0.0f;
    return ok0 && ok1;
}

}  // namespace qmgl
