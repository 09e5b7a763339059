// Node frames of a strand part: the root frame carried from node to node
// by the shortest turn onto each segment (parallel transport), the twist
// measured at the tip and spread along the strand, and the pass that keeps
// the two tip ghosts that measure it in shape.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Quaternion;
using Math::Vector4;

constexpr float kFrameEps = 1.1920929e-5f;
constexpr float kTipTurnShare = 0.05f;             // the tip ghost turns 5 % of the way each pass
constexpr float kTipQuarterBack = -0.7853982f;     // half of the quarter turn back about the last segment
constexpr float kTipConstraintStiffness = 0.8f;

Vector4 StrandRotated(const Quaternion& q, const Vector4& v)
{
    Vector4 out;
    Math::QuaternionRotateVector(&out, q, v);
    return out;
}

// Rows 0-2 scaled to unit length (zero rows stay zero), translation row
// (0, 0, 0, 1).
void StrandNormaliseRows(Matrix44* m)
{
    for (int r = 0; r < 3; ++r)
        m->r[r] = clothmath::Normalize3OrZero(m->r[r]);
    m->r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

// F turned by the shortest arc that takes its x axis onto `direction`; the
// whole matrix unchanged for a direction too short to have one.
Matrix44 StrandTurnToward(const Matrix44& f, const Vector4& direction)
{
    const float q = Math::Dot3(direction, direction);
    if (q <= kFrameEps)
        return f;
    const Vector4 t = Math::WithW(direction * (1.0f / std::sqrt(q)), 0.0f);
    Quaternion r;
    Math::QuaternionBetweenVectors(&r, clothmath::Normalize3OrZero(f.r[0]), t);
    Matrix44 out;
    for (int row = 0; row < 3; ++row)
        out.r[row] = Math::WithW(StrandRotated(r, f.r[row]), 0.0f);
    out.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

// Rows 0-2 turned by `angle` about row 0.
void StrandTwistAboutX(Matrix44* m, float angle)
{
    const Vector4 axis = clothmath::Normalize3OrZero(m->r[0]);
    const float s = std::sin(angle * 0.5f);
    const Quaternion q{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
    for (int row = 0; row < 3; ++row)
        m->r[row] = Math::WithW(StrandRotated(q, m->r[row]), 0.0f);
}

}  // namespace

void CStrandPart::TipTwistQuaternion(uint32_t strand, Quaternion* out) const
{
    *out = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    if (strand >= m_strandCount || (m_flags & StrandFlag::kTipGhosts) == 0)
        return;
    const uint32_t e = WorkingEnd(strand);
    if (e == 0 || e >= m_nodeCount || e <= WorkingBegin(strand))
        return;
    const Vector4 v = m_nodes[e].position - m_nodes[e - 1].position;
    Math::QuaternionBetweenVectors(out, clothmath::Normalize3OrZero(v), Vector4{1.0f, 0.0f, 0.0f, 0.0f});
}

float CStrandPart::TipTwistAngle(uint32_t strand) const
{
    Quaternion q;
    TipTwistQuaternion(strand, &q);
    return 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f));
}

void CStrandPart::UpdateFrames()
{
    if ((m_flags & StrandFlag::kRod) != 0) {
        UpdateRodFrames();
        return;
    }
    const bool rotateRoot = (m_flags & StrandFlag::kRotateRoot) != 0;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t d = WorkingBegin(s);
        const uint32_t e = std::min(WorkingEnd(s), m_nodeCount);
        // Strands of fewer than two data nodes are refused at set-up; one
        // made by hand is left alone rather than read outside itself.
        if (e < d + 2)
            continue;
        const uint32_t last = e - 1;
        Matrix44* m = m_nodeMatrices;
        StrandNormaliseRows(&m[d]);
        const auto forward = [&](uint32_t until) {
            Matrix44 current = m[d];
            for (uint32_t j = d; j < until; ++j) {
                if (j != d || rotateRoot)
                    m[j] = StrandTurnToward(current, m_nodes[j + 1].position - m_nodes[j].position);
                current = m[j];
            }
        };
        if ((m_flags & StrandFlag::kStarted) != 0 && (m_strandFlags[s] & kStrandHasPinned) != 0) {
            const uint32_t middle = (d + e) / 2;
            forward(middle);
            StrandNormaliseRows(&m[last]);
            Matrix44 current = m[last];
            for (uint32_t k = last; k >= middle && k > d; --k) {
                if (k != last || rotateRoot)
                    m[k] = StrandTurnToward(current, m_nodes[k].position - m_nodes[k - 1].position);
                current = m[k];
            }
        } else {
            forward(last);
            for (int row = 0; row < 3; ++row)
                m[last].r[row] = m[last - 1].r[row];
            m[last].r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        }
        if (m_parameters.UseTorsion != 0) {
            const float twist = TipTwistAngle(s);
            for (uint32_t j = d; j < e; ++j)
                StrandTwistAboutX(&m[j], twist * m_nodes[j].strandParam);
        }
    }
}

void CStrandPart::UpdateRodFrames()
{
    if (m_segments == nullptr)
        return;
    for (uint32_t k = 0; k < m_segmentCount; ++k) {
        const StrandSegment& seg = m_segments[k];
        if (seg.nodeA >= m_nodeCount || seg.nodeB >= m_nodeCount)
            continue;
        Matrix44 r;
        Math::MatrixFromQuaternion(&r, seg.orientation);
        Matrix44& a = m_nodeMatrices[seg.nodeA];
        for (int row = 0; row < 3; ++row)
            a.r[row] = r.r[row];
        a.r[3].w = 1.0f;
        if ((seg.segmentFlags & 2u) != 0)
            m_nodeMatrices[seg.nodeB] = a;
    }
}

void CStrandPart::GetNodeFrame(uint32_t node, Matrix44* out) const
{
    Matrix44 f = m_partMatrix;
    if (node >= m_nodeCount) {
        *out = f;
        return;
    }
    const uint32_t s = m_nodes[node].strand;
    if (s < m_strandCount) {
        const uint32_t d = WorkingBegin(s);
        const uint32_t e = std::min(WorkingEnd(s), m_nodeCount);
        const bool rotateRoot = (m_flags & StrandFlag::kRotateRoot) != 0;
        if (node >= d) {
            for (uint32_t i = d; i + 1 < e; ++i) {
                if (i != d || rotateRoot) {
                    const Vector4 r3 = f.r[3];
                    f = StrandTurnToward(f, m_nodes[i + 1].position - m_nodes[i].position);
                    f.r[3] = r3;
                }
                if (node < i + 1)
                    break;
            }
        }
        if (m_parameters.UseTorsion != 0)
            StrandTwistAboutX(&f, TipTwistAngle(s) * m_nodes[node].strandParam);
    }
    for (int row = 0; row < 3; ++row)
        out->r[row] = f.r[row];
    out->r[3] = m_nodes[node].position;
}

void CStrandPart::SolveTipTwist()
{
    if ((m_flags & StrandFlag::kTipGhosts) == 0 || m_parameters.UseTorsion == 0 || m_tipConstraints == nullptr)
        return;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t end = m_strandStart[s + 1];
        // The pass reaches four nodes back from the strand's end.
        if (end > m_nodeCount || end < m_strandStart[s] + 4)
            continue;
        StrandNode& p = m_nodes[end - 4];
        StrandNode& l = m_nodes[end - 3];
        StrandNode& a = m_nodes[end - 2];
        StrandNode& b = m_nodes[end - 1];
        const Vector4 v = a.position - l.position;
        Quaternion r;
        Math::QuaternionBetweenVectors(&r, clothmath::Normalize3OrZero(v), Vector4{1.0f, 0.0f, 0.0f, 0.0f});
        const float axisLength = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
        if (axisLength >= kFrameEps) {
            const float h = std::atan2(axisLength, r.w);
            const float k = std::sin(kTipTurnShare * h) / axisLength;
            r = Quaternion{r.x * k, r.y * k, r.z * k, std::cos(kTipTurnShare * h)};
        }
        const Vector4 turned = StrandRotated(r, v);
        a.position = Vector4{l.position.x + turned.x, l.position.y + turned.y, l.position.z + turned.z,
                             l.position.w + v.w};
        const Vector4 axis = clothmath::Normalize3OrZero(p.position - l.position);
        const float sq = std::sin(kTipQuarterBack);
        const Quaternion q{axis.x * sq, axis.y * sq, axis.z * sq, std::cos(kTipQuarterBack)};
        const Vector4 side = StrandRotated(q, a.position - l.position);
        b.position = Vector4{l.position.x + side.x, l.position.y + side.y, l.position.z + side.z,
                             l.position.w + v.w};
    }
    for (uint64_t i = 0; i < 5 * uint64_t{m_strandCount}; ++i)
        SolveDistanceConstraint(m_tipConstraints[i], kTipConstraintStiffness);
}

}  // namespace qmgl
