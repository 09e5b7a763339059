// The root tracking of the cloth part base: the root motion of a simulated
// step with its teleport test and soft limit, the root update of a part that
// does not simulate, and the per-update step records of the shapes.
#include "qmgl/cloth/cloth_root_motion.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

constexpr float kRootPi = 3.14159265f;
constexpr float kRootSmallAngleTrace = 2.478f;   // trace + 1 above it: the tangent form is accurate
constexpr float kRootHalfTurnTrace = 1e-6f;      // trace + 1 below it: a half turn
constexpr float kRootNoAxisLengthSq = 1e-6f;     // a half turn whose axis cannot be read


float RootLengthSq3(const Math::Vector4& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

}  // namespace

void RotationVectorFromMatrix(Math::Vector4* out, const Math::Matrix44& m)
{
    const float s = m.r[0].x + m.r[1].y + m.r[2].z + 1.0f;
    const Math::Vector4 e{m.r[1].z - m.r[2].y, m.r[2].x - m.r[0].z, m.r[0].y - m.r[1].x, 0.0f};
    if (s >= kRootSmallAngleTrace) {
        *out = e * (2.0f / s);
    } else if (s >= kRootHalfTurnTrace) {
        const float root = std::sqrt(s);
        *out = e * ((kRootPi - root) / std::sqrt((4.0f - s) * s));
    } else {
        const float lengthSq = RootLengthSq3(e);
        if (lengthSq <= kRootNoAxisLengthSq)
            *out = Math::Vector4{kRootPi, 0.0f, 0.0f, 0.0f};
        else
            *out = e * (kRootPi / std::sqrt(lengthSq));
    }
    out->w = 0.0f;
}

Math::Matrix44 CClothPart::ReadRootMatrix(const ClothPartSnapshot* snapshot) const
{
    if (snapshot != nullptr && snapshot->root != nullptr) {
        Math::Matrix44 m = *snapshot->root;
        m.r[0].w = 0.0f;
        m.r[1].w = 0.0f;
        m.r[2].w = 0.0f;
        m.r[3].w = 1.0f;
        return m;
    }
    if (m_attachment == nullptr)
        return m_rootMatrix;  // nothing to follow: the root stands still
    Math::Matrix44 m = m_rootMatrix;
    m_attachment->GetMatrix(m_rootJoint, &m);
    return m;
}

void CClothPart::StoreRoot(const Math::Matrix44& m)
{
    m_rootMatrix = m;
    // A degenerate root keeps the last inverse rather than writing NaNs.
    (void)Matrix34InverseAffine(&m_rootInverse, m);
}

bool CClothPart::ComputeRootMotion(ClothRootMotion* motion, float dt, float inverseDt,
                                   const ClothPartSnapshot* snapshot, bool* restarted)
{
    const Math::Matrix44 m = ReadRootMatrix(snapshot);
    *restarted = false;
    if ((m_flags & ClothPartFlag::kRestartRootHistory) != 0) {
        SetFlags(ClothPartFlag::kRestartRootHistory, false);
        StoreRoot(m);
        *restarted = true;
    }
    const float rr = inverseDt * inverseDt;
    Math::Vector4 a = ((m.r[3] - m_rootMatrix.r[3]) * m_motionScale - m_rootVelocity * dt) * rr;
    Math::Vector4 w;
    RotationVectorFromMatrix(&w, Math::MatrixMultiply(m_rootInverse, m));
    Math::Vector4 b = (w - m_rootAngularVelocity * dt) * rr;
    const Math::Vector4 oldVelocity = m_rootVelocity;
    const Math::Vector4 oldAngularVelocity = m_rootAngularVelocity;
    StoreRoot(m);
    m_rootVelocity = m_rootVelocity + a * dt;
    m_rootAngularVelocity = m_rootAngularVelocity + b * dt;

    if ((m_flags & (ClothPartFlag::kRootCaptured | ClothPartFlag::kNoAcceleration)) != 0) {
        SetFlags(ClothPartFlag::kRootCaptured, false);
        a = Math::Vector4{};
        b = Math::Vector4{};
    } else {
        const float qa = RootLengthSq3(a);
        const float qb = RootLengthSq3(b);
        const ClothGlobalOverrides& global = GetClothGlobalOverrides();
        float limits[2];
        bool test = true;
        const bool own = (m_flags & ClothPartFlag::kTeleportCheck) != 0;
        if (global.teleportEnabled != 0) {
            limits[0] = own ? std::min(global.teleportLimits[0], m_teleportLimits[0]) : global.teleportLimits[0];
            limits[1] = own ? std::min(global.teleportLimits[1], m_teleportLimits[1]) : global.teleportLimits[1];
        } else if (own) {
            limits[0] = m_teleportLimits[0];
            limits[1] = m_teleportLimits[1];
        } else {
            test = false;
        }
        if (test && (qa > limits[0] || qb > limits[1]) && (m_flags & ClothPartFlag::kResetting) == 0)
            return false;

        float scales[2];
        bool limit = true;
        const bool ownScale = (m_flags & ClothPartFlag::kAccelerationLimit) != 0;
        if (global.accelerationEnabled != 0) {
            scales[0] = ownScale ? std::min(global.accelerationScales[0], m_accelerationScales[0])
                                 : global.accelerationScales[0];
            scales[1] = ownScale ? std::min(global.accelerationScales[1], m_accelerationScales[1])
                                 : global.accelerationScales[1];
        } else if (ownScale) {
            scales[0] = m_accelerationScales[0];
            scales[1] = m_accelerationScales[1];
        } else {
            limit = false;
        }
        if (limit) {
            a = a * (1.0f / (std::sqrt(qa / scales[0]) + 1.0f));
            b = b * (1.0f / (std::sqrt(qb / scales[1]) + 1.0f));
        }
    }

    const Math::Matrix44& inverse = m_rootInverse;
    const ClothGlobalOverrides& global = GetClothGlobalOverrides();
    motion->velocity = Math::WithW(clothmath::Turn(oldVelocity, inverse), oldVelocity.w);
    motion->acceleration = Math::WithW(clothmath::Turn(a, inverse), a.w);
    motion->angularVelocity = Math::WithW(clothmath::Turn(oldAngularVelocity, inverse), oldAngularVelocity.w);
    motion->angularAcceleration = Math::WithW(clothmath::Turn(b, inverse), b.w);
    motion->gravity = Math::WithW(clothmath::Turn(m_gravity - a, inverse), m_gravity.w - a.w);
    const Math::Vector4 wind{m_externalForce.x + global.windOffset[0], m_externalForce.y + global.windOffset[1],
                             m_externalForce.z + global.windOffset[2], m_externalForce.w};
    motion->wind = Math::WithW(clothmath::Turn(wind, inverse), m_externalForce.w);
    return true;
}

void CClothPart::FollowRoot(float dt, const ClothPartSnapshot* snapshot)
{
    const Math::Vector4 oldTranslation = m_rootMatrix.r[3];
    const Math::Matrix44 oldInverse = m_rootInverse;
    const Math::Matrix44 m = ReadRootMatrix(snapshot);
    m_rootMatrix = m;
    if (dt > 0.0f) {
        m_rootVelocity = (m.r[3] - oldTranslation) * (m_motionScale / dt);
        Math::Vector4 w;
        RotationVectorFromMatrix(&w, Math::MatrixMultiply(oldInverse, m));
        m_rootAngularVelocity = w * (1.0f / dt);
        SetFlags(ClothPartFlag::kRootCaptured, false);
    }
    StoreRoot(m);
}

void CClothPart::GatherCollisionShapes(uint32_t count, ClothShapeStep* records, float span, uint32_t steps,
                                       const ClothPartSnapshot* snapshot)
{
    // A step count of 0 would divide by zero: such an update collides as one step.
    const uint32_t k = std::max(steps, 1u);
    const float factor = 1.0f / static_cast<float>(k);
    const float contact = static_cast<float>(k) / span;
    const uint32_t n = std::min(count, m_shapeCount);
    for (uint32_t i = 0; i < n; ++i) {
        ClothShapeInstance& shape = m_shapes[i];
        const Math::Matrix44 local = ClothShapeLocalMatrix(shape.source);
        Math::Matrix44 world = local;
        const Math::Matrix44* joint = snapshot != nullptr ? snapshot->ShapeMatrices()[i] : nullptr;
        if (joint != nullptr)
            world = Math::MatrixMultiply(local, *joint);
        else if (shape.attachment != nullptr)
            shape.attachment->MultiplyMatrix(ClothShapeJoint(shape.source), &world, local);
        ClothShapeStep::WriteInstance(&shape.history, shape.enabled != 0, k, factor, contact, world, &records[i],
                                      ClothShapeType(shape.source), m_rootInverse);
        // A capsule's size is its record's radius and half length (its matrix
        // is rigid): we take them here, where a record left at 0 met no node.
        if (ClothShapeType(shape.source) == kClothShapeCapsule) {
            float sizes[4];
            ClothShapeSizes(shape.source, sizes);
            records[i].radius = sizes[0];
            records[i].halfLength = sizes[1];
        }
        records[i].BeginSubSteps(k);
    }
}

}  // namespace qmgl
