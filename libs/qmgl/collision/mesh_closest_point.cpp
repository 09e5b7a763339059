// The point of a triangle mesh nearest a world point, over every triangle
// carried into the world by the mesh's matrix.
#include <cfloat>

#include "qmgl/collision/collision_mesh_shape.h"
#include "qmgl/collision/collision_triangle.h"
#include "qmgl/collision/shape_block_view.h"
#include "qmgl/collision/shape_math.h"

namespace qmgl {

using Math::Vector4;

Vector4 CCollisionMesh::ClosestPoint(const Vector4& p) const
{
    collision::S_MESH_VIEW view;
    const Vector4 point = Math::WithW(p, 0.0f);
    if (!view.Open(data))
        return point;
    Vector4 nearest = point;
    float best = FLT_MAX;
    for (uint32_t i = 0; i < view.triangleCount; ++i) {
        uint16_t index[3];
        view.TriangleIndices(i, index);
        CCollisionTriangle triangle;
        for (int k = 0; k < 3; ++k)
            triangle.v[k] = Math::WithW(collision::TransformPoint3(view.Vertex(index[k]), matrix), 0.0f);
        triangle.UpdatePlane();
        const Vector4 q = triangle.ClosestPoint(point);
        const Vector4 d = Math::WithW(q - point, 0.0f);
        const float squared = collision::Dot3(d, d);
        if (squared < best) {
            best = squared;
            nearest = q;
        }
    }
    return Math::WithW(nearest, 0.0f);
}

}  // namespace qmgl
