#include "qmgl/collision/mesh/polyhedron_feature_query.h"

#include <cmath>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {
namespace {

using Math::Vector4;

constexpr uint64_t kNoFeature = kFeatureOffPlane;

uint64_t FaceFeature(uint32_t face)
{
    return uint64_t{kFeatureFace} | (uint64_t{face} & kTriangleNumberMask) << kFirstIndexShift;
}

uint64_t EdgeFeatureKey(uint32_t a, uint32_t b)
{
    return a < b ? MakeFeature(kFeatureEdge, a, b) : MakeFeature(kFeatureEdge, b, a);
}

float QueryDot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector4 QueryCross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

Vector4 QueryNormalize(const Vector4& v)
{
    const float length = std::sqrt(QueryDot(v, v));
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

struct S_FEATURE_QUERY {
    Vector4 point;
    Vector4 direction;
    uint64_t hint = kNoFeature;
    uint64_t current = kNoFeature;
    uint64_t candidates[5] = {kNoFeature, kNoFeature, kNoFeature, kNoFeature, kNoFeature};
};

void ClassifyPointOnFace(S_FEATURE_QUERY* q, const CCollisionTriangle& face, const uint16_t numbers[3])
{
    // Corners first: a corner also lies on the lines of its two edges, and
    // taken edge by edge it would pass for an edge point.
    for (int i = 0; i < 3; ++i) {
        const Vector4 d = q->point - face.v[i];
        if (std::fabs(d.x) <= kFeatureQueryTolerance && std::fabs(d.y) <= kFeatureQueryTolerance &&
            std::fabs(d.z) <= kFeatureQueryTolerance) {
            q->current = MakeFeature(kFeatureVertex, numbers[i], numbers[(i + 1) % 3]);
            return;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const Vector4 edge = QueryNormalize(face.v[j] - face.v[i]);
        if (std::fabs(QueryDot(edge, q->direction)) > kFeatureQueryEdgeDot)
            continue;
        const Vector4 across = QueryNormalize(QueryCross(edge, face.plane.plane));
        if (std::fabs(QueryDot(across, q->point - face.v[i])) <= kFeatureQueryTolerance) {
            q->current = EdgeFeatureKey(numbers[i], numbers[j]);
            return;
        }
    }
}

bool FaceMatch(S_FEATURE_QUERY* q, const CCollisionTriangle& face, uint32_t number)
{
    const Vector4& n = face.plane.plane;
    if (!face.ContainsPoint(q->point) || std::fabs(n.x - q->direction.x) > kFeatureQueryTolerance ||
        std::fabs(n.y - q->direction.y) > kFeatureQueryTolerance ||
        std::fabs(n.z - q->direction.z) > kFeatureQueryTolerance)
        return false;
    q->candidates[4] = FaceFeature(number);
    q->current = q->candidates[4];
    return true;
}

// One face of the walk; true when the walk ends here.
bool VisitFace(S_FEATURE_QUERY* q, const S_POLYHEDRON_VIEW& view, uint32_t number)
{
    uint16_t numbers[3];
    view.TriangleIndices(number, numbers);
    CCollisionTriangle face;
    for (int k = 0; k < 3; ++k)
        face.v[k] = view.Vertex(numbers[k]);
    face.UpdatePlane();
    const Vector4& plane = face.plane.plane;
    if (std::fabs(QueryDot(plane, q->point) + plane.w) > kFeatureQueryTolerance)
        return false;
    q->current = FaceFeature(number);
    ClassifyPointOnFace(q, face, numbers);
    const uint32_t kind = FeatureKindOf(q->current);
    const auto asEdge = [&] {
        return kind == kFeatureEdge ? q->current : EdgeFeatureKey(FirstIndexOf(q->current), SecondIndexOf(q->current));
    };
    switch (FeatureKindOf(q->hint)) {
    case kFeatureOffPlane:
        break;
    case kFeatureEdge:
        if (kind != kFeatureFace) {
            q->candidates[2] = asEdge();
            return false;
        }
        break;
    case kFeatureFace:
        if (FaceMatch(q, face, number)) {
            q->candidates[0] = q->current;
            return false;
        }
        if (kind == kFeatureEdge) {
            q->candidates[3] = q->current;
            return false;
        }
        if (kind == kFeatureVertex) {
            q->candidates[1] = q->current;
            return false;
        }
        break;
    default:
        // A vertex hint that meets an edge follows the edge from now on.
        if (kind != kFeatureFace) {
            q->hint = asEdge();
            q->candidates[2] = q->hint;
            return false;
        }
        break;
    }
    if (FeatureKindOf(q->current) != kFeatureFace)
        return true;
    return FaceMatch(q, face, number);
}

}  // namespace

void PolyhedronFeatureAtPoint(uint64_t* code, const CCollisionPolyhedron& polyhedron, const Vector4& point,
                              const Vector4& direction, uint64_t* hint)
{
    S_FEATURE_QUERY q;
    Math::Matrix44 inverse;
    if (!Math::AffineInverse(polyhedron.matrix, &inverse))
        inverse = Math::Matrix44{};
    q.point = TransformPoint3(point, inverse);
    const Vector4 local = QueryNormalize(Rotate3(direction, inverse));
    q.direction = Vector4{local.x, local.y, local.z, direction.w};
    if (hint != nullptr)
        q.hint = *hint;
    S_POLYHEDRON_VIEW view;
    if (view.Open(polyhedron.data)) {
        if (view.faceOctantOffset != 0) {
            uint32_t offset = 0;
            uint32_t count = 0;
            view.FaceOctantList(OctantOf(q.direction), &offset, &count);
            for (uint32_t i = 0; i < count; ++i) {
                if (VisitFace(&q, view, view.ListEntry(offset, i)))
                    break;
            }
        } else {
            for (uint32_t f = 0; f < view.triangleCount; ++f) {
                uint16_t numbers[3];
                view.TriangleIndices(f, numbers);
                CCollisionTriangle face;
                for (int k = 0; k < 3; ++k)
                    face.v[k] = view.Vertex(numbers[k]);
                face.UpdatePlane();
                // Faces turned away from the direction carry no contact along it.
                if (QueryDot(face.plane.plane, q.direction) < 0.0f)
                    continue;
                if (VisitFace(&q, view, f))
                    break;
            }
        }
    }
    uint64_t result = q.current;
    if (FeatureKindOf(q.hint) != kFeatureOffPlane) {
        for (int k = 0; k < 4; ++k) {
            if (FeatureKindOf(q.candidates[k]) != kFeatureOffPlane) {
                result = q.candidates[k];
                break;
            }
        }
        if (FeatureKindOf(result) == kFeatureOffPlane)
            result = q.candidates[4];
        if (FeatureKindOf(result) == kFeatureOffPlane) {
            uint64_t face = 0;
            polyhedron.ClosestPoint(point, &face);
            result = FaceFeature(static_cast<uint32_t>(face));
        }
    }
    *code = result;
    if (hint != nullptr)
        *hint = q.hint;
}

}  // namespace qmgl::collision
