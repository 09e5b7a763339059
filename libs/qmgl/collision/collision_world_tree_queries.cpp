// The world queries over the tree broad phase: the nearest ray hit and the
// overlaps of an object, walking the tree of the last step. Internal to the
// collision module (declared in collision_world_queries.h).
#include <cfloat>

#include "qmgl/collision/collision_aabb.h"
#include "qmgl/collision/collision_lines.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_world_queries.h"
#include "qmgl/collision/collision_world_st.h"
#include "qmgl/collision/shape_math.h"
#include "qmgl/collision/shape_pair_dispatch.h"
#include "qmgl/collision/world_query_march.h"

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
