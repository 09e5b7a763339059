// A mesh opened for one query: its checked data and the inverse of its
// matrix, into which the query moves its input. A mesh whose data is not a
// checked mesh block, or whose matrix cannot be inverted, does not open:
// the query answers "no result". Internal to the collision module.
#pragma once
#include <cstdint>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl::collision {

struct S_MESH_SPACE {
    S_MESH_VIEW view;
    Math::Matrix44 inverse{};
    uint8_t flip = 0;

    bool Open(const CCollisionMesh& mesh)
    {
        flip = mesh.flip;
        return view.Open(mesh.data) && Matrix34InverseAffine(&inverse, mesh.matrix);
    }
};

// A mesh-space point carried back to the world (w 1).
inline Math::Vector4 MeshPointToWorld(const Math::Vector4& p, const Math::Matrix44& m)
{
    return Math::WithW(Math::Vector4Transform(Math::WithW(p, 1.0f), m), 1.0f);
}

}  // namespace qmgl::collision
