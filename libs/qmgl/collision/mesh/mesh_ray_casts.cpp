// Ray casts against triangle meshes (through their bounding-volume tree)
// and convex polyhedra. Both move the ray into shape space through the
// affine inverse of the shape's matrix and bring the hit back.
#include <cfloat>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/matrix_ops.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

// Verdicts of a node visit.
constexpr int kSkipNode = 0;
constexpr int kDescend = 1;
constexpr int kStop = 2;

struct S_MESH_RAY_QUERY {
    Vector4 hitPoint;
    Vector4 hitNormal;
    const CCollisionRay* ray = nullptr;  // mesh-local
    uint8_t hit = 0;
    float bestDistanceSquared = FLT_MAX;
    uint8_t cullBackFaces = 0;
};

struct S_MESH_TRAVERSAL {
    S_MESH_VIEW view;
    bool flip = false;
    bool stop = false;
};

// The leaf's triangle i as every mesh walker assembles it.
CCollisionTriangle LeafTriangle(const S_MESH_TRAVERSAL& state, uint32_t i)
{
    CCollisionTriangle triangle;
    AssembleMeshTriangle(&triangle, state.view, i, state.flip);
    return triangle;
}

// The ray meets the node's bounds. For the nearest hit, a node that the
// ray enters no nearer than the best hit so far is skipped: it can hold no
// strictly nearer hit, so the answer is the same with fewer visits.
bool BoundsMeetRay(const S_BVH_NODE& node, const S_MESH_RAY_QUERY& query, bool nearest)
{
    const CCollisionRay& ray = *query.ray;
    S_SLAB_HIT slab;
    if (!node.bounds.RaySlab(&slab, ray))
        return false;
    if (!nearest || query.hit == 0)
        return true;
    const Vector4& o = ray.origin;
    const Vector4& high = node.bounds.max;
    const Vector4& low = node.bounds.min;
    const bool outside = o.x < low.x || o.x > high.x || o.y < low.y || o.y > high.y || o.z < low.z || o.z > high.z;
    return !(outside && slab.t.x * slab.t.x > query.bestDistanceSquared);
}

// Tests a leaf's triangles; any-hit stops at the first.
bool TestLeaf(const S_MESH_TRAVERSAL& state, const S_BVH_NODE& leaf, S_MESH_RAY_QUERY* query, bool anyHit)
{
    const CCollisionRay& ray = *query->ray;
    for (uint32_t i = leaf.firstTriangle; i < leaf.firstTriangle + leaf.triangleCount; ++i) {
        const CCollisionTriangle triangle = LeafTriangle(state, i);
        if (query->cullBackFaces != 0 && Dot3(triangle.plane.plane, ray.direction) > 0.0f)
            continue;
        Vector4 point;
        if (!triangle.IntersectRay(&point, ray))
            continue;
        query->hit = 1;
        if (anyHit)
            return true;
        const Vector4 d = Math::WithW(point - ray.origin, 0.0f);
        const float distance = Dot3(d, d);
        if (distance < query->bestDistanceSquared) {
            query->bestDistanceSquared = distance;
            query->hitPoint = Math::WithW(point, 1.0f);
            query->hitNormal = Math::WithW(triangle.plane.plane, 0.0f);
        }
    }
    return false;
}

int VisitNodeNearest(S_MESH_RAY_QUERY* query, const S_MESH_TRAVERSAL& state, const S_BVH_NODE& node)
{
    if (!BoundsMeetRay(node, *query, true))
        return kSkipNode;
    if (!node.IsLeaf())
        return kDescend;
    TestLeaf(state, node, query, false);
    return kSkipNode;
}

int VisitNodeAny(S_MESH_RAY_QUERY* query, const S_MESH_TRAVERSAL& state, const S_BVH_NODE& node)
{
    if (!BoundsMeetRay(node, *query, false))
        return kSkipNode;
    if (!node.IsLeaf())
        return kDescend;
    return TestLeaf(state, node, query, true) ? kStop : kSkipNode;
}

// Visits the children in order, then descends into those that asked for
// it. The checked tree has at most 8 children per node and bounded depth.
template <int (*Visit)(S_MESH_RAY_QUERY*, const S_MESH_TRAVERSAL&, const S_BVH_NODE&)>
void Traverse(S_MESH_TRAVERSAL* state, uint64_t nodeIndex, const S_BVH_NODE& node, S_MESH_RAY_QUERY* query)
{
    uint64_t remembered[kMaxNodeChildren];
    S_BVH_NODE children[kMaxNodeChildren];
    uint32_t count = 0;
    const uint64_t first = nodeIndex + node.firstChild;
    for (uint64_t c = first; c < first + node.childCount; ++c) {
        const S_BVH_NODE child = state->view.Node(c);
        const int verdict = Visit(query, *state, child);
        if (verdict == kStop) {
            state->stop = true;
            return;
        }
        if (verdict == kDescend) {
            remembered[count] = c;
            children[count] = child;
            ++count;
        }
    }
    for (uint32_t k = 0; k < count && !state->stop; ++k)
        Traverse<Visit>(state, remembered[k], children[k], query);
}

template <int (*Visit)(S_MESH_RAY_QUERY*, const S_MESH_TRAVERSAL&, const S_BVH_NODE&)>
bool CastMeshRay(const CCollisionMesh& mesh, const CCollisionRay& worldRay, uint8_t cull, S_MESH_RAY_QUERY* query)
{
    S_MESH_TRAVERSAL state;
    Math::Matrix44 inverse;
    if (!state.view.Open(mesh.data) || !Matrix34InverseAffine(&inverse, mesh.matrix))
        return false;
    state.flip = mesh.flip != 0;
    CCollisionRay ray = worldRay;
    ray.Transform(inverse);
    query->ray = &ray;
    query->cullBackFaces = cull;
    const S_BVH_NODE root = state.view.Node(0);
    const int verdict = Visit(query, state, root);
    if (verdict == kDescend)
        Traverse<Visit>(&state, 0, root, query);
    query->ray = nullptr;
    return query->hit != 0;
}

void ToWorld(Vector4* point, Vector4* normal, const Vector4& localPoint, const Vector4& localNormal,
             const Math::Matrix44& m)
{
    *point = Math::WithW(Math::Vector4Transform(Math::WithW(localPoint, 1.0f), m), 1.0f);
    *normal = Math::WithW(Normalized3(Rotate3(localNormal, m)), 0.0f);
}

// The first face of the polyhedron that the local ray hits among those
// facing along the ray (`alongRay`) or against it.
bool FindRayHit(const S_POLYHEDRON_VIEW& view, const CCollisionRay& ray, bool alongRay, Vector4* point,
                Vector4* normal)
{
    for (uint32_t i = 0; i < view.triangleCount; ++i) {
        uint16_t index[3];
        view.TriangleIndices(i, index);
        CCollisionTriangle triangle;
        for (int k = 0; k < 3; ++k)
            triangle.v[k] = view.Vertex(index[k]);
        triangle.UpdatePlane();
        if ((Dot3(triangle.plane.plane, ray.direction) > 0.0f) != alongRay)
            continue;
        if (triangle.IntersectRay(point, ray)) {
            *normal = Math::WithW(triangle.plane.plane, 0.0f);
            return true;
        }
    }
    return false;
}

}  // namespace

bool CCollisionMesh::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray,
                             const S_RAY_OPTIONS* options) const
{
    S_MESH_RAY_QUERY query;
    if (!CastMeshRay<VisitNodeNearest>(*this, ray, options != nullptr ? options->cullBackFaces : 0, &query))
        return false;
    ToWorld(point, normal, query.hitPoint, query.hitNormal, matrix);
    return true;
}

bool CCollisionMesh::IntersectsRay(const CCollisionRay& ray, const uint8_t* cullBackFaces) const
{
    S_MESH_RAY_QUERY query;
    return CastMeshRay<VisitNodeAny>(*this, ray, cullBackFaces != nullptr ? *cullBackFaces : 0, &query);
}

void CCollisionMesh::GetTriangle(const CCollisionShapeData* block, CCollisionTriangle* out, const uint16_t indices[3],
                                 bool flip)
{
    S_MESH_VIEW view;
    if (!view.Open(block))
        return;
    out->v[0] = view.Vertex(indices[0]);
    out->v[1] = view.Vertex(indices[flip ? 2 : 1]);
    out->v[2] = view.Vertex(indices[flip ? 1 : 2]);
    out->UpdatePlane();
}

bool CCollisionPolyhedron::RayCast(Vector4* point, Vector4* normal, const CCollisionRay& ray,
                                   const S_RAY_OPTIONS*) const
{
    S_POLYHEDRON_VIEW view;
    Math::Matrix44 inverse;
    if (!view.Open(data) || !Matrix34InverseAffine(&inverse, matrix))
        return false;
    const bool inside = ContainsPoint(ray.origin);
    CCollisionRay local = ray;
    local.Transform(inverse);
    Vector4 localPoint;
    Vector4 localNormal;
    if (!FindRayHit(view, local, inside, &localPoint, &localNormal))
        return false;
    ToWorld(point, normal, localPoint, localNormal, matrix);
    return true;
}

bool CCollisionPolyhedron::IntersectsRay(const CCollisionRay& ray) const
{
    S_POLYHEDRON_VIEW view;
    Math::Matrix44 inverse;
    if (!view.Open(data) || !Matrix34InverseAffine(&inverse, matrix))
        return false;
    if (ContainsPoint(ray.origin))
        return true;
    CCollisionRay local = ray;
    local.Transform(inverse);
    Vector4 point;
    Vector4 normal;
    return FindRayHit(view, local, false, &point, &normal);
}

}  // namespace qmgl
