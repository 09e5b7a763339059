// The solver part's collision pass as the step drives it: the grid and
// mask refresh, the iterations (collider by collider, or node by node with
// averaging in node-record mode), the world's collision objects met as
// temporary colliders, and the sweep of moving colliders through three
// poses between two steps.
#include <cmath>

#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_pass_records.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {
namespace {

constexpr uint32_t kCollidePassTouchedBit = 1u;
constexpr int32_t kExternalEveryCell = -1;  // all 32 bits: every node lies inside
constexpr int kColliderSweepPoses = 3;
constexpr float kInverseSweepStep = 0.33f;         // the inverse mode's poses: 0.33, 0.66, 0.99
constexpr float kOrdinarySweepThird = 0.33333334f;  // the ordinary mode's: 0, 1/3, 1

Math::Quaternion ColliderRotationOf(const Math::Matrix44& m)
{
    Math::Quaternion q{};
    Math::QuaternionFromRotationRows(&q, m);
    return q;
}

void StoreColliderRotation(ClothSolverShapeRecord& c, const Math::Matrix44& m)
{
    const Math::Quaternion q = ColliderRotationOf(m);
    c.rotationScratch[0] = q.x;
    c.rotationScratch[1] = q.y;
    c.rotationScratch[2] = q.z;
    c.rotationScratch[3] = q.w;
}

Math::Quaternion StoredColliderRotation(const ClothSolverShapeRecord& c)
{
    return Math::Quaternion{c.rotationScratch[0], c.rotationScratch[1], c.rotationScratch[2], c.rotationScratch[3]};
}

Math::Matrix44 InverseOfPose(const Math::Matrix44& m)
{
    Math::Vector4 determinant{};
    return Math::MatrixInverse(&determinant, m);
}

}  // namespace

// The pose between two colliders at t: their stored rotations blended
// along the shorter arc (normalised), the translation rows linearly.
Math::Matrix44 ClothInterpolateColliderPose(const ClothSolverShapeRecord& a, const Math::Matrix44& rowsA,
                                            const ClothSolverShapeRecord& b, const Math::Matrix44& rowsB, float t)
{
    Math::Quaternion q{};
    Math::QuaternionSlerp(&q, StoredColliderRotation(a), StoredColliderRotation(b), t);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = length > 0.0f ? Math::Quaternion{q.x / length, q.y / length, q.z / length, q.w / length}
                      : StoredColliderRotation(a);
    Math::Matrix44 m{};
    Math::MatrixFromQuaternion(&m, q);
    for (int r = 0; r < 3; ++r)
        m.r[r].w = 0.0f;
    const Math::Vector4& ta = rowsA.r[3];
    const Math::Vector4& tb = rowsB.r[3];
    m.r[3] = Math::Vector4{(1.0f - t) * ta.x + t * tb.x, (1.0f - t) * ta.y + t * tb.y, (1.0f - t) * ta.z + t * tb.z,
                           (1.0f - t) * ta.w + t * tb.w};
    return m;
}

void CClothNuno3Part::CollideNodes(uint32_t iterations, uint32_t count, ClothSolverShapeRecord* colliders,
                                   bool refresh)
{
    if (colliders == nullptr)
        count = 0;
    if (colliders != nullptr && (m_contactResetHeld || refresh)) {
        if (m_contactResetHeld) {
            for (uint32_t i = 0; i < m_nodeCount; ++i)
                m_nodeScratch[i] = 0;
        }
        UpdateCellGrid();
        for (uint32_t k = 0; k < count; ++k)
            colliders[k].cellMask = static_cast<int32_t>(ComputeShapeCellMask(colliders[k]));
        if (m_bodyShapeCount == 0)
            PierceRepair(count, colliders);
    }
    const bool nodeRecords = (m_partFlags & ClothSolverFlag::kNodeRecordMode) != 0;
    for (uint32_t k = 0; k < iterations; ++k) {
        if (nodeRecords)
            CollideAllCollidersPerNode(count, colliders);
        else
            CollideAllColliders(count, colliders, m_bodyShapeCount == 0 || k == 0);
    }
}

void CClothNuno3Part::CollideAllColliders(uint32_t count, ClothSolverShapeRecord* colliders, bool withEdges)
{
    for (uint32_t k = 0; k < count; ++k)
        CollideCollider(colliders[k], withEdges);
    for (uint32_t k = 0; k < m_externalObjectCount; ++k) {
        ClothSolverShapeRecord c{};
        if (m_externalObjects[k] == nullptr || !ExternalCollider(*m_externalObjects[k], &c))
            continue;
        // Once an object touches the grid at all, every node is tested.
        if (c.cellMask != 0)
            c.cellMask = kExternalEveryCell;
        CollideCollider(c, false);
    }
}

void CClothNuno3Part::CollideAllCollidersPerNode(uint32_t count, ClothSolverShapeRecord* colliders)
{
    // The candidates in array order. A part carries a few colliders; past
    // 64 they are taken in groups of 64, each group averaged on its own.
    constexpr uint32_t kChunk = 64;
    uint32_t candidates[kChunk];
    uint32_t first = 0;
    do {
        uint32_t n = 0;
        uint32_t k = first;
        for (; k < count && n < kChunk; ++k) {
            const ClothSolverShapeRecord& c = colliders[k];
            if ((c.flags & kClothSolverShapeEnabled) != 0 && (static_cast<uint32_t>(c.cellMask) & m_cellUnion) != 0)
                candidates[n++] = k;
        }
        first = k;
        if (n == 0)
            continue;
        for (uint32_t i = 0; i < m_nodeCount; ++i) {
            if (!IsMovable(i) || !CollideNodeAveraged(n, candidates, colliders, i))
                continue;
            const uint32_t mask = CellMaskOf(m_positions[i]);
            m_nodeCellMask[i] = static_cast<int32_t>(mask);
            m_cellUnion |= mask;
            m_nodeScratch[i] |= kCollidePassTouchedBit;
        }
    } while (first < count);
    for (uint32_t k = 0; k < m_externalObjectCount; ++k) {
        ClothSolverShapeRecord c{};
        if (m_externalObjects[k] != nullptr && ExternalCollider(*m_externalObjects[k], &c))
            CollideCollider(c, false);
    }
}

void CClothNuno3Part::SetExternalObjects(const CCollisionObject* const* objects, uint32_t count)
{
    m_externalObjects = count != 0 ? objects : nullptr;
    m_externalObjectCount = objects != nullptr ? count : 0;
}

bool CClothNuno3Part::ExternalCollider(const CCollisionObject& object, ClothSolverShapeRecord* out) const
{
    ClothSolverShapeRecord c{};
    switch (object.GetShapeType()) {
    case kCollisionShapeBox: {
        const Math::Vector4& h = object.ShapeAs<CCollisionBox>().halfExtents;
        c.type = ClothSolverShapeType::kBox;
        c.sizes[0] = h.x;
        c.sizes[1] = h.y;
        c.sizes[2] = h.z;
        break;
    }
    case kCollisionShapeSphere:
        c.type = ClothSolverShapeType::kSphere;
        c.sizes[0] = object.ShapeAs<CCollisionSphere>().radius;
        break;
    case kCollisionShapeCylinder:
    case kCollisionShapeCapsule: {
        const auto& axial = object.ShapeAs<CCollisionAxialShape>();
        c.type = object.GetShapeType() == kCollisionShapeCapsule ? ClothSolverShapeType::kCapsule
                                                                  : ClothSolverShapeType::kCylinder;
        c.sizes[0] = axial.radius;
        c.sizes[1] = axial.halfLength;
        break;
    }
    default: return false;
    }
    Math::Matrix44 world{};
    object.GetWorldMatrix(&world);
    c.worldMatrix = world;
    c.inversePartMatrix = Math::MatrixMultiply(GetRootMatrix(), InverseOfPose(world));
    c.partMatrix = InverseOfPose(c.inversePartMatrix);
    c.flags = kClothSolverShapeEnabled;
    c.cellMask = static_cast<int32_t>(ComputeShapeCellMask(c));
    *out = c;
    return true;
}

void CClothNuno3Part::CollideSubsteps()
{
    const uint32_t n = m_shapeRecordCapacity;
    if (n == 0 || m_shapeRecords == nullptr || !HasActiveCollision() ||
        (m_partFlags & (ClothSolverFlag::kLargeRootMotion | ClothSolverFlag::kAlwaysLimitDisplacement)) == 0)
        return;
    ClothSolverShapeRecord* current = GetShapeRecords(0);
    ClothSolverShapeRecord* previous = GetShapeRecords(1);
    ClothSolverShapeRecord* scratch = GetShapeRecords(2);
    const bool nodeRecords = (m_partFlags & ClothSolverFlag::kNodeRecordMode) != 0;
    if ((m_partFlags & ClothSolverFlag::kGlobalOption) != 0) {
        // Inverse interpolation: poses between the part-to-collider matrices.
        for (uint32_t i = 0; i < n; ++i) {
            scratch[i] = previous[i];
            StoreColliderRotation(previous[i], previous[i].inversePartMatrix);
            StoreColliderRotation(current[i], current[i].inversePartMatrix);
        }
        float t = kInverseSweepStep;
        for (int k = 0; k < kColliderSweepPoses; ++k, t += kInverseSweepStep) {
            for (uint32_t i = 0; i < n; ++i) {
                scratch[i].inversePartMatrix = ClothInterpolateColliderPose(
                    previous[i], previous[i].inversePartMatrix, current[i], current[i].inversePartMatrix, t);
                scratch[i].partMatrix = InverseOfPose(scratch[i].inversePartMatrix);
                scratch[i].cellMask = static_cast<int32_t>(ComputeShapeCellMask(scratch[i]));
            }
            CollideAllColliders(n, scratch, false);
        }
        return;
    }
    if ((m_partFlags & ClothSolverFlag::kNotLastSubstep) != 0)
        return;
    const bool interpolatedRoot = (m_partFlags & ClothSolverFlag::kRootInterpolated) != 0;
    ClothSolverShapeRecord* target = interpolatedRoot ? scratch : current;
    ClothSolverShapeRecord* result = interpolatedRoot ? current : scratch;
    if (!interpolatedRoot) {
        for (uint32_t i = 0; i < n; ++i) {
            scratch[i] = current[i];
            StoreColliderRotation(previous[i], previous[i].partMatrix);
            StoreColliderRotation(current[i], current[i].partMatrix);
        }
    }
    for (int k = 0; k < kColliderSweepPoses; ++k) {
        const float t = k == kColliderSweepPoses - 1 ? 1.0f : static_cast<float>(k) * kOrdinarySweepThird;
        for (uint32_t i = 0; i < n; ++i) {
            const Math::Matrix44 pose =
                ClothInterpolateColliderPose(previous[i], previous[i].partMatrix, target[i], target[i].partMatrix, t);
            result[i].partMatrix = pose;
            result[i].worldMatrix = Math::MatrixMultiply(pose, GetRootMatrix());
        }
        for (uint32_t i = 0; i < n; ++i) {
            result[i].partMatrix = Math::MatrixMultiply(result[i].worldMatrix, GetRootInverse());
            result[i].inversePartMatrix = InverseOfPose(result[i].partMatrix);
            result[i].cellMask = static_cast<int32_t>(ComputeShapeCellMask(result[i]));
        }
        if (nodeRecords)
            CollideAllCollidersPerNode(n, result);
        else
            CollideAllColliders(n, result, false);
    }
}

}  // namespace qmgl
