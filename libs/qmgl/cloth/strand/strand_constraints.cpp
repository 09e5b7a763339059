// The follow-the-leader pass of a strand part: each strand walked from its
// root, every child tested against the shapes, bent towards its rest
// triangle and put back at its rest length by moving the child alone.
// Strands with pinned nodes are solved piecewise between them.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/gradient_noise.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kFollowEps = 1.1920929e-5f;
constexpr float kCentroidWeight = 0.33333334f;
constexpr uint32_t kPinnedSweeps = 10;

}  // namespace

bool CStrandPart::BendingOn() const
{
    return (m_flags & StrandFlag::kBending) != 0 && m_parameters.UseBending != 0;
}

float CStrandPart::BendStiffnessOf(uint32_t a) const
{
    const float e = std::clamp(3.0f * m_nodes[a].strandParam, 0.0f, 1.0f);
    const float stiffness = e * m_parameters.BendingCoef + (1.0f - e) * m_parameters.RootBendingCoef;
    if ((m_flags & StrandFlag::kStepCorrected) != 0)
        return StepFraction(stiffness, m_stepRatio);
    return stiffness;
}

void CStrandPart::SolveTriangleBending(Vector4* out, uint32_t a, uint32_t b, uint32_t c, float stiffness,
                                       float threshold)
{
    const Vector4 h = m_nodes[b].position - (m_nodes[a].position + m_nodes[b].position + m_nodes[c].position) *
                                                kCentroidWeight;
    const float q = h.x * h.x + h.y * h.y + h.z * h.z;
    if (std::fabs(q) <= kFollowEps) {
        *out = Vector4{};
        return;
    }
    float l = 1.0f - m_nodes[c].bendRest / q;
    if (!(std::fabs(l) > threshold)) {
        *out = Vector4{};
        return;
    }
    l *= stiffness;
    const Vector4 move = h * l;
    m_nodes[c].position = m_nodes[c].position + move;
    *out = move;
}

void CStrandPart::SolveDistanceConstraint(const StrandDistanceConstraint& c, float stiffness)
{
    if (c.nodeA >= m_nodeCount || c.nodeB >= m_nodeCount)
        return;
    StrandNode& a = m_nodes[c.nodeA];
    StrandNode& b = m_nodes[c.nodeB];
    const Vector4 d = a.position - b.position;
    const float q = d.x * d.x + d.y * d.y + d.z * d.z;
    // Coincident nodes have no direction: the constraint waits a step
    // rather than pushing along an invented one.
    if (!std::isfinite(q) || q <= kFollowEps)
        return;
    const float length = std::sqrt(q);
    const Vector4 n{d.x / length, d.y / length, d.z / length, d.w / length};
    const float l = (length - c.restLength) * stiffness;
    if ((c.moveMask & 1u) != 0)
        a.position = a.position + n * (l * c.weightA);
    if ((c.moveMask & 2u) != 0)
        b.position = b.position + n * (l * c.weightB);
}

// From parent `first` to the end: pinned children skipped, the rest
// collided, bent and put at their rest length (the correction kept).
void CStrandPart::SolveStrandFrom(uint32_t strand, uint32_t first, uint32_t end, bool collideAgain)
{
    const bool bending = BendingOn();
    for (uint32_t j = first; j + 1 < end; ++j) {
        StrandNode& p = m_nodes[j];
        StrandNode& c = m_nodes[j + 1];
        if ((c.nodeFlags & StrandNodeFlag::kPinned) != 0)
            continue;
        CollideNode(j + 1);
        if (bending && j >= 1 && j - 1 >= m_strandStart[strand] && (c.nodeFlags & StrandNodeFlag::kCollided) == 0) {
            Vector4 out;
            SolveTriangleBending(&out, j - 1, j, j + 1, BendStiffnessOf(j - 1), 0.0f);
        }
        const Vector4 d = p.position - c.position;
        const float length = clothmath::Length3(d);
        // A child on its parent has no direction to be put back along: it
        // stays for this step, and no NaN reaches the strand.
        if (length > 0.0f && std::isfinite(length)) {
            const float k = (length - c.restLength) / length;
            c.correction = d * k;
            c.position = c.position + c.correction;
        }
        if (collideAgain)
            CollideNode(j + 1);
    }
}

void CStrandPart::SolveConstraints()
{
    if ((m_flags & StrandFlag::kRod) != 0) {
        SolveRod();
        return;
    }
    SetFlags(StrandFlag::kCollideAfterDistance, m_parameters.collideAfterDistance != 0);
    const bool again = (m_flags & StrandFlag::kCollideAfterDistance) != 0;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        if ((m_strandFlags[s] & kStrandHasPinned) != 0) {
            SolvePinnedStrand(s);
            continue;
        }
        const uint32_t end = std::min(WorkingEnd(s), m_nodeCount);
        SolveStrandFrom(s, WorkingBegin(s), end, again);
    }
}

void CStrandPart::SolvePinnedStrand(uint32_t strand)
{
    if (strand >= m_strandCount)
        return;
    const uint32_t e = std::min(WorkingEnd(strand), m_nodeCount);
    uint32_t i = WorkingBegin(strand);
    const bool bending = BendingOn();
    while (i < e) {
        uint32_t j = i + 1;
        while (j < e && (m_nodes[j].nodeFlags & StrandNodeFlag::kPinned) == 0)
            ++j;
        if (j >= e)
            break;
        float sum = 0.0f;
        for (uint32_t k = i + 1; k <= j; ++k)
            sum += m_nodes[k].restLength;
        const Vector4 span = m_nodes[j].position - m_nodes[i].position;
        if (Math::Dot3(span, span) > sum * sum) {
            // Farther apart than the chain reaches: a straight, even line.
            const float steps = static_cast<float>(j - i);
            for (uint32_t m = 1; m < j - i; ++m)
                m_nodes[i + m].position = m_nodes[i].position + span * (static_cast<float>(m) / steps);
        } else {
            for (uint32_t sweep = 0; sweep < kPinnedSweeps; ++sweep) {
                for (uint32_t k = i; k < j; ++k) {
                    const float mA = k != i ? 1.0f : 0.0f;
                    const float mB = k + 1 != j ? 1.0f : 0.0f;
                    // Neither end may move: nothing to share.
                    if (mA + mB == 0.0f)
                        continue;
                    StrandDistanceConstraint c{};
                    c.nodeA = k;
                    c.nodeB = k + 1;
                    c.weightA = -mA / (mA + mB);
                    c.weightB = mB / (mA + mB);
                    c.restLength = m_nodes[k + 1].restLength;
                    c.moveMask = (std::fabs(c.weightA) > kFollowEps ? 1u : 0u) |
                                 (std::fabs(c.weightB) > kFollowEps ? 2u : 0u);
                    SolveDistanceConstraint(c, 1.0f);
                }
            }
        }
        for (uint32_t k = i; k + 1 < j; ++k) {
            if ((m_nodes[k + 1].nodeFlags & StrandNodeFlag::kPinned) == 0)
                CollideNode(k + 1);
            if (bending && k >= 1 && k - 1 >= m_strandStart[strand] &&
                (m_nodes[k + 1].nodeFlags & StrandNodeFlag::kCollided) == 0) {
                Vector4 out;
                SolveTriangleBending(&out, k - 1, k, k + 1, BendStiffnessOf(k - 1), 0.0f);
            }
        }
        i = j;
    }
    if (i < e)
        SolveStrandFrom(strand, i, e, false);
}

}  // namespace qmgl
