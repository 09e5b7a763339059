// The local space and the terrain gathering of the height-map pair routines.
#include "qmgl/collision/heightmap/height_map_local_space.h"

#include <cfloat>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

namespace {

// The direction every gathering looks in.
const Vector4 kGatherDown{0.0f, -1.0f, 0.0f, 0.0f};
// The centroid weight of one vertex.
constexpr float kCentroidWeight = 0.33333334f;

Vector4 OffsetOf(const Vector4& centre)
{
    return Vector4{-centre.x, -centre.y, -centre.z, 0.0f};
}

Vector4 MovedByOffset(const Vector4& p, const Vector4& offset)
{
    return Vector4{p.x + offset.x, p.y + offset.y, p.z + offset.z, p.w};
}

template <typename Shape>
void StoreLocalOffset(S_HEIGHTMAP_LOCAL_SHAPE<Shape>* out, const CHeightMapResource* data, const Vector4& centre)
{
    out->offset = OffsetOf(centre);
    out->data = data;
}

// A shape with a centre: x, y and z of the copy's centre become 0.
template <typename Shape>
void CentredCopy(S_HEIGHTMAP_LOCAL_SHAPE<Shape>* out, const CHeightMapResource* data, const Shape& shape)
{
    out->shape = shape;
    StoreLocalOffset(out, data, shape.centre);
    out->shape.centre = Vector4{0.0f, 0.0f, 0.0f, shape.centre.w};
}

// A placed shape: the translation row becomes (0, 0, 0, 1).
template <typename Shape>
void PlacedCopy(S_HEIGHTMAP_LOCAL_SHAPE<Shape>* out, const CHeightMapResource* data, const Shape& shape)
{
    out->shape = shape;
    StoreLocalOffset(out, data, shape.matrix.r[3]);
    out->shape.matrix.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

// Steps 2-5 of the gathering over the candidates.
template <typename Shape>
int GatherAround(const S_HEIGHTMAP_LOCAL_SHAPE<Shape>& local, CCollisionTriangle out[kHeightMapGatherCapacity],
                 const Vector4* candidates, uint64_t count)
{
    if (count == 0 || local.data == nullptr)
        return 0;
    uint64_t lowest = 0;
    float y = FLT_MAX;
    for (uint64_t i = 0; i < count; ++i) {
        if (candidates[i].y < y) {
            y = candidates[i].y;
            lowest = i;
        }
    }
    const int n = local.data->GetTrianglesNear(out, candidates[lowest].x, candidates[lowest].z);
    // The triangle routines read all four lanes of a vertex: w is cleared,
    // as the shapes' own triangles have it.
    for (int i = 0; i < n; ++i) {
        out[i].Translate(local.offset);
        for (Vector4& v : out[i].v)
            v.w = 0.0f;
    }
    return n;
}

template <typename Shape>
int GatherFeature(const S_HEIGHTMAP_LOCAL_SHAPE<Shape>& local, CCollisionTriangle out[kHeightMapGatherCapacity],
                  const S_SUPPORT_FEATURE& feature, uint64_t count)
{
    return GatherAround(local, out, feature.points, count > 4 ? 4 : count);
}

}  // namespace

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionAabb>* out, const CHeightMapResource* data,
                             const CCollisionAabb& shape)
{
    out->shape = shape;
    StoreLocalOffset(out, data, (shape.max + shape.min) * 0.5f);
    out->shape.max = MovedByOffset(shape.max, out->offset);
    out->shape.min = MovedByOffset(shape.min, out->offset);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionBox>* out, const CHeightMapResource* data,
                             const CCollisionBox& shape)
{
    CentredCopy(out, data, shape);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionMesh>* out, const CHeightMapResource* data,
                             const CCollisionMesh& shape)
{
    PlacedCopy(out, data, shape);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionCapsule>* out, const CHeightMapResource* data,
                             const CCollisionCapsule& shape)
{
    CentredCopy(out, data, shape);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionCylinder>* out, const CHeightMapResource* data,
                             const CCollisionCylinder& shape)
{
    CentredCopy(out, data, shape);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionPolyhedron>* out, const CHeightMapResource* data,
                             const CCollisionPolyhedron& shape)
{
    PlacedCopy(out, data, shape);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionSegment>* out, const CHeightMapResource* data,
                             const CCollisionSegment& shape)
{
    out->shape = shape;
    StoreLocalOffset(out, data, (shape.p0 + shape.p1) * 0.5f);
    out->shape.p0 = MovedByOffset(shape.p0, out->offset);
    out->shape.p1 = MovedByOffset(shape.p1, out->offset);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionSphere>* out, const CHeightMapResource* data,
                             const CCollisionSphere& shape)
{
    CentredCopy(out, data, shape);
}

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionTriangle>* out, const CHeightMapResource* data,
                             const CCollisionTriangle& shape)
{
    out->shape = shape;
    StoreLocalOffset(out, data, (shape.v[0] + shape.v[1] + shape.v[2]) * kCentroidWeight);
    out->shape.Translate(out->offset);
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionAabb& shape)
{
    shape.GetSupportFace(out, kGatherDown);
    return out->count;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionBox& shape)
{
    shape.GetSupportFace(out, kGatherDown);
    return out->count;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionMesh& shape)
{
    out->count = 0;
    Vector4 support;
    CCollisionTriangle triangle;
    if (!shape.SupportPointWithTriangle(&support, &triangle, kGatherDown))
        return 0;
    // The winner's triangle lies in the mesh's space: carried to the world.
    for (int i = 0; i < 3; ++i)
        out->points[i] = TransformPoint3(Math::WithW(triangle.v[i], 1.0f), shape.matrix);
    out->count = 3;
    return 3;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionCapsule& shape)
{
    shape.GetSupportFeature(out, kGatherDown);
    return out->count;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionCylinder& shape)
{
    shape.GetSupportFeature(out, kGatherDown);
    return out->count;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionPolyhedron& shape)
{
    const int n = shape.GetSupportFeature(out, kGatherDown);
    out->count = static_cast<uint64_t>(n < 0 ? 0 : n);
    // An empty polyhedron stands at its position.
    if (out->count == 0) {
        out->points[0] = shape.matrix.r[3];
        out->count = 1;
    }
    return out->count;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionSegment& shape)
{
    out->points[0] = shape.p0;
    out->points[1] = shape.p1;
    out->count = 2;
    return 2;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionSphere& shape)
{
    shape.GetSupportFeature(out, kGatherDown);
    return out->count;
}

uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const CCollisionTriangle& shape)
{
    for (int i = 0; i < 3; ++i)
        out->points[i] = shape.v[i];
    out->count = 3;
    return 3;
}

#define QMGL_HEIGHT_MAP_GATHER(Shape)                                                                            \
    int GatherHeightMapTriangles(const S_HEIGHTMAP_LOCAL_SHAPE<Shape>& local,                                   \
                                 CCollisionTriangle out[kHeightMapGatherCapacity], const Shape& shape)          \
    {                                                                                                           \
        S_SUPPORT_FEATURE feature;                                                                              \
        return GatherFeature(local, out, feature, GetHeightMapCandidates(&feature, shape));                     \
    }
QMGL_HEIGHT_MAP_GATHER(CCollisionAabb)
QMGL_HEIGHT_MAP_GATHER(CCollisionBox)
QMGL_HEIGHT_MAP_GATHER(CCollisionMesh)
QMGL_HEIGHT_MAP_GATHER(CCollisionCapsule)
QMGL_HEIGHT_MAP_GATHER(CCollisionCylinder)
QMGL_HEIGHT_MAP_GATHER(CCollisionPolyhedron)
QMGL_HEIGHT_MAP_GATHER(CCollisionSegment)
QMGL_HEIGHT_MAP_GATHER(CCollisionSphere)
QMGL_HEIGHT_MAP_GATHER(CCollisionTriangle)
#undef QMGL_HEIGHT_MAP_GATHER

}  // namespace qmgl::collision
