// Point and direction queries of convex polyhedra, their bounds, placement
// and private copies. Queries move their argument into shape space through
// the affine inverse of the shape's matrix and search the face or vertex
// lists of the argument's octant when the block has them.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

// Half sizes of the computed bounds are enlarged by this factor.
constexpr float kPolyhedronBoundsGrowth = 1.001f;
// The copy's block carries these words whatever the source held.
constexpr uint8_t kPolyhedronMagic[4] = {'_', 'P', 'L', 'H'};

// The block and the inverse placement of a shape, or false for an empty one.
bool OpenLocal(const CCollisionPlacedShape& shape, S_POLYHEDRON_VIEW* view, Math::Matrix44* inverse)
{
    return view->Open(shape.data) && Matrix34InverseAffine(inverse, shape.matrix);
}

Vector4 PointToLocal(const Vector4& p, const Math::Matrix44& inverse)
{
    return Math::WithW(Math::Vector4Transform(Math::WithW(p, 1.0f), inverse), 0.0f);
}

// The faces a point or direction in `octant` visits: its octant list, or
// every triangle without a face-octant table. Calls visit(face index).
template <typename Visit>
void ForEachFace(const S_POLYHEDRON_VIEW& view, int octant, Visit visit)
{
    if (view.faceOctantOffset == 0) {
        for (uint32_t i = 0; i < view.triangleCount; ++i)
            visit(i);
        return;
    }
    uint32_t offset = 0;
    uint32_t count = 0;
    view.FaceOctantList(octant, &offset, &count);
    for (uint32_t i = 0; i < count; ++i)
        visit(view.ListEntry(offset, i));
}

CCollisionTriangle Face(const S_POLYHEDRON_VIEW& view, uint32_t index, uint16_t numbers[3])
{
    view.TriangleIndices(index, numbers);
    CCollisionTriangle triangle;
    for (int k = 0; k < 3; ++k)
        triangle.v[k] = view.Vertex(numbers[k]);
    triangle.UpdatePlane();
    return triangle;
}

}  // namespace

namespace collision {

// The search of a support feature: the faces best aligned with a direction
// and the extreme vertices over them.
struct CPolyhedronFeatureSearch {
    Vector4 direction;  // unit, shape space
    float largest = -FLT_MAX;
    float smallest = FLT_MAX;
    uint16_t face[3] = {};
    uint32_t faceCount = 0;
    float bestAlignment = -FLT_MAX;
    uint32_t largestIndex = 0;
    uint32_t smallestIndex = 0;

    void Fold(const S_POLYHEDRON_VIEW& view, uint32_t index)
    {
        const float t = Dot3(view.Vertex(index), direction);
        if (t > largest) {
            largest = t;
            largestIndex = index;
        }
        if (t < smallest) {
            smallest = t;
            smallestIndex = index;
        }
    }

    void VisitFace(const S_POLYHEDRON_VIEW& view, uint32_t index)
    {
        uint16_t numbers[3];
        const CCollisionTriangle triangle = Face(view, index, numbers);
        const float a = Dot3(triangle.plane.plane, direction);
        if (a < 0.0f)
            return;
        if (a > bestAlignment + kCollisionTolerance) {
            faceCount = 1;
            std::memcpy(face, numbers, sizeof(face));
            bestAlignment = a;
            largest = -FLT_MAX;
            smallest = FLT_MAX;
        } else if (std::fabs(bestAlignment - a) <= kCollisionFineTolerance) {
            ++faceCount;
        } else {
            return;
        }
        for (uint16_t n : numbers)
            Fold(view, n);
    }
};

}  // namespace collision

bool CCollisionPolyhedron::ContainsPoint(const Vector4& p) const
{
    S_POLYHEDRON_VIEW view;
    Math::Matrix44 inverse;
    if (!OpenLocal(*this, &view, &inverse))
        return false;
    const Vector4 local = PointToLocal(p, inverse);
    bool inside = true;
    ForEachFace(view, OctantOf(local), [&](uint32_t index) {
        uint16_t numbers[3];
        const Vector4& plane = Face(view, index, numbers).plane.plane;
        if (Dot3(plane, local) + plane.w > 0.0f)
            inside = false;
    });
    return inside;
}

Vector4 CCollisionPolyhedron::ClosestPoint(const Vector4& p, uint64_t* faceIndex) const
{
    S_POLYHEDRON_VIEW view;
    Math::Matrix44 inverse;
    if (!OpenLocal(*this, &view, &inverse))
        return Math::WithW(matrix.r[3], 0.0f);
    const Vector4 local = PointToLocal(p, inverse);
    float best = FLT_MAX;
    Vector4 bestPoint;
    bool found = false;
    ForEachFace(view, OctantOf(local), [&](uint32_t index) {
        uint16_t numbers[3];
        const Vector4 q = Face(view, index, numbers).ClosestPoint(local);
        const Vector4 d = Math::WithW(q - local, 0.0f);
        const float distance = Dot3(d, d);
        if (distance < best) {
            best = distance;
            bestPoint = q;
            found = true;
            if (faceIndex != nullptr)
                *faceIndex = index;
        }
    });
    if (!found) {
        // No face listed for this octant: the nearest vertex stands in for
        // a surface point that would otherwise be left unset.
        for (uint32_t i = 0; i < view.vertexCount; ++i) {
            const Vector4 d = Math::WithW(view.Vertex(i) - local, 0.0f);
            if (Dot3(d, d) < best || i == 0) {
                best = Dot3(d, d);
                bestPoint = view.Vertex(i);
            }
        }
    }
    return TransformPoint3(bestPoint, matrix);
}

Vector4 CCollisionPolyhedron::SupportPoint(const Vector4& direction) const
{
    return SupportVertex(direction, nullptr);
}

Vector4 CCollisionPolyhedron::SupportVertex(const Vector4& direction, int32_t* vertexIndex) const
{
    S_POLYHEDRON_VIEW view;
    Math::Matrix44 inverse;
    if (!OpenLocal(*this, &view, &inverse))
        return Math::WithW(matrix.r[3], 0.0f);
    const Vector4 local = Rotate3(direction, inverse);
    float best = -FLT_MAX;
    uint32_t chosen = 0;
    const auto consider = [&](uint32_t index) {
        const float t = Dot3(view.Vertex(index), local);
        if (t > best) {
            best = t;
            chosen = index;
        }
    };
    if (view.hasVertexOctants) {
        uint32_t offset = 0;
        uint32_t count = 0;
        view.VertexOctantList(OctantOf(local), &offset, &count);
        for (uint32_t i = 0; i < count; ++i)
            consider(view.ListEntry(offset, i));
    } else {
        for (uint32_t i = 0; i < view.vertexCount; ++i)
            consider(i);
    }
    if (vertexIndex != nullptr)
        *vertexIndex = static_cast<int32_t>(chosen);
    return TransformPoint3(view.Vertex(chosen), matrix);
}

int CCollisionPolyhedron::GetSupportFeatureIndexed(S_SUPPORT_FEATURE* out, uint32_t indices[3],
                                                   const Vector4& direction) const
{
    S_POLYHEDRON_VIEW view;
    Math::Matrix44 inverse;
    if (!OpenLocal(*this, &view, &inverse))
        return 0;
    CPolyhedronFeatureSearch search;
    search.direction = Normalized3(Rotate3(direction, inverse));
    ForEachFace(view, OctantOf(search.direction), [&](uint32_t index) { search.VisitFace(view, index); });
    int count = 0;
    if (search.faceCount == 1) {
        for (int k = 0; k < 3; ++k)
            indices[k] = search.face[k];
        count = 3;
    } else {
        indices[0] = search.largestIndex;
        indices[1] = search.smallestIndex;
        count = search.largestIndex == search.smallestIndex ? 1 : 2;
    }
    for (int k = 0; k < count; ++k)
        out->points[k] = TransformPoint3(view.Vertex(indices[k]), matrix);
    out->count = static_cast<uint64_t>(count);
    return count;
}

int CCollisionPolyhedron::GetSupportFeature(S_SUPPORT_FEATURE* out, const Vector4& direction) const
{
    uint32_t indices[3];
    return GetSupportFeatureIndexed(out, indices, direction);
}

int CCollisionPolyhedron::GetTopSupportVertices(Vector4 out[3], const Vector4& direction) const
{
    S_POLYHEDRON_VIEW view;
    if (!view.Open(data))
        return 0;
    float top[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    int count = 0;
    for (uint32_t i = 0; i < view.vertexCount; ++i) {
        const Vector4 v = view.Vertex(i);
        const float t = Dot3(v, direction);
        if (count == 3 && !(t > top[2]))
            continue;
        int at = count < 3 ? count++ : 2;
        while (at > 0 && t > top[at - 1]) {
            top[at] = top[at - 1];
            out[at] = out[at - 1];
            --at;
        }
        top[at] = t;
        out[at] = v;
    }
    return count;
}

bool CCollisionPolyhedron::ComputeAabb(const CCollisionShapeData* block, CCollisionAabb* out)
{
    S_POLYHEDRON_VIEW view;
    if (!view.Open(block))
        return false;
    Vector4 high{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    Vector4 low{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    for (uint32_t i = 0; i < view.vertexCount; ++i) {
        const Vector4 v = view.Vertex(i);
        for (int k = 0; k < 3; ++k) {
            Math::Lane(high, k) = std::fmax(Math::Lane(high, k), Math::Lane(v, k));
            Math::Lane(low, k) = std::fmin(Math::Lane(low, k), Math::Lane(v, k));
        }
    }
    const Vector4 centre = (high + low) * 0.5f;
    const Vector4 half = (high - low) * (0.5f * kPolyhedronBoundsGrowth);
    out->max = Math::WithW(centre + half, 0.0f);
    out->min = Math::WithW(centre - half, 0.0f);
    return true;
}

void CCollisionPolyhedron::GetLocalBounds(CCollisionAabb* out) const
{
    ScaledLocalBounds(out, localBounds);
}

void CCollisionPolyhedron::GetBoundingBox(CCollisionBox* out) const
{
    PlacedBox(out, localBounds);
}

void CCollisionPolyhedron::GetWorldBounds(CCollisionAabb* out) const
{
    PlacedWorldBounds(out, localBounds);
}

void CCollisionPolyhedron::GetHalfExtents(Vector4* out) const
{
    CCollisionAabb bounds;
    GetWorldBounds(&bounds);
    *out = Math::WithW((bounds.max - bounds.min) * 0.5f, 0.0f);
}

void CCollisionPolyhedron::Scale(const Vector4& factors)
{
    ScaleRows(factors);
}

void CCollisionPolyhedron::Rotate(const Math::Quaternion& q)
{
    SetRotationRows(q);
}

Math::Quaternion CCollisionPolyhedron::GetOrientation() const
{
    const float inverse = 1.0f / scale;
    return OrientationFromRows(matrix.r[0] * inverse, matrix.r[1] * inverse, matrix.r[2] * inverse);
}

void CCollisionPolyhedron::Copy(const CCollisionPolyhedron& source, CCollisionPolyhedron* out)
{
    *out = source;
    const CCollisionShapeData* data = source.data;
    out->data = nullptr;
    // Only a polyhedron resource knows its allocator and has a checked block.
    if (data == nullptr || data->GetChecked() != CCollisionShapeData::Checked::Polyhedron)
        return;
    const auto* resource = static_cast<const CPolyhedronResource*>(data);
    IMemoryAllocator* allocator = resource->GetAllocator();
    static constexpr S_ALLOCATION_TAG kTag{kTagCategoryCollisionData, 0};
    void* memory =
        allocator->AllocateAlignedCleared(CPolyhedronResource::kHeadSize + resource->GetBlockSize(), 16, &kTag);
    if (memory == nullptr)
        return;
    CPolyhedronResource* copy =
        CPolyhedronResource::Construct(memory, resource->GetBlock(), resource->GetBlockSize(), allocator);
    auto* block = static_cast<uint8_t*>(memory) + CPolyhedronResource::kHeadSize;
    const uint32_t version = CPolyhedronResource::kVersion;
    std::memcpy(block + S_MESH_DATA::kMagicOffset, kPolyhedronMagic, 4);
    std::memcpy(block + S_MESH_DATA::kVersionOffset, &version, 4);
    out->data = copy;
}

}  // namespace qmgl
