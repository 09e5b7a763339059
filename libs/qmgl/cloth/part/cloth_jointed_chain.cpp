#include "qmgl/cloth/part/cloth_jointed_chain.h"

#include <algorithm>
#include <cmath>

#include "qmgl/cloth/part/chain_solver.h"
#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/part/cloth_node_passes.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/collision/cloth_swept_contacts.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;
using clothmath::Cross3;
using clothmath::Dot3;

constexpr float kJointedMinimumLength = 1e-6f;
constexpr float kJointedShortSq = 1e-6f;   // shorter predicted segments keep their axis
constexpr float kJointedPi = 3.1415927f;
constexpr float kJointedStiffnessScale = 98.0f;

float JointedRate(float dt)
{
    return dt > 0.0f ? 1.0f / dt : 0.0f;
}

Vector4 JointedVector(const Vector4& v)
{
    return Math::WithW(v, 0.0f);
}

// The local axis of a world vector: its dots with X, Y and Z.
Vector4 JointedToLocal(const ClothJointedNode& s, const Vector4& v)
{
    return Vector4{Dot3(v, s.basis.r[0]), Dot3(v, s.basis.r[1]), Dot3(v, s.basis.r[2]), 0.0f};
}

float JointedEntryMean(const ClothJointedChainLayout& layout, int lane)
{
    if (layout.count == 0)
        return 0.0f;
    float sum = 0.0f;
    for (uint32_t i = 0; i < layout.count; ++i)
        sum += Math::Lane(layout.entries[i].shape, lane);
    return sum / static_cast<float>(layout.count);
}

// The axis of segment k in a solve: the predicted direction when given,
// else the basis X.
Vector4 JointedSolveAxis(const ClothJointedNode* segments, const Vector4* axes, uint32_t k)
{
    return axes != nullptr ? axes[k] : JointedVector(segments[k].X());
}

// Fills the matrix of rows (count >= 2) on the axes; the right sides are
// already in y.
void JointedFillRows(uint32_t count, const ClothJointedNode* segments, ClothSolverRow* rows, const Vector4* axes,
                    bool tipPinned)
{
    for (uint32_t k = 0; k < count; ++k) {
        const float w = segments[k].inverseArea;
        rows[k].a = k == 0 ? 0.0f : rows[k - 1].c;
        if (k == 0)
            rows[k].b = w;
        else if (k + 1 < count)
            rows[k].b = segments[k - 1].inverseArea + w;
        else
            rows[k].b = segments[k - 1].inverseArea + (tipPinned ? 0.0f : w);
        rows[k].c = k + 1 < count ? -Dot3(JointedSolveAxis(segments, axes, k), JointedSolveAxis(segments, axes, k + 1)) * w : 0.0f;
    }
}

void JointedApplyImpulses(uint32_t count, ClothJointedNode* segments, const ClothSolverRow* rows, const Vector4* axes,
                         bool tipPinned)
{
    for (uint32_t k = 0; k + 1 < count; ++k) {
        const float w = segments[k].inverseArea;
        Vector4& c = segments[k].correction;
        c = JointedVector(c + (JointedSolveAxis(segments, axes, k + 1) * rows[k + 1].y - JointedSolveAxis(segments, axes, k) * rows[k].y) * w);
    }
    if (!tipPinned) {
        ClothJointedNode& last = segments[count - 1];
        last.correction =
            JointedVector(last.correction - JointedSolveAxis(segments, axes, count - 1) * (last.inverseArea * rows[count - 1].y));
    }
}

}  // namespace

Vector4 ClothJointedNode::End() const
{
    return Math::WithW(basis.r[3] + basis.r[0] * length, 1.0f);
}

void ClothJointedNode::RebuildInverse()
{
    const Vector4& x = basis.r[0];
    const Vector4& y = basis.r[1];
    const Vector4& z = basis.r[2];
    const Vector4& p = basis.r[3];
    inverse.r[0] = Vector4{x.x, y.x, z.x, 0.0f};
    inverse.r[1] = Vector4{x.y, y.y, z.y, 0.0f};
    inverse.r[2] = Vector4{x.z, y.z, z.z, 0.0f};
    inverse.r[3] = Vector4{-Dot3(p, x), -Dot3(p, y), -Dot3(p, z), 1.0f};
}

void ClothJointedNode::AlignTo(const Vector4& end)
{
    Vector4& p = basis.r[3];
    const Vector4 d = JointedVector(end - p);
    const float distance = std::sqrt(Dot3(d, d));
    const float l = std::max(distance, kJointedMinimumLength);
    if (distance >= kJointedMinimumLength) {
        const Vector4 u = d * (1.0f / l);
        Math::Quaternion q;
        Math::QuaternionBetweenVectors(&q, basis.r[0], u);
        Vector4 y;
        Vector4 z;
        Math::QuaternionRotateVector(&y, q, basis.r[1]);
        Math::QuaternionRotateVector(&z, q, basis.r[2]);
        basis.r[0] = u;
        basis.r[1] = JointedVector(y);
        basis.r[2] = JointedVector(z);
    }
    p.w = 1.0f;
    length = l;
    RebuildInverse();
}

void SetupJointedChainRest(ClothJointedNode* segments, const ClothJointedChainLayout& layout,
                           const S_JOINT_RECORD* joints, uint32_t jointCount, float scale)
{
    const uint32_t n = layout.count;
    const float minimum1 = 0.5f * std::max(1.0f, JointedEntryMean(layout, 1));
    const float minimum2 = 0.5f * std::max(1.0f, JointedEntryMean(layout, 2));
    for (uint32_t i = 0; i < n; ++i) {
        ClothJointedNode& s = segments[i];
        const ClothJointedLayoutEntry& entry = layout.entries[i];
        Matrix44 m = Math::IdentityMatrix();
        if (entry.joint >= 0 && static_cast<uint32_t>(entry.joint) < jointCount) {
            const S_JOINT_RECORD& joint = joints[entry.joint];
            MatrixFromJoint(&m, joint.rotation, joint.scale, joint.position);
        }
        s.basis = i == 0 ? m : Math::MatrixMultiply(m, segments[i - 1].basis);
        s.RebuildInverse();
        s.correction = Vector4{};
        s.layoutIndex = static_cast<int32_t>(i);
        s.restLength = entry.shape.x;
        s.length = entry.shape.x;
        s.radius1 = std::max(entry.shape.y, minimum1);
        s.radius2 = std::max(entry.shape.z, minimum2);
        const float r1 = s.radius1;
        const float r2 = s.radius2;
        s.inverseArea = 1.0f / (kJointedPi * r1 * r2);
        s.inversePolarMoment = 4.0f / ((r1 * r1 + r2 * r2) * kJointedPi * r1 * r2);
        float area = 1.0f / s.inverseArea;
        float polar = 1.0f / s.inversePolarMoment;
        if (i > 0) {
            area = 2.0f / (s.inverseArea + segments[i - 1].inverseArea);
            polar = 2.0f / (s.inversePolarMoment + segments[i - 1].inversePolarMoment);
        }
        Vector4 k = layout.stiffness;
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        if (t < 0.5f)
            k = layout.rootStiffness + (layout.stiffness - layout.rootStiffness) * (2.0f * t);
        s.stiffness = Vector4{k.x * polar * kJointedStiffnessScale, k.y * area * kJointedStiffnessScale,
                              k.z * area * kJointedStiffnessScale, 1.0f};
        const Vector4& s0 = segments[0].stiffness;
        s.damping = Vector4{std::sqrt(4.0f * polar * s0.x), std::sqrt(4.0f * area * s0.y),
                            std::sqrt(4.0f * area * s0.z), 1.0f};
        float twist = s.damping.x * s.inversePolarMoment;
        float bendY = s.damping.y * s.inverseArea;
        float bendZ = s.damping.z * s.inverseArea;
        if (i > 0) {
            const ClothJointedNode& p = segments[i - 1];
            twist = std::max(twist, p.damping.x * p.inversePolarMoment);
            bendY = std::max(bendY, p.damping.y * p.inverseArea);
            bendZ = std::max(bendZ, p.damping.z * p.inverseArea);
        }
        s.dampingDenominator[0] = 2.0f * twist;
        s.dampingDenominator[1] = 2.0f * bendY;
        s.dampingDenominator[2] = 2.0f * bendZ;
        s.radialTerm = (r1 * r1 + r2 * r2) * scale * s.inversePolarMoment;
    }
}

void FollowLeaderCorrections(uint32_t count, ClothJointedNode* segments, float dt, const Vector4& tip)
{
    if (count == 0)
        return;
    const float rate = JointedRate(dt);
    ClothJointedNode& first = segments[0];
    first.correction = JointedVector(first.X() * ((first.restLength - first.length) * rate));
    if (count == 1)
        return;
    Vector4 a = Math::WithW(first.Position() + first.X() * first.restLength, 1.0f);
    for (uint32_t k = 1; k < count; ++k) {
        const Vector4 b = k + 1 < count ? segments[k + 1].Position() : tip;
        const Vector4 gap = JointedVector(b - a);
        const float gapSq = Dot3(gap, gap);
        const Vector4 dir = gapSq <= kJointedShortSq ? JointedVector(segments[k].X()) : gap * (1.0f / std::sqrt(gapSq));
        const Vector4 next = a + dir * segments[k].restLength;
        segments[k].correction = JointedVector((next - b) * rate);
        a = next;
    }
}

void SolveSegmentLengths(uint32_t count, ClothJointedNode* segments, float dt, ClothSolverRow* rows, bool tipPinned,
                         Vector4* directions)
{
    if (count == 0)
        return;
    const float rate = JointedRate(dt);
    if (count == 1) {
        ClothJointedNode& s = segments[0];
        const Vector4 v = JointedVector(s.X() * s.length + s.correction * dt);
        const float lengthSq = Dot3(v, v);
        directions[0] = lengthSq < kJointedShortSq ? JointedVector(s.X()) : v * (1.0f / std::sqrt(lengthSq));
        if (tipPinned)
            return;
        if (lengthSq >= kJointedShortSq) {
            const float l = std::sqrt(lengthSq);
            s.correction = JointedVector(s.correction + v * ((s.restLength - l) * rate / l));
        } else {
            s.correction = JointedVector(s.correction + s.X() * (s.length * rate));
        }
        return;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const ClothJointedNode& s = segments[k];
        const Vector4 motion = k == 0 ? s.correction : s.correction - segments[k - 1].correction;
        const Vector4 v = JointedVector(s.X() * s.length + motion * dt);
        const float lengthSq = Dot3(v, v);
        float l = s.length;
        if (lengthSq < kJointedShortSq) {
            directions[k] = JointedVector(s.X());
        } else {
            l = std::sqrt(lengthSq);
            directions[k] = v * (1.0f / l);
        }
        rows[k].y = (l - s.restLength) * rate;
    }
    JointedFillRows(count, segments, rows, directions, tipPinned);
    if (!SolveTridiagonal(rows, count))
        return;
    JointedApplyImpulses(count, segments, rows, directions, tipPinned);
}

void SolveSegmentVelocities(uint32_t count, ClothJointedNode* segments, ClothSolverRow* rows, bool tipPinned)
{
    if (count == 0)
        return;
    if (count == 1) {
        ClothJointedNode& s = segments[0];
        const float along = Dot3(s.correction, s.X());
        if (!tipPinned && along < 0.0f)
            s.correction = JointedVector(s.correction - s.X() * along);
        return;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const ClothJointedNode& s = segments[k];
        const Vector4 motion = k == 0 ? s.correction : s.correction - segments[k - 1].correction;
        rows[k].y = Dot3(motion, s.X());
    }
    if (tipPinned)
        rows[count - 1].y = -Dot3(segments[count - 1].X(), segments[count - 2].correction);
    JointedFillRows(count, segments, rows, nullptr, tipPinned);
    if (!SolveTridiagonal(rows, count))
        return;
    JointedApplyImpulses(count, segments, rows, nullptr, tipPinned);
}

Vector4 JointTorque(const ClothJointedNode& segment, Vector4* worldBend, const Matrix44& relative,
                    const Vector4& localMotion, float extraTwist, float dt)
{
    Vector4 v;
    RotationVectorFromMatrix(&v, relative);
    const Vector4 torque{
        v.x * segment.stiffness.x +
            (localMotion.x + extraTwist) / (dt * segment.dampingDenominator[0] + 1.0f) * segment.damping.x,
        v.y * segment.stiffness.y + localMotion.y / (dt * segment.dampingDenominator[1] + 1.0f) * segment.damping.y,
        v.z * segment.stiffness.z + localMotion.z / (dt * segment.dampingDenominator[2] + 1.0f) * segment.damping.z,
        0.0f};
    *worldBend = JointedVector(segment.basis.r[1] * torque.y + segment.basis.r[2] * torque.z);
    return torque;
}

void ApplyJointTorques(uint32_t count, ClothJointImpulse* impulses, const ClothJointedNode* segments, float dt,
                       const Matrix44& root, const Matrix44* restMatrices)
{
    for (uint32_t k = 0; k < count; ++k)
        impulses[k] = ClothJointImpulse{};
    if (count == 0)
        return;
    // The root joint.
    {
        const ClothJointedNode& s = segments[0];
        const Matrix44 relative = Math::MatrixMultiply(s.basis, root);
        const Vector4 motion = JointedToLocal(s, Cross3(s.X(), s.correction));
        Vector4 bend;
        const Vector4 t = JointTorque(s, &bend, relative, motion, s.twistRate, dt);
        impulses[0].impulse = JointedVector(impulses[0].impulse - Cross3(bend, s.X()) * 2.0f);
        impulses[0].twist -= 2.0f * t.x;
    }
    for (uint32_t k = 1; k < count; ++k) {
        const ClothJointedNode& s = segments[k];
        const ClothJointedNode& p = segments[k - 1];
        Matrix44 relative = s.basis;
        if (restMatrices != nullptr)
            relative = Math::MatrixMultiply(relative, restMatrices[k - 1]);
        relative = Math::MatrixMultiply(relative, p.inverse);
        const Vector4 motion = JointedToLocal(s, Cross3(s.X(), s.correction - p.correction));
        Vector4 bend;
        const Vector4 t = JointTorque(s, &bend, relative, motion, s.twistRate - p.twistRate, dt);
        const Vector4 onThis = Cross3(bend, s.X());
        const Vector4 onPrevious = Cross3(bend, p.X());
        impulses[k].impulse = JointedVector(impulses[k].impulse - onThis);
        impulses[k].twist -= t.x;
        impulses[k - 1].impulse = JointedVector(impulses[k - 1].impulse + onThis - onPrevious);
        impulses[k - 1].twist += t.x;
        if (k >= 2)
            impulses[k - 2].impulse = JointedVector(impulses[k - 2].impulse + onPrevious);
    }
}

void CollideSegmentEnds(uint32_t count, ClothJointedNode* segments, uint32_t shapeCount, ClothContact* contacts,
                        ClothShapeStep* shapes, float dt, Vector4* tip, bool noTip)
{
    if (count == 0)
        return;
    const float rate = JointedRate(dt);
    // End k is the start of segment k + 1; the last end is the tip.
    auto startOf = [&](uint32_t k) -> Vector4& { return k + 1 < count ? segments[k + 1].basis.r[3] : *tip; };
    const uint32_t ends = noTip ? count - 1 : count;
    for (uint32_t k = 0; k < ends; ++k)
        contacts[k].position = Vector4{};
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!shape.IsActive())
            continue;
        shape.Advance();
        if (shape.type == kClothShapeCapsule)
            continue;
        for (uint32_t k = 0; k < ends; ++k) {
            const Vector4 from = Math::WithW(startOf(k), 1.0f);
            const Vector4 predicted = Math::WithW(from + segments[k].correction * dt, 1.0f);
            (void)SweptShapeContact(&contacts[k], from, predicted, 1.0f, shape);
        }
    }
    for (uint32_t k = 0; k < ends; ++k) {
        const ClothContact& contact = contacts[k];
        if (!contact.HasContact())
            continue;
        startOf(k) = contact.position - contact.displacement;
        segments[k].correction = JointedVector(contact.displacement * rate);
    }
}

void KeepTipInsideSphere(Vector4* tip, const Vector4& direction, const ClothShapeStep& shape)
{
    Vector4 q = clothmath::TransformPoint(*tip, shape.CurrentInverse());
    const Vector4 d = clothmath::Turn(direction, shape.CurrentInverse());
    if (PushOutOfUnitShape(kClothShapeInsideSphere, &q, d))
        *tip = clothmath::TransformPoint(q, shape.CurrentWorld());
}

void CollideSegmentBases(uint32_t count, ClothJointedNode* segments, uint32_t shapeCount, ClothShapeStep* shapes,
                         bool tipJoint)
{
    if (count == 0)
        return;
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!shape.IsActive())
            continue;
        shape.Advance();
        const uint32_t kind = shape.type;
        if (kind == kClothShapeCapsule)
            continue;
        const Matrix44& toLocal = shape.CurrentInverse();
        for (uint32_t k = 0; k + 1 < count; ++k) {
            ClothJointedNode& next = segments[k + 1];
            Vector4 q = clothmath::TransformPoint(next.Position(), toLocal);
            if (!PushOutOfUnitShape(kind, &q, clothmath::Turn(next.basis.r[1], toLocal)))
                continue;
            next.basis.r[3] = clothmath::TransformPoint(q, shape.CurrentWorld());
            next.RebuildInverse();
            segments[k].AlignTo(next.Position());
        }
        if (tipJoint)
            continue;
        ClothJointedNode& last = segments[count - 1];
        Vector4 tip = Math::WithW(last.Position() + last.X() * last.restLength, 1.0f);
        const Vector4 direction = JointedVector(last.basis.r[1]);
        switch (kind) {
        case kClothShapeSphere: {
            Vector4 q = clothmath::TransformPoint(tip, toLocal);
            if (PushOutOfUnitShape(kind, &q, clothmath::Turn(direction, toLocal)))
                tip = clothmath::TransformPoint(q, shape.CurrentWorld());
            break;
        }
        case kClothShapeCylinder: PushOutOfCylinder(&tip, direction, shape); break;
        case kClothShapePlane: PushOutOfPlane(&tip, direction, shape); break;
        case kClothShapeInsideSphere: KeepTipInsideSphere(&tip, direction, shape); break;
        default: break;
        }
        last.AlignTo(tip);
    }
}

}  // namespace qmgl
