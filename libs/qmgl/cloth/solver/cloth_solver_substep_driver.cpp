// The substep driver of a solver part: the frame cut into substeps of at
// most 1/60 s, the root and the attached shapes interpolated across them
// when the root moved, so a fast body motion reaches the cloth as a sweep.
#include <cmath>

#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_pass_records.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/cloth/solver/cloth_substeps.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Quaternion;
using Math::Vector4;

constexpr float kRotationUnchanged = 1e-4f;     // per rotation element
constexpr float kTranslationUnchanged = 1e-3f;  // per translation component

bool RootUnchanged(const Matrix44& a, const Matrix44& b)
{
    for (int r = 0; r < 3; ++r) {
        const float d[3] = {a.r[r].x - b.r[r].x, a.r[r].y - b.r[r].y, a.r[r].z - b.r[r].z};
        for (const float e : d) {
            if (!(std::fabs(e) <= kRotationUnchanged))
                return false;
        }
    }
    const float t[3] = {a.r[3].x - b.r[3].x, a.r[3].y - b.r[3].y, a.r[3].z - b.r[3].z};
    for (const float e : t) {
        if (!(std::fabs(e) <= kTranslationUnchanged))
            return false;
    }
    return true;
}

// Scale, unit rotation and translation of an affine matrix.
struct Pose {
    Vector4 scale;
    Quaternion rotation;
    Vector4 translation;
};

Pose Decompose(const Matrix44& m)
{
    Pose p{};
    Matrix44 rows = m;
    float s[3];
    for (int r = 0; r < 3; ++r) {
        s[r] = clothmath::Length3(m.r[r]);
        rows.r[r] = s[r] > 0.0f ? Math::WithW(m.r[r] * (1.0f / s[r]), 0.0f) : m.r[r];
    }
    p.scale = Vector4{s[0], s[1], s[2], 1.0f};
    Math::QuaternionFromMatrix(&p.rotation, rows);
    p.rotation = Math::QuaternionNormalize(p.rotation);
    p.translation = Math::WithW(m.r[3], 1.0f);
    return p;
}

Vector4 SubstepLerp(const Vector4& a, const Vector4& b, float f)
{
    return a + (b - a) * f;
}

// The rotation of a record's part matrix into its rotation words.
void StoreRotation(ClothSolverShapeRecord& r)
{
    Matrix44 rows = r.partMatrix;
    for (int k = 0; k < 3; ++k) {
        const float length = clothmath::Length3(rows.r[k]);
        if (length > 0.0f)
            rows.r[k] = rows.r[k] * (1.0f / length);
    }
    Quaternion q{};
    Math::QuaternionFromMatrix(&q, rows);
    r.rotationScratch[0] = q.x;
    r.rotationScratch[1] = q.y;
    r.rotationScratch[2] = q.z;
    r.rotationScratch[3] = q.w;
}

}  // namespace

void CClothNuno3Part::InterpolateShapeRecords(float f)
{
    ClothSolverShapeRecord* current = GetShapeRecords(0);
    const ClothSolverShapeRecord* previous = GetShapeRecords(1);
    const ClothSolverShapeRecord* target = GetShapeRecords(2);
    for (uint32_t i = 0; i < m_shapeRecordCapacity; ++i) {
        Matrix44 pose = ClothInterpolateColliderPose(previous[i], previous[i].partMatrix, target[i],
                                                     target[i].partMatrix, f);
        pose.r[3].w = 1.0f;
        current[i].worldMatrix = Math::MatrixMultiply(pose, GetRootMatrix());
    }
}

void CClothNuno3Part::StepSubsteps(const ClothPartSnapshot* attachment, float dt)
{
    const ClothSubstepPlan plan = ClothPlanSubsteps(dt, m_parameters.maxSubsteps);
    m_lastSubstepCount = plan.count;
    const Matrix44 n = FetchRootMatrix(attachment);
    if (plan.count == 0) {
        CommitRoot(n, GetRootVelocity(), GetRootAngularVelocity());
        return;
    }
    const bool shapes = HasActiveCollision() && HasShapeRecords();
    if (shapes) {
        Lock();
        UpdateShapeRecords(m_shapeRecordCapacity, GetShapeRecords(0), attachment);
        Unlock();
    }

    const bool interpolate = plan.count > 1 && !RootUnchanged(n, m_previousRootMatrix);
    Pose from{};
    Pose to{};
    if (interpolate) {
        m_partFlags |= ClothSolverFlag::kRootInterpolated;
        from = Decompose(m_previousRootMatrix);
        to = Decompose(n);
        if (shapes) {
            // Bank 2 holds where each shape ends the frame, in the new part
            // space; the substeps blend towards it from bank 1.
            const Matrix44 nInverse = [&] {
                Matrix44 inverse = GetRootInverse();
                (void)Matrix34InverseAffine(&inverse, n);
                return inverse;
            }();
            ClothSolverShapeRecord* current = GetShapeRecords(0);
            ClothSolverShapeRecord* previous = GetShapeRecords(1);
            ClothSolverShapeRecord* target = GetShapeRecords(2);
            for (uint32_t i = 0; i < m_shapeRecordCapacity; ++i) {
                target[i] = current[i];
                target[i].partMatrix = Math::MatrixMultiply(current[i].worldMatrix, nInverse);
                target[i].partMatrix.r[0].w = target[i].partMatrix.r[1].w = target[i].partMatrix.r[2].w = 0.0f;
                target[i].partMatrix.r[3].w = 1.0f;
                (void)Matrix34InverseAffine(&target[i].inversePartMatrix, target[i].partMatrix);
                StoreRotation(previous[i]);
                StoreRotation(target[i]);
            }
        }
    } else {
        m_partFlags &= ~ClothSolverFlag::kRootInterpolated;
    }

    for (uint32_t i = 0; i < plan.count; ++i) {
        m_partFlags &= ~ClothSolverFlag::kNotLastSubstep;
        Matrix44 m = n;
        const float f = static_cast<float>(i + 1) / static_cast<float>(plan.count);
        if (interpolate) {
            Quaternion q{};
            Math::QuaternionSlerp(&q, from.rotation, to.rotation, f);
            q = Math::QuaternionNormalize(q);
            ComposeMatrix34(&m, SubstepLerp(from.scale, to.scale, f), q,
                            SubstepLerp(from.translation, to.translation, f));
            if (i + 1 < plan.count)
                m_partFlags |= ClothSolverFlag::kNotLastSubstep;
        }
        ClothStepForces forces{};
        bool jump = false;
        TrackRootMotion(&forces, plan.length, 1.0f / plan.length, nullptr, &jump, m, nullptr);
        if (interpolate && shapes)
            InterpolateShapeRecords(f);
        Lock();
        SolveSubstep(forces, attachment, plan.length);
        Unlock();
    }
    m_partFlags &= ~ClothSolverFlag::kNotLastSubstep;
}

}  // namespace qmgl
