// Node integration of a solver part: the external accelerations of one
// step (gravity, wind with noise or gusts, user forces, the wind grid, the
// rotating frame), then a semi-implicit update of velocity and position,
// damping, the speed limit and drag along the node normals. All in part
// space.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/wind_grid.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Vector4;
using clothmath::Dot3;

constexpr int32_t kIntegrateProfileId = 80;
constexpr float kIntegrateTiny = 1.1920929e-5f;    // smaller magnitudes count as 0
constexpr float kIntegrateCalmWindSq = 1e-6f;
constexpr float kIntegrateNoiseUnits = 0.01f;
constexpr float kIntegrateClockWrap = 1.0e6f;      // the gust clock restarts past this
constexpr float kIntegrateSpinReference = 18.849556f;  // 6 pi rad/s
constexpr float kIntegrateDrag = -0.05f;
constexpr float kIntegrateTangentShare = 0.1f;
constexpr float kIntegrateFlutterStep = 0.05f;
constexpr float kIntegrateTwoPi = 6.2831855f;
constexpr float kIntegrateCentrifugalShare = 0.25f;

Vector4 Lanes3(const Vector4& v)
{
    return Math::WithW(v, 0.0f);
}

}  // namespace

void CClothNuno3Part::PrepareUserForces(Vector4* single)
{
    *single = Vector4{};
    const ClothForceCallback& callback = GetForceCallback();
    if ((GetFlags() & ClothPartFlag::kForceCallback) == 0 || callback.callback == nullptr)
        return;
    const Math::Matrix44& toPart = GetRootInverse();
    if (m_forceMode == 1 && m_cellMasks != nullptr) {
        for (uint32_t c = 0; c < kClothCellMaskCount; ++c) {
            Vector4 force{};
            callback.callback(callback.user, kClothCellForceNode + c, &force);
            const Vector4 turned = clothmath::Turn(force, toPart);
            m_cellMasks[c].force[0] = turned.x;
            m_cellMasks[c].force[1] = turned.y;
            m_cellMasks[c].force[2] = turned.z;
        }
    } else if (m_forceMode == 2) {
        Vector4 force{};
        callback.callback(callback.user, kClothSingleForceNode, &force);
        *single = clothmath::Turn(force, toPart);
    }
}

void CClothNuno3Part::IntegrateNodes(ClothStepForces& forces, float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    ProfileScope scope(m_profiler, kIntegrateProfileId);
    const ClothSolverParameters& prm = m_parameters;
    const Math::Matrix44& root = GetRootMatrix();
    const Math::Matrix44& rootInverse = GetRootInverse();

    // 1. Velocity kept per step.
    float retention = 1.0f - std::clamp(prm.velocityDamping, 0.0f, 1.0f);
    if ((m_partFlags & ClothSolverFlag::kScaledTime) != 0 && (m_partFlags & ClothSolverFlag::kGlobalOption) != 0)
        retention = StepFraction(retention, m_timeScale);

    // 2-3. Wind and its mode.
    const Vector4 wind = forces.wind;
    const float windSq = Dot3(wind, wind);
    const float inverseWind = windSq > 0.0f ? 1.0f / std::sqrt(windSq) : 0.0f;
    const float speed = std::sqrt(Dot3(forces.velocity, forces.velocity));
    Vector4 u1{};
    Vector4 u2{};
    if (speed > 0.0f)
        Math::PerpendicularPair(&u1, &u2, forces.velocity);
    const bool gust = std::fabs(speed) > kIntegrateTiny && (prm.gustDamping > 0.0f || prm.gustFlutter > 0.0f);
    const bool noise = !gust && windSq > kIntegrateCalmWindSq && prm.windNoiseStrength > 0.0f;
    Vector4 windOffset{};
    if (gust) {
        m_windClock += prm.gustSpeed * dt;
        if (m_windClock > kIntegrateClockWrap)
            m_windClock = 0.0f;
    } else if (noise) {
        m_windClock += dt;
        windOffset = clothmath::Transform4(wind, root) * -m_windClock;
    }

    // 4. Gravity and the frame's spin.
    const Vector4 gravity = forces.gravity;
    const float gLength = std::sqrt(Dot3(gravity, gravity));
    const Vector4 gDirection = std::fabs(gLength) > kIntegrateTiny ? Lanes3(gravity) * (1.0f / gLength) : Vector4{};
    const float maxSpeedSq = prm.maxNodeSpeed * prm.maxNodeSpeed;
    Vector4& omega = forces.angularVelocity;
    float spin = 0.0f;
    const float omegaLength = std::sqrt(Dot3(omega, omega));
    if (std::fabs(omegaLength) > kIntegrateTiny) {
        const float r = omegaLength / kIntegrateSpinReference;
        omega = omega * (std::sqrt(r) / std::max(r, 1.0f));
        spin = -Dot3(omega, omega);
    }

    // 5. Drag along and across the normals.
    const float dragNormal = dt * kIntegrateDrag * prm.airDrag;
    const float dragTangent = dragNormal * kIntegrateTangentShare;

    // 6. User forces.
    const ClothForceCallback& callback = GetForceCallback();
    const bool userForces = (GetFlags() & ClothPartFlag::kForceCallback) != 0 && callback.callback != nullptr;
    Vector4 singleForce{};
    if (userForces)
        PrepareUserForces(&singleForce);

    // 7. The wind grid samples world points and answers world velocities.
    const bool windGrid = m_windGrid != nullptr && std::fabs(prm.windGridStrength) > kIntegrateTiny;

    const ClothNodeRecord* records = m_mesh != nullptr ? m_mesh->nodeRecords : nullptr;
    uint32_t gustCount = 0;
    float g = 0.0f;
    float flutterNoise = 0.0f;
    Vector4 flutter{};
    for (uint32_t range = 0; range < m_rangeCount; ++range) {
        const uint32_t last = std::min(m_ranges[2 * range + 1], m_nodeCount - 1);
        for (uint32_t j = m_ranges[2 * range]; j <= last && j < m_nodeCount; ++j) {
            if (m_depth[j] == 0)
                continue;
            if (records != nullptr && (records[j].flags & ClothMeshNodeFlag::kSkipIntegration) != 0)
                continue;
            m_previous[j] = m_positionsB[j];
            const Vector4 p = m_previous[j];
            const Vector4& normal = m_normals[j];

            Vector4 f = wind;
            if (noise) {
                const Vector4 q =
                    (clothmath::TransformPoint(p, root) + windOffset) * (prm.windNoiseFrequency * kIntegrateNoiseUnits);
                const float n = GradientNoise3(q.x, q.y, q.z);
                const float k = n < 0.0f ? std::min(prm.windNoiseStrength, 1.0f) : prm.windNoiseStrength;
                f = wind * (1.0f + Dot3(normal, wind) * inverseWind * k * n);
            }
            if (userForces) {
                Vector4 add{};
                if (m_forceMode == 0) {
                    callback.callback(callback.user, j, &add);
                    add = clothmath::Turn(add, rootInverse);
                } else if (m_forceMode == 1 && m_cellMasks != nullptr && m_nodeCellMask != nullptr) {
                    const int32_t mine = m_nodeCellMask[j];
                    for (uint32_t c = 0; c < kClothCellMaskCount; ++c) {
                        if ((m_cellMasks[c].mask & mine) == mine) {
                            add = Vector4{m_cellMasks[c].force[0], m_cellMasks[c].force[1], m_cellMasks[c].force[2],
                                          0.0f};
                            break;
                        }
                    }
                } else if (m_forceMode == 2) {
                    add = singleForce;
                }
                f = f + Lanes3(add);
            }
            if (windGrid) {
                const Vector4 air = m_windGrid->SampleWorld(clothmath::TransformPoint(p, root));
                f = f + Lanes3(clothmath::Turn(air, rootInverse)) * prm.windGridStrength;
            }

            Vector4 a = gravity;
            if (prm.gravityAlongNormal != 0) {
                const float d = Dot3(normal, gDirection);
                const float s = d > 0.0f ? d * d : -d * d;
                a = normal * (s * gLength);
            }
            if ((m_partFlags & ClothSolverFlag::kLargeRootMotion) != 0)
                a = a - forces.acceleration;

            if (gust) {
                const bool leader = gustCount % 3 == 0;
                if (prm.gustDamping > 0.0f) {
                    if (leader) {
                        const Vector4 c = clothmath::TransformPoint(p, root) * kIntegrateNoiseUnits +
                                          f * (m_windClock * kIntegrateNoiseUnits);
                        g = GradientNoise3(c.x, c.y, c.z);
                    }
                    f = f * (1.0f - g * prm.gustDamping);
                } else {
                    g = 0.0f;
                }
                if (speed > 0.0f && prm.gustFlutter > 0.0f) {
                    if (leader) {
                        flutterNoise = GradientNoise1(static_cast<float>(j) * kIntegrateFlutterStep + m_windClock);
                        float sine = 0.0f;
                        float cosine = 0.0f;
                        Math::SinCos(g * kIntegrateTwoPi, &sine, &cosine);
                        flutter = u2 * sine + u1 * cosine;
                    }
                    const Vector4 push = Lanes3(flutter) * (flutterNoise * speed * prm.gustFlutter);
                    f = f + push;
                }
                a = a + Lanes3(f);
                ++gustCount;
            }

            // 8. The rotating frame.
            const float projection = Dot3(p, omega);
            const Vector4 centrifugal = Lanes3(omega * projection + p * spin) * kIntegrateCentrifugalShare;
            a = a - centrifugal;

            Vector4& v = m_velocities[j];
            v = (v + a * dt) * retention;
            if (prm.speedLimit != 0) {
                const float limit = std::min(FLT_MAX, maxSpeedSq);
                const float vSq = Dot3(v, v);
                if (vSq > limit && limit > 1.0f)
                    v = v * std::sqrt(limit / vSq);
            }
            Vector4 position = m_previous[j] + v * dt;
            if (!gust) {
                const Vector4 relative = Lanes3(forces.velocity) - f;
                const Vector4 along = normal * Dot3(normal, relative);
                position = position + along * dragNormal + (relative - along) * dragTangent;
            }
            m_positions[j] = position;
        }
    }
    if (m_nodeScratch != nullptr)
        std::memset(m_nodeScratch, 0, sizeof(uint32_t) * m_nodeCount);
}

}  // namespace qmgl
