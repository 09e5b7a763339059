// The rod solver of a strand part: every segment carries an orientation; a
// stretch-shear constraint couples a segment's end points with it, a
// bend-twist constraint keeps neighbouring segments near their rest
// relative rotation, and long-range limits keep every node within reach of
// its strand's root.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Quaternion;
using Math::Vector4;

constexpr float kRodEps = 1.1920929e-5f;
constexpr Quaternion kStrandUnitX{1.0f, 0.0f, 0.0f, 0.0f};

// Normalised over four lanes; a quaternion of no length stays as it was.
Quaternion StrandNormalisedOr(const Quaternion& q, const Quaternion& fallback)
{
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 0.0f) || !std::isfinite(n))
        return fallback;
    return Quaternion{q.x / n, q.y / n, q.z / n, q.w / n};
}

float StrandDot4(const Quaternion& a, const Quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace

bool CStrandPart::SetupRod()
{
    if ((m_flags & StrandFlag::kRod) == 0 || m_segments == nullptr)
        return false;
    // 1. One segment per pair of consecutive nodes of a strand.
    uint32_t count = 0;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        m_segmentStart[s] = count;
        const uint32_t first = m_strandStart[s];
        const uint32_t end = std::min(m_strandStart[s + 1], m_nodeCount);
        for (uint32_t i = first; i + 1 < end; ++i) {
            if (count >= m_segmentCount)
                return false;
            StrandSegment& seg = m_segments[count];
            seg = StrandSegment{};
            seg.index = count;
            seg.strand = s;
            seg.nodeA = i;
            seg.nodeB = i + 1;
            seg.restLength = m_nodes[i + 1].restLength;
            seg.segmentFlags = (i == first ? 1u : 0u) | (i + 2 == end ? 2u : 0u);
            ++count;
        }
    }
    m_segmentStart[m_strandCount] = count;

    // 2-4. Orientations carried along each strand from its rest frame.
    const Matrix44 parent = ParentJointMatrix();
    Matrix44 parentInverse = Math::IdentityMatrix();
    (void)Matrix34InverseAffine(&parentInverse, parent);
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        Matrix44 r = Math::MatrixMultiply(m_strandMatrices[s], parent);
        r.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        Quaternion previous;
        Math::QuaternionFromRotationRows(&previous, r);
        previous = StrandNormalisedOr(previous, Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
        Vector4 u = clothmath::Normalize3OrZero(r.r[0]);
        for (uint32_t k = m_segmentStart[s]; k < m_segmentStart[s + 1]; ++k) {
            StrandSegment& seg = m_segments[k];
            Vector4 d = m_nodes[seg.nodeB].position - m_nodes[seg.nodeA].position;
            Quaternion q = previous;
            if (Math::Dot3(d, d) > kRodEps) {
                d = clothmath::Normalize3OrZero(d);
                Quaternion turn;
                Math::QuaternionBetweenVectors(&turn, u, d);
                q = StrandNormalisedOr(Math::QuaternionMultiply(turn, previous), previous);
                u = d;
            }
            seg.orientation = seg.previousOrientation = q;
            previous = q;
        }
        if (m_segmentStart[s] < m_segmentStart[s + 1]) {
            Matrix44 frame;
            Math::MatrixFromQuaternion(&frame, m_segments[m_segmentStart[s]].orientation);
            Matrix44 back = Math::MatrixMultiply(frame, parentInverse);
            back.r[0].w = back.r[1].w = back.r[2].w = 0.0f;
            back.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
            m_strandMatrices[s] = back;
        }
    }
    SetupBendTwist();
    return true;
}

void CStrandPart::SetupBendTwist()
{
    if (m_bendTwist == nullptr || m_segmentStart == nullptr)
        return;
    uint32_t count = 0;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        m_bendTwistStart[s] = count;
        for (uint32_t k = m_segmentStart[s]; k + 1 < m_segmentStart[s + 1] && count < m_bendTwistCount; ++k) {
            StrandBendTwist& b = m_bendTwist[count++];
            b = StrandBendTwist{};
            b.segmentA = k;
            b.segmentB = k + 1;
            b.restDarboux = Math::QuaternionMultiply(Math::QuaternionConjugate(m_segments[k].orientation),
                                                     m_segments[k + 1].orientation);
        }
    }
    m_bendTwistStart[m_strandCount] = count;
    // The records at the strand's odd positions run backwards, so that the
    // sweep meets the two ends of a strand alternately.
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t first = m_bendTwistStart[s];
        const uint32_t end = m_bendTwistStart[s + 1];
        if (end < first + 3)
            continue;
        uint32_t a = first + 1;
        uint32_t b = end - 1;
        if ((b - a) % 2 != 0)
            --b;
        while (a < b) {
            std::swap(m_bendTwist[a], m_bendTwist[b]);
            a += 2;
            b -= 2;
        }
    }
}

void CStrandPart::SetupLongRange()
{
    if (m_longRange == nullptr)
        return;
    const float blend = m_parameters.longRangeBlend;
    const float straight = std::max(0.0f, 1.0f - blend);
    const float path = std::max(0.0f, blend);
    uint32_t count = 0;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t r = m_strandStart[s];
        const uint32_t end = std::min(m_strandStart[s + 1], m_nodeCount);
        float sum = 0.0f;
        for (uint32_t j = r + 1; j < end && count < m_longRangeCount; ++j) {
            sum += m_nodes[j].restLength;
            const float direct = clothmath::Length3(m_nodes[j].restPosition - m_nodes[r].restPosition);
            const float reach = direct * straight + path * sum;
            m_longRange[count++] = StrandLongRange{j, r, reach * reach};
        }
    }
}

void CStrandPart::SolveStretchShear()
{
    const float k = 1.0f + m_parameters.stretchShearMassFactor * clothmath::Length3(m_parameters.gravity);
    constexpr uint32_t kHeld = StrandNodeFlag::kFirst | StrandNodeFlag::kPinned | StrandNodeFlag::kBound;
    for (uint32_t i = 0; i < m_segmentCount; ++i) {
        StrandSegment& seg = m_segments[i];
        if (seg.nodeA >= m_nodeCount || seg.nodeB >= m_nodeCount)
            continue;
        StrandNode& a = m_nodes[seg.nodeA];
        StrandNode& b = m_nodes[seg.nodeB];
        const float wA = (a.nodeFlags & kHeld) != 0 ? 0.0f : k;
        const float wB = (b.nodeFlags & kHeld) != 0 ? 0.0f : k;
        const float wq = (seg.segmentFlags & 1u) != 0 ? 0.0f : 1.0f;
        const float l = seg.restLength;
        const float denominator = wA + wB + 4.0f * wq * l * l;
        // A segment of no length, or one nothing may move, has no
        // correction: it is left for this step.
        if (!(l > 0.0f) || !(denominator > 0.0f))
            continue;
        Quaternion& q = seg.orientation;
        Vector4 d3;
        Math::QuaternionRotateVector(&d3, q, kStrandUnitX);
        const Vector4 ab = b.position - a.position;
        const float f = l / denominator;
        const Vector4 g{(ab.x / l - d3.x) * f, (ab.y / l - d3.y) * f, (ab.z / l - d3.z) * f, (ab.w / l) * f};
        a.correction = g * wA;
        a.position = a.position + a.correction;
        b.correction = g * -wB;
        b.position = b.position + b.correction;
        const Quaternion turn = Math::QuaternionMultiply(g, Math::QuaternionMultiply(q, kStrandUnitX));
        const float s = -2.0f * l * wq;
        q = StrandNormalisedOr(Quaternion{q.x + turn.x * s, q.y + turn.y * s, q.z + turn.z * s, q.w + turn.w * s}, q);
    }
}

void CStrandPart::SolveBendTwist()
{
    const float sb = std::max(0.0f, m_parameters.bendStiffness);
    const float st = std::max(0.0f, m_parameters.twistStiffness);
    for (uint32_t i = 0; i < m_bendTwistCount; ++i) {
        const StrandBendTwist& r = m_bendTwist[i];
        if (r.segmentA >= m_segmentCount || r.segmentB >= m_segmentCount)
            continue;
        StrandSegment& sa = m_segments[r.segmentA];
        StrandSegment& sb2 = m_segments[r.segmentB];
        const float wA = (sa.segmentFlags & 1u) != 0 ? 0.0f : 1.0f;
        const float wB = (sb2.segmentFlags & 1u) != 0 ? 0.0f : 1.0f;
        if (wA + wB == 0.0f)
            continue;  // both held: nothing to share
        const Quaternion w = Math::QuaternionMultiply(Math::QuaternionConjugate(sa.orientation), sb2.orientation);
        const Quaternion& dr = r.restDarboux;
        const Quaternion minus{w.x - dr.x, w.y - dr.y, w.z - dr.z, w.w - dr.w};
        const Quaternion plus{w.x + dr.x, w.y + dr.y, w.z + dr.z, w.w + dr.w};
        const Quaternion error = StrandDot4(plus, plus) < StrandDot4(minus, minus) ? plus : minus;
        const float c = 1.0f / (wA + wB);
        const Quaternion delta{error.x * c * st, error.y * c * sb, error.z * c * sb, 0.0f};
        const Quaternion ta = Math::QuaternionMultiply(sb2.orientation, delta);
        sa.orientation = StrandNormalisedOr(sa.orientation + ta * wA, sa.orientation);
        const Quaternion tb = Math::QuaternionMultiply(sa.orientation, delta);
        sb2.orientation = StrandNormalisedOr(sb2.orientation - tb * wB, sb2.orientation);
    }
}

void CStrandPart::SolveLongRange()
{
    for (uint32_t i = 0; i < m_longRangeCount; ++i)
        SolveLongRangeLimit(m_longRange[i], 1.0f);
}

void CStrandPart::SolveLongRangeLimit(const StrandLongRange& limit, float scale)
{
    if (limit.node >= m_nodeCount || limit.root >= m_nodeCount)
        return;
    const Vector4 root = m_nodes[limit.root].position;
    Vector4& p = m_nodes[limit.node].position;
    const Vector4 d = p - root;
    const float q = Math::Dot3(d, d);
    if (!std::isfinite(q) || q <= kRodEps)
        return;
    const float reach = scale * scale * limit.maxDistanceSquared;
    if (q > reach)
        p = root + d * std::sqrt(reach / q);
}

void CStrandPart::SolveRod()
{
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t end = std::min(m_strandStart[s + 1], m_nodeCount);
        for (uint32_t i = m_strandStart[s] + 1; i < end; ++i)
            CollideNode(i);
    }
    if (m_segments != nullptr) {
        const uint32_t iterations = m_parameters.rodIterations < 2 ? 1 : m_parameters.rodIterations;
        for (uint32_t k = 0; k < iterations; ++k) {
            SolveStretchShear();
            if (m_bendTwist != nullptr)
                SolveBendTwist();
        }
    }
    SolveLongRange();
}

}  // namespace qmgl
