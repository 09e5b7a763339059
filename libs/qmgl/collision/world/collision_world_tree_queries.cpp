// The world queries over the tree broad phase: the nearest ray hit, the
// collected ray hits, the moving sphere and the overlaps of an object,
// walking the tree of the last step. Internal to the collision module
// (declared in collision_world_queries.h).
#include <cfloat>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/collision/world/collision_world_st.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"
#include "qmgl/collision/pair/sphere_sweeps.h"
#include "qmgl/collision/world/world_query_march.h"

namespace qmgl::collision {

namespace {

using query::InsideGrown;
using query::Slab;

struct S_TREE_RAY_WALK {
    const CCollisionWorldST* tree;
    S_COLLISION_RAY_QUERY* query;
    CCollisionRay ray;
    float maxSquared;
    float best = FLT_MAX;
};

// The squared distance from the origin to the box's entry point (0 inside);
// false when the ray misses the box.
bool BoxDistance(const CCollisionAabb& box, const Vector4& origin, const Vector4& direction, float* squared)
{
    if (box.ContainsPoint(origin)) {
        *squared = 0.0f;
        return true;
    }
    float enter = 0.0f;
    float exit = 0.0f;
    if (!Slab(box, origin, direction, &enter, &exit))
        return false;
    const Vector4 d = direction * enter;
    *squared = Dot3(d, d);
    return true;
}

void RayLeaf(S_TREE_RAY_WALK* walk, const S_COLLISION_TREE_NODE& leaf)
{
    S_COLLISION_RAY_QUERY* q = walk->query;
    for (uint64_t r = leaf.first; r <= leaf.last; ++r) {
        const S_COLLISION_TREE_RECORD& record = walk->tree->GetRecord(r);
        if (record.object == nullptr)
            continue;
        if (!InsideGrown(record.bounds, walk->ray.origin)) {
            float enter = 0.0f;
            float exit = 0.0f;
            if (!Slab(record.bounds, walk->ray.origin, walk->ray.direction, &enter, &exit))
                continue;
            const float squared = enter * enter;
            if (squared > walk->maxSquared || squared > walk->best)
                continue;
        }
        if (!PassesFilter(record.object, q->mask, q->maskMode, q->filter))
            continue;
        Vector4 point;
        Vector4 normal;
        if (!record.object->RayCast(&point, &normal, walk->ray, &q->options))
            continue;
        const Vector4 d = Math::WithW(point - walk->ray.origin, 0.0f);
        const float squared = Dot3(d, d);
        if (squared > walk->maxSquared || !(squared < walk->best))
            continue;
        walk->best = squared;
        q->hitObject = record.object;
        q->hitPoint = Math::WithW(point, 0.0f);
        q->hitNormal = Math::WithW(normal, 0.0f);
    }
}

bool RayCandidate(const S_TREE_RAY_WALK& walk, const S_COLLISION_TREE_NODE& node, float* squared)
{
    return BoxDistance(node.bounds, walk.ray.origin, walk.ray.direction, squared) && *squared <= walk.maxSquared &&
           *squared < walk.best;
}

void RayNode(S_TREE_RAY_WALK* walk, uint64_t index)
{
    const S_COLLISION_TREE_NODE& node = walk->tree->GetNode(index);
    if (node.left == 0 && node.right == 0) {
        RayLeaf(walk, node);
        return;
    }
    float dl = 0.0f;
    float dr = 0.0f;
    const bool left = RayCandidate(*walk, walk->tree->GetNode(node.left), &dl);
    const bool right = RayCandidate(*walk, walk->tree->GetNode(node.right), &dr);
    if (left && right) {
        const bool leftFirst = dl <= dr;
        const uint64_t first = leftFirst ? node.left : node.right;
        const uint64_t second = leftFirst ? node.right : node.left;
        const float secondDistance = leftFirst ? dr : dl;
        RayNode(walk, first);
        if (secondDistance < walk->best)
            RayNode(walk, second);
    } else if (left) {
        RayNode(walk, node.left);
    } else if (right) {
        RayNode(walk, node.right);
    }
}

struct S_TREE_OVERLAP_WALK {
    const CCollisionWorldST* tree;
    S_COLLISION_OVERLAP_QUERY* query;
    CCollisionAabb bounds;
    uint64_t count = 0;
};

void OverlapNode(S_TREE_OVERLAP_WALK* walk, uint64_t index)
{
    const S_COLLISION_TREE_NODE& node = walk->tree->GetNode(index);
    S_COLLISION_OVERLAP_QUERY* q = walk->query;
    if (node.left != 0 || node.right != 0) {
        for (const uint64_t child : {node.left, node.right}) {
            if (walk->count < q->maxResults && walk->tree->GetNode(child).bounds.Overlaps(walk->bounds))
                OverlapNode(walk, child);
        }
        return;
    }
    for (uint64_t r = node.first; r <= node.last && walk->count < q->maxResults; ++r) {
        const S_COLLISION_TREE_RECORD& record = walk->tree->GetRecord(r);
        if (record.object == nullptr || !record.bounds.Overlaps(walk->bounds))
            continue;
        if (!PassesFilter(record.object, q->mask, q->maskMode, q->filter))
            continue;
        if (TestOverlap(*record.object, *q->object))
            q->results[walk->count++] = record.object;
    }
}

// The collecting walks share the nearest walk's order: at an internal node
// both qualifying children are visited nearer first (left on a tie), the
// second only while it still qualifies once the first has returned.
template <typename Walk>
void CollectNode(Walk* walk, uint64_t index)
{
    const S_COLLISION_TREE_NODE& node = walk->tree->GetNode(index);
    if (node.left == 0 && node.right == 0) {
        walk->Leaf(node);
        return;
    }
    float dl = 0.0f;
    float dr = 0.0f;
    const bool left = walk->Box(walk->tree->GetNode(node.left).bounds, &dl) && walk->Qualifies(dl);
    const bool right = walk->Box(walk->tree->GetNode(node.right).bounds, &dr) && walk->Qualifies(dr);
    if (left && right) {
        const bool leftFirst = dl <= dr;
        CollectNode(walk, leftFirst ? node.left : node.right);
        if (walk->Qualifies(leftFirst ? dr : dl))
            CollectNode(walk, leftFirst ? node.right : node.left);
    } else if (left) {
        CollectNode(walk, node.left);
    } else if (right) {
        CollectNode(walk, node.right);
    }
}

template <typename Walk>
void CollectFromRoot(Walk* walk)
{
    float squared = 0.0f;
    if (walk->Box(walk->tree->GetNode(0).bounds, &squared) && walk->Qualifies(squared))
        CollectNode(walk, 0);
}

// A count the caller left outside [0, maximum] would index past its arrays.
int32_t ClampedCount(int32_t count, int32_t maxHits)
{
    return count < 0 ? 0 : (count > maxHits ? maxHits : count);
}

struct S_TREE_RAY_HITS_WALK {
    const CCollisionWorldST* tree;
    S_COLLISION_RAY_HITS_QUERY* query;
    CCollisionRay ray;
    float maxSquared;
    float best = FLT_MAX;

    bool Sorted() const { return query->points != nullptr; }
    bool Full() const { return query->hitCount >= query->maxHits; }
    bool Box(const CCollisionAabb& box, float* squared) const
    {
        return BoxDistance(box, ray.origin, ray.direction, squared);
    }
    bool Qualifies(float squared) const
    {
        return squared <= maxSquared && (!Full() || (Sorted() && squared < best));
    }
    float SquaredTo(const Vector4& point) const
    {
        const Vector4 d = Math::WithW(point - ray.origin, 0.0f);
        return Dot3(d, d);
    }
    // After every kept hit no farther than this one; later hits move one
    // place back and the last drops out of a full list.
    void Insert(CCollisionObject* object, const Vector4& point, const Vector4& normal, float squared)
    {
        S_COLLISION_RAY_HITS_QUERY* q = query;
        int32_t at = 0;
        while (at < q->hitCount && SquaredTo(q->points[at]) <= squared)
            ++at;
        if (at >= q->maxHits)
            return;
        const int32_t kept = Full() ? q->maxHits : q->hitCount + 1;
        for (int32_t k = kept - 1; k > at; --k) {
            q->points[k] = q->points[k - 1];
            if (q->objects != nullptr)
                q->objects[k] = q->objects[k - 1];
            if (q->normals != nullptr)
                q->normals[k] = q->normals[k - 1];
        }
        q->points[at] = Math::WithW(point, 1.0f);
        if (q->objects != nullptr)
            q->objects[at] = object;
        if (q->normals != nullptr)
            q->normals[at] = Math::WithW(normal, 0.0f);
        q->hitCount = kept;
        best = SquaredTo(q->points[kept - 1]);
    }
    void Leaf(const S_COLLISION_TREE_NODE& leaf)
    {
        S_COLLISION_RAY_HITS_QUERY* q = query;
        for (uint64_t r = leaf.first; r <= leaf.last; ++r) {
            if (Full() && !Sorted())
                return;
            const S_COLLISION_TREE_RECORD& record = tree->GetRecord(r);
            if (record.object == nullptr)
                continue;
            if (!InsideGrown(record.bounds, ray.origin)) {
                float enter = 0.0f;
                float exit = 0.0f;
                if (!Slab(record.bounds, ray.origin, ray.direction, &enter, &exit))
                    continue;
                const float squared = enter * enter;
                // Unlike the nearest walk a farther record still counts while
                // the list has room; a full sorted list only takes nearer ones.
                if (squared > maxSquared || (Sorted() && Full() && squared > best))
                    continue;
            }
            if (!PassesFilter(record.object, q->mask, q->maskMode, q->filter))
                continue;
            Vector4 point;
            Vector4 normal;
            if (!record.object->RayCast(&point, &normal, ray, &q->options))
                continue;
            const float squared = SquaredTo(point);
            if (squared > maxSquared)
                continue;
            if (Sorted()) {
                Insert(record.object, point, normal, squared);
                continue;
            }
            const int32_t k = q->hitCount++;
            if (q->objects != nullptr)
                q->objects[k] = record.object;
            if (q->normals != nullptr)
                q->normals[k] = Math::WithW(normal, 0.0f);
            if (squared < best)
                best = squared;
        }
    }
};

// The tolerance by which a point still counts as inside a box.
constexpr float kInsideTolerance = 0.0011920929f;

struct S_TREE_SWEEP_WALK {
    const CCollisionWorldST* tree;
    S_COLLISION_SPHERE_SWEEP_QUERY* query;
    Vector4 centre;
    Vector4 direction;
    float radius;
    float maxSquared;

    // The box widened by the radius: 0 when the centre lies in it (with the
    // tolerance), else the squared entry distance of the motion ray.
    bool Box(const CCollisionAabb& box, float* squared) const
    {
        const Vector4 grow{radius + kInsideTolerance, radius + kInsideTolerance, radius + kInsideTolerance, 0.0f};
        CCollisionAabb wide = box;
        wide.min = box.min - grow;
        wide.max = box.max + grow;
        if (wide.ContainsPoint(centre)) {
            *squared = 0.0f;
            return true;
        }
        const Vector4 byRadius{radius, radius, radius, 0.0f};
        wide.min = box.min - byRadius;
        wide.max = box.max + byRadius;
        float enter = 0.0f;
        float exit = 0.0f;
        if (!Slab(wide, centre, direction, &enter, &exit))
            return false;
        *squared = enter * enter;
        return true;
    }
    bool Qualifies(float squared) const { return squared <= maxSquared && query->hitCount < query->maxHits; }
    void HeightMap(CCollisionObject* object)
    {
        S_COLLISION_SPHERE_SWEEP_QUERY* q = query;
        const CCollisionHeightMap& map = object->ShapeAs<CCollisionHeightMap>();
        if (map.resource == nullptr)
            return;
        const int32_t room = q->maxHits - q->hitCount;
        float t = 0.0f;
        const int32_t hits = SweepSphereHeightMap(
            centre, radius, q->maxDistance, nullptr, q->points != nullptr ? q->points + q->hitCount : nullptr, &t,
            map, direction, q->normals != nullptr ? q->normals + q->hitCount : nullptr,
            q->allHeightMapHits != 0 ? room : 1);
        for (int32_t k = 0; k < hits; ++k) {
            if (q->objects != nullptr)
                q->objects[q->hitCount] = object;
            ++q->hitCount;
        }
    }
    void Leaf(const S_COLLISION_TREE_NODE& leaf)
    {
        S_COLLISION_SPHERE_SWEEP_QUERY* q = query;
        for (uint64_t r = leaf.first; r <= leaf.last; ++r) {
            const S_COLLISION_TREE_RECORD& record = tree->GetRecord(r);
            if (record.object == nullptr)
                continue;
            if (q->hitCount >= q->maxHits)
                return;
            if (!PassesFilter(record.object, q->mask, q->maskMode, q->filter))
                continue;
            float squared = 0.0f;
            if (!Box(record.bounds, &squared) || squared > maxSquared)
                continue;
            if (record.object->GetShapeType() == kCollisionShapeHeightMap) {
                HeightMap(record.object);
                continue;
            }
            // Triangle meshes are never hit by a sphere sweep.
            Vector4 onSphere;
            Vector4 point;
            Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
            float t = 0.0f;
            if (!SweepSphereObject(centre, radius, q->maxDistance, &onSphere, &point, &t, *record.object, direction,
                                   &normal))
                continue;
            const int32_t k = q->hitCount++;
            if (q->objects != nullptr)
                q->objects[k] = record.object;
            if (q->points != nullptr)
                q->points[k] = Math::WithW(point, 1.0f);
            if (q->normals != nullptr)
                q->normals[k] = normal;
        }
    }
};

}  // namespace

CCollisionObject* CastRayTree(const CCollisionWorldST& tree, S_COLLISION_RAY_QUERY* query)
{
    query->hitObject = nullptr;
    if (tree.GetBuiltCount() == 0 || !tree.HasRoot())
        return nullptr;
    S_TREE_RAY_WALK walk{&tree, query,
                         CCollisionRay{Math::WithW(query->origin, 0.0f), Math::WithW(query->direction, 0.0f)},
                         query->maxDistance * query->maxDistance};
    float squared = 0.0f;
    if (RayCandidate(walk, tree.GetNode(0), &squared))
        RayNode(&walk, 0);
    return query->hitObject;
}

void CastRayHitsTree(const CCollisionWorldST& tree, S_COLLISION_RAY_HITS_QUERY* query)
{
    if (tree.GetBuiltCount() == 0 || !tree.HasRoot() || query->maxHits <= 0) {
        query->hitCount = 0;
        return;
    }
    query->hitCount = ClampedCount(query->hitCount, query->maxHits);
    S_TREE_RAY_HITS_WALK walk{&tree, query,
                              CCollisionRay{Math::WithW(query->origin, 0.0f), Math::WithW(query->direction, 0.0f)},
                              query->maxDistance * query->maxDistance};
    // Hits the caller kept: a full sorted list only takes nearer ones.
    if (walk.Sorted() && walk.Full() && query->hitCount > 0)
        walk.best = walk.SquaredTo(query->points[query->hitCount - 1]);
    CollectFromRoot(&walk);
}

void SweepSphereTree(const CCollisionWorldST& tree, S_COLLISION_SPHERE_SWEEP_QUERY* query)
{
    if (tree.GetBuiltCount() == 0 || !tree.HasRoot() || query->maxHits <= 0 || !(query->radius >= 0.0f)) {
        query->hitCount = 0;
        return;
    }
    query->hitCount = ClampedCount(query->hitCount, query->maxHits);
    S_TREE_SWEEP_WALK walk{&tree,
                           query,
                           Math::WithW(query->centre, 0.0f),
                           Math::WithW(query->direction, 0.0f),
                           query->radius,
                           query->maxDistance * query->maxDistance};
    CollectFromRoot(&walk);
}

uint64_t OverlapObjectTree(const CCollisionWorldST& tree, S_COLLISION_OVERLAP_QUERY* query)
{
    if (query->object == nullptr || query->results == nullptr || tree.GetBuiltCount() == 0 || !tree.HasRoot())
        return 0;
    S_TREE_OVERLAP_WALK walk{&tree, query, CCollisionAabb{}};
    query->object->GetWorldBounds(&walk.bounds);
    if (walk.count < query->maxResults && tree.GetNode(0).bounds.Overlaps(walk.bounds))
        OverlapNode(&walk, 0);
    return walk.count;
}

}  // namespace qmgl::collision
