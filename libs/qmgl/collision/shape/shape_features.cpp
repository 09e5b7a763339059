// The feature codes of the convex primitives at a contact, and the points a
// feature code names (in world space, w 1).
#include <bit>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;
using namespace collision;

namespace {

constexpr FeatureCode kKindAndFirstIndex = kFeatureKindMask | (kFirstIndexMask << kFirstIndexShift);
constexpr FeatureCode kKindAndIndices = ((FeatureCode{1} << 37) - 1);

uint32_t NegativeBit(int axis)
{
    return 1u << axis;
}

uint32_t PositiveBit(int axis)
{
    return 8u << axis;
}

int CountAxes(uint32_t bits)
{
    int count = 0;
    for (int axis = 0; axis < 3; ++axis)
        count += (bits & (NegativeBit(axis) | PositiveBit(axis))) != 0;
    return count;
}

FeatureCode Replace(FeatureCode code, FeatureCode mask, FeatureCode value)
{
    return (code & ~mask) | value;
}

// An edge given by its two face bits as a code: the free axis' negative end
// first (always the smaller code).
FeatureCode EdgeCode(FeatureCode code, uint32_t edgeBits)
{
    uint32_t first = 0;
    uint32_t second = 0;
    ExpandBoxEdge(edgeBits, &first, &second);
    return Replace(code, kKindAndIndices, MakeFeature(kFeatureEdge, first, second));
}

Vector4 BoxVertexWorld(const CCollisionBox& box, uint32_t code)
{
    return Math::WithW(box.LocalToWorld(box.VertexLocalPosition(code)), 1.0f);
}

}  // namespace

// --- Box -----------------------------------------------------------------

void CBoxFeatureQuery::Classify(const Vector4& direction)
{
    faceBits = 0;
    flatAxes = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float g = Dot3(shape->axes[axis], direction);
        if (g > kBoxFeatureDot)
            faceBits |= PositiveBit(axis);
        else if (g < -kBoxFeatureDot)
            faceBits |= NegativeBit(axis);
        else
            ++flatAxes;
    }
}

namespace collision {

void AabbCornersFromCodes(Vector4* out, const CCollisionAabb& bounds, const uint32_t* codes, int count)
{
    for (int i = 0; i < count; ++i) {
        Vector4 corner{0.0f, 0.0f, 0.0f, 1.0f};
        for (int axis = 0; axis < 3; ++axis) {
            if (codes[i] & PositiveBit(axis))
                Lane(corner, axis) = Lane(bounds.max, axis);
            else if (codes[i] & NegativeBit(axis))
                Lane(corner, axis) = Lane(bounds.min, axis);
        }
        out[i] = corner;
    }
}

}  // namespace collision

Vector4 CCollisionBox::VertexLocalPosition(uint32_t vertexCode) const
{
    CCollisionAabb bounds{halfExtents, -halfExtents};
    bounds.EnsureNonEmpty();
    Vector4 local;
    AabbCornersFromCodes(&local, bounds, &vertexCode, 1);
    return Math::WithW(local, 0.0f);
}

void CCollisionBox::GetContactFeature(uint64_t* code, const Vector4& point, const Vector4& normal) const
{
    CBoxFeatureQuery query;
    query.shape = this;
    query.Classify(normal);
    uint32_t bits = query.faceBits;
    int flatAxes = static_cast<int>(query.flatAxes);
    if (flatAxes == 3)
        return;
    if (flatAxes == 2) {
        *code = Replace(*code, kKindAndIndices, kFeatureFace | (FeatureCode{bits} << kFirstIndexShift));
        // A face contact right on an edge or a corner names that instead.
        CCollisionAabb bounds{halfExtents, -halfExtents};
        bounds.EnsureNonEmpty();
        const Vector4 local = WorldToLocal(point);
        uint32_t onFaces = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const float c = Lane(local, axis);
            if (std::fabs(c - Lane(bounds.min, axis)) <= kCollisionTolerance)
                onFaces |= NegativeBit(axis);
            else if (std::fabs(c - Lane(bounds.max, axis)) <= kCollisionTolerance)
                onFaces |= PositiveBit(axis);
        }
        const int faces = CountAxes(onFaces);
        if (faces < 2)
            return;
        bits = onFaces;
        flatAxes = 3 - faces;
    }
    if (flatAxes == 1) {
        *code = EdgeCode(*code, bits);
        return;
    }
    *code = Replace(*code, kKindAndIndices, MakeFeature(kFeatureVertex, bits, BoxVertexPartner(bits)));
}

int CCollisionBox::GetSupportFeature(Vector4 points[4], uint32_t codes[4], const Vector4& direction) const
{
    CBoxFeatureQuery query;
    query.shape = this;
    query.Classify(direction);
    const uint32_t bits = query.faceBits;
    const uint64_t flatAxes = query.flatAxes;
    int count = 0;
    if (flatAxes == 2) {
        const uint32_t* face = BoxFaceVertices(bits);
        for (int i = 0; i < 4; ++i)
            codes[i] = face[i];
        count = 4;
    } else if (flatAxes == 1) {
        ExpandBoxEdge(bits, &codes[0], &codes[1]);
        count = 2;
    } else if (flatAxes == 0) {
        codes[0] = bits;
        count = 1;
    }
    for (int i = 0; i < count; ++i)
        points[i] = BoxVertexWorld(*this, codes[i]);
    return count;
}

int CCollisionBox::GetFeaturePoints(Vector4 points[4], uint16_t indices[4], Vector4* normal, float* radius,
                                    uint64_t code) const
{
    *radius = 0.0f;
    const uint32_t kind = FeatureKindOf(code);
    uint32_t codes[4] = {FirstIndexOf(code), SecondIndexOf(code), 0, 0};
    int count = kind == kFeatureEdge ? 2 : 1;
    if (kind == kFeatureFace) {
        // The first face bit set, in the order -X, +X, -Y, +Y, -Z, +Z.
        static constexpr uint32_t kOrder[6] = {1, 8, 2, 16, 4, 32};
        const uint32_t faceBits = static_cast<uint32_t>(code >> kFirstIndexShift) & 63u;
        uint32_t face = 0;
        for (uint32_t bit : kOrder) {
            if (faceBits & bit) {
                face = bit;
                break;
            }
        }
        if (face == 0)
            return 0;
        const uint32_t* vertices = BoxFaceVertices(face);
        for (int i = 0; i < 4; ++i)
            codes[i] = vertices[i];
        count = 4;
        const int axis = std::countr_zero(face) % 3;
        const float sign = face < kBoxFacePosX ? -1.0f : 1.0f;
        *normal = Math::WithW(Normalized3(axes[axis] * sign), 0.0f);
    }
    for (int i = 0; i < count; ++i) {
        points[i] = BoxVertexWorld(*this, codes[i]);
        indices[i] = static_cast<uint16_t>(codes[i]);
    }
    return count;
}

// --- Sphere and triangle -------------------------------------------------

void CCollisionSphere::GetContactFeature(uint64_t* code) const
{
    *code = Replace(*code, kKindAndFirstIndex, kFeatureVertex);
}

int CCollisionSphere::GetFeaturePoints(Vector4 points[4], uint16_t indices[4], Vector4*, float* radiusOut,
                                       uint64_t) const
{
    points[0] = Math::WithW(centre, 1.0f);
    indices[0] = 0;
    *radiusOut = radius;
    return 1;
}

void CCollisionTriangle::GetContactFeature(uint64_t* code) const
{
    *code = Replace(*code, kKindAndFirstIndex, kFeatureFace);
}

int CCollisionTriangle::GetFeaturePoints(Vector4 points[4], uint16_t indices[4], Vector4*, float* radius,
                                         uint64_t) const
{
    points[0] = Math::WithW((v[0] + v[1] + v[2]) * 0.33333334f, 1.0f);
    indices[0] = 0;
    *radius = 0.0f;
    return 1;
}

// --- Capsule and cylinder ------------------------------------------------

namespace {

// An end (kind `endKind`, index 1 for the top) or the side line (an edge
// from end 0 to end 1), from the shape's support feature along the normal.
void SupportRegion(const CCollisionCapsule& capsule, S_SUPPORT_FEATURE* out, const Vector4& normal)
{
    capsule.GetSupportRegion(out, normal);
}

void SupportRegion(const CCollisionCylinder& cylinder, S_SUPPORT_FEATURE* out, const Vector4& normal)
{
    cylinder.GetSupportFeature(out, normal);
}

template <typename Shape>
void AxialContactFeature(const Shape& shape, uint64_t* code, const Vector4& point, const Vector4& normal,
                         uint32_t endKind)
{
    S_SUPPORT_FEATURE feature;
    SupportRegion(shape, &feature, normal);
    if (feature.count == 2) {
        *code = Replace(*code, kKindAndIndices, MakeFeature(kFeatureEdge, 0, 1));
        return;
    }
    const uint32_t top = Dot3(point - shape.centre, shape.axis) > 0.0f ? 1u : 0u;
    *code = MakeFeature(endKind, top);
}

}  // namespace

void CCollisionCapsule::GetContactFeature(uint64_t* code, const Vector4& point, const Vector4& normal) const
{
    AxialContactFeature(*this, code, point, normal, kFeatureVertex);
}

void CCollisionCylinder::GetContactFeature(uint64_t* code, const Vector4& point, const Vector4& normal) const
{
    AxialContactFeature(*this, code, point, normal, kFeatureCap);
}

int CCollisionAxialShape::GetFeaturePoints(Vector4 points[4], uint16_t indices[4], Vector4*, float* radiusOut,
                                           uint64_t code) const
{
    *radiusOut = radius;
    if (FeatureKindOf(code) == kFeatureEdge) {
        points[0] = Math::WithW(GetEndPoint(false), 1.0f);
        points[1] = Math::WithW(GetEndPoint(true), 1.0f);
        indices[0] = 0;
        indices[1] = 1;
        return 2;
    }
    const uint32_t end = FirstIndexOf(code);
    points[0] = Math::WithW(GetEndPoint(end != 0), 1.0f);
    indices[0] = static_cast<uint16_t>(end);
    return 1;
}

}  // namespace qmgl
