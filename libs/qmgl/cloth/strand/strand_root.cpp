// Root tracking of the strand part: the parent joint's matrix and the two
// before it, the attachments' and shapes' joints, the root's uniform
// scale, the root's velocity, acceleration and spin, and the placement of
// every node from a root matrix.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;
using clothmath::Length3;
using clothmath::Transform4;
using clothmath::Turn;

constexpr float kRootEps = 1.1920929e-5f;
constexpr float kRootAxisTolerance = 0.0001f;         // rotation rows: no change within this
constexpr float kRootTranslationTolerance = 0.001f;   // translation row: no change within this
constexpr float kRootUnitScaleLow = 0.999f;            // mean axis lengths this near 1 count as 1
constexpr float kRootUnitScaleHigh = 1.001f;
constexpr float kRootSpinSmoothing = 0.15f;           // share of the new spin axis taken per update
constexpr float kRootParallelTurn = 0.2617994f;       // pi / 12: turns a second row parallel to the first

bool RootOutside(float a, float b, float tolerance)
{
    return !(b >= a - tolerance && b <= a + tolerance);
}

// rows 0-2 of `rows` turned by m's 3x3, row 3 (0, 0, 0, 1).
Matrix44 RootRowsTimes(const Matrix44& rows, const Matrix44& m)
{
    Matrix44 out;
    for (int r = 0; r < 3; ++r)
        out.r[r] = Turn(rows.r[r], m);
    out.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

// Direction and magnitude: unit xyz (w scaled alike), magnitude in w; a
// (nearly) zero vector gives (0, 1, 0, 0).
Vector4 RootDirectionAndMagnitude(const Vector4& v)
{
    const float m = Length3(v);
    Vector4 out = m > kRootEps || m < -kRootEps ? v * (1.0f / m) : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    out.w = m;
    return out;
}

// v turned by `angle` about the coordinate axis `axis` (0 x, 1 y, 2 z).
Vector4 RootTurnAboutAxis(const Vector4& v, int axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Vector4 k{};
    (axis == 0 ? k.x : axis == 1 ? k.y : k.z) = 1.0f;
    const Vector4 cross = Math::Vector3Cross(k, v);
    const float dot = Math::Dot3(k, v);
    return Math::WithW(v * c + cross * s + k * (dot * (1.0f - c)), 0.0f);
}

}  // namespace

bool MatricesDiffer(const Matrix44& a, const Matrix44& b)
{
    for (int r = 0; r < 4; ++r) {
        const float t = r == 3 ? kRootTranslationTolerance : kRootAxisTolerance;
        if (RootOutside(a.r[r].x, b.r[r].x, t) || RootOutside(a.r[r].y, b.r[r].y, t) || RootOutside(a.r[r].z, b.r[r].z, t))
            return true;
    }
    return false;
}

bool CStrandPart::JointWorld(uint32_t joint, Matrix44* out) const
{
    if (m_skeleton != nullptr && (m_skeleton->GetJointWorldMatrix(joint, out) || m_skeleton->GetJointMatrix(joint, out)))
        return true;
    *out = Math::IdentityMatrix();
    return false;
}

void CStrandPart::UpdateRoot(float dt)
{
    if ((m_flags & StrandFlag::kRodFrames) != 0) {
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodes[i].previousPosition = m_nodes[i].position;
    }
    if (m_skeleton != nullptr) {
        m_earlierMatrix = m_previousMatrix;
        m_previousMatrix = m_partMatrix;
        (void)JointWorld(m_parentJoint, &m_partMatrix);
        if (dt <= 0.0f || (m_flags & StrandFlag::kMoveWithRoot) != 0) {
            // Time stands still (or the owner moved the model): the strands
            // go along rigidly.
            if (MatricesDiffer(m_previousMatrix, m_partMatrix)) {
                Matrix44 inverse = Math::IdentityMatrix();
                (void)Matrix34InverseAffine(&inverse, m_previousMatrix);
                const Matrix44 d = Math::MatrixMultiply(inverse, m_partMatrix);
                for (uint32_t i = 0; i < m_nodeCount; ++i)
                    m_nodes[i].position = Transform4(m_nodes[i].position, d);
            }
        } else {
            UpdateAttachments();
        }
        ApplyRootScale();
        for (uint32_t i = 0; i < m_shapeCount; ++i) {
            StrandCollisionShape& shape = m_shapes[i];
            if ((shape.shapeFlags & 1u) == 0)
                continue;
            Matrix44 j;
            (void)JointWorld(static_cast<uint32_t>(shape.description.joint), &j);
            shape.shapeToModel = Math::MatrixMultiply(shape.description.localOffset, j);
            if (!Matrix34InverseAffine(&shape.modelToShape, shape.shapeToModel))
                shape.modelToShape = Math::IdentityMatrix();
        }
    }
    if ((m_flags & StrandFlag::kStarted) == 0) {
        PlaceNodes(m_partMatrix);
        m_flags |= StrandFlag::kStarted;
    }
    m_flags &= ~StrandFlag::kMoveWithRoot;
}

void CStrandPart::UpdateAttachments()
{
    for (uint32_t k = 0; k < m_attachmentCount; ++k) {
        StrandAttachment& a = m_attachments[k];
        Matrix44 j;
        if ((a.attachFlags & 1u) != 0)
            (void)JointWorld(a.joint, &j);
        else if ((a.attachFlags & 4u) != 0)
            BlendWeightedJoints(&j, a, false);
        else
            continue;
        a.SetBinding(j);
    }
}

void CStrandPart::ApplyRootScale()
{
    const Matrix44& m = m_partMatrix;
    float u = (Length3(m.r[0]) + Length3(m.r[1]) + Length3(m.r[2])) / 3.0f;
    if (u >= kRootUnitScaleLow && u <= kRootUnitScaleHigh)
        u = 1.0f;
    // A root scaled to (nearly) 0 hides the model; rescaling to it would
    // make the next change divide by 0, so the last scale is kept.
    if (u < kRootEps || std::fabs(u - m_outputScale) <= kRootEps || !(m_outputScale > kRootEps))
        return;
    const Vector4 t = m.r[3];
    const float f = u / m_outputScale;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        StrandNode& n = m_nodes[i];
        n.restLength = u * n.originalRestLength;
        n.position = Vector4{t.x + (n.position.x - t.x) * f, t.y + (n.position.y - t.y) * f,
                             t.z + (n.position.z - t.z) * f, t.w};
        n.velocity = Vector4{};
    }
    m_outputScale = u;
}

void CStrandPart::EstimateRootMotion(float dt)
{
    const float dt2 = dt * dt;
    if (std::fabs(dt2) <= kRootEps) {
        m_rootAcceleration = Vector4{};
        return;
    }
    const Vector4 t0 = m_partMatrix.r[3];
    const Vector4 t1 = m_previousMatrix.r[3];
    const Vector4 t2 = m_earlierMatrix.r[3];
    m_rootVelocity = RootDirectionAndMagnitude((t0 - t1) * (1.0f / dt));
    m_rootAcceleration = RootDirectionAndMagnitude(((t0 - t1) - (t1 - t2)) * (1.0f / dt2));
    if ((m_flags & (StrandFlag::kCentrifugal | StrandFlag::kRodFrames)) == 0)
        return;
    // R = current 3x3 times the previous one's transpose.
    Matrix44 r{};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Vector4& a = m_partMatrix.r[i];
            const Vector4& b = m_previousMatrix.r[k];
            (&r.r[i].x)[k] = a.x * b.x + a.y * b.y + a.z * b.z;
        }
    }
    r.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 v;
    RotationVectorFromMatrix(&v, r);
    const float s = Math::Dot3(v, v);
    const Vector4 axis = s > kRootEps || s < -kRootEps ? v * (1.0f / std::sqrt(s)) : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    const float rate = std::clamp(s / dt, 0.0f, 1.0f);
    const Vector4 spin = clothmath::Normalize3OrZero(m_rootSpin + (axis - m_rootSpin) * kRootSpinSmoothing);
    m_rootSpin = Math::WithW(spin, rate);
}

void CStrandPart::PlaceNodes(const Matrix44& m)
{
    m_earlierMatrix = m_previousMatrix;
    m_previousMatrix = m_partMatrix;
    m_partMatrix = m;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        StrandNode& n = m_nodes[i];
        n.position = Transform4(n.restPosition, m);
        n.velocity = Vector4{};
        n.previousPosition = n.targetPosition = n.position;
    }
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t a = m_strandStart[s];
        const uint32_t end = std::min(m_strandStart[s + 1], m_nodeCount);
        if (a >= end)
            continue;
        m_nodeMatrices[a] = RootRowsTimes(m_strandMatrices[s], m);
        if ((m_flags & StrandFlag::kRootGhost) != 0 && a + 1 < end)
            m_nodeMatrices[a + 1] = m_nodeMatrices[a];
        if ((m_strandFlags[s] & kStrandHasPinned) == 0)
            continue;
        for (uint32_t i = a + 1; i < end; ++i) {
            StrandNode& n = m_nodes[i];
            constexpr uint32_t kHeld = StrandNodeFlag::kPinned | StrandNodeFlag::kBound;
            if ((n.nodeFlags & kHeld) != kHeld || (n.nodeFlags & StrandNodeFlag::kFirst) != 0)
                continue;
            n.position = Transform4(n.restPosition, m);
            if (m_restFrames != nullptr)
                m_nodeMatrices[i] = RootRowsTimes(m_restFrames[i], m);
        }
    }
    PlaceAttachedNodes();
    if ((m_flags & StrandFlag::kRodFrames) != 0)
        ClearBendStates();
}

void CStrandPart::Reset()
{
    Matrix44 j;
    (void)JointWorld(m_parentJoint, &j);
    // PlaceNodes without touching the root history.
    const Matrix44 part = m_partMatrix;
    const Matrix44 previous = m_previousMatrix;
    const Matrix44 earlier = m_earlierMatrix;
    PlaceNodes(j);
    m_partMatrix = part;
    m_previousMatrix = previous;
    m_earlierMatrix = earlier;
}

void CStrandPart::ClearBendStates()
{
    if ((m_flags & StrandFlag::kRodFrames) == 0)
        return;
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_nodes[i].bendState = Vector4{};
}

void CStrandPart::BlendWeightedJoints(Matrix44* out, const StrandAttachment& a, bool modelSpace) const
{
    Matrix44 sum{};
    sum.r[3].w = 1.0f;
    float s = 0.0f;
    for (uint32_t k = 0; k < a.itemCount && a.items != nullptr; ++k) {
        const float w = a.items[k].weight;
        Matrix44 j = Math::IdentityMatrix();
        if (modelSpace) {
            if (m_skeleton == nullptr || !m_skeleton->GetJointMatrix(a.items[k].joint, &j))
                j = Math::IdentityMatrix();
        } else {
            (void)JointWorld(a.items[k].joint, &j);
        }
        s += w * (Length3(j.r[0]) + Length3(j.r[1]) + Length3(j.r[2]));
        for (int r = 0; r < 4; ++r) {
            sum.r[r].x += w * j.r[r].x;
            sum.r[r].y += w * j.r[r].y;
            sum.r[r].z += w * j.r[r].z;
        }
    }
    s /= 3.0f;
    const Vector4 row0 = clothmath::Normalize3OrZero(sum.r[0]);
    Vector4 row1 = Math::WithW(sum.r[1], 0.0f);
    Vector4 row2 = Math::Vector3Cross(row0, row1);
    if (std::fabs(Math::Dot3(row2, row2)) <= kRootEps) {
        // Row 1 parallel to row 0: turn it about the axis of its smallest
        // component first.
        const float ax = std::fabs(row1.x), ay = std::fabs(row1.y), az = std::fabs(row1.z);
        const int axis = ax <= ay && ax <= az ? 0 : (ay <= az ? 1 : 2);
        row1 = RootTurnAboutAxis(row1, axis, kRootParallelTurn);
        row2 = Math::Vector3Cross(row0, row1);
    }
    row2 = clothmath::Normalize3OrZero(row2);
    row1 = Math::WithW(Math::Vector3Cross(row2, row0), 0.0f);
    if (std::fabs(Math::Dot3(row1, row1)) > kRootEps)
        row1 = clothmath::Normalize3OrZero(row1);
    out->r[0] = Math::WithW(row0 * s, 0.0f);
    out->r[1] = Math::WithW(row1 * s, 0.0f);
    out->r[2] = Math::WithW(row2 * s, 0.0f);
    out->r[3] = Vector4{sum.r[3].x, sum.r[3].y, sum.r[3].z, 1.0f};
}

}  // namespace qmgl
