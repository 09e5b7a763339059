// Root tracking of a solver part: the root's acceleration and turn over a
// step, jump detection and limits, the step's forces, and the inertia that
// leaves deep nodes where they were in the world.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kLargeMoveHalfSizes = 0.4f;   // a move this large carries no inertia
constexpr float kLongestMoveHalfSizes = 4.0f; // longer moves are measured as this long
constexpr float kLargeTurn = 0.39269909f;     // pi / 8
constexpr float kUnitTimeLow = 0.9999881f;    // time scales inside this band are 1
constexpr float kUnitTimeHigh = 1.0000119f;

// xyz through the upper 3x3 of m, w kept.
Vector4 IntoSpace(const Vector4& v, const Matrix44& m)
{
    return Math::WithW(clothmath::Turn(v, m), v.w);
}

}  // namespace

bool CClothNuno3Part::TrackRootMotion(ClothStepForces* forces, float dt, float invDt, IModelAttachment* attachment,
                                      bool* jump, const Matrix44& newRoot, Matrix44* delta)
{
    (void)attachment;
    Matrix44 n = newRoot;
    n.r[0].w = n.r[1].w = n.r[2].w = 0.0f;
    n.r[3].w = 1.0f;
    Matrix44 nInverse = Math::IdentityMatrix();
    if (!Matrix34InverseAffine(&nInverse, n))
        nInverse = GetRootInverse();
    const Matrix44 d = Math::MatrixMultiply(GetRootMatrix(), nInverse);
    m_partFlags &= ~ClothSolverFlag::kLargeRootMotion;
    *jump = false;
    if ((GetFlags() & ClothPartFlag::kRestartRootHistory) != 0) {
        // Snap: the new matrix is the root at once, so no motion is measured.
        SetFlags(ClothPartFlag::kRestartRootHistory, false);
        CommitRoot(n, GetRootVelocity(), GetRootAngularVelocity());
        *jump = true;
    }

    const Vector4& oldT = GetRootMatrix().r[3];
    Vector4 move{n.r[3].x - oldT.x, n.r[3].y - oldT.y, n.r[3].z - oldT.z, 1.0f - oldT.w};
    const float distance = clothmath::Length3(move);
    const float halfSize = 0.5f * clothmath::Length3(m_boundsMax - m_boundsMin);
    if (distance > kLargeMoveHalfSizes * halfSize)
        m_partFlags |= ClothSolverFlag::kLargeRootMotion;
    if (distance > kLongestMoveHalfSizes * halfSize && distance > 0.0f) {
        const float k = kLongestMoveHalfSizes * halfSize / distance;
        move.x *= k;
        move.y *= k;
        move.z *= k;
    }
    move = move * m_parameters.rootLinearInertia;
    const Vector4 linear = (move - GetRootVelocity() * dt) * (invDt * invDt);

    Vector4 turn{};
    RotationVectorFromMatrix(&turn, Math::MatrixMultiply(GetRootInverse(), n));
    if (clothmath::Length3(turn) > kLargeTurn)
        m_partFlags |= ClothSolverFlag::kLargeRootMotion;
    const Vector4 angular = (turn - GetRootAngularVelocity() * dt) * (invDt * invDt * m_parameters.rootAngularInertia);

    CommitRoot(n, GetRootVelocity() + linear * dt, GetRootAngularVelocity() + angular * dt);
    m_timeScale = dt * kDefaultStepRate;
    if (m_timeScale < kUnitTimeLow || m_timeScale > kUnitTimeHigh)
        m_partFlags |= ClothSolverFlag::kScaledTime;
    else
        m_partFlags &= ~ClothSolverFlag::kScaledTime;

    Vector4 a = linear;
    if ((GetFlags() & (ClothPartFlag::kRootCaptured | ClothPartFlag::kNoAcceleration)) != 0) {
        SetFlags(ClothPartFlag::kRootCaptured, false);
        a = Vector4{};
    } else {
        const float s = (m_partFlags & ClothSolverFlag::kScaledTime) != 0 ? m_timeScale * m_timeScale : m_timeScale;
        float b = Math::Dot3(a, a) * s;
        float t = Math::Dot3(angular, angular) * s;
        const ClothSolverParameters& p = m_parameters;
        if (p.jumpDetection != 0 &&
            (b > p.jumpLinearLimit * p.jumpLinearLimit || t > p.jumpAngularLimit * p.jumpAngularLimit)) {
            *jump = true;
            a = Vector4{};
            b = t = 0.0f;
        }
        if (p.accelerationLimit != 0) {
            const bool linearOver = b > p.accelerationLinearLimit * p.accelerationLinearLimit * s;
            if (linearOver || t > p.accelerationAngularLimit * p.accelerationAngularLimit * s)
                *jump = true;
            if (linearOver) {
                a = a * (p.accelerationReplacement / std::sqrt(b));
                b = Math::Dot3(a, a);
            }
        }
        const float clamp2 = p.accelerationClampLimit * p.accelerationClampLimit * s;
        if (p.accelerationClamp != 0 && b > clamp2)
            a = a * std::sqrt(clamp2 / b);
    }

    forces->gravity = IntoSpace(GetGravity(), nInverse);
    if (*jump)
        m_partFlags |= ClothSolverFlag::kLargeRootMotion;
    forces->wind = IntoSpace(GetExternalForce(), nInverse);
    forces->velocity = IntoSpace(GetRootVelocity(), nInverse);
    forces->acceleration = IntoSpace(a, nInverse);
    forces->angularVelocity = IntoSpace(GetRootAngularVelocity(), nInverse);

    if ((m_partFlags & ClothSolverFlag::kLargeRootMotion) == 0) {
        const float limit = static_cast<float>(std::max(m_depthLimit, 1));
        for (uint32_t r = 0; r < m_rangeCount; ++r) {
            for (uint32_t node = m_ranges[2 * r]; node <= m_ranges[2 * r + 1] && node < m_nodeCount; ++node) {
                const Vector4 p = m_positions[node];
                const Vector4 v = m_velocities[node];
                const Vector4 pMoved = Math::Vector4Transform(p, d);
                const Vector4 vMoved = Math::WithW(clothmath::Turn(v, d), v.w);
                const int32_t k = m_depth[node];
                // A node without a path to a fixed node (negative depth) is as free as the deepest.
                if (k >= 0 && k < m_depthLimit) {
                    const float f = std::pow(static_cast<float>(k) / limit, 3.0f);
                    m_positions[node] = p + (pMoved - p) * f;
                    m_velocities[node] = Math::WithW(v + (vMoved - v) * f, v.w);
                } else {
                    m_positions[node] = pMoved;
                    m_velocities[node] = vMoved;
                }
            }
        }
    }
    if (delta != nullptr)
        *delta = d;
    return true;
}

}  // namespace qmgl
