// The threaded world's sphere sweep: a march along the motion in strip-long
// segments, each object near a segment swept once with the member of its
// shape type, height maps cell by cell under the segment; and the world
// front's closest point on one object.
#include <cfloat>
#include <cmath>

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/sphere_sweeps.h"
#include "qmgl/collision/world/world_query_march.h"

namespace qmgl {

using Math::Vector4;

namespace collision {

using namespace query;

namespace {

// sqrt(2): how far a segment is lengthened per unit of radius at each end.
constexpr float kSqrt2 = 1.41421356f;

struct S_SPHERE_SWEEP {
    S_COLLISION_SPHERE_SWEEP_QUERY* query;
    CCollisionSphere sphere;  // at the query's centre
    Vector4 motion;           // the query's direction
    CCollisionAabb box;       // the current segment's, grown by the radius
    Vector4 segmentStart;
    Vector4 segmentEnd;
};

bool Listed(const S_COLLISION_SPHERE_SWEEP_QUERY& query, const CCollisionObject* object)
{
    for (int32_t k = 0; k < query.hitCount; ++k) {
        if (query.objects[k] == object)
            return true;
    }
    return false;
}

void Append(S_COLLISION_SPHERE_SWEEP_QUERY* query, CCollisionObject* object, const Vector4& point,
            const Vector4& normal)
{
    const int32_t k = query->hitCount++;
    query->objects[k] = object;
    if (query->points != nullptr)
        query->points[k] = Math::WithW(point, 1.0f);
    if (query->normals != nullptr)
        query->normals[k] = normal;
}

// The terrain under the current segment: its hits go straight into the
// query's arrays from the current count on, then the object is entered once
// per hit when the nearest lies within the maximum distance.
void SweepHeightMap(S_SPHERE_SWEEP* sweep, CCollisionObject* object)
{
    S_COLLISION_SPHERE_SWEEP_QUERY* query = sweep->query;
    const int32_t room = query->maxHits - query->hitCount;
    S_HEIGHTMAP_SWEEP_HITS hits;
    hits.best = FLT_MAX;
    hits.maxHits = query->allHeightMapHits != 0 ? room : 1;
    hits.secondPoints = query->points != nullptr ? query->points + query->hitCount : nullptr;
    hits.normals = query->normals != nullptr ? query->normals + query->hitCount : nullptr;
    const S_FLAT_CAPSULE footprint =
        FootprintOf(sweep->segmentStart, sweep->segmentEnd, sweep->motion, sweep->sphere.radius);
    SweepSphereHeightMapCells(&hits, sweep->sphere, sweep->motion, object->ShapeAs<CCollisionHeightMap>(),
                              sweep->box.min.x, sweep->box.min.z, sweep->box.max.x, sweep->box.max.z, footprint);
    if (hits.count == 0 || !(hits.best <= query->maxDistance))
        return;
    for (int32_t k = 0; k < hits.count; ++k)
        query->objects[query->hitCount++] = object;
}

bool SweepConvex(const S_SPHERE_SWEEP& sweep, const CCollisionObject& object, Vector4* point, Vector4* normal,
                 float* t)
{
    Vector4 onSphere;
    const CCollisionSphere& s = sweep.sphere;
    const Vector4& m = sweep.motion;
    switch (object.GetShapeType()) {
    case kCollisionShapeBox:
        return SweepSphereBox(&onSphere, point, t, s, object.ShapeAs<CCollisionBox>(), m, normal);
    case kCollisionShapeSphere:
        return SweepSphereSphere(&onSphere, point, t, s, object.ShapeAs<CCollisionSphere>(), m, normal);
    case kCollisionShapeCylinder:
        return SweepSphereCylinder(&onSphere, point, t, s, object.ShapeAs<CCollisionCylinder>(), m, normal);
    case kCollisionShapeCapsule:
        return SweepSphereCapsule(&onSphere, point, t, s, object.ShapeAs<CCollisionCapsule>(), m, normal);
    case kCollisionShapeTriangle:
        return SweepSphereTriangle(&onSphere, point, t, s, object.ShapeAs<CCollisionTriangle>(), m, normal);
    case kCollisionShapePolyhedron:
        return SweepSpherePolyhedron(&onSphere, point, t, s, object.ShapeAs<CCollisionPolyhedron>(), m, normal);
    default:
        // Triangle meshes and unknown kinds are never hit by a sphere sweep.
        return false;
    }
}

void SweepObject(S_SPHERE_SWEEP* sweep, CCollisionObject* object)
{
    S_COLLISION_SPHERE_SWEEP_QUERY* query = sweep->query;
    if (query->hitCount >= query->maxHits || Listed(*query, object))
        return;
    if (!PassesFilter(object, query->mask, query->maskMode, query->filter))
        return;
    if (object->GetShapeType() == kCollisionShapeHeightMap) {
        SweepHeightMap(sweep, object);
        return;
    }
    Vector4 point;
    Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
    float t = 0.0f;
    if (SweepConvex(*sweep, *object, &point, &normal, &t) && t <= query->maxDistance)
        Append(query, object, point, normal);
}

}  // namespace

void SweepSphereThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                         S_COLLISION_SPHERE_SWEEP_QUERY* query)
{
    query->hitCount = 0;
    // The object array is searched so that each object counts once: without
    // one there is nothing to search or to write, so the sweep finds nothing.
    if (query->objects == nullptr || query->maxHits <= 0)
        return;
    const float radius = query->radius;
    const Vector4 origin = Math::WithW(query->centre, 0.0f);
    const Vector4 direction = Math::WithW(query->direction, 0.0f);
    S_MARCH march;
    // The world box grown by the radius: a path that passes the box within
    // the radius still marches.
    if (!(radius >= 0.0f) || !PlanMarch(world, origin, direction, query->maxDistance, &march, radius))
        return;
    S_SPHERE_SWEEP sweep{query, CCollisionSphere{origin, radius}, direction, {}, {}, {}};
    const S_COLLISION_BOUNDS* records = world.GetBounds();
    const S_QUERY_BITS bits = BitsOf(world, query->hint);
    const float lengthen = radius * kSqrt2;
    const Vector4 grow{radius, radius, radius, 0.0f};
    for (uint64_t i = 0; i < march.segments && query->hitCount < query->maxHits; ++i) {
        sweep.segmentStart = march.start + direction * (static_cast<float>(i) * march.step - lengthen);
        sweep.segmentEnd = march.start + direction * (static_cast<float>(i + 1) * march.step + lengthen);
        // The segment's box grown by the radius on every side: lengthening
        // alone leaves a path along an axis as thin as a ray, and obstacles
        // beside it within the radius would never be candidates.
        CCollisionAabb box = SegmentBox(sweep.segmentStart, sweep.segmentEnd, march.step);
        if (box.max.x != FLT_MAX) {
            box.max = box.max + grow;
            box.min = box.min - grow;
        }
        sweep.box = box;
        const uint32_t* candidates = nullptr;
        const uint64_t bitCount = Gather(world, box, bits, &candidates);
        ForEachSetBit(candidates, bitCount, [&](uint64_t slot) {
            if (query->hitCount >= query->maxHits)
                return false;
            if (slot >= registry.count || !StrictlyOverlaps(records[slot], box))
                return true;
            CCollisionAabb recordBox = BoxOf(records[slot]);
            recordBox.max = recordBox.max + grow;
            recordBox.min = recordBox.min - grow;
            float enter = 0.0f;
            float exit = 0.0f;
            if (!InsideGrown(recordBox, march.start) && !Slab(recordBox, march.start, direction, &enter, &exit))
                return true;
            CCollisionObject* object = registry.objects[slot];
            if (object != nullptr)
                SweepObject(&sweep, object);
            return true;
        });
    }
}

}  // namespace collision

void CCollisionWorld::SweepSphere(S_COLLISION_SPHERE_SWEEP_QUERY* query)
{
    if (m_tree != nullptr) {
        collision::SweepSphereTree(*m_tree, query);
        return;
    }
    if (m_threaded == nullptr) {
        query->hitCount = 0;
        return;
    }
    collision::SweepSphereThreaded(*m_threaded, m_objects, query);
}

Vector4* CCollisionWorld::ClosestPointOnObject(Vector4* out, const CCollisionObject& object, const Vector4& p) const
{
    const Vector4 point = Math::WithW(p, 0.0f);
    Vector4 nearest = point;
    switch (object.GetShapeType()) {
    case kCollisionShapeBox:
        nearest = object.ShapeAs<CCollisionBox>().ClosestPoint(point);
        break;
    case kCollisionShapeSphere:
        nearest = object.ShapeAs<CCollisionSphere>().ClosestPoint(point);
        break;
    case kCollisionShapeCylinder:
        nearest = object.ShapeAs<CCollisionCylinder>().ClosestPoint(point);
        break;
    case kCollisionShapeCapsule:
        nearest = object.ShapeAs<CCollisionCapsule>().ClosestPoint(point);
        break;
    case kCollisionShapeTriangle:
        nearest = object.ShapeAs<CCollisionTriangle>().ClosestPoint(point);
        break;
    case kCollisionShapePolyhedron:
        nearest = object.ShapeAs<CCollisionPolyhedron>().ClosestPoint(point);
        break;
    case kCollisionShapeMesh:
        nearest = object.ShapeAs<CCollisionMesh>().ClosestPoint(point);
        break;
    case kCollisionShapeHeightMap: {
        const CCollisionHeightMap& map = object.ShapeAs<CCollisionHeightMap>();
        if (map.resource == nullptr)
            break;
        CCollisionTriangle around[18];
        map.resource->GetTrianglesAround(around, point.x, point.z);
        float best = FLT_MAX;
        for (const CCollisionTriangle& triangle : around) {
            const Vector4 q = triangle.ClosestPoint(point);
            const Vector4 d = Math::WithW(q - point, 0.0f);
            const float squared = Dot3(d, d);
            if (squared < best) {
                best = squared;
                nearest = q;
            }
        }
        break;
    }
    default:
        break;
    }
    *out = Math::WithW(nearest, 1.0f);
    return out;
}

}  // namespace qmgl
