// The rod-frame mode of the strand part: each node keeps two bend angles
// and their rates (the node's bend state), driven by the forces expressed
// in its parent's frame through a damped spring; its frame is the rest
// frame relative to the parent, turned by the bend, carried by the parent's
// frame of this substep. Strands are walked from the root outward.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/cloth/wind_grid.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kRodFrameEps = 1.1920929e-5f;
constexpr float kRodFrameDefaultRate = 0.016666668f;  // used in place of 1/h when the step is 0
constexpr float kRodFrameMaxAcceleration = 100.0f;    // root accelerations beyond this act as this
constexpr float kRodFrameSpinPull = 500.0f;
constexpr float kRodFrameForceBase = 200.0f;          // local force limit: 5 bendSpring + this
constexpr float kRodFrameForcePerSpring = 5.0f;
constexpr float kRodFrameSpringRate = 15.0f;          // spring per bendSpring and second
constexpr float kRodFrameTwistShare = 12.0f;          // twist weight is bendTwist / this
constexpr uint32_t kRodFrameCollisionScope = 12576;
constexpr uint32_t kRodFrameAngleScope = 4384;
constexpr uint32_t kRodFrameRotationScope = 8480;

// The bend rotation of the angles (a, b, c) as rows.
Matrix44 RodFrameBend(float a, float b, float c)
{
    float sA, cA, sB, cB, sC, cC;
    Math::SinCos(a, &sA, &cA);
    Math::SinCos(b, &sB, &cB);
    Math::SinCos(c, &sC, &cC);
    Matrix44 r;
    r.r[0] = Vector4{cC * cB, sC * cB, -sB, 0.0f};
    r.r[1] = Vector4{cC * sA * sB - cA * sC, cA * cC + sC * sA * sB, sA * cB, 0.0f};
    r.r[2] = Vector4{sA * sC + cC * cA * sB, sC * cA * sB - sA * cC, cA * cB, 0.0f};
    r.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return r;
}

}  // namespace

void CStrandPart::IntegrateRodFrames(float h)
{
    if (m_restRelativeFrames == nullptr || m_nodeCount == 0)
        return;
    const StrandParameters& p = m_parameters;
    const float r = std::fabs(h) <= kRodFrameEps ? kRodFrameDefaultRate : 1.0f / h;
    const float accel = std::min(m_rootAcceleration.w, kRodFrameMaxAcceleration);
    const Vector4 inertia{p.gravity.x * h - accel * m_rootAcceleration.x, p.gravity.y * h - accel * m_rootAcceleration.y,
                          p.gravity.z * h - accel * m_rootAcceleration.z, p.gravity.w * h};
    float keep = p.damping;
    if ((m_flags & StrandFlag::kStepCorrected) != 0 && m_stepRatio > 1.0f)
        keep = StepFraction(p.damping, m_stepRatio);
    const float rootSpeed = m_rootVelocity.w;
    const float shielding = 1.0f - p.windShielding;
    const Vector4 baseForce{shielding * (m_localWind.x - rootSpeed * m_rootVelocity.x),
                            shielding * (m_localWind.y - rootSpeed * m_rootVelocity.y),
                            shielding * (m_localWind.z - rootSpeed * m_rootVelocity.z), 0.0f};
    const bool noise = p.windDrag > 0.0f || p.windGust > 0.0f;
    Vector4 u1{}, u2{};
    if (noise)
        Math::PerpendicularPair(&u1, &u2, Math::WithW(-m_rootVelocity, 0.0f));
    const bool grid = m_windSource != nullptr && std::fabs(p.windSourceInfluence) > kRodFrameEps;
    // The cube of the spin rate here, where the node integration takes its
    // square.
    const float spin = m_rootSpin.w;
    const float spinPull = spin * kRodFrameSpinPull * spin * spin * p.centrifugalScale;
    const Vector4 axis = Math::WithW(m_rootSpin, 0.0f);
    const Vector4 t = m_partMatrix.r[3];
    const float forceLimit = kRodFrameForcePerSpring * p.bendSpring + kRodFrameForceBase;
    const float spring = kRodFrameSpringRate * p.bendSpring * h;
    const float twistFactor = p.bendTwist / kRodFrameTwistShare;
    const float sFollow = p.followDamping;
    const bool userForce = (m_flags & StrandFlag::kUserForce) != 0 && m_userForce != nullptr && m_userForceMode <= 2;
    const bool centrifugal = (m_flags & StrandFlag::kCentrifugal) != 0 && spin > 0.0f;

    for (uint32_t s = 0; s < m_strandCount; ++s) {
        Vector4 called{};
        uint8_t once = 0;
        float nA = 0.0f, nB = 0.0f;
        Vector4 flutter{};
        uint32_t n = 0;
        const uint32_t end = std::min(WorkingEnd(s), m_nodeCount);
        for (uint32_t i = WorkingBegin(s) + 1; i < end; ++i) {
            StrandNode& node = m_nodes[i];
            Matrix44& frame = m_nodeMatrices[i];
            const Matrix44& parent = m_nodeMatrices[i - 1];
            node.previousPosition = node.position;
            if ((node.nodeFlags & StrandNodeFlag::kPinned) != 0) {
                frame = Math::MatrixMultiply(m_restRelativeFrames[i], parent);
                node.position = frame.r[3];
                continue;
            }
            if ((node.nodeFlags & StrandNodeFlag::kFollows) != 0) {
                if (node.attachment < m_attachmentCount && m_attachments[node.attachment].targetNode < m_nodeCount)
                    node.position = m_nodes[m_attachments[node.attachment].targetNode].position;
                continue;
            }
            Vector4 f = baseForce;
            if (userForce)
                CallUserForce(&f, &node.position, &called, &once);
            if (grid)
                f = f + m_windSource->SampleWorld(node.previousPosition) * p.windSourceInfluence;
            if (noise) {
                ApplyWindNoise(&f, i, n % 3 == 0, rootSpeed, u1, u2, &nA, &nB, &flutter);
                ++n;
            }
            Vector4& force = node.force;
            force.x += f.x;
            force.y += f.y;
            force.z += f.z;
            if (centrifugal) {
                const Vector4 d = node.position - t;
                force = force + Math::WithW(d - axis * Math::Dot3(d, axis), d.w) * spinPull;
            }
            force = force + inertia;
            {
                const ProfileScope scope(m_profiler, kRodFrameCollisionScope);
                node.nodeFlags &= ~StrandNodeFlag::kCollided;
                Vector4 correction{0.0f, 0.0f, 0.0f, 1.0f};
                CollidePointAccumulate(i, node.position, &correction);
                if ((node.nodeFlags & StrandNodeFlag::kCollided) != 0) {
                    force.x += correction.x * r;
                    force.y += correction.y * r;
                    force.z += correction.z * r;
                }
            }
            const StrandNode& up = m_nodes[i - 1];
            force.y -= 2.0f * r * (up.position.y - up.previousPosition.y);
            force.z -= 2.0f * r * (up.position.z - up.previousPosition.z);
            const Matrix44 P = i == 1 ? Math::MatrixMultiply(m_restRelativeFrames[1], m_nodeMatrices[0]) : parent;
            Vector4 local{Math::Dot3(P.r[0], force), Math::Dot3(P.r[1], force), Math::Dot3(P.r[2], force), 0.0f};
            if ((node.nodeFlags & StrandNodeFlag::kCollided) == 0) {
                const float l2 = Math::Dot3(local, local);
                if (l2 > forceLimit * forceLimit) {
                    const float k = forceLimit / std::sqrt(l2);
                    local.y *= k;
                    local.z *= k;
                }
            }
            Vector4& bend = node.bendState;  // angle0, angle1, rate0, rate1
            float angle0, angle1;
            {
                const ProfileScope scope(m_profiler, kRodFrameAngleScope);
                angle0 = bend.x + h * bend.z;
                angle1 = bend.y + h * bend.w;
                const float length2 = angle0 * angle0 + angle1 * angle1;
                if (length2 > p.bendAngleLimit * p.bendAngleLimit) {
                    const float k = p.bendAngleLimit / std::sqrt(length2);
                    angle0 *= k;
                    angle1 *= k;
                }
                bend.z = ((angle0 - bend.x) * r + local.y * h - angle0 * spring) * keep;
                bend.w = ((angle1 - bend.y) * r - local.z * h - angle1 * spring) * keep;
                bend.x = angle0;
                bend.y = angle1;
            }
            {
                const ProfileScope scope(m_profiler, kRodFrameRotationScope);
                const float m = ((1.0f - sFollow) * node.strandParam + sFollow) * (1.0f - 0.75f * sFollow);
                const float a = -(angle0 + angle1) * twistFactor * m;
                const float b = angle1 * m / 6.0f;
                const float c = angle0 * m / 6.0f;
                frame = Math::MatrixMultiply(Math::MatrixMultiply(m_restRelativeFrames[i], RodFrameBend(a, b, c)), parent);
                node.position = frame.r[3];
            }
            force = Vector4{};
        }
    }
}

}  // namespace qmgl
