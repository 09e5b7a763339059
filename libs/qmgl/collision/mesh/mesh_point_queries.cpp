// A triangle mesh against a point: containment and the nearest point, both
// through the mesh's tree in its own space.
#include <cfloat>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_space.h"
#include "qmgl/collision/mesh/mesh_traversals.h"
#include "qmgl/collision/shape/shape_math.h"

namespace qmgl {

using Math::Vector4;
using namespace collision;

namespace {

// A point moved into the mesh's space (w 0).
Vector4 PointToMesh(const S_MESH_SPACE& space, const Vector4& p)
{
    return Math::WithW(Math::Vector4Transform(Math::WithW(p, 1.0f), space.inverse), 0.0f);
}

}  // namespace

bool CCollisionMesh::ContainsPoint(const Vector4& p) const
{
    S_MESH_SPACE space;
    // The point is taken in the world like every other mesh query's input;
    // comparing a world point with the mesh-space tree would be wrong for
    // any placed mesh.
    if (!space.Open(*this) || space.view.triangleCount == 0)
        return false;
    const Vector4 local = PointToMesh(space, p);
    const S_BVH_NODE root = space.view.Node(0);
    if (root.IsLeaf())
        return root.triangleCount != 0 && !MeshLeafPointOutside(space.view, &local, root, space.flip);
    if (!root.bounds.ContainsPoint(local))
        return false;
    MeshTraversal traversal{&space.view, space.flip, 0};
    S_MESH_POINT_QUERY query{local, 0};
    TraverseMeshContainsPoint(&traversal, 0, root, &query);
    return query.found != 0;
}

bool CCollisionMesh::ClosestPoint(Vector4* out, const Vector4& p) const
{
    S_MESH_SPACE space;
    if (!space.Open(*this))
        return false;
    S_MESH_CLOSEST_POINT_QUERY query;
    query.point = PointToMesh(space, p);
    query.bestPoint = query.point;
    const S_BVH_NODE root = space.view.Node(0);
    if (root.IsLeaf()) {
        const MeshLeafPointContext context{query.point, &query.bestDistanceSquared, &query.bestPoint};
        MeshLeafClosestPointToPoint(space.view, &context, root, space.flip);
    } else {
        // The root is always visited: a point outside its box still has a
        // nearest triangle.
        MeshTraversal traversal{&space.view, space.flip, 0};
        TraverseMeshClosestPointToPoint(&traversal, 0, root, &query);
    }
    if (!(query.bestDistanceSquared < FLT_MAX))
        return false;
    *out = MeshPointToWorld(query.bestPoint, matrix);
    return true;
}

Vector4 CCollisionMesh::ClosestPoint(const Vector4& p) const
{
    Vector4 nearest;
    if (!ClosestPoint(&nearest, p))
        return Math::WithW(p, 0.0f);
    return Math::WithW(nearest, 0.0f);
}

}  // namespace qmgl
