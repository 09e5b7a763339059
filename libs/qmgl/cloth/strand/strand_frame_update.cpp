// The strand part's frame: the entry points the owner calls once a frame,
// the substeps of at most 1/60 s with the root matrix interpolated between
// them, the prewarm run and the fade-in blend; and the cloth set's calls.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kFrameUpdateEps = 1.1920929e-5f;
constexpr float kReferenceStep = 0.016666668f;       // 1/60 s: the longest substep
constexpr float kStrandStepsPerSecond = 60.0f;
constexpr float kExactRatioLow = 0.9999881f;         // step ratios this near 1 need no correction
constexpr float kExactRatioHigh = 1.0000119f;
constexpr float kWindClockWrap = 1000000.0f;         // the wind clock starts over past this
constexpr uint32_t kSubstepScope = 32;
constexpr uint32_t kIntegrateScope = 288;
constexpr uint32_t kConstraintScope = 544;
constexpr uint32_t kVelocityScope = 800;
constexpr uint32_t kTipTwistScope = 1056;
constexpr uint32_t kFramesScope = 1312;

// Scale (x, y, z), unit rotation and translation of an affine matrix.
struct RootPose {
    Vector4 scale;
    Math::Quaternion rotation;
    Vector4 translation;
};

RootPose SplitRoot(const Matrix44& m)
{
    Matrix44 rows;
    for (int r = 0; r < 3; ++r)
        rows.r[r] = clothmath::Normalize3OrZero(m.r[r]);
    rows.r[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    RootPose pose;
    Math::QuaternionFromMatrix(&pose.rotation, rows);
    pose.rotation = Math::QuaternionNormalize(pose.rotation);
    pose.scale = Vector4{Math::Dot3(m.r[0], rows.r[0]), Math::Dot3(m.r[1], rows.r[1]), Math::Dot3(m.r[2], rows.r[2]), 0.0f};
    pose.translation = m.r[3];
    return pose;
}

}  // namespace

void CStrandPart::SubstepsFor(float dt, int32_t maxSubsteps, uint32_t* count, float* length)
{
    if (!(dt > kReferenceStep)) {
        *count = 1;
        *length = dt;
    } else {
        // dt x 60 rounded: dividing by the float 1/60 would round 0.025 s
        // (one and a half steps) down to one step.
        *count = static_cast<uint32_t>(std::min(dt * kStrandStepsPerSecond + 0.5f, 4294967040.0f));
        *length = kReferenceStep;
    }
    if (maxSubsteps > 0 && *count > static_cast<uint32_t>(maxSubsteps)) {
        *count = static_cast<uint32_t>(maxSubsteps);
        *length = dt / static_cast<float>(maxSubsteps);
    }
}

void CStrandPart::PrewarmSteps(float time, float h, uint32_t* count, float* length)
{
    // Counted, not summed: a tiny step would take millions of substeps, and
    // a float sum that stops growing would never reach the time.
    const double n = h > 0.0f ? std::ceil(static_cast<double>(time) / static_cast<double>(h)) : 0.0;
    if (!(n <= static_cast<double>(kStrandMaxPrewarmSteps))) {
        *count = kStrandMaxPrewarmSteps;
        *length = time / static_cast<float>(kStrandMaxPrewarmSteps);
        return;
    }
    *count = std::max<uint32_t>(static_cast<uint32_t>(n), 1);
    *length = h;
}

void CStrandPart::AdvanceWindClock(float dt)
{
    m_windClock += dt * m_parameters.windTimeScale;
    if (m_windClock > kWindClockWrap)
        m_windClock = 0.0f;
}

void CStrandPart::StepSubstep(float h)
{
    const ProfileScope scope(m_profiler, kSubstepScope);
    if ((m_flags & StrandFlag::kRodFrames) != 0) {
        const ProfileScope pass(m_profiler, kIntegrateScope);
        IntegrateRodFrames(h);
        return;
    }
    {
        const ProfileScope pass(m_profiler, kIntegrateScope);
        IntegrateNodes(h);
    }
    {
        const ProfileScope pass(m_profiler, kConstraintScope);
        SolveConstraints();
    }
    {
        const ProfileScope pass(m_profiler, kVelocityScope);
        UpdateVelocities(h);
    }
    {
        const ProfileScope pass(m_profiler, kTipTwistScope);
        SolveTipTwist();
    }
    const ProfileScope pass(m_profiler, kFramesScope);
    UpdateFrames();
}

void CStrandPart::StepRodSubstep(float h)
{
    const ProfileScope scope(m_profiler, kSubstepScope);
    const ProfileScope pass(m_profiler, kIntegrateScope);
    IntegrateRodFrames(h);
}

void CStrandPart::Simulate(float dt)
{
    if ((m_flags & StrandFlag::kJointDriven) != 0)
        return;
    UpdateRoot(dt);
    uint32_t count = 1;
    float h = dt;
    SubstepsFor(dt, m_parameters.maxSubsteps, &count, &h);
    m_stepRatio = h / kReferenceStep;
    SetFlags(StrandFlag::kStepCorrected, !(m_stepRatio >= kExactRatioLow && m_stepRatio <= kExactRatioHigh));
    const Matrix44 target = m_partMatrix;
    if ((m_flags & StrandFlag::kReinitialise) != 0) {
        PlaceNodes(target);
        m_flags &= ~StrandFlag::kReinitialise;
    }
    if ((m_flags & StrandFlag::kPrewarm) != 0 && dt > 0.0f) {
        if (m_prewarmTime > 0.0f) {
            m_rootVelocity = Vector4{};
            m_rootAcceleration = Vector4{};
            m_rootSpin = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
            uint32_t steps = 0;
            float length = h;
            PrewarmSteps(m_prewarmTime, h, &steps, &length);
            for (uint32_t i = 0; i < steps; ++i)
                StepSubstep(length);
        }
        m_flags &= ~StrandFlag::kPrewarm;
    }
    const bool interpolate = count >= 2 && MatricesDiffer(m_previousMatrix, m_partMatrix);
    RootPose from{}, to{};
    if (interpolate) {
        from = SplitRoot(m_previousMatrix);
        to = SplitRoot(m_partMatrix);
    }
    EstimateRootMotion(dt);
    AdvanceWindClock(dt);
    for (uint32_t i = 0; i < count; ++i) {
        Matrix44 root = target;
        if (interpolate) {
            const float t = static_cast<float>(i + 1) / static_cast<float>(count);
            Math::Quaternion q;
            Math::QuaternionSlerp(&q, from.rotation, to.rotation, t);
            ComposeMatrix34(&root, from.scale + (to.scale - from.scale) * t, Math::QuaternionNormalize(q),
                            from.translation + (to.translation - from.translation) * t);
        }
        DriveRoots(root, h);
        if (dt > kFrameUpdateEps) {
            StepSubstep(h);
            UpdateGrid(h);
        } else {
            const ProfileScope scope(m_profiler, kFramesScope);
            UpdateFrames();
        }
    }
}

void CStrandPart::ApplyFade(float dt)
{
    if ((m_flags & StrandFlag::kFading) == 0)
        return;
    const float f = m_fadeDuration > 0.0f ? std::clamp(m_fadeElapsed / m_fadeDuration, 0.0f, 1.0f) : 1.0f;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        StrandNode& n = m_nodes[i];
        n.fadeSaved = n.position;
        if ((n.nodeFlags & StrandNodeFlag::kPinned) != 0)
            continue;
        n.position = Vector4{f * n.position.x + (1.0f - f) * n.fadeSource.x, f * n.position.y + (1.0f - f) * n.fadeSource.y,
                             f * n.position.z + (1.0f - f) * n.fadeSource.z, 1.0f};
    }
    UpdateFrames();
    m_fadeElapsed += dt;
    if (m_fadeElapsed > m_fadeDuration)
        m_flags &= ~StrandFlag::kFading;
}

bool CStrandPart::UpdateFromSkeleton(float dt)
{
    const ProfileFrameScope frame(m_profiler);
    BeginFadeStep();
    if ((m_flags & StrandFlag::kJointDriven) != 0) {
        UpdateRoot(dt);
        ReadJointsFromSkeleton(dt);
        UpdateVelocities(dt);
    }
    Simulate(dt);
    ApplyFade(dt);
    WriteJointsToSkeleton();
    return true;
}

bool CStrandPart::UpdateFromMatrices(float dt, Matrix44* matrices, uint32_t count)
{
    const ProfileFrameScope frame(m_profiler);
    BeginFadeStep();
    if ((m_flags & StrandFlag::kJointDriven) != 0) {
        UpdateRoot(dt);
        ReadJointsFromMatrices(dt, matrices, count);
        UpdateVelocities(dt);
    }
    Simulate(dt);
    ApplyFade(dt);
    WriteJointsToMatrices(matrices, count);
    return true;
}

bool CStrandPart::UpdateFromPoses(float dt, S_JOINT_RECORD* poses, uint32_t count)
{
    const ProfileFrameScope frame(m_profiler);
    BeginFadeStep();
    if ((m_flags & StrandFlag::kJointDriven) != 0) {
        UpdateRoot(dt);
        ReadJointsFromPoses(dt, poses, count);
        UpdateVelocities(dt);
    }
    Simulate(dt);
    ApplyFade(dt);
    WriteJointsToPoses(poses, count);
    return true;
}

// --- The cloth set's calls ---

uint32_t StrandSetJointSource::JointCount() const
{
    const ClothModelLink* link = m_set != nullptr ? m_set->GetModelLink() : nullptr;
    if (link == nullptr || link->modelData == nullptr || link->jointMatrices == nullptr)
        return 0;
    const int32_t count = link->modelData->GetVariantJointCount(link->variant);
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

bool StrandSetJointSource::GetJointMatrix(uint32_t joint, Matrix44* out)
{
    const Matrix44* m = GetWritableJoint(joint);
    if (m == nullptr || out == nullptr)
        return false;
    *out = *m;
    return true;
}

Matrix44* StrandSetJointSource::GetWritableJoint(uint32_t joint)
{
    return joint < JointCount() ? &m_set->GetModelLink()->jointMatrices[joint] : nullptr;
}

void CStrandPart::Step(float dt, Matrix44* jointMatrices)
{
    if ((m_flags & StrandFlag::kDisabled) != 0)
        return;
    const uint32_t count = m_setJoints.GetSet() != nullptr ? m_setJoints.JointCount() : m_jointMatrixCount;
    (void)UpdateFromMatrices(dt, jointMatrices, count);
}

void CStrandPart::WriteJointOutputs(Matrix44* jointMatrices)
{
    const uint32_t count = m_setJoints.GetSet() != nullptr ? m_setJoints.JointCount() : m_jointMatrixCount;
    WriteJointsToMatrices(jointMatrices, count);
}

void CStrandPart::RequestScaledReset(float factor)
{
    m_flags |= StrandFlag::kMoveWithRoot;
    RequestReinitialise(factor);
}

}  // namespace qmgl
