// Contact records of a shape on a height map: every candidate point below
// the surface becomes a record, and the deepest stays counted.
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/heightmap/height_map_pairs.h"
#include "qmgl/collision/heightmap/height_map_query.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

namespace {

const Vector4 kTerrainDown{0.0f, -1.0f, 0.0f, 0.0f};
uint64_t TerrainFeature(const CHeightMapProbe& sample)
{
    return uint64_t{kFeatureCellTriangle} |
           ((static_cast<uint64_t>(sample.cellIndex) & kTerrainCellMask) << kTerrainCellShift) |
           ((static_cast<uint64_t>(sample.triangleCase) & kTerrainTriangleMask) << kTerrainTriangleShift);
}

// A kind-2 code keeping only the 14 number bits of `code`.
uint64_t ShapeVertexFeature(uint64_t code)
{
    return (code & (kFirstIndexMask << kFirstIndexShift)) | kFeatureVertex;
}

bool SampleTerrain(CHeightMapProbe* sample, const CCollisionHeightMap& map, const Vector4& p)
{
    if (map.resource == nullptr)
        return false;
    sample->x = p.x;
    sample->z = p.z;
    return map.resource->ProbeGround(sample);
}

// The point probe: a record in *slot when p lies strictly below the surface.
bool ProbePoint(S_CONTACT* slot, const CCollisionHeightMap& map, const Vector4& p, uint64_t shapeFeature)
{
    CHeightMapProbe sample;
    if (!SampleTerrain(&sample, map, p))
        return false;
    const float diff = p.y - sample.height;
    if (!(diff < 0.0f))
        return false;
    const Vector4 n = Math::WithW(sample.normal, 0.0f);
    const float depth = -diff;
    slot->pointOnFirst = Math::WithW(p, 1.0f);
    slot->pointOnSecond = Math::WithW(p + n * (n.y * depth), 1.0f);
    slot->normal = Vector4{-n.x, -n.y, -n.z, 0.0f};
    slot->firstFeature = shapeFeature;
    slot->secondFeature = TerrainFeature(sample);
    return true;
}

float PairDistanceSquared(const S_CONTACT& c)
{
    return Math::Vector3LengthSquared(c.pointOnSecond - c.pointOnFirst);
}

// Of n records, the first of the deepest moved to slot 0; 0 or 1.
int KeepDeepest(S_CONTACT_RESULT* result, int n)
{
    if (n <= 1)
        return n;
    for (int i = 1; i < n; ++i) {
        if (PairDistanceSquared(result->contacts[i]) > PairDistanceSquared(result->contacts[0]))
            result->contacts[0] = result->contacts[i];
    }
    return 1;
}

// Box and cylinder: the support feature's points, each coded by the shape's
// own feature routine toward the direction from its centre.
template <typename Shape>
int ProbeFeature(S_CONTACT_RESULT* result, const Shape& shape, const S_SUPPORT_FEATURE& feature,
                 const CCollisionHeightMap& map)
{
    int n = 0;
    for (uint64_t i = 0; i < feature.count && i < 4; ++i) {
        const Vector4& p = feature.points[i];
        uint64_t code = 0;
        shape.GetContactFeature(&code, p, Normalized3(Math::WithW(p - shape.centre, 0.0f)));
        if (ProbePoint(&result->contacts[n], map, p, ShapeVertexFeature(code)))
            ++n;
    }
    return KeepDeepest(result, n);
}

}  // namespace

int HeightMapSphereProbe(S_CONTACT* out, const CCollisionSphere& sphere, const CCollisionHeightMap& map, uint32_t end)
{
    S_SUPPORT_FEATURE lowest;
    sphere.GetSupportFeature(&lowest, kTerrainDown);
    const Vector4 s = lowest.points[0];
    CHeightMapProbe sample;
    if (!SampleTerrain(&sample, map, s) || !(s.y - sample.height < 0.0f))
        return 0;
    const Vector4 n = Math::WithW(sample.normal, 0.0f);
    const Vector4 c = sphere.centre;
    const Vector4 t{s.x, sample.height, s.z, 0.0f};
    out->pointOnFirst = Math::WithW(c + n * Dot3(s - c, n), 1.0f);
    out->pointOnSecond = Math::WithW(c + n * Dot3(t - c, n), 1.0f);
    out->normal = Vector4{-n.x, -n.y, -n.z, 0.0f};
    out->secondFeature = TerrainFeature(sample);
    out->firstFeature = MakeFeature(kFeatureVertex, end);
    return 1;
}

int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionHeightMap& map)
{
    S_SUPPORT_FEATURE face;
    box.GetSupportFace(&face, kTerrainDown);
    return ProbeFeature(result, box, face, map);
}

int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder, const CCollisionHeightMap& map)
{
    S_SUPPORT_FEATURE feature;
    cylinder.GetSupportFeature(&feature, kTerrainDown);
    return ProbeFeature(result, cylinder, feature, map);
}

int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionTriangle& triangle, const CCollisionHeightMap& map)
{
    int n = 0;
    for (const Vector4& p : triangle.v) {
        if (ProbePoint(&result->contacts[n], map, p, MakeFeature(kFeatureVertex, 0)))
            ++n;
    }
    return KeepDeepest(result, n);
}

int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& capsule, const CCollisionHeightMap& map)
{
    CCollisionSphere ends[2];
    capsule.GetEndSphere(&ends[0], false);
    capsule.GetEndSphere(&ends[1], true);
    int n = HeightMapSphereProbe(&result->contacts[0], ends[0], map, 0);
    n += HeightMapSphereProbe(&result->contacts[n], ends[1], map, 1);
    n = KeepDeepest(result, n);
    result->count = n;
    return n;
}

int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere, const CCollisionHeightMap& map)
{
    return HeightMapSphereProbe(&result->contacts[0], sphere, map, 0);
}

int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                      const CCollisionHeightMap& map)
{
    if (map.resource == nullptr)
        return 0;
    const Vector4 position = polyhedron.matrix.r[3];
    CCollisionTriangle under;
    map.TriangleAt(&under, position.x, position.z);
    const Vector4 m = Math::WithW(under.plane.plane, 0.0f);
    S_SUPPORT_FEATURE feature;
    uint32_t vertices[3] = {};
    const int count = polyhedron.GetSupportFeatureIndexed(&feature, vertices, Vector4{-m.x, -m.y, -m.z, 0.0f});
    int n = 0;
    for (int i = 0; i < count && i < 3; ++i) {
        if (ProbePoint(&result->contacts[n], map, feature.points[i], MakeFeature(kFeatureVertex, vertices[i])))
            ++n;
    }
    return KeepDeepest(result, n);
}

int HeightMapManifold(S_CONTACT_RESULT*, const CCollisionMesh&, const CCollisionHeightMap&)
{
    return 0;
}

}  // namespace qmgl::collision
