// Strand nodes against the part's collision shapes and the set's
// collision-world objects: a point inside a shape goes to the surface by
// the shortest way out, in the shape's own space.
#include <cmath>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/core/math/matrix_ops.h"

namespace qmgl {
namespace {

using Math::Vector4;
using clothmath::Transform4;

constexpr float kStrandShapeEps = 1.1920929e-5f;

// A collision-world object as a temporary enabled shape; false for the
// types strands do not collide with.
bool StrandShapeOfObject(const CCollisionObject& object, StrandCollisionShape* out)
{
    StrandShapeDescription& d = out->description;
    switch (object.GetShapeType()) {
    case kCollisionShapeBox: {
        const CCollisionBox& box = object.ShapeAs<CCollisionBox>();
        d.kind = StrandShapeKind::kBox;
        d.dimensions[0] = box.halfExtents.x;
        d.dimensions[1] = box.halfExtents.y;
        d.dimensions[2] = box.halfExtents.z;
        break;
    }
    case kCollisionShapeSphere:
        d.kind = StrandShapeKind::kSphere;
        d.dimensions[0] = object.ShapeAs<CCollisionSphere>().radius;
        break;
    case kCollisionShapeCylinder:
    case kCollisionShapeCapsule: {
        const CCollisionAxialShape& axial = object.ShapeAs<CCollisionAxialShape>();
        d.kind = object.GetShapeType() == kCollisionShapeCylinder ? StrandShapeKind::kCylinder
                                                                 : StrandShapeKind::kCapsule;
        d.dimensions[0] = axial.halfLength;
        d.dimensions[1] = axial.radius;
        break;
    }
    default:
        return false;
    }
    object.GetWorldMatrix(&out->shapeToModel);
    if (!Matrix34InverseAffine(&out->modelToShape, out->shapeToModel))
        return false;
    out->shapeFlags = 1;
    return true;
}

// The point moved out of the shape in shape space; false when the shape
// is disabled, of another kind, or the point was not moved.
bool StrandPushOut(const StrandCollisionShape& shape, const Vector4& model, Vector4* movedModel)
{
    if ((shape.shapeFlags & 1u) == 0)
        return false;
    const Vector4 q = Transform4(Math::WithW(model, 1.0f), shape.modelToShape);
    const float* d = shape.description.dimensions;
    Vector4 moved;
    bool hit = false;
    switch (shape.description.kind) {
    case StrandShapeKind::kBox:
        hit = CStrandPart::PushOutOfBox(d, q, &moved);
        break;
    case StrandShapeKind::kCapsule:
        hit = CStrandPart::PushOutOfCapsule(d, q, &moved);
        break;
    case StrandShapeKind::kSphere:
        hit = CStrandPart::PushOutOfSphere(d, q, &moved);
        break;
    case StrandShapeKind::kCylinder:
        hit = CStrandPart::PushOutOfCylinder(d, q, &moved);
        break;
    default:
        return false;
    }
    if (!hit)
        return false;
    const Vector4 back = Transform4(Math::WithW(moved, 1.0f), shape.shapeToModel);
    // The node's own w is a coordinate of the solver, not the shape's.
    *movedModel = Vector4{back.x, back.y, back.z, model.w};
    return true;
}

}  // namespace

bool CStrandPart::PushOutOfBox(const float* d, const Vector4& in, Vector4* out)
{
    const float x = in.x;
    const float y = in.y;
    const float z = in.z;
    if (x > d[0] || x < -d[0] || y > d[1] || y < -d[1] || z > d[2] || z < -d[2])
        return false;
    const float px = x > 0.0f ? d[0] - x : d[0] + x;
    const float py = y > 0.0f ? d[1] - y : d[1] + y;
    const float pz = z > 0.0f ? d[2] - z : d[2] + z;
    int axis = 0;
    float depth = 0.0f;
    if (!(py > px)) {
        axis = pz < py ? 2 : 1;
        depth = pz < py ? pz : py;
    } else {
        axis = pz < px ? 2 : 0;
        depth = pz < px ? pz : px;
    }
    if (!(depth > 0.0f))
        return false;
    *out = in;
    float* lane = &out->x + axis;
    *lane += *lane > 0.0f ? depth : -depth;
    return true;
}

bool CStrandPart::PushOutOfCapsule(const float* d, const Vector4& in, Vector4* out)
{
    const float x = in.x;
    const float y = in.y;
    const float z = in.z;
    if (y > d[0] + d[1] || y < -(d[0] + d[1]))
        return false;
    const float core = y < -d[0] ? -d[0] : (y > d[0] ? d[0] : y);
    const float g = y - core;
    const float q = x * x + g * g + z * z;
    if (!(d[1] * d[1] > q))
        return false;
    const float length = std::sqrt(q);
    const float depth = d[1] - length;
    if (!(depth > 0.0f))
        return false;
    // A point on the core has no way out of its own: it leaves along +x.
    Vector4 direction{1.0f, 0.0f, 0.0f, 0.0f};
    if (length > kStrandShapeEps)
        direction = Vector4{x / length, g / length, z / length, 0.0f};
    *out = Vector4{x + direction.x * depth, y + direction.y * depth, z + direction.z * depth, in.w};
    return true;
}

bool CStrandPart::PushOutOfCylinder(const float* d, const Vector4& in, Vector4* out)
{
    const float x = in.x;
    const float y = in.y;
    const float z = in.z;
    const float radial = x * x + z * z;
    if (y > d[0] || y < -d[0] || !(d[1] * d[1] > radial))
        return false;
    const float length = std::sqrt(radial);
    const float side = d[1] - length;
    const float cap = y > 0.0f ? d[0] - y : d[0] + y;
    *out = in;
    if (side < cap) {
        if (!(side > 0.0f))
            return false;
        if (std::fabs(x) <= kStrandShapeEps && std::fabs(z) <= kStrandShapeEps) {
            out->x += side;
        } else {
            out->x += x / length * side;
            out->z += z / length * side;
        }
        return true;
    }
    if (!(cap > 0.0f))
        return false;
    out->y += y > 0.0f ? cap : -cap;
    return true;
}

bool CStrandPart::PushOutOfSphere(const float* d, const Vector4& in, Vector4* out)
{
    const float q = in.x * in.x + in.y * in.y + in.z * in.z;
    if (q <= kStrandShapeEps || !(q < d[0] * d[0]))
        return false;
    const float s = d[0] / std::sqrt(q);
    *out = Vector4{in.x * s, in.y * s, in.z * s, in.w};
    return true;
}

void CStrandPart::CollideNodeWithShape(const StrandCollisionShape& shape, uint32_t node)
{
    if (node >= m_nodeCount)
        return;
    StrandNode& n = m_nodes[node];
    Vector4 moved;
    if (StrandPushOut(shape, n.position, &moved)) {
        n.position = moved;
        n.nodeFlags |= StrandNodeFlag::kCollided;
    }
}

void CStrandPart::CollidePointWithShape(const StrandCollisionShape& shape, uint32_t node, const Vector4& position,
                                        Vector4* displacement)
{
    Vector4 moved;
    if (!StrandPushOut(shape, position, &moved))
        return;
    if (node < m_nodeCount)
        m_nodes[node].nodeFlags |= StrandNodeFlag::kCollided;
    *displacement = *displacement + (moved - position);
}

void CStrandPart::CollidePoint(uint32_t node, const Vector4& position, Vector4* displacement)
{
    // One walk for both forms: without a displacement the node itself
    // moves from test to test; with one every test starts from the given
    // position.
    if ((m_flags & StrandFlag::kNoShapes) == 0) {
        for (uint32_t i = 0; i < m_shapeCount; ++i) {
            if (displacement != nullptr)
                CollidePointWithShape(m_shapes[i], node, position, displacement);
            else
                CollideNodeWithShape(m_shapes[i], node);
        }
    }
    if (m_collisionWorld == nullptr)
        return;
    for (uint32_t i = 0; i < m_collisionWorld->GetCount(); ++i) {
        const auto* object = static_cast<const CCollisionObject*>(m_collisionWorld->Get(i));
        StrandCollisionShape shape{};
        if (object == nullptr || !StrandShapeOfObject(*object, &shape))
            continue;
        if (displacement != nullptr)
            CollidePointWithShape(shape, node, position, displacement);
        else
            CollideNodeWithShape(shape, node);
    }
}

void CStrandPart::CollideNode(uint32_t node)
{
    if (node >= m_nodeCount)
        return;
    m_nodes[node].nodeFlags &= ~StrandNodeFlag::kCollided;
    CollidePoint(node, m_nodes[node].position, nullptr);
}

void CStrandPart::CollidePointAccumulate(uint32_t node, const Vector4& position, Vector4* displacement)
{
    if (displacement == nullptr)
        return;
    CollidePoint(node, position, displacement);
}

}  // namespace qmgl
