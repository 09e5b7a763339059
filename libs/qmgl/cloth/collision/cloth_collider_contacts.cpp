#include "qmgl/cloth/collision/cloth_collider_contacts.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/solver/cloth_solver_records.h"
#include "qmgl/cloth/cloth_vector_math.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kContactTolerance = 1.1920929e-05f;  // coordinates this close to 0 choose no normal

float Radius(const ClothCollider& c)
{
    return c.sizes[0];
}
float HalfLength(const ClothCollider& c)
{
    return c.sizes[1];
}

Vector4 ToLocal(const ClothCollider& c, const Vector4& p)
{
    return clothmath::Transform4(p, c.inversePartMatrix);
}

Vector4 ToPart(const ClothCollider& c, const Vector4& local, float w)
{
    return Math::WithW(clothmath::Transform4(local, c.partMatrix), w);
}

bool NearZero(float v)
{
    return std::fabs(v) <= kContactTolerance;
}

// A local push: unit normal and depth in the collider's space.
struct Push {
    Vector4 normal;
    float depth;
};

bool BoxPush(const ClothCollider& c, const Vector4& q, Push* push)
{
    const float hx = c.sizes[0], hy = c.sizes[1], hz = c.sizes[2];
    if (!(q.x >= -hx && q.x <= hx && q.y >= -hy && q.y <= hy && q.z >= -hz && q.z <= hz))
        return false;
    const float dx = hx - std::fabs(q.x), dy = hy - std::fabs(q.y), dz = hz - std::fabs(q.z);
    int axis = 0;
    if (dy > dx)
        axis = dx <= dz ? 0 : 2;
    else
        axis = dy <= dz ? 1 : 2;
    const float depth = axis == 0 ? dx : (axis == 1 ? dy : dz);
    if (!(depth > 0.0f))
        return false;
    // A coordinate of exactly 0 goes to the negative face.
    const float coordinate = Math::Lane(q, axis);
    Vector4 normal{};
    Math::Lane(normal, axis) = coordinate > 0.0f ? 1.0f : -1.0f;
    *push = Push{normal, depth};
    return true;
}

bool SpherePush(const ClothCollider& c, const Vector4& q, Push* push)
{
    const float r = Radius(c);
    if (!(q.x >= -r && q.x <= r && q.y >= -r && q.y <= r && q.z >= -r && q.z <= r))
        return false;
    const float d2 = q.x * q.x + q.y * q.y + q.z * q.z;
    if (!(d2 < r * r))
        return false;
    const float d = std::sqrt(d2);
    Vector4 normal{1.0f, 0.0f, 0.0f, 0.0f};
    if (!(NearZero(q.x) && NearZero(q.y) && NearZero(q.z)))
        normal = Vector4{q.x / d, q.y / d, q.z / d, 0.0f};
    const float depth = r - d;
    if (!(depth > 0.0f))
        return false;
    *push = Push{normal, depth};
    return true;
}

bool CylinderPush(const ClothCollider& c, const Vector4& q, Push* push)
{
    const float r = Radius(c), h = HalfLength(c);
    if (!(q.y >= -h && q.y <= h))
        return false;
    const float q2 = q.x * q.x + q.z * q.z;
    if (!(q2 < r * r))
        return false;
    const float axial = h - std::fabs(q.y);
    const float radialDistance = std::sqrt(q2);
    const float radial = r - radialDistance;
    Push p{};
    if (axial > radial) {
        p.normal = NearZero(q.x) && NearZero(q.z) ? Vector4{1.0f, 0.0f, 0.0f, 0.0f}
                                                  : Vector4{q.x / radialDistance, 0.0f, q.z / radialDistance, 0.0f};
        p.depth = radial;
    } else {
        p.normal = Vector4{0.0f, q.y > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
        p.depth = axial;
    }
    if (!(p.depth > 0.0f))
        return false;
    *push = p;
    return true;
}

// Steps 1-3 of the capsule test: the axial excess and squared distance.
bool CapsuleInside(const ClothCollider& c, const Vector4& q, float* excess, float* d2)
{
    const float r = Radius(c), h = HalfLength(c);
    if (std::fabs(q.y) > h + r)
        return false;
    *excess = q.y < -h ? q.y + h : (q.y > h ? q.y - h : 0.0f);
    *d2 = q.x * q.x + q.z * q.z + *excess * *excess;
    return *d2 < c.sizes[3];
}

// The normal push of a capsule; a point on the axis segment goes along +x.
Push CapsuleNormalPush(const ClothCollider& c, const Vector4& q, float excess, float d2)
{
    const float d = std::sqrt(d2);
    const Vector4 normal = d > 0.0f ? Vector4{q.x / d, excess / d, q.z / d, 0.0f} : Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    return Push{normal, Radius(c) - d};
}

bool ApplyLocal(const ClothCollider& c, const Vector4& node, const Vector4& q, const Push& p, Vector4* out)
{
    *out = ToPart(c, q + p.normal * p.depth, node.w);
    return true;
}

}  // namespace

bool ClothBoxNodeContact(const ClothCollider& c, Vector4* out, const Vector4& node)
{
    const Vector4 q = ToLocal(c, node);
    Push p{};
    return BoxPush(c, q, &p) && ApplyLocal(c, node, q, p, out);
}

bool ClothSphereNodeContact(const ClothCollider& c, Vector4* out, const Vector4& node)
{
    const Vector4 q = ToLocal(c, node);
    Push p{};
    return SpherePush(c, q, &p) && ApplyLocal(c, node, q, p, out);
}

bool ClothCylinderNodeContact(const ClothCollider& c, Vector4* out, const Vector4& node)
{
    const Vector4 q = ToLocal(c, node);
    Push p{};
    return CylinderPush(c, q, &p) && ApplyLocal(c, node, q, p, out);
}

bool ClothCapsuleNodeContact(const ClothCollider& c, Vector4* out, const Vector4& node, bool rayMode,
                             const Vector4& direction, float* depth)
{
    const Vector4 q = ToLocal(c, node);
    float excess = 0.0f, d2 = 0.0f;
    if (!CapsuleInside(c, q, &excess, &d2))
        return false;
    if (rayMode) {
        const Vector4 local = clothmath::Turn(direction, c.inversePartMatrix);
        const float b = local.x * q.x + local.z * q.z;
        const float a = local.x * local.x + local.z * local.z;
        const float discriminant = b * b - (d2 - c.sizes[3]) * a;
        // A direction along the axis never leaves through the side.
        if (!(a > 0.0f) || !(discriminant >= 0.0f))
            return false;
        const float root = std::sqrt(discriminant);
        float t = (-b - root) / a;
        if (t < 0.0f)
            t = (root - b) / a;
        if (!(t >= 0.0f) || !std::isfinite(t))
            return false;
        *out = Vector4{node.x + t * direction.x, node.y + t * direction.y, node.z + t * direction.z, node.w};
        if (depth != nullptr)
            *depth = t * clothmath::Length3(direction);
        return true;
    }
    const Push p = CapsuleNormalPush(c, q, excess, d2);
    if (!(p.depth > 0.0f))
        return false;
    if (depth != nullptr)
        *depth = p.depth;
    const Vector4 move = clothmath::Turn(p.normal * p.depth, c.partMatrix);
    *out = Vector4{node.x + move.x, node.y + move.y, node.z + move.z, node.w};
    return true;
}

bool ClothColliderNodeContact(ClothCollider& c, Vector4* out, const Vector4& node, bool rayMode,
                              const Vector4& direction)
{
    if ((c.flags & kClothSolverShapeEnabled) == 0)
        return false;
    switch (c.type) {
    case ClothSolverShapeType::kBox: return ClothBoxNodeContact(c, out, node);
    case ClothSolverShapeType::kCapsule:
        c.sizes[3] = c.sizes[0] * c.sizes[0];
        return ClothCapsuleNodeContact(c, out, node, rayMode, direction);
    case ClothSolverShapeType::kSphere: return ClothSphereNodeContact(c, out, node);
    case ClothSolverShapeType::kCylinder: return ClothCylinderNodeContact(c, out, node);
    default: return false;
    }
}

bool ClothColliderEdgeContact(ClothCollider& c, const ClothDistanceConstraint& edge, Vector4* positions,
                              bool alwaysLimit)
{
    if ((c.flags & kClothSolverShapeEnabled) == 0)
        return false;
    Vector4& a = positions[edge.a];
    Vector4& b = positions[edge.b];
    const Vector4 q = ToLocal(c, (a + b) * 0.5f);
    Push p{};
    bool damped = true;
    switch (c.type) {
    case ClothSolverShapeType::kBox:
        if (!BoxPush(c, q, &p))
            return false;
        break;
    case ClothSolverShapeType::kSphere:
        if (!SpherePush(c, q, &p))
            return false;
        break;
    case ClothSolverShapeType::kCylinder:
        if (!CylinderPush(c, q, &p))
            return false;
        break;
    case ClothSolverShapeType::kCapsule: {
        c.sizes[3] = c.sizes[0] * c.sizes[0];
        float excess = 0.0f, d2 = 0.0f;
        if (!CapsuleInside(c, q, &excess, &d2))
            return false;
        p = CapsuleNormalPush(c, q, excess, d2);
        if (p.depth < 0.0f)
            return false;
        damped = false;
        break;
    }
    default: return false;
    }
    float amount = p.depth * kClothEdgeDepthFactor;
    if (alwaysLimit)
        amount = std::min(amount, kClothEdgePushLimit);
    if (damped)
        amount *= kClothEdgePushFactor;
    const Vector4 direction = clothmath::Turn(p.normal, c.partMatrix);
    const bool moveA = (edge.flags & 1u) != 0;
    const bool moveB = (edge.flags & 2u) != 0;
    if (moveA)
        a = a + direction * (amount * (moveB ? 1.0f : 2.0f));
    if (moveB)
        b = b + direction * (amount * (moveA ? 1.0f : 2.0f));
    return moveA || moveB;
}

}  // namespace qmgl
