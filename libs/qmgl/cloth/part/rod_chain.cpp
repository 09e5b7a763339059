// The rod chain routines: rest shape, spring torques, length solves, frame
// advance and collision of a chain of rigid segments.
#include "qmgl/cloth/part/rod_chain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/part/chain_solver.h"
#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/collision/cloth_swept_contacts.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kChainPi = 3.14159265f;
constexpr float kChainMinimumAimLength = 1e-6f;       // AimAt floors the distance to its target here
constexpr float kChainShortSegmentSq = 1e-6f;         // a segment this short keeps its direction
constexpr float kChainStiffnessUnits = 98.0f;         // entry stiffness to spring constants
constexpr float kChainMinimumWidthShare = 0.5f;       // widths are raised to this share of the mean
constexpr uint32_t kChainEntryNodeCount = 8;
constexpr uint32_t kChainEntryStiffness = 28;         // twist, bend y, bend z toward the end
constexpr uint32_t kChainEntryRootStiffness = 80;     // the same at the root
constexpr uint32_t kChainEntryDescriptors = 96;



Vector4 ChainDirection3(const Vector4& v)
{
    return Math::WithW(v, 0.0f);
}

float ChainReadFloat(const uint8_t* entry, uint32_t offset)
{
    float v;
    std::memcpy(&v, entry + offset, 4);
    return v;
}

const ChainNodeDesc* ChainDescriptors(const uint8_t* entry)
{
    const ChainNodeDesc* d;
    std::memcpy(&d, entry + kChainEntryDescriptors, sizeof(d));
    return d;
}

// The segment's angular velocity from its end velocity relative to its
// start and its twist rate.
Vector4 ChainAngularVelocity(const ChainNode& node, const Vector4& startVelocity)
{
    const float length = std::max(node.currentLength, kChainMinimumAimLength);
    Vector4 w = clothmath::Cross3(node.Direction(), node.endVelocity - startVelocity) * (1.0f / length);
    return w + ChainDirection3(node.Direction()) * node.twistRate;
}

// v in the node's local axes.
Vector4 ChainToLocal(const ChainNode& node, const Vector4& v)
{
    return Vector4{clothmath::Dot3(v, node.frame.r[0]), clothmath::Dot3(v, node.frame.r[1]), clothmath::Dot3(v, node.frame.r[2]), 0.0f};
}

// A restoring torque in the node's local axes from a rotation error and a
// relative angular velocity (both local).
Vector4 ChainSpringTorque(const ChainNode& node, const Vector4& error, const Vector4& spin, float h)
{
    const float* k = &node.stiffness.x;
    const float* d = &node.damping.x;
    const float* e = &error.x;
    const float* s = &spin.x;
    Vector4 t{};
    float* out = &t.x;
    for (int i = 0; i < 3; ++i)
        out[i] = -(e[i] * k[i] + s[i] * d[i] / (1.0f + h * node.implicitFactors[i]));
    return t;
}

Vector4 ChainStartVelocity(const ChainNode* nodes, uint32_t i)
{
    return i == 0 ? Vector4{} : nodes[i - 1].endVelocity;
}

}  // namespace

bool ChainNodeDesc::GetRestLocalMatrix(const CG1MModel* model, Matrix44* out) const
{
    const S_G1M_JOINT* bone = model != nullptr ? model->GetVariantJoint(0, joint) : nullptr;
    if (bone == nullptr)
        return false;
    const float* s = bone->scale;
    const float qx = bone->rotation[0], qy = bone->rotation[1], qz = bone->rotation[2], qw = bone->rotation[3];
    out->r[0] = Vector4{1 - 2 * qy * qy - 2 * qz * qz, 2 * (qx * qy + qz * qw), 2 * (qx * qz - qy * qw), 0} * s[0];
    out->r[1] = Vector4{2 * (qx * qy - qz * qw), 1 - 2 * qz * qz - 2 * qx * qx, 2 * (qy * qz + qx * qw), 0} * s[1];
    out->r[2] = Vector4{2 * (qx * qz + qy * qw), 2 * (qy * qz - qx * qw), 1 - 2 * qx * qx - 2 * qy * qy, 0} * s[2];
    out->r[0].w = out->r[1].w = out->r[2].w = 0.0f;
    out->r[3] = Vector4{bone->position[0], bone->position[1], bone->position[2], 1.0f};
    return true;
}

Vector4 ChainNode::End() const
{
    return Position() + ChainDirection3(Direction()) * currentLength;
}

void ChainNode::AimAt(const Vector4& target)
{
    const Vector4 d = ChainDirection3(target - Position());
    const float s = std::max(std::sqrt(clothmath::Dot3(d, d)), kChainMinimumAimLength);
    const Vector4 x = d * (1.0f / s);
    Math::Quaternion q;
    Math::QuaternionBetweenVectors(&q, ChainDirection3(frame.r[0]), x);
    Vector4 y, z;
    Math::QuaternionRotateVector(&y, q, frame.r[1]);
    Math::QuaternionRotateVector(&z, q, frame.r[2]);
    frame.r[0] = x;
    frame.r[1] = Math::WithW(y, 0.0f);
    frame.r[2] = Math::WithW(z, 0.0f);
    frame.r[3].w = 1.0f;
    currentLength = s;
}

void ChainNode::Twist(float angle)
{
    float s, c;
    Math::SinCos(angle, &s, &c);
    const Vector4 y = frame.r[1];
    const Vector4 z = frame.r[2];
    frame.r[1] = Math::WithW(y * c + z * s, 0.0f);
    frame.r[2] = Math::WithW(z * c - y * s, 0.0f);
}

void ChainNode::UpdateInverse()
{
    RigidInverse(&inverseFrame, frame);
}

bool ChainInitNodes(ChainNode* nodes, const uint8_t* entry, const CG1MModel* model, float drag)
{
    uint32_t n;
    std::memcpy(&n, entry + kChainEntryNodeCount, 4);
    const ChainNodeDesc* desc = ChainDescriptors(entry);
    if (n == 0 || desc == nullptr)
        return false;
    double sumA = 0.0, sumB = 0.0;
    for (uint32_t i = 0; i < n; ++i) {
        sumA += desc[i].widthA;
        sumB += desc[i].widthB;
    }
    const float minimumA = kChainMinimumWidthShare * std::max(1.0f, static_cast<float>(sumA / n));
    const float minimumB = kChainMinimumWidthShare * std::max(1.0f, static_cast<float>(sumB / n));
    const Vector4 tipStiffness{ChainReadFloat(entry, kChainEntryStiffness), ChainReadFloat(entry, kChainEntryStiffness + 4),
                               ChainReadFloat(entry, kChainEntryStiffness + 8), 0.0f};
    const Vector4 rootStiffness{ChainReadFloat(entry, kChainEntryRootStiffness), ChainReadFloat(entry, kChainEntryRootStiffness + 4),
                                ChainReadFloat(entry, kChainEntryRootStiffness + 8), 0.0f};
    for (uint32_t i = 0; i < n; ++i) {
        ChainNode& node = nodes[i];
        Matrix44 local;
        if (!desc[i].GetRestLocalMatrix(model, &local))
            return false;
        node.frame = i == 0 ? local : Math::MatrixMultiply(local, nodes[i - 1].frame);
        node.UpdateInverse();
        node.endVelocity = Vector4{};
        node.restLength = desc[i].restLength;
        node.currentLength = node.restLength;
        node.widthA = std::max(desc[i].widthA, minimumA);
        node.widthB = std::max(desc[i].widthB, minimumB);
        const float a = node.widthA, b = node.widthB;
        node.inverseMass = 1.0f / (kChainPi * a * b);
        node.inverseTwistInertia = 4.0f / ((a * a + b * b) * kChainPi * a * b);
        const float j = node.inverseTwistInertia, m = node.inverseMass;
        const float bt = i == 0 ? 1.0f / j : 2.0f / (j + nodes[i - 1].inverseTwistInertia);
        const float cm = i == 0 ? 1.0f / m : 2.0f / (m + nodes[i - 1].inverseMass);
        Vector4 s = tipStiffness;
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        if (n > 1 && std::isfinite(t) && t < 0.5f)
            s = rootStiffness + (tipStiffness - rootStiffness) * (2.0f * t);
        node.stiffness = Vector4{s.x * bt * kChainStiffnessUnits, s.y * cm * kChainStiffnessUnits, s.z * cm * kChainStiffnessUnits, 1};
        const ChainNode& first = nodes[0];
        node.damping = Vector4{std::sqrt(4.0f * bt * first.stiffness.x), std::sqrt(4.0f * cm * first.stiffness.y),
                               std::sqrt(4.0f * cm * first.stiffness.z), 1.0f};
        const float factors[3] = {2.0f * node.damping.x * j, 2.0f * node.damping.y * m, 2.0f * node.damping.z * m};
        for (int k = 0; k < 3; ++k)
            node.implicitFactors[k] = i == 0 ? factors[k] : std::max(factors[k], nodes[i - 1].implicitFactors[k]);
        node.rotationalDrag = (a * a + b * b) * drag * j;
        node.twistRate = 0.0f;
        node.joint = desc[i].joint;
    }
    return true;
}

void ChainBendTwistSprings(uint32_t n, ChainForce* forces, const ChainNode* nodes, float h,
                           const Matrix44& firstRestInverse, const Matrix44* restRelations)
{
    for (uint32_t i = 0; i < n; ++i) {
        const ChainNode& node = nodes[i];
        // The deviation of the node's frame from where its rest relation to
        // the previous node (or to the root) would put it, in its own axes.
        Matrix44 deviation;
        Vector4 spin = ChainAngularVelocity(node, ChainStartVelocity(nodes, i));
        if (i == 0) {
            deviation = Math::MatrixMultiply(node.frame, firstRestInverse);
        } else {
            const ChainNode& previous = nodes[i - 1];
            deviation = Math::MatrixMultiply(node.frame, previous.inverseFrame);
            if (restRelations != nullptr)
                deviation = Math::MatrixMultiply(deviation, restRelations[i - 1]);
            spin = spin - ChainAngularVelocity(previous, ChainStartVelocity(nodes, i - 1));
        }
        Vector4 error;
        RotationVectorFromMatrix(&error, deviation);
        const Vector4 torque = ChainSpringTorque(node, error, ChainToLocal(node, spin), h);
        forces[i].twistTorque += torque.x;
        if (i > 0)
            forces[i - 1].twistTorque -= torque.x;
        const Vector4 bend = node.frame.r[1] * torque.y + node.frame.r[2] * torque.z;
        // A couple on the segment: its end one way, its start the other.
        const Vector4 couple = clothmath::Cross3(bend, node.Direction()) * 2.0f;
        forces[i].force = forces[i].force + couple;
        if (i > 0)
            forces[i - 1].force = forces[i - 1].force - couple;
    }
}

void ChainTipSpring(uint32_t n, ChainForce* forces, const ChainNode* nodes, float h, const Matrix44& target)
{
    if (n == 0)
        return;
    const ChainNode& last = nodes[n - 1];
    // The rotation from the target frame to the current one, in local axes.
    Vector4 error;
    Matrix44 targetInverse;
    RigidInverse(&targetInverse, target);
    RotationVectorFromMatrix(&error, Math::MatrixMultiply(last.frame, targetInverse));
    const Vector4 spin = ChainToLocal(last, ChainAngularVelocity(last, ChainStartVelocity(nodes, n - 1)));
    const Vector4 torque = ChainSpringTorque(last, error, spin, h);
    forces[n - 1].twistTorque += 2.0f * torque.x;
    if (n < 2)
        return;  // the bending share goes to the preceding segment's end
    const Vector4 bend = last.frame.r[1] * torque.y + last.frame.r[2] * torque.z;
    // With the end held, turning the segment moves its start the other way.
    forces[n - 2].force = forces[n - 2].force - clothmath::Cross3(bend, last.Direction()) * 2.0f;
}

void ChainRestoreLengths(uint32_t n, ChainNode* nodes, float h, const Vector4& e)
{
    if (h <= 0.0f) {
        for (uint32_t i = 0; i < n; ++i)
            nodes[i].endVelocity = Vector4{};
        return;
    }
    Vector4 start = nodes[0].Position();
    for (uint32_t i = 0; i < n; ++i) {
        ChainNode& node = nodes[i];
        const Vector4 end = i + 1 < n ? nodes[i + 1].Position() : e;
        Vector4 d = ChainDirection3(end - node.Position());
        const float lengthSq = clothmath::Dot3(d, d);
        d = lengthSq < kChainShortSegmentSq ? ChainDirection3(node.Direction()) : d * (1.0f / std::sqrt(lengthSq));
        const Vector4 restored = start + d * node.restLength;
        node.endVelocity = ChainDirection3(restored - end) * (1.0f / h);
        start = restored;
    }
}

namespace {

// The end of segment i moves by w_i (m_i d_i - m_{i+1} d_{i+1}) for the
// multipliers m along the segment directions d, w the ends' inverse masses
// (0 for a held last end); row i asks segment i to change its length along
// d_i by rhs[i]. Solves in place (the multipliers end in rows[i].y) and
// adds each end's move times `scale` to its end velocity. Nothing changes
// when the system is singular.
void ChainSolveAlongSegments(uint32_t n, ChainNode* nodes, const Vector4* d, const float* rhs, bool tip,
                        ClothSolverRow* rows, float scale)
{
    auto weight = [&](uint32_t i) { return (tip && i + 1 == n) ? 0.0f : nodes[i].inverseMass; };
    for (uint32_t i = 0; i < n; ++i) {
        const float wi = weight(i);
        const float wp = i > 0 ? weight(i - 1) : 0.0f;
        rows[i].a = i > 0 ? -wp * clothmath::Dot3(d[i - 1], d[i]) : 0.0f;
        rows[i].b = wi + wp;
        rows[i].c = i + 1 < n ? -wi * clothmath::Dot3(d[i + 1], d[i]) : 0.0f;
        rows[i].y = rhs[i];
    }
    if (!SolveTridiagonal(rows, n))
        return;
    for (uint32_t i = 0; i < n; ++i) {
        Vector4 m = d[i] * rows[i].y;
        if (i + 1 < n)
            m = m - d[i + 1] * rows[i + 1].y;
        nodes[i].endVelocity = nodes[i].endVelocity + ChainDirection3(m) * (weight(i) * scale);
    }
}

}  // namespace

void ChainSolveLengths(uint32_t n, ChainNode* nodes, float h, Vector4* vectors, bool tip, void* scratch)
{
    if (n == 0 || h <= 0.0f)
        return;
    // scratch: n solver rows, then n right sides.
    auto* rows = static_cast<ClothSolverRow*>(scratch);
    auto* rhs = reinterpret_cast<float*>(rows + n);
    for (uint32_t i = 0; i < n; ++i) {
        const ChainNode& node = nodes[i];
        const Vector4 predicted =
            ChainDirection3(node.Direction()) * node.currentLength + (node.endVelocity - ChainStartVelocity(nodes, i)) * h;
        const float length = std::sqrt(clothmath::Dot3(predicted, predicted));
        vectors[i] = length > kChainMinimumAimLength ? ChainDirection3(predicted) * (1.0f / length)
                                                : ChainDirection3(node.Direction());
        rhs[i] = node.restLength - length;
    }
    ChainSolveAlongSegments(n, nodes, vectors, rhs, tip, rows, 1.0f / h);
}

void ChainRemoveAxialVelocities(uint32_t n, ChainNode* nodes, Vector4* vectors, bool tip, void* scratch)
{
    if (n == 0)
        return;
    if (n == 1) {
        if (tip)
            return;
        // A single free segment only loses a velocity that would shorten it.
        const float axial = clothmath::Dot3(nodes[0].endVelocity, nodes[0].Direction());
        if (axial < 0.0f)
            nodes[0].endVelocity = nodes[0].endVelocity - ChainDirection3(nodes[0].Direction()) * axial;
        return;
    }
    auto* rows = static_cast<ClothSolverRow*>(scratch);
    auto* rhs = reinterpret_cast<float*>(rows + n);
    for (uint32_t i = 0; i < n; ++i) {
        vectors[i] = ChainDirection3(nodes[i].Direction());
        rhs[i] = -clothmath::Dot3(nodes[i].endVelocity - ChainStartVelocity(nodes, i), vectors[i]);
    }
    ChainSolveAlongSegments(n, nodes, vectors, rhs, tip, rows, 1.0f);
}

void ChainAdvance(uint32_t n, ChainNode* nodes, float h, Vector4* e, bool tip, float stretchLimit)
{
    auto limit = [&](const ChainNode& node, Vector4 t) {
        const Vector4 d = ChainDirection3(t - node.Position());
        const float length = std::sqrt(clothmath::Dot3(d, d));
        const float most = stretchLimit * node.restLength;
        if (length > most && length > 0.0f)
            t = node.Position() + d * (most / length);
        return t;
    };
    for (uint32_t i = 0; i + 1 < n; ++i) {
        ChainNode& node = nodes[i];
        const Vector4 t = limit(node, nodes[i + 1].Position() + node.endVelocity * h);
        node.AimAt(t);
        node.Twist(h * node.twistRate);
        node.UpdateInverse();
        nodes[i + 1].frame.r[3] = Math::WithW(t, 1.0f);
    }
    if (n == 0)
        return;
    ChainNode& last = nodes[n - 1];
    if (tip) {
        last.AimAt(*e);
    } else {
        const Vector4 t = limit(last, *e + last.endVelocity * h);
        last.AimAt(t);
        *e = Math::WithW(t, 1.0f);
    }
    last.Twist(h * last.twistRate);
    last.UpdateInverse();
}

void ChainOrthonormalize(uint32_t n, ChainNode* nodes)
{
    for (uint32_t i = 0; i < n; ++i) {
        Matrix44& f = nodes[i].frame;
        Vector4 x = ChainDirection3(f.r[0]);
        const float lx = std::sqrt(clothmath::Dot3(x, x));
        if (lx <= 0.0f)
            continue;  // a frame without a direction cannot be repaired here
        x = x * (1.0f / lx);
        Vector4 y = clothmath::Cross3(f.r[2], x);
        float ly = std::sqrt(clothmath::Dot3(y, y));
        if (ly <= 0.0f) {
            // z ran parallel to x: rebuild from y instead.
            Vector4 z = clothmath::Cross3(x, f.r[1]);
            const float lz = std::sqrt(clothmath::Dot3(z, z));
            if (lz <= 0.0f)
                continue;
            y = clothmath::Cross3(z * (1.0f / lz), x);
            ly = std::sqrt(clothmath::Dot3(y, y));
        }
        y = y * (1.0f / ly);
        const Vector4 z = clothmath::Cross3(x, y);
        f.r[0] = x;
        f.r[1] = y;
        f.r[2] = z;
        f.r[3].w = 1.0f;
        nodes[i].UpdateInverse();
    }
}

void ChainCollide(uint32_t n, ChainNode* nodes, uint32_t shapeCount, ClothContact* contacts, ClothShapeStep* shapes,
                  float h, float friction, Vector4* e, bool tip)
{
    const uint32_t ends = tip ? n - 1 : n;  // a held tip end does not collide
    auto endPosition = [&](uint32_t i) -> Vector4& { return i + 1 < n ? nodes[i + 1].frame.r[3] : *e; };
    for (uint32_t i = 0; i < n; ++i)
        contacts[i] = ClothContact{};
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!shape.IsActive())
            continue;
        shape.Advance();
        for (uint32_t i = 0; i < ends; ++i) {
            const Vector4 from = Math::WithW(endPosition(i), 1.0f);
            const Vector4 to = Math::WithW(from + nodes[i].endVelocity * h, 1.0f);
            (void)SweptShapeContact(&contacts[i], from, to, friction, shape);
        }
    }
    for (uint32_t i = 0; i < ends; ++i) {
        const ClothContact& c = contacts[i];
        if (!c.HasContact())
            continue;
        endPosition(i) = Math::WithW(c.position - c.displacement, 1.0f);
        nodes[i].endVelocity = ChainDirection3(c.displacement) * (1.0f / h);
    }
}

void ChainCollideAtReset(uint32_t n, ChainNode* nodes, uint32_t shapeCount, ClothShapeStep* shapes, bool tip)
{
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!shape.IsActive())
            continue;
        shape.Advance();
    }
    for (uint32_t s = 0; s < shapeCount; ++s) {
        ClothShapeStep& shape = shapes[s];
        if (!shape.IsActive())
            continue;
        // Each start from the second on, and a free end, is swept along the
        // preceding segment from that segment's start: a start inside the
        // shape stops where the segment enters it.
        const uint32_t ends = tip ? n - 1 : n;
        for (uint32_t i = 0; i < ends; ++i) {
            ChainNode& node = nodes[i];
            const Vector4 end = node.End();
            ClothContact contact{};
            if (!SweptShapeContact(&contact, node.Position(), end, 0.0f, shape) || !contact.HasContact())
                continue;
            const Vector4 moved = Math::WithW(contact.position, 1.0f);
            node.AimAt(moved);
            node.UpdateInverse();
            if (i + 1 < n)
                nodes[i + 1].frame.r[3] = moved;
        }
    }
}

}  // namespace qmgl
