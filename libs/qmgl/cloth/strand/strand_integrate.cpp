// The strand part's per-substep motion outside the rod-frame mode: forces
// and a semi-implicit step for every free node, then velocities back from
// the constrained positions. The root, its ghost and the tip ghosts are
// never integrated here.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/cloth/wind_grid.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kIntegrateEps = 1.1920929e-5f;
constexpr float kSpinPullScale = 500.0f;      // spin pull per squared spin rate
constexpr float kBehindRootBlend = 0.01f;     // share of the blend kept for a target behind the root
constexpr float kIntegratePi = 3.1415927f;

}  // namespace

float CStrandPart::ShapeBlendCurve(uint32_t curve, float x)
{
    if (x >= 1.0f)
        return x;
    switch (curve) {
    case 1:
    case 2:
        return x * x;
    case 3:
        return 3.0f * x * x - 2.0f * x * x * x;
    case 4:
        return (std::atan((x - 0.5f) * 10.0f) + kIntegratePi / 2.0f) / kIntegratePi;
    default:
        return 0.0f;
    }
}

void CStrandPart::IntegrateNodes(float h)
{
    const StrandParameters& p = m_parameters;
    const bool alignment = (m_flags & StrandFlag::kGravityAlignment) != 0;
    const float a = alignment ? GravityAlignment() : 1.0f;
    const Vector4 gravityStep = p.gravity * (a * h);
    float keep = p.damping;
    if ((m_flags & StrandFlag::kStepCorrected) != 0 && m_stepRatio > 1.0f)
        keep = StepFraction(p.damping, m_stepRatio);
    const float shielding = 1.0f - p.windShielding;
    const Vector4 baseForce{shielding * m_localWind.x, shielding * m_localWind.y, shielding * m_localWind.z, 0.0f};
    const float rootSpeed = m_rootVelocity.w;
    const bool noise = (p.windDrag > 0.0f || p.windGust > 0.0f) && std::fabs(rootSpeed) > kIntegrateEps;
    Vector4 u1{}, u2{};
    if (noise)
        Math::PerpendicularPair(&u1, &u2, Math::WithW(-m_rootVelocity, 0.0f));
    const bool grid = m_windSource != nullptr && std::fabs(p.windSourceInfluence) > kIntegrateEps;
    const float spinPull = kSpinPullScale * m_rootSpin.w * m_rootSpin.w * p.centrifugalScale;
    const Vector4 axis = Math::WithW(m_rootSpin, 0.0f);
    const Vector4 t = m_partMatrix.r[3];
    const bool userForce = (m_flags & StrandFlag::kUserForce) != 0 && m_userForce != nullptr && m_userForceMode <= 2;
    const bool centrifugal = (m_flags & StrandFlag::kCentrifugal) != 0;
    const bool weights = (m_flags & StrandFlag::kRootWeights) != 0 && p.shapeBlendCurve > 0;

    for (uint32_t s = 0; s < m_strandCount; ++s) {
        Vector4 called{};
        uint8_t once = 0;
        float nA = 0.0f, nB = 0.0f;
        Vector4 flutter{};
        uint32_t n = 0;
        const uint32_t end = std::min(WorkingEnd(s), m_nodeCount);
        for (uint32_t i = WorkingBegin(s) + 1; i < end; ++i) {
            StrandNode& node = m_nodes[i];
            node.previousPosition = node.position;
            if ((node.nodeFlags & StrandNodeFlag::kFollows) != 0) {
                if (node.attachment < m_attachmentCount && m_attachments[node.attachment].targetNode < m_nodeCount)
                    node.position = m_nodes[m_attachments[node.attachment].targetNode].position;
                continue;
            }
            if ((node.nodeFlags & StrandNodeFlag::kPinned) != 0)
                continue;
            Vector4 f = baseForce;
            if (userForce)
                CallUserForce(&f, &node.position, &called, &once);
            if (noise) {
                ApplyWindNoise(&f, i, n % 3 == 0, rootSpeed, u1, u2, &nA, &nB, &flutter);
                ++n;
            }
            if (grid)
                f = f + m_windSource->SampleWorld(node.previousPosition) * p.windSourceInfluence;
            node.force.x += f.x;
            node.force.y += f.y;
            node.force.z += f.z;
            if (alignment) {
                const float k = ((1.0f - node.strandParam) * p.targetStiffnessRoot +
                                 node.strandParam * p.targetStiffnessTip) / h * (1.0f - a);
                node.force = node.force + (node.targetPosition - node.position) * k;
            }
            if (centrifugal) {
                const Vector4 d = node.position - t;
                const Vector4 perp = Math::WithW(d - axis * Math::Dot3(d, axis), d.w);
                node.force = node.force + perp * spinPull;
            }
            node.velocity = (node.velocity + gravityStep + node.force * h) * keep;
            node.force = Vector4{};
            node.position = node.position + node.velocity * h;
            if (weights) {
                const float x = ShapeBlendCurve(p.shapeBlendCurve, node.rootWeight * node.rootWeight);
                float r = (1.0f - x) * p.shapeBlendRoot + x * p.shapeBlendTip;
                if (Math::Dot3(node.targetPosition - t, node.position - t) < 0.0f)
                    r *= kBehindRootBlend;
                node.position = Vector4{(1.0f - r) * node.position.x + r * node.targetPosition.x,
                                        (1.0f - r) * node.position.y + r * node.targetPosition.y,
                                        (1.0f - r) * node.position.z + r * node.targetPosition.z, 1.0f};
            }
        }
    }
    if ((m_flags & StrandFlag::kRod) != 0)
        IntegrateSegments(h);
}

void CStrandPart::IntegrateSegments(float h)
{
    if (m_segments == nullptr)
        return;
    const float damping = m_parameters.damping;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t end = std::min(m_segmentStart[s + 1], m_segmentCount);
        for (uint32_t k = m_segmentStart[s] + 1; k < end; ++k) {
            StrandSegment& seg = m_segments[k];
            seg.previousOrientation = seg.orientation;
            Vector4 w{seg.scratch[0], seg.scratch[1], seg.scratch[2], seg.scratch[3]};
            w = w * damping;
            seg.scratch[0] = w.x;
            seg.scratch[1] = w.y;
            seg.scratch[2] = w.z;
            seg.scratch[3] = w.w;
            const Math::Quaternion dq = Math::QuaternionMultiply(seg.orientation, w);
            seg.orientation = Math::QuaternionNormalize(seg.orientation + dq * (h * 0.5f));
        }
    }
}

void CStrandPart::UpdateSegmentVelocities(float h)
{
    if (m_segments == nullptr || h == 0.0f)
        return;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t end = std::min(m_segmentStart[s + 1], m_segmentCount);
        for (uint32_t k = m_segmentStart[s] + 1; k < end; ++k) {
            StrandSegment& seg = m_segments[k];
            const Math::Quaternion d =
                Math::QuaternionMultiply(Math::QuaternionConjugate(seg.orientation), seg.previousOrientation);
            seg.scratch[0] = 2.0f / h * d.x;
            seg.scratch[1] = 2.0f / h * d.y;
            seg.scratch[2] = 2.0f / h * d.z;
        }
    }
}

void CStrandPart::UpdateVelocities(float h)
{
    if (h == 0.0f)
        return;
    const float r = 1.0f / h;
    if ((m_flags & StrandFlag::kRod) != 0) {
        for (uint32_t s = 0; s < m_strandCount; ++s) {
            const uint32_t end = std::min(m_strandStart[s + 1], m_nodeCount);
            for (uint32_t i = m_strandStart[s] + 1; i < end; ++i)
                m_nodes[i].velocity = (m_nodes[i].position - m_nodes[i].previousPosition) * r;
        }
        UpdateSegmentVelocities(h);
        return;
    }
    // halfMeanRestLength is FLT_MAX before set-up: the product overflows
    // to infinity and so sets no limit.
    const float vmax = m_halfMeanRestLength * r;
    const float follow = m_parameters.followDamping * r;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t end = std::min(WorkingEnd(s), m_nodeCount);
        const uint32_t last = m_strandStart[s + 1] - 1;
        for (uint32_t i = WorkingBegin(s) + 1; i < end; ++i) {
            StrandNode& n = m_nodes[i];
            n.velocity = (n.position - n.previousPosition) * r;
            if (i != last && i + 1 < m_nodeCount)
                n.velocity = n.velocity - m_nodes[i + 1].correction * follow;
            const float v2 = Math::Dot3(n.velocity, n.velocity);
            if (v2 > vmax * vmax)
                n.velocity = n.velocity * (vmax / std::sqrt(v2));
        }
    }
}

}  // namespace qmgl
