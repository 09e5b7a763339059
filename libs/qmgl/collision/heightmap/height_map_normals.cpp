// The smoothed surface normal of a height map: a triangle's own normal
// inside it, blended with the neighbour's within 5 % of a cell from an edge,
// and the sample's own normal within 5 % of a corner.
#include <cmath>

#include "qmgl/collision/heightmap/height_map_query.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

// Share of a cell's size next to an edge or corner where normals blend.
constexpr float kBlendMargin = 0.05f;
// Reference directions of the three edge kinds (0.7071 as written).
constexpr Vector4 kDiagonalFlat{0.7071f, 0.0f, 0.7071f, 0.0f};   // flag-0 diagonal
constexpr Vector4 kDiagonalSplit{-0.7071f, 0.0f, 0.7071f, 0.0f};  // other diagonal
constexpr Vector4 kEdgeConstantX{-1.0f, 0.0f, 0.0f, 0.0f};
constexpr Vector4 kEdgeConstantZ{0.0f, 0.0f, 1.0f, 0.0f};

Vector4 PlaneNormal(CCollisionTriangle triangle)
{
    triangle.UpdatePlane();
    return Math::WithW(triangle.plane.plane, 0.0f);
}

Vector4 Scaled(const Vector4& v, float s)
{
    return Vector4{v.x * s, v.y * s, v.z * s, 0.0f};
}

}  // namespace

void BlendEdgeNormals(Vector4* out, const Vector4& n1, const Vector4& n2, const Vector4& r, const Vector4& e)
{
    if (Dot3(n2, r) * Dot3(n1, r) >= 0.0f) {
        const Vector4 sum = n1 + n2;
        *out = Math::WithW(Normalized3(sum), n1.w + n2.w);
        return;
    }
    *out = Cross3(r, e);
}

float CHeightMapQuery::GetEdgeDirection(Vector4* out, int32_t ai, int32_t aj, int32_t bi, int32_t bj) const
{
    const Vector4 d = Math::WithW(NeighbourhoodPoint(bi, bj) - NeighbourhoodPoint(ai, aj), 0.0f);
    const float length = std::sqrt(Dot3(d, d));
    *out = Scaled(d, 1.0f / length);
    return length;
}

void CHeightMapQuery::GetNeighbourTriangle(CCollisionTriangle* out, int32_t i, int32_t j, bool first) const
{
    CCollisionTriangle pair[2];
    GetCellTrianglePair(&pair[0], &pair[1], i, j);
    *out = pair[first ? 0 : 1];
}

void CHeightMapQuery::GetVertexNormal(Vector4* out, int32_t i, int32_t j) const
{
    const Vector4 p = NeighbourhoodPoint(i, j);
    // One tangent: the mean of the two slopes when they lean the same way,
    // the level axis at a ridge or valley.
    const auto tangent = [&](const Vector4& before, const Vector4& after, const Vector4& level) {
        const Vector4 a = Math::WithW(p - before, 0.0f);
        const Vector4 b = Math::WithW(after - p, 0.0f);
        const float la = std::sqrt(Dot3(a, a));
        const float lb = std::sqrt(Dot3(b, b));
        if ((a.y / la) * (b.y / lb) >= 0.0f)
            return Normalized3(Scaled(a, 1.0f / la) + Scaled(b, 1.0f / lb));
        return level;
    };
    const Vector4 tx = tangent(NeighbourhoodPoint(i - 1, j), NeighbourhoodPoint(i + 1, j), Vector4{1, 0, 0, 0});
    const Vector4 tz = tangent(NeighbourhoodPoint(i, j - 1), NeighbourhoodPoint(i, j + 1), Vector4{0, 0, 1, 0});
    *out = Cross3(tz, tx);
}

float CHeightMapQuery::GetSmoothNormal(Vector4* out) const
{
    const float d = kBlendMargin * cellSize;
    const float h = cellSize - d;
    const bool firstTriangle = triangleCase == 0 || triangleCase == 2;
    Vector4 normal;
    Vector4 edge;
    CCollisionTriangle t1;
    CCollisionTriangle t2;
    if (rawU < d && rawV < d) {
        GetVertexNormal(&normal, 1, 1);
    } else if (rawU < d && rawV > h) {
        GetVertexNormal(&normal, 1, 2);
    } else if (rawU > h && rawV < d) {
        GetVertexNormal(&normal, 2, 1);
    } else if (rawU > h && rawV > h) {
        GetVertexNormal(&normal, 2, 2);
    } else if (uPrime + vPrime > h) {
        GetCellTrianglePair(&t1, &t2, 1, 1);
        if (flag == 0) {
            GetEdgeDirection(&edge, 1, 2, 2, 1);
            BlendEdgeNormals(&normal, PlaneNormal(t1), PlaneNormal(t2), kDiagonalFlat, edge);
        } else {
            GetEdgeDirection(&edge, 1, 1, 2, 2);
            BlendEdgeNormals(&normal, PlaneNormal(t1), PlaneNormal(t2), kDiagonalSplit, edge);
        }
    } else if (uPrime < d) {
        GetNeighbourTriangle(&t1, 1, 1, firstTriangle);
        if (firstTriangle) {  // near the cell's left edge
            GetEdgeDirection(&edge, 1, 1, 1, 2);
            GetNeighbourTriangle(&t2, 0, 1, false);
        } else {
            GetEdgeDirection(&edge, 2, 1, 2, 2);
            GetNeighbourTriangle(&t2, 2, 1, true);
        }
        BlendEdgeNormals(&normal, PlaneNormal(t1), PlaneNormal(t2), kEdgeConstantX, edge);
    } else if (vPrime < d) {
        GetNeighbourTriangle(&t1, 1, 1, firstTriangle);
        if (std::fabs(vPrime - rawV) <= kCollisionTolerance) {  // near the lower edge
            GetEdgeDirection(&edge, 1, 1, 2, 1);
            GetNeighbourTriangle(&t2, 1, 0, (neighbourhood[1] & 0xFFu) != 0);
        } else {
            GetEdgeDirection(&edge, 1, 2, 2, 2);
            GetNeighbourTriangle(&t2, 1, 2, (neighbourhood[9] & 0xFFu) == 0);
        }
        BlendEdgeNormals(&normal, PlaneNormal(t1), PlaneNormal(t2), kEdgeConstantZ, edge);
    } else {
        GetNeighbourTriangle(&t1, 1, 1, firstTriangle);
        normal = PlaneNormal(t1);
    }
    const float length = std::sqrt(Dot3(normal, normal));
    *out = Vector4{normal.x / length, normal.y / length, normal.z / length, normal.w};
    return length;
}

}  // namespace qmgl
