// The strand part and its skeleton: roots, pinned joint-bound nodes and
// attached nodes placed from the root matrix before a step, nodes taken
// from joints in joint-driven mode, and the node frames written back into
// joint matrices or joint records after it. Every joint index read from
// the data is checked against the length of the array it indexes.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;
using clothmath::Transform4;
using clothmath::Turn;

constexpr float kExactScaleLow = 0.9999881f;   // output scales this near 1 copy rows exactly
constexpr float kExactScaleHigh = 1.0000119f;

// a's rotation rows times b's rotation; translation 0, last element 1.
Matrix44 StrandRotationProduct(const Matrix44& a, const Matrix44& b)
{
    Matrix44 out;
    for (int r = 0; r < 3; ++r)
        out.r[r] = Turn(a.r[r], b);
    out.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

Vector4 StrandPlaced(const Vector4& rest, const Matrix44& m)
{
    return Math::WithW(Transform4(Math::WithW(rest, 1.0f), m), 1.0f);
}

// The joint output's profiler scope, and its duration in seconds stored
// when it ends.
class StrandOutputTimer {
public:
    StrandOutputTimer(CClothProfiler* profiler, float* seconds)
        : m_scope(profiler, 64), m_seconds(seconds), m_start(GetTimerTicks())
    {
    }
    ~StrandOutputTimer()
    {
        const int64_t rate = GetTimerTickRate();
        const int64_t ticks = GetTimerTicks() - m_start;
        *m_seconds = rate > 0 ? static_cast<float>(static_cast<double>(ticks) / static_cast<double>(rate)) : 0.0f;
    }
    StrandOutputTimer(const StrandOutputTimer&) = delete;
    StrandOutputTimer& operator=(const StrandOutputTimer&) = delete;

private:
    ProfileScope m_scope;
    float* m_seconds;
    int64_t m_start;
};

}  // namespace

void CStrandPart::DriveRoots(const Matrix44& m, float dt)
{
    const ProfileScope scope(m_profiler, 16);
    const bool rod = (m_flags & StrandFlag::kRod) != 0;
    const bool rodFrames = (m_flags & StrandFlag::kRodFrames) != 0;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t a = m_strandStart[s];
        const uint32_t end = std::min(m_strandStart[s + 1], m_nodeCount);
        if (a >= end)
            continue;
        StrandNode& root = m_nodes[a];
        root.position = StrandPlaced(root.restPosition, m);
        m_nodeMatrices[a] = StrandRotationProduct(m_strandMatrices[s], m);
        if (rod && m_segments != nullptr && m_segmentStart[s] < m_segmentStart[s + 1])
            Math::QuaternionFromRotationRows(&m_segments[m_segmentStart[s]].orientation, m_nodeMatrices[a]);
        if (rodFrames)
            m_nodeMatrices[a].r[3] = root.position;
        if ((m_flags & StrandFlag::kRootGhost) != 0 && a + 1 < end) {
            StrandNode& first = m_nodes[a + 1];
            first.position = StrandPlaced(first.restPosition, m);
            m_nodeMatrices[a + 1] = m_nodeMatrices[a];
            if (rodFrames)
                m_nodeMatrices[a + 1].r[3] = first.position;
        }
        if ((m_strandFlags[s] & kStrandHasPinned) == 0)
            continue;
        for (uint32_t i = a + 1; i < end; ++i) {
            StrandNode& n = m_nodes[i];
            const uint32_t f = n.nodeFlags;
            if ((f & StrandNodeFlag::kPinned) == 0 || (f & StrandNodeFlag::kBound) == 0 ||
                (f & StrandNodeFlag::kFirst) != 0)
                continue;
            n.position = StrandPlaced(n.restPosition, m);
            if (m_restFrames != nullptr)
                m_nodeMatrices[i] = StrandRotationProduct(m_restFrames[i], m);
        }
    }
    if ((m_flags & (StrandFlag::kGravityAlignment | StrandFlag::kRootWeights)) != 0) {
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodes[i].targetPosition = StrandPlaced(m_nodes[i].restPosition, m);
    }
    PlaceAttachedNodes();
    const float threshold = m_parameters.dragSpeedThreshold;
    const float speed = m_rootVelocity.w;
    if (threshold > 0.0f && speed > threshold && std::isfinite(dt)) {
        const float step = (speed - threshold) * dt;
        const Vector4 move{m_rootVelocity.x * step, m_rootVelocity.y * step, m_rootVelocity.z * step, 0.0f};
        constexpr uint32_t kHeld = StrandNodeFlag::kFirst | StrandNodeFlag::kPinned | StrandNodeFlag::kBound;
        for (uint32_t i = 0; i < m_nodeCount; ++i) {
            if ((m_nodes[i].nodeFlags & kHeld) == 0)
                m_nodes[i].position = m_nodes[i].position + move;
        }
    }
}

Matrix44 StrandAttachment::BindingMatrix() const
{
    Matrix44 b{};
    for (int r = 0; r < 3; ++r)
        b.r[r] = Vector4{binding[3 * r], binding[3 * r + 1], binding[3 * r + 2], 0.0f};
    b.r[3] = Vector4{binding[9], binding[10], binding[11], 1.0f};
    return b;
}

void StrandAttachment::SetBinding(const Matrix44& m)
{
    for (int r = 0; r < 4; ++r) {
        binding[3 * r] = m.r[r].x;
        binding[3 * r + 1] = m.r[r].y;
        binding[3 * r + 2] = m.r[r].z;
    }
}

void CStrandPart::PlaceAttachedNodes()
{
    for (uint32_t k = 0; k < m_attachmentCount; ++k) {
        const StrandAttachment& at = m_attachments[k];
        if ((at.attachFlags & 5u) == 0 || at.node >= m_nodeCount)
            continue;
        const Matrix44 b = at.BindingMatrix();
        const Vector4 p =
            StrandPlaced(Vector4{at.localOffset[0], at.localOffset[1], at.localOffset[2], 1.0f}, b);
        m_nodes[at.node].position = p;
        m_nodes[at.node].targetPosition = p;
        if (m_restFrames != nullptr)
            m_nodeMatrices[at.node] = StrandRotationProduct(m_restFrames[at.node], b);
    }
}

void CStrandPart::TakeJoint(const StrandJointBinding& binding, const Matrix44& joint)
{
    Matrix44& m = m_nodeMatrices[binding.node];
    for (int r = 0; r < 3; ++r)
        m.r[r] = joint.r[r];
    StrandNode& n = m_nodes[binding.node];
    n.previousPosition = n.position;
    n.position = Math::WithW(joint.r[3], 1.0f);
}

void CStrandPart::ReadJointsFromSkeleton(float dt)
{
    if ((m_flags & StrandFlag::kJointDriven) == 0)
        return;
    DriveRoots(m_partMatrix, dt);
    if (m_skeleton == nullptr)
        return;
    for (uint32_t i = 0; i < m_jointBindingCount; ++i) {
        const StrandJointBinding& b = m_jointBindings[i];
        const Matrix44* joint = m_skeleton->GetWritableJoint(b.joint);
        if (joint != nullptr && b.node < m_nodeCount)
            TakeJoint(b, *joint);
    }
}

void CStrandPart::ReadJointsFromMatrices(float dt, const Matrix44* matrices, uint32_t count)
{
    if ((m_flags & StrandFlag::kJointDriven) == 0)
        return;
    DriveRoots(m_partMatrix, dt);
    if (matrices == nullptr)
        return;
    for (uint32_t i = 0; i < m_jointBindingCount; ++i) {
        const StrandJointBinding& b = m_jointBindings[i];
        if (b.joint < count && b.node < m_nodeCount)
            TakeJoint(b, matrices[b.joint]);
    }
}

void CStrandPart::ReadJointsFromPoses(float dt, const S_JOINT_RECORD* poses, uint32_t count)
{
    if ((m_flags & StrandFlag::kJointDriven) == 0)
        return;
    DriveRoots(m_partMatrix, dt);
    if (m_skeleton == nullptr || poses == nullptr)
        return;
    for (uint32_t i = 0; i < m_jointBindingCount; ++i) {
        const StrandJointBinding& b = m_jointBindings[i];
        if (b.joint >= count || b.node >= m_nodeCount)
            continue;
        const S_JOINT_RECORD& r = poses[b.joint];
        Matrix44& m = m_nodeMatrices[b.node];
        ComposeMatrix34(&m, Math::WithW(r.scale, 0.0f), r.rotation, Math::WithW(r.position, 1.0f));
        StrandNode& n = m_nodes[b.node];
        n.previousPosition = n.position;
        n.position = Math::WithW(r.position, 1.0f);
    }
}

Matrix44 CStrandPart::OutputMatrix(uint32_t node) const
{
    const Matrix44& m = m_nodeMatrices[node];
    Matrix44 out;
    const float s = m_outputScale;
    const bool exact = s >= kExactScaleLow && s <= kExactScaleHigh;
    for (int r = 0; r < 3; ++r)
        out.r[r] = exact ? m.r[r] : m.r[r] * s;
    out.r[3] = m_nodes[node].position;
    return out;
}

void CStrandPart::WriteJointsToSkeleton()
{
    const StrandOutputTimer timer(m_profiler, &m_outputSeconds);
    if (m_skeleton == nullptr)
        return;
    for (uint32_t i = 0; i < m_jointBindingCount; ++i) {
        const StrandJointBinding& b = m_jointBindings[i];
        Matrix44* joint = m_skeleton->GetWritableJoint(b.joint);
        if (joint != nullptr && b.node < m_nodeCount)
            *joint = OutputMatrix(b.node);
    }
}

void CStrandPart::WriteJointsToMatrices(Matrix44* matrices, uint32_t count) const
{
    const StrandOutputTimer timer(m_profiler, &m_outputSeconds);
    if (matrices == nullptr)
        return;
    for (uint32_t i = 0; i < m_jointBindingCount; ++i) {
        const StrandJointBinding& b = m_jointBindings[i];
        if (b.joint < count && b.node < m_nodeCount)
            matrices[b.joint] = OutputMatrix(b.node);
    }
}

void CStrandPart::WriteJointsToPoses(S_JOINT_RECORD* poses, uint32_t count) const
{
    const StrandOutputTimer timer(m_profiler, &m_outputSeconds);
    if (m_skeleton == nullptr || poses == nullptr)
        return;
    for (uint32_t i = 0; i < m_jointBindingCount; ++i) {
        const StrandJointBinding& b = m_jointBindings[i];
        if (b.joint >= count || b.node >= m_nodeCount)
            continue;
        const Matrix44& m = m_nodeMatrices[b.node];
        S_JOINT_RECORD& r = poses[b.joint];
        r.scale.x = clothmath::Length3(m.r[0]) * m_outputScale;
        r.scale.y = clothmath::Length3(m.r[1]) * m_outputScale;
        r.scale.z = clothmath::Length3(m.r[2]) * m_outputScale;
        Math::QuaternionFromRotationRows(&r.rotation, m);
        r.position = m_nodes[b.node].position;
    }
}

}  // namespace qmgl
