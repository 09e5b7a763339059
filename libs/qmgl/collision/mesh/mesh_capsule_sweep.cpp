#include "qmgl/collision/mesh/mesh_capsule_sweep.h"

#include <algorithm>
#include <cmath>

#include "qmgl/collision/pair/aabb_triangle_sat.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_space.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

// A hit this early counts as touching at the start, whatever the motion.
constexpr float kStartingHit = kCollisionFineTolerance;

float SweepLength3(const Vector4& v)
{
    return std::sqrt(Dot3(v, v));
}

// The sweep's running answer. Candidates are tested as the walk meets
// them, in the order a contact buffer would hold them, so that no
// candidate is lost when more than a buffer's worth touch the motion's box.
struct S_SWEEP_SEARCH {
    const CCapsuleSweep* sweep;
    CCollisionAabb box;
    float best = 2.0f;
    Vector4 normal;
    bool accepted = false;
    bool candidates = false;
};

void ConsiderTriangle(S_SWEEP_SEARCH* search, const CCollisionTriangle& triangle)
{
    search->candidates = true;
    Vector4 n = search->sweep->displacement;
    float t = 1.0f;
    if (!CapsuleTriangleTimeOfImpact(*search->sweep, &t, &n, triangle) || t >= search->best)
        return;
    // Later hits count only while the capsule moves against the normal.
    if (t < kStartingHit || Dot3(search->sweep->displacement, n) < -kCollisionTolerance) {
        search->best = t;
        search->normal = n;
        search->accepted = true;
    }
}

// Every triangle of the leaf that meets the box is a candidate.
void SearchLeaf(const S_MESH_VIEW& mesh, uint8_t flip, const S_BVH_NODE& leaf, S_SWEEP_SEARCH* search)
{
    CCollisionTriangle triangle;
    for (uint32_t k = 0; k < leaf.triangleCount; ++k) {
        AssembleMeshTriangle(&triangle, mesh, leaf.firstTriangle + k, flip != 0);
        CAabbTriangleSat test(search->box, triangle);
        if (test.Measure())
            ConsiderTriangle(search, triangle);
    }
}

// The tree walk of the other queries: leaf children at once, then the
// internal children whose boxes meet the query box, in child order.
void SearchTree(const S_MESH_VIEW& mesh, uint8_t flip, uint64_t nodeIndex, const S_BVH_NODE& node,
                S_SWEEP_SEARCH* search)
{
    uint64_t slots[kMaxNodeChildren];
    S_BVH_NODE children[kMaxNodeChildren];
    uint32_t count = 0;
    const uint64_t first = nodeIndex + node.firstChild;
    for (uint64_t c = first; c < first + node.childCount; ++c) {
        const S_BVH_NODE child = mesh.Node(c);
        if (child.IsLeaf()) {
            SearchLeaf(mesh, flip, child, search);
        } else if (count < kMaxNodeChildren && child.bounds.Overlaps(search->box)) {
            slots[count] = c;
            children[count] = child;
            ++count;
        }
    }
    for (uint32_t k = 0; k < count; ++k)
        SearchTree(mesh, flip, slots[k], children[k], search);
}

}  // namespace

namespace collision {

bool CapsuleTriangleTimeOfImpact(const CCapsuleSweep& sweep, float* fraction, Vector4* normal,
                                 const CCollisionTriangle& triangle)
{
    const CCollisionCapsule& start = sweep.capsule;
    const Vector4& motion = sweep.displacement;
    const float motionLength = SweepLength3(motion);
    CCollisionCapsule moving = start;
    float t = 0.0f;
    Vector4 onCapsule = start.centre;
    Vector4 onTriangle;
    // Without steps the capsule is taken where it starts.
    const uint64_t steps = sweep.maxSteps == 0 ? 1 : sweep.maxSteps;
    for (uint64_t step = 0; step < steps; ++step) {
        if (!CapsuleTriangleClosestPoints(&onCapsule, &onTriangle, moving, triangle)) {
            // Already intersecting: the penetration's points.
            Vector4 a;
            Vector4 b;
            if (CapsuleTriangleContact(&a, &b, moving, triangle, nullptr))
                onCapsule = a;
            break;
        }
        if (sweep.maxSteps == 0)
            break;
        const Vector4 gap = Math::WithW(onTriangle - onCapsule, 0.0f);
        const float distance = SweepLength3(gap);
        if (distance < start.radius * kCollisionTolerance)
            break;
        const float speed = Dot3(gap * (1.0f / distance), motion);
        if (speed < motionLength * kSweepClosingShare + kCollisionTolerance) {
            t = 1.0f;
            break;
        }
        t += distance / speed;
        if (t > 1.0f) {
            *fraction = 1.0f;
            return false;
        }
        moving.centre = start.centre + motion * t;
    }
    const CCollisionSegment core = moving.GetSegment();
    const Vector4 c = core.ClosestPoint(onCapsule);
    *normal = Normalized3(Math::WithW(c - onCapsule, 0.0f));
    *fraction = t;
    return true;
}

}  // namespace collision

bool CCollisionMesh::SweepCapsule(float* fraction, Vector4* normal, const CCollisionCapsule& capsule,
                                  const Vector4& displacement) const
{
    S_MESH_SPACE space;
    if (!space.Open(*this))
        return false;
    CCapsuleSweep sweep;
    sweep.capsule = capsule;
    sweep.capsule.Transform(space.inverse);
    sweep.displacement = Math::WithW(Rotate3(displacement, space.inverse), displacement.w);
    sweep.maxSteps = CCapsuleSweep::kMeshSteps;

    // One search for the whole motion: the capsule's box at both ends.
    S_SWEEP_SEARCH search;
    search.sweep = &sweep;
    search.normal = *normal;
    CCollisionAabb end;
    sweep.capsule.GetAabb(&search.box);
    CCollisionCapsule moved = sweep.capsule;
    moved.centre = sweep.capsule.centre + sweep.displacement;
    moved.GetAabb(&end);
    for (int k = 0; k < 3; ++k) {
        Math::Lane(search.box.max, k) = std::max(Math::Lane(search.box.max, k), Math::Lane(end.max, k));
        Math::Lane(search.box.min, k) = std::min(Math::Lane(search.box.min, k), Math::Lane(end.min, k));
    }

    const S_BVH_NODE root = space.view.Node(0);
    if (root.IsLeaf())
        SearchLeaf(space.view, space.flip, root, &search);
    else if (root.bounds.Overlaps(search.box))
        SearchTree(space.view, space.flip, 0, root, &search);

    *fraction = search.candidates ? std::min(search.best, 1.0f) : 1.0f;
    Vector4 world;
    Math::Vector4TransformTo(&world, matrix, search.normal);
    *normal = Math::WithW(Normalized3(world), 0.0f);
    return search.accepted;
}

}  // namespace qmgl
