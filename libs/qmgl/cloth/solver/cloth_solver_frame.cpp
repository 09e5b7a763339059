// The frame update of a solver part: the choice between following the
// root, a reset with settling, one step, substeps and the kinematic pose,
// and the order of the passes inside a step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/cloth/solver/cloth_substeps.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kBendStretchScale = 0.1f;   // the parameter is stored ten times the threshold
constexpr float kSpinPeriod = 18.849556f;   // 6 pi: spins faster than this are compressed
constexpr float kSpinTiny = 1.1920929e-5f;

// w of the first three rows 0, of the fourth 1.
Matrix44 WithAffineColumn(Matrix44 m)
{
    m.r[0].w = m.r[1].w = m.r[2].w = 0.0f;
    m.r[3].w = 1.0f;
    return m;
}

Matrix44 InverseOr(const Matrix44& m, const Matrix44& fallback)
{
    Matrix44 inverse = fallback;
    if (!Matrix34InverseAffine(&inverse, m))
        return fallback;
    return inverse;
}

void ClearForceW(ClothStepForces& f)
{
    f.velocity.w = f.acceleration.w = f.angularVelocity.w = f.angularAcceleration.w = f.gravity.w = f.wind.w = 0.0f;
}

}  // namespace

Matrix44 CClothNuno3Part::FetchRootMatrix(const ClothPartSnapshot* attachment)
{
    m_previousRootMatrix = GetRootMatrix();
    const Matrix44 m = WithAffineColumn(ReadRootMatrix(attachment));
    UpdateRootScale(m);
    return m;
}

void CClothNuno3Part::FollowRootOnly(float dt, const ClothPartSnapshot* attachment)
{
    FollowRoot(dt, attachment);
    UpdateRootScale(GetRootMatrix());
}

void CClothNuno3Part::SwapPositionBuffers()
{
    if (m_positionsB != m_positions)
        std::swap(m_positions, m_positionsB);
}

bool CClothNuno3Part::Update(float dt, const ClothPartSnapshot* attachment)
{
    // A NaN or infinite time is no time: it must not reach the nodes.
    if (!std::isfinite(dt))
        dt = 0.0f;
    dt = std::min(dt, kClothMaxFrameTime);
    if (!(dt > 0.0f) || (GetFlags() & ClothPartFlag::kHeld) != 0 || IsPoseOnly()) {
        FollowRootOnly(dt, attachment);
        return true;
    }
    SnapshotOrRestore();
    if ((GetFlags() & ClothPartFlag::kDoubleBufferedNodes) != 0)
        SwapPositionBuffers();
    if ((GetFlags() & ClothPartFlag::kScaledReset) != 0) {
        ResetAndSettle(attachment, true, dt);
        return true;
    }
    if ((GetFlags() & ClothPartFlag::kResetRequest) != 0) {
        ResetAndSettle(attachment, false, dt);
        return true;
    }
    SkinPinnedNodes(m_positions, m_normals, attachment, false);
    if (!IsKinematic()) {
        switch (GetKindWord()) {
        case 0:
            FollowRootOnly(dt, attachment);
            break;
        case 1:
            StepSingle(attachment, dt);
            break;
        default:
            StepSubsteps(attachment, dt);
            break;
        }
        return true;
    }
    FollowPose(attachment, dt);
    return true;
}

void CClothNuno3Part::FollowPose(const ClothPartSnapshot* attachment, float dt)
{
    // Kinematic: the skinned pose is the result; velocities follow it.
    const Matrix44 root = FetchRootMatrix(attachment);
    CommitRoot(root, GetRootVelocity(), GetRootAngularVelocity());
    std::memcpy(static_cast<void*>(m_previous), m_positionsB, sizeof(Vector4) * uint64_t{m_nodeCount});
    VelocitiesFromPositions(dt);
    ApplyPoseBlend(dt);
    CopyToUpload();
}

void CClothNuno3Part::ResetNodesToRest()
{
    const Vector4* rest = nullptr;
    if (m_mesh == nullptr && m_entry != nullptr)
        rest = GridSourceOf(m_entry).rest;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (rest != nullptr && m_depth[i] != 0)
            m_positions[i] = Math::WithW(rest[i], 1.0f);
        m_previous[i] = m_positions[i];
        m_velocities[i] = Vector4{};
    }
    if (m_positionsB != m_positions)
        std::memcpy(static_cast<void*>(m_positionsB), m_positions, sizeof(Vector4) * uint64_t{m_nodeCount});
}

void CClothNuno3Part::ResetAndSettle(const ClothPartSnapshot* attachment, bool useOverride, float dt)
{
    if ((GetFlags() & ClothPartFlag::kResetting) != 0)
        return;
    SetFlags(ClothPartFlag::kResetting, true);
    CaptureRootMatrix(attachment);
    if ((GetFlags() & ClothPartFlag::kResetRequest) != 0) {
        RelocalizeShapes();
        SetFlags(ClothPartFlag::kResetRequest, false);
    }
    m_previousRootMatrix = GetRootMatrix();
    const Matrix44 local = WithAffineColumn(ReadRootMatrix(attachment));
    UpdateRootScale(local);
    m_previousRootMatrix = local;

    ClothStepForces forces{};
    bool jump = false;
    const float step = dt > 0.0f ? dt : m_settleStep;
    TrackRootMotion(&forces, step, 1.0f / step, nullptr, &jump, local, nullptr);
    SkinPinnedNodes(m_positions, m_normals, attachment, true);
    ResetNodesToRest();
    UpdateNodeNormals();
    UpdateBounds();

    float settle = m_settleTime;
    if (useOverride && m_settleTimeOverride >= 0.0f)
        settle = ((m_partFlags & ClothSolverFlag::kScaledSettle) != 0 ? m_settleTime : 1.0f) * m_settleTimeOverride;
    if (HasActiveCollision() && HasShapeRecords())
        UpdateShapeRecords(m_shapeRecordCapacity, GetShapeRecords(0), attachment);

    // Bounded: a settle time that is huge or not a number runs at most the
    // cap instead of never ending.
    m_lastSettleSubsteps = ClothSettleSubstepCount(settle, m_settleStep);
    for (uint32_t k = 0; k < m_lastSettleSubsteps; ++k)
        SolveSubstep(forces, attachment, m_settleStep);
    SetFlags(ClothPartFlag::kScaledReset, false);
    if (dt > 0.0f)
        SolveSubstep(forces, attachment, dt);

    SetFlags(ClothPartFlag::kResetting, false);
    CaptureRootMatrix(attachment);
    std::memcpy(static_cast<void*>(m_previous), m_positions, sizeof(Vector4) * uint64_t{m_nodeCount});
}

void CClothNuno3Part::StepSingle(const ClothPartSnapshot* attachment, float dt)
{
    const Matrix44 local = FetchRootMatrix(attachment);
    ClothStepForces forces{};
    bool jump = false;
    TrackRootMotion(&forces, dt, 1.0f / dt, nullptr, &jump, local, nullptr);
    Lock();
    StepBody(forces, attachment, dt);
    Unlock();
}

void CClothNuno3Part::StepBody(ClothStepForces& forces, const ClothPartSnapshot* attachment, float dt)
{
    const bool shapes = HasActiveCollision() && HasShapeRecords();
    if (shapes) {
        UpdateShapeRecords(m_shapeRecordCapacity, GetShapeRecords(0), attachment);
        TransformShapeRecords(m_shapeRecordCapacity, GetShapeRecords(0), GetRootInverse());
    }
    IntegratePass(forces, dt);
    SolveDistanceConstraints(1, m_parameters.reserved16);
    CollideNodes(1, m_shapeRecordCapacity, shapes ? GetShapeRecords(0) : nullptr, false);
    FinishStep(dt);
}

void CClothNuno3Part::IntegratePass(ClothStepForces& forces, float dt)
{
    IntegrateNodes(forces, dt);
    // The sweep of moving shapes, then the fixed nodes against capsules.
    CollideContinuous();
}

void CClothNuno3Part::ComputeStepNormals()
{
    // Mesh parts take their normals from the skinning; grid parts from
    // their links, in the buffer the step starts from (the latest result
    // when the part is double buffered).
    NormalsFrom(m_positionsB);
}

void CClothNuno3Part::RunBendPass()
{
    const ClothSolverParameters& p = m_parameters;
    float stiffness = std::clamp(p.bendStiffness, 0.0f, 1.0f);
    float anchored = std::clamp(p.bendStiffness * p.anchoredBendFactor, 0.0f, 1.0f);
    float stretch = p.bendStretch * kBendStretchScale;
    if ((m_partFlags & ClothSolverFlag::kScaledTime) != 0) {
        stiffness = StepFraction(stiffness, m_timeScale);
        anchored = StepFraction(anchored, m_timeScale);
        stretch = StepFraction(stretch, m_timeScale);
    }
    for (uint32_t i = 0; i < m_bendCount; ++i) {
        const ClothBendConstraint& c = m_bend[i];
        SolveTriangleConstraint(m_positions, c, (c.flags & ClothBendFlag::kAnchored) != 0 ? anchored : stiffness,
                                stretch);
    }
}

void CClothNuno3Part::SolveSubstep(ClothStepForces& forces, const ClothPartSnapshot* attachment, float dt)
{
    (void)attachment;
    const bool shapes = HasActiveCollision() && HasShapeRecords();
    if (shapes)
        TransformShapeRecords(m_shapeRecordCapacity, GetShapeRecords(0), GetRootInverse());
    ComputeStepNormals();
    const float c = m_parameters.windDamping;
    if (c > 0.0f && c <= 1.0f)
        forces.wind = forces.wind * (1.0f - c);
    IntegratePass(forces, dt);

    const ClothSolverParameters& p = m_parameters;
    const uint32_t iterations = std::max<uint32_t>(1, p.ConstraintIter);
    const uint32_t bendIterations = std::max<uint32_t>(1, p.BendConstraintCount);
    const uint32_t distanceIterations = std::max<uint32_t>(1, p.DistConstraintCount);
    const uint32_t collisionIterations = std::max<uint32_t>(1, p.CollConstraintCount);
    ClothSolverShapeRecord* records = shapes ? GetShapeRecords(0) : nullptr;
    for (uint32_t j = 0; j < iterations; ++j) {
        {
            ProfileScope scope(m_profiler, ClothSolverScope::kBend);
            for (uint32_t k = 0; k < bendIterations; ++k)
                RunBendPass();
        }
        SolveDistanceConstraints(distanceIterations, p.reserved16);
        CollideNodes(collisionIterations, m_shapeRecordCapacity, records, j == 0);
        LimitStretchAfterContact(dt, p.reserved16[2]);
    }
    FinishStep(dt);
}

void CClothNuno3Part::SetCurvePlacements(const ClothCurvePlacement* placements, uint32_t count)
{
    m_curvePlacements = placements;
    m_curvePlacementCount = placements != nullptr ? count : 0;
}

void CClothNuno3Part::FinishStep(float dt)
{
    ProfileScope scope(m_profiler, ClothSolverScope::kFinishStep);
    ApplyTethers();
    PostStep();
    VelocitiesFromPositions(dt);
    ApplyPoseBlend(dt);
    if (m_curvePlacementCount != 0)
        ApplyCurvePlacements(m_curvePlacements, m_curvePlacementCount);
    CopyToUpload();
}

void CClothNuno3Part::VelocitiesFromPositions(float dt)
{
    if (!(dt > 0.0f))
        return;
    const float limit = m_stepDisplacementLimit;
    const bool limitAll = (m_partFlags & ClothSolverFlag::kAlwaysLimitDisplacement) != 0;
    const float inverseDt = 1.0f / dt;
    for (uint32_t r = 0; r < m_rangeCount; ++r) {
        const uint32_t last = m_ranges[2 * r + 1];
        for (uint32_t i = m_ranges[2 * r]; i <= last && i < m_nodeCount; ++i) {
            if (m_depth[i] == 0)
                continue;
            Vector4 v = m_positions[i] - m_previous[i];
            const bool touched = (m_nodeScratch[i] & 1u) != 0;
            if (limitAll || !touched) {
                const float q = Math::Dot3(v, v);
                if (q > limit * limit)
                    v = v * (limit / std::sqrt(q));
            }
            m_velocities[i] = Math::WithW(v * inverseDt, 0.0f);
            m_positions[i].w = 1.0f;
        }
    }
}

void CClothNuno3Part::StartPoseBlend(float duration)
{
    m_blendDuration = duration;
    m_blendElapsed = 0.0f;
    m_partFlags |= ClothSolverFlag::kBlendRequested;
}

void CClothNuno3Part::ApplyPoseBlend(float dt)
{
    if ((m_partFlags & ClothSolverFlag::kBlendRunning) == 0)
        return;
    ProfileScope scope(m_profiler, ClothSolverScope::kPoseBlend);
    std::memcpy(static_cast<void*>(m_blendSaved), m_positions, sizeof(Vector4) * uint64_t{m_nodeCount});
    // A blend without a duration ends at once instead of dividing by zero.
    const float f = m_blendDuration > 0.0f ? std::clamp(m_blendElapsed / m_blendDuration, 0.0f, 1.0f) : 1.0f;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (m_depth[i] == 0)
            continue;
        const Vector4& p = m_positions[i];
        const Vector4& s = m_blendSource[i];
        m_positions[i] = Vector4{f * p.x + (1.0f - f) * s.x, f * p.y + (1.0f - f) * s.y, f * p.z + (1.0f - f) * s.z,
                                 1.0f};
    }
    m_blendElapsed += dt;
    if (!(m_blendDuration >= m_blendElapsed))
        m_partFlags &= ~ClothSolverFlag::kBlendRunning;
}

void CClothNuno3Part::SetKinematic(bool on, float blendTime)
{
    if (m_mesh == nullptr)
        return;
    const bool was = IsKinematic();
    SetPartFlagBits(ClothSolverFlag::kKinematic, on);
    if (was != on && blendTime > 0.0f)
        StartPoseBlend(blendTime);
    if (m_lod == nullptr)
        return;
    for (CClothNuno3Part* child : m_lod->children) {
        if (child != nullptr && child != this)
            child->SetKinematic(on, blendTime);
    }
}

void CClothNuno3Part::UpdateRootForGpu(GpuRootOutput* out, float dt)
{
    if (!std::isfinite(dt) || !(dt > 0.0f))
        dt = m_settleStep;
    if ((GetFlags() & ClothPartFlag::kResetRequest) != 0)
        ResetAndSettle(nullptr, false, dt);
    const Matrix44 m = FetchRootMatrix(nullptr);
    ClothStepForces forces{};
    ClearForceW(forces);
    bool jump = false;
    TrackRootMotion(&forces, dt, 1.0f / dt, nullptr, &jump, m, &out->delta);
    out->forces[0] = forces.velocity;
    out->forces[1] = forces.acceleration;
    out->forces[2] = forces.angularVelocity;
    out->forces[3] = forces.angularAcceleration;
    out->forces[4] = forces.gravity;
    out->forces[5] = forces.wind;
    Vector4& w = out->forces[2];
    const float length = std::sqrt(Math::Dot3(w, w));
    if (length > kSpinTiny) {
        const float r = length / kSpinPeriod;
        const float s = std::sqrt(r) / std::max(r, 1.0f);
        const Vector4 compressed = w * s;
        w.w = -Math::Dot3(compressed, compressed);
    }
}

ClothSolverShapeRecord* CClothNuno3Part::RefreshShapeRecords()
{
    if (!HasActiveCollision() || !HasShapeRecords())
        return nullptr;
    ClothSolverShapeRecord* records = GetShapeRecords(0);
    UpdateShapeRecords(m_shapeRecordCapacity, records, nullptr);
    TransformShapeRecords(m_shapeRecordCapacity, records, GetRootInverse());
    return records;
}

void CClothNuno3Part::UpdateShapeRecords(uint32_t count, ClothSolverShapeRecord* records,
                                         const ClothPartSnapshot* attachment)
{
    if (records == nullptr || m_shapeRecords == nullptr)
        return;
    count = std::min({count, m_shapeRecordCapacity, GetShapeCount()});
    ClothSolverShapeRecord* previous = records + m_shapeRecordCapacity;
    std::memcpy(static_cast<void*>(previous), records, sizeof(ClothSolverShapeRecord) * uint64_t{count});
    for (uint32_t i = 0; i < count; ++i) {
        const ClothShapeInstance* shape = GetShape(i);
        if (shape == nullptr || shape->source == nullptr)
            continue;
        const Matrix44 local = ClothShapeLocalMatrix(shape->source);
        Matrix44 world = local;
        const Matrix44* joint = attachment != nullptr ? attachment->ShapeMatrices()[i] : nullptr;
        if (joint != nullptr)
            world = Math::MatrixMultiply(local, *joint);
        else if (shape->attachment != nullptr)
            shape->attachment->MultiplyMatrix(ClothShapeJoint(shape->source), &world, local);
        world.r[3].w = 1.0f;
        ClothSolverShapeRecord& r = records[i];
        r.worldMatrix = world;
        ClothShapeSizes(shape->source, r.sizes);
        r.type = static_cast<int32_t>(ClothShapeType(shape->source));
        r.flags = shape->enabled != 0 ? kClothSolverShapeEnabled : 0;
    }
    if ((m_partFlags & ClothSolverFlag::kInitShapeRecords) != 0) {
        for (uint32_t i = 0; i < count; ++i) {
            previous[i] = records[i];
            previous[i].partMatrix = Math::MatrixMultiply(previous[i].worldMatrix, GetRootInverse());
            previous[i].inversePartMatrix = InverseOr(previous[i].partMatrix, Math::IdentityMatrix());
        }
        m_partFlags &= ~ClothSolverFlag::kInitShapeRecords;
    }
}

void CClothNuno3Part::TransformShapeRecords(uint32_t count, ClothSolverShapeRecord* records, const Matrix44& m)
{
    if (records == nullptr)
        return;
    count = std::min(count, m_shapeRecordCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        ClothSolverShapeRecord& r = records[i];
        r.partMatrix = Math::MatrixMultiply(r.worldMatrix, m);
        r.inversePartMatrix = InverseOr(r.partMatrix, r.inversePartMatrix);
    }
}

}  // namespace qmgl
