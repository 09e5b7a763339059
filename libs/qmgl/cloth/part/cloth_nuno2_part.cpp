// The rod chain part: build from its entry, the fixed-rate update, resets
// with warm-up, the tip follow and the per-step forces.
#include "qmgl/cloth/part/cloth_nuno2_part.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/cloth_root_motion.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/model_attachment.h"
#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

// Entry offsets.
constexpr uint32_t kRodTipJoint = 4;
constexpr uint32_t kRodNodeCount = 8;
constexpr uint32_t kRodGroupCount = 12;
constexpr uint32_t kRodGravityScale = 16;
constexpr uint32_t kRodDrag = 20;
constexpr uint32_t kRodAnchorStiffness = 24;
constexpr uint32_t kRodStretchLimit = 40;
constexpr uint32_t kRodFriction = 44;
constexpr uint32_t kRodRateFactor = 48;
constexpr uint32_t kRodRateMultiplier = 52;
constexpr uint32_t kRodKeepRelations = 53;
constexpr uint32_t kRodAnchorBitsByte = 55;
constexpr uint32_t kRodWarmUpTime = 56;
constexpr uint32_t kRodWarmUpStep = 60;
constexpr uint32_t kRodNoiseAmplitude = 64;
constexpr uint32_t kRodNoiseScale = 68;
constexpr uint32_t kRodWindAttenuation = 72;
constexpr uint32_t kRodDescriptors = 96;
constexpr uint32_t kRodGroups = 104;

constexpr float kRodDragRate = 30.0f;             // drag coefficients are per 1/30 s
constexpr float kRodNoiseScaleUnits = 0.01f;
constexpr float kRodAnchorStiffnessUnits = 4900.0f;
constexpr float kRodAnchorDistance = 1.41421354f;  // anchors sit this many first rest lengths away
constexpr float kRodCalmWindSq = 1e-6f;            // below it the wind is not modulated
constexpr uint32_t kRodTopBit = 0x80000000u;
constexpr uint64_t kRodAlign = 16;
// Bounds on the work of one call: a long hitch runs at most this many steps,
// and a reset at most this many warm-up calls.
constexpr int64_t kRodMaximumSteps = 65535;
constexpr uint32_t kRodMaximumWarmUpCalls = 600;

uint64_t RodAlignUp(uint64_t v)
{
    return (v + kRodAlign - 1) / kRodAlign * kRodAlign;
}





float RodDefaultNoise(float x, float y, float z)
{
    return GradientNoise3(x, y, z);
}

struct RodLayout {
    uint64_t nodes, relations, tip, anchors, end;
    uint32_t anchorCount;
    bool keepRelations, hasTip;
};

bool RodComputeLayout(const uint8_t* entry, RodLayout* out)
{
    if (entry == nullptr)
        return false;
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kRodNodeCount);
    const float rate = clothmath::ReadField<float>(entry, kRodRateFactor) * static_cast<float>(entry[kRodRateMultiplier]);
    const ChainNodeDesc* desc = clothmath::ReadField<const ChainNodeDesc*>(entry, kRodDescriptors);
    const uint32_t groups = clothmath::ReadField<uint32_t>(entry, kRodGroupCount);
    // The node count, the descriptors and the rate come from the file: a
    // chain without nodes, or a rate of 0, would index before its nodes or
    // divide by zero.
    if (n == 0 || n > CClothNuno2Part::kMaximumNodes || desc == nullptr || !(rate > 0.0f) || !std::isfinite(rate) ||
        (groups != 0 && clothmath::ReadField<const int32_t*>(entry, kRodGroups) == nullptr))
        return false;
    out->keepRelations = entry[kRodKeepRelations] != 0 && n > 1;
    out->hasTip = clothmath::ReadField<int32_t>(entry, kRodTipJoint) != -1;
    // No anchors at a first rest length of 0: their damping would divide by it.
    const bool anchors = clothmath::ReadField<float>(entry, kRodAnchorStiffness) > 0.0f && desc[0].restLength > 0.0f;
    out->anchorCount = anchors ? static_cast<uint32_t>(std::popcount(entry[kRodAnchorBitsByte] & 0x0Fu)) : 0;
    out->nodes = RodAlignUp(sizeof(CClothNuno2Part));
    out->relations = out->nodes + uint64_t{n} * sizeof(ChainNode);
    out->tip = out->relations + (out->keepRelations ? uint64_t{n - 1} * sizeof(Matrix44) : 0);
    out->anchors = out->tip + (out->hasTip ? sizeof(Matrix44) : 0);
    out->end = RodAlignUp(out->anchors + uint64_t{out->anchorCount} * sizeof(ChainAnchor));
    return true;
}

}  // namespace

bool CClothNuno2Part::ComputeOwnSize(const uint8_t* entry, uint64_t* bytes)
{
    RodLayout layout;
    if (!RodComputeLayout(entry, &layout))
        return false;
    *bytes = layout.end;
    return true;
}

uint64_t CClothNuno2Part::StepScratchBytes(uint32_t nodes, uint32_t shapes)
{
    using Stack = ClothScratchStack;
    return Stack::PushBytes(uint64_t{shapes} * sizeof(ClothShapeStep)) +
           Stack::PushBytes(uint64_t{nodes} * sizeof(ClothContact)) +
           Stack::PushBytes(uint64_t{nodes} * sizeof(ChainForce)) +
           Stack::PushBytes(uint64_t{nodes} * sizeof(Vector4)) + Stack::PushBytes(ChainSolveScratchBytes(nodes));
}

CClothPart* CClothNuno2Part::Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                    IModelAttachment* attachment, CG1MModel* parentModelData,
                                    int32_t extraShapeSlots, bool doubleBuffering)
{
    uint64_t own = 0;
    if (set == nullptr || !ComputeOwnSize(entry, &own))
        return nullptr;
    const uint64_t trailing = ComputeShapeBlockSize(modelData, clothmath::ReadField<uint32_t>(entry, kRodGroupCount),
                                                    clothmath::ReadField<const int32_t*>(entry, kRodGroups),
                                                    static_cast<uint32_t>(std::max(extraShapeSlots, 0)),
                                                    doubleBuffering);
    const uint64_t total = own + trailing;
    if (total > UINT32_MAX)
        return nullptr;
    IMemoryAllocator* allocator = set->GetAllocator();
    void* block = allocator->AllocateAligned(total, kRodAlign, &kClothTag);
    if (block == nullptr)
        return nullptr;
    auto* part = new (block) CClothNuno2Part();
    if (!part->Build(static_cast<uint32_t>(total), static_cast<uint32_t>(own), set, modelData, entry, attachment,
                     parentModelData, doubleBuffering)) {
        part->~CClothNuno2Part();
        allocator->Free(block);
        return nullptr;
    }
    part->SetReferenceCount(1);
    part->UpdateVariantMask();
    return part;
}

bool CClothNuno2Part::Build(uint32_t totalSize, uint32_t ownSize, CClothSet* set, CG1MModel* modelData,
                            const uint8_t* entry, IModelAttachment* attachment, CG1MModel* parentModelData,
                            bool doubleBuffering)
{
    Construct(totalSize, ownSize, set, modelData, attachment, clothmath::ReadField<int32_t>(entry, 0), parentModelData,
              doubleBuffering);
    RodLayout layout;
    (void)RodComputeLayout(entry, &layout);
    m_entry = entry;
    m_nodeCount = clothmath::ReadField<uint32_t>(entry, kRodNodeCount);
    m_rate = clothmath::ReadField<float>(entry, kRodRateFactor) * static_cast<float>(entry[kRodRateMultiplier]);
    m_accumulator = 0.0f;
    m_warmUpTime = clothmath::ReadField<float>(entry, kRodWarmUpTime);
    m_warmUpStep = clothmath::ReadField<float>(entry, kRodWarmUpStep);
    m_drag = clothmath::ReadField<float>(entry, kRodDrag) * kRodDragRate;
    m_friction = clothmath::ReadField<float>(entry, kRodFriction);
    m_stretchLimit = clothmath::ReadField<float>(entry, kRodStretchLimit);
    m_noiseAmplitude = clothmath::ReadField<float>(entry, kRodNoiseAmplitude);
    m_noiseScale = clothmath::ReadField<float>(entry, kRodNoiseScale);
    m_windAttenuation = clothmath::ReadField<float>(entry, kRodWindAttenuation);
    m_tipJoint = clothmath::ReadField<int32_t>(entry, kRodTipJoint);
    m_simulatedTime = 0.0f;
    m_noise = &RodDefaultNoise;
    auto* base = reinterpret_cast<uint8_t*>(this);
    m_nodes = reinterpret_cast<ChainNode*>(base + layout.nodes);
    m_restRelations = layout.keepRelations ? reinterpret_cast<Matrix44*>(base + layout.relations) : nullptr;
    m_tipMatrix = layout.hasTip ? reinterpret_cast<Matrix44*>(base + layout.tip) : nullptr;
    m_anchors = reinterpret_cast<ChainAnchor*>(base + layout.anchors);
    SetListedGroups(clothmath::ReadField<uint32_t>(entry, kRodGroupCount), clothmath::ReadField<const int32_t*>(entry, kRodGroups));

    if (!ChainInitNodes(m_nodes, entry, modelData, m_drag))
        return false;
    if (m_restRelations != nullptr) {
        for (uint32_t i = 0; i + 1 < m_nodeCount; ++i)
            m_restRelations[i] = Math::MatrixMultiply(m_nodes[i].frame, m_nodes[i + 1].inverseFrame);
    }
    SetGravity(Math::WithW(*GetWorldUpVector() * (clothmath::ReadField<float>(entry, kRodGravityScale) * kClothGravity), 0.0f));

    m_anchorCount = 0;
    if (layout.anchorCount != 0) {
        const ChainNode& first = m_nodes[0];
        const float k = clothmath::ReadField<float>(entry, kRodAnchorStiffness) * kRodAnchorStiffnessUnits /
                        (first.inverseMass * first.restLength);
        const float d = std::sqrt(k / (4.0f * first.inverseMass));
        const Vector4 p = first.Position();
        const Vector4 y = first.frame.r[1] * first.restLength;
        const Vector4 z = first.frame.r[2] * first.restLength;
        const Vector4 places[kAnchorBits] = {p + y, p - y, p - z, p + z};
        for (uint32_t bit = 0; bit < kAnchorBits; ++bit) {
            if ((entry[kRodAnchorBitsByte] & (1u << bit)) == 0)
                continue;
            m_anchors[m_anchorCount++] =
                ChainAnchor{Math::WithW(places[bit], 1.0f), 0, k, d, first.restLength * kRodAnchorDistance};
        }
    }
    m_firstRestInverse = m_nodes[0].inverseFrame;

    ChainNode& last = m_nodes[m_nodeCount - 1];
    if (m_tipMatrix != nullptr) {
        Matrix44 tip = last.frame;
        if (m_tipJoint != GetRootJoint()) {
            Matrix44 root = Math::IdentityMatrix();
            Matrix44 joint = Math::IdentityMatrix();
            if (attachment != nullptr) {
                attachment->GetTransform(GetRootJoint(), &root);
                attachment->GetTransform(m_tipJoint, &joint);
            }
            Matrix44 inverse;
            if (Matrix34InverseAffine(&inverse, joint))
                joint = inverse;
            tip = Math::MatrixMultiply(Math::MatrixMultiply(last.frame, root), joint);
        }
        tip.r[3] = tip.r[3] + tip.r[0] * last.restLength;
        *m_tipMatrix = tip;
    }
    m_endPoint = last.End();
    return set->RequestScratch(static_cast<uint32_t>(StepScratchBytes(m_nodeCount, GetShapeCapacity())));
}

void CClothNuno2Part::UpdateVariantMask()
{
    CClothPart::UpdateVariantMask();
    if (m_tipJoint != -1)
        MarkVariantsLackingJoint(static_cast<uint32_t>(m_tipJoint));
    const ChainNodeDesc* desc = clothmath::ReadField<const ChainNodeDesc*>(m_entry, kRodDescriptors);
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        MarkVariantsLackingJoint(static_cast<uint32_t>(desc[i].joint));
}

bool CClothNuno2Part::GetOutputNode(uint32_t index, int32_t* joint, Matrix44* matrix) const
{
    if (index >= m_nodeCount)
        return false;
    *joint = m_nodes[index].joint;
    *matrix = m_nodes[index].frame;
    return true;
}

void CClothNuno2Part::Update(float dt)
{
    Step(dt, nullptr);
}

void CClothNuno2Part::UpdateFromSnapshot(float dt, const ClothPartSnapshot* snapshot)
{
    Step(dt, snapshot);
}

void CClothNuno2Part::Step(float dt, const ClothPartSnapshot* snapshot)
{
    const uint32_t flags = GetFlags();
    if (dt > 0.0f && (flags & ClothPartFlag::kHeld) == 0) {
        if ((flags & ClothPartFlag::kScaledReset) != 0) {
            Reset(snapshot, true);
            SetFlags(ClothPartFlag::kScaledReset, false);
            return;
        }
        if ((flags & ClothPartFlag::kResetRequest) != 0) {
            Reset(snapshot, false);
            return;
        }
        if (GetKindWord() != 0) {
            Simulate(dt, snapshot);
            return;
        }
    }
    FollowRoot(dt, snapshot);
    if (FollowsTip())
        FollowTip(dt, snapshot);
}

bool CClothNuno2Part::JointMatrix(int32_t joint, const ClothPartSnapshot* snapshot, Matrix44* out) const
{
    if (snapshot == nullptr) {
        if (GetAttachment() == nullptr)
            return false;
        GetAttachment()->GetMatrix(joint, out);
        return true;
    }
    const bool parent = (static_cast<uint32_t>(joint) & kRodTopBit) != 0;
    const int16_t* map = parent ? snapshot->parentMap : snapshot->ownerMap;
    const int32_t count = parent ? snapshot->parentMapCount : snapshot->ownerMapCount;
    const int32_t joints = parent ? snapshot->parentJointCount : snapshot->ownerJointCount;
    const Matrix44* matrices = parent ? snapshot->parentJoints : snapshot->ownerJoints;
    const uint32_t id = static_cast<uint32_t>(joint) & ~kRodTopBit;
    if (map == nullptr || matrices == nullptr || id >= static_cast<uint32_t>(std::max(count, 0)))
        return false;
    const int32_t local = map[id];
    if (local < 0 || local >= joints)
        return false;
    *out = matrices[local];
    out->r[0].w = out->r[1].w = out->r[2].w = 0.0f;
    out->r[3].w = 1.0f;
    return true;
}

Vector4 CClothNuno2Part::TipTargetPoint(const ClothPartSnapshot* snapshot) const
{
    Matrix44 joint = Math::IdentityMatrix();
    (void)JointMatrix(m_tipJoint, snapshot, &joint);
    return clothmath::TransformPoint(clothmath::TransformPoint(m_tipMatrix->r[3], joint), GetRootInverse());
}

void CClothNuno2Part::FollowTip(float t, const ClothPartSnapshot* snapshot)
{
    ++m_tipFollows;
    const Vector4 target = TipTargetPoint(snapshot);
    ChainNode& last = m_nodes[m_nodeCount - 1];
    if (t == 0.0f) {
        last.AimAt(target);
        last.UpdateInverse();
        return;
    }
    const Vector4 end = last.End();
    const Vector4 before = last.endVelocity;
    last.AimAt(target);
    last.UpdateInverse();
    last.endVelocity = (target - end) * (1.0f / t);
    last.endVelocity.w = 0.0f;
    const Vector4 a = (before - last.endVelocity) * (1.0f / t);
    const ClothGlobalOverrides& global = GetClothGlobalOverrides();
    const bool own = (GetFlags() & ClothPartFlag::kTeleportCheck) != 0;
    float limit = 0.0f;
    bool test = true;
    if (global.teleportEnabled != 0)
        limit = own ? std::min(global.teleportLimits[0], GetTeleportLinearLimit()) : global.teleportLimits[0];
    else if (own)
        limit = GetTeleportLinearLimit();
    else
        test = false;
    if (test && clothmath::Dot3(a, a) > limit)
        RequestReset();
}

void CClothNuno2Part::ComputeForces(ChainForce* forces, const ClothRootMotion& motion, const Vector4& wind)
{
    const Matrix44& root = GetRootMatrix();
    const Vector4 offset = clothmath::Turn(wind, root) * -m_simulatedTime;
    const bool modulate = clothmath::Dot3(wind, wind) > kRodCalmWindSq && m_noiseAmplitude > 0.0f;
    const ClothForceCallback& callback = GetForceCallback();
    const bool callbackOn = (GetFlags() & ClothPartFlag::kForceCallback) != 0 && callback.callback != nullptr;
    const Vector4& w = motion.angularVelocity;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const ChainNode& node = m_nodes[i];
        Vector4 windHere = wind;
        if (modulate) {
            const Vector4 p = (clothmath::TransformPoint(node.Position(), root) + offset) * (m_noiseScale * kRodNoiseScaleUnits);
            const float noise = m_noise(p.x, p.y, p.z);
            // A negative value never turns the wind around.
            const float amplitude = noise < 0.0f ? std::min(m_noiseAmplitude, 1.0f) : m_noiseAmplitude;
            windHere = windHere * (1.0f + amplitude * noise);
        }
        if (callbackOn) {
            Vector4 force{};
            callback.callback(callback.user, i, &force);
            windHere = windHere + clothmath::Turn(force, GetRootInverse());
        }
        const Vector4 c = node.End();
        const Vector4 v = node.endVelocity;
        const Vector4 q = motion.gravity - clothmath::Cross3(motion.angularAcceleration, c) - clothmath::Cross3(w, clothmath::Cross3(w, c)) -
                          clothmath::Cross3(w, v) * 2.0f;
        const Vector4 inertial = q * (1.0f / node.inverseMass);
        const Vector4 r = motion.velocity + clothmath::Cross3(w, c) + v - windHere;
        const float ry = clothmath::Dot3(r, node.frame.r[1]);
        const float rz = clothmath::Dot3(r, node.frame.r[2]);
        const Vector4 drag = (node.frame.r[1] * (node.widthB * ry) + node.frame.r[2] * (node.widthA * rz)) * m_drag;
        forces[i].force = Math::WithW(inertial - drag, 0.0f);
        forces[i].twistTorque = 0.0f;
    }
}

void CClothNuno2Part::AnchorForces(ChainForce* forces) const
{
    for (uint32_t a = 0; a < m_anchorCount; ++a) {
        const ChainAnchor& anchor = m_anchors[a];
        const ChainNode& node = m_nodes[anchor.node];
        const Vector4 d = Math::WithW(node.End() - anchor.position, 0.0f);
        const float lengthSq = clothmath::Dot3(d, d);
        // Anchors only push outward; at the anchor itself there is no direction.
        if (!(anchor.restDistance * anchor.restDistance > lengthSq) || lengthSq <= 0.0f)
            continue;
        const float s = std::sqrt(lengthSq);
        const Vector4 n = d * (1.0f / s);
        const float f = (anchor.restDistance - s) * anchor.stiffness - clothmath::Dot3(n, node.endVelocity) * anchor.damping;
        forces[anchor.node].force = forces[anchor.node].force + n * f;
    }
}

void CClothNuno2Part::SubStep(const ClothRootMotion& motion, Vector4* wind, Vector4* angular,
                              const Matrix44& tipTarget, ChainForce* forces, Vector4* vectors, void* solve,
                              ClothContact* contacts, ClothShapeStep* shapes, uint32_t shapeCount, float h)
{
    const uint32_t n = m_nodeCount;
    const bool tip = HasTip();
    uint32_t over = n;
    for (uint32_t i = 0; i < n; ++i) {
        if (m_nodes[i].currentLength > m_stretchLimit * m_nodes[i].restLength) {
            over = i;
            break;
        }
    }
    bool solveLengths = true;
    if (over < n) {
        if (tip) {
            for (uint32_t i = 0; i < n; ++i) {
                m_nodes[i].endVelocity = Vector4{};
                m_nodes[i].twistRate = 0.0f;
            }
        } else {
            for (uint32_t i = 0; i < n; ++i)
                m_nodes[i].twistRate = 0.0f;
            ChainRestoreLengths(n, m_nodes, h, m_endPoint);
            solveLengths = false;
        }
    } else {
        m_simulatedTime += h;
        if (m_windAttenuation > 0.0f && m_windAttenuation <= 1.0f)
            *wind = *wind * (1.0f - m_windAttenuation);
        ClothRootMotion current = motion;
        current.angularVelocity = *angular;
        ComputeForces(forces, current, *wind);
        AnchorForces(forces);
        ChainBendTwistSprings(n, forces, m_nodes, h, m_firstRestInverse, m_restRelations);
        if (tip)
            ChainTipSpring(n, forces, m_nodes, h, tipTarget);
        for (uint32_t i = 0; i < n; ++i) {
            ChainNode& node = m_nodes[i];
            node.twistRate = (node.twistRate + h * node.inverseTwistInertia * forces[i].twistTorque) /
                             (1.0f + h * node.rotationalDrag);
            if (!(tip && i + 1 == n))
                node.endVelocity = node.endVelocity + forces[i].force * (h * node.inverseMass);
        }
    }
    if (solveLengths)
        ChainSolveLengths(n, m_nodes, h, vectors, tip, solve);
    if (shapes != nullptr)
        ChainCollide(n, m_nodes, shapeCount, contacts, shapes, h, m_friction, &m_endPoint, tip);
    ChainAdvance(n, m_nodes, h, &m_endPoint, tip, m_stretchLimit);
    ChainRemoveAxialVelocities(n, m_nodes, vectors, tip, solve);
    *wind = *wind - motion.acceleration * h;
    *angular = *angular + motion.angularAcceleration * h;
}

void CClothNuno2Part::Simulate(float dt, const ClothPartSnapshot* snapshot)
{
    ClothRootMotion motion{};
    bool restarted = false;
    if (!ComputeRootMotion(&motion, dt, 1.0f / dt, snapshot, &restarted)) {
        Reset(snapshot, restarted);
        return;
    }
    const float acc = dt + m_accumulator;
    const float h = 1.0f / m_rate;
    const int64_t steps = std::clamp<int64_t>(static_cast<int64_t>(std::floor(m_rate * acc + 0.5f)), 0, kRodMaximumSteps);
    m_accumulator = acc - static_cast<float>(steps) * h;
    if (steps <= 0)
        return;
    if (FollowsTip())
        FollowTip(static_cast<float>(steps) * h, snapshot);

    const uint32_t n = m_nodeCount;
    ClothScratchStack stack(GetSet()->GetScratch());
    uint32_t pushed = 0;
    ClothShapeStep* shapes = nullptr;
    ClothContact* contacts = nullptr;
    const uint32_t shapeCount = GetShapeCount();
    Lock();
    if (HasActiveCollision()) {
        shapes = static_cast<ClothShapeStep*>(stack.Push(uint64_t{shapeCount} * sizeof(ClothShapeStep)));
        pushed += shapes != nullptr;
        contacts = shapes != nullptr ? static_cast<ClothContact*>(stack.Push(uint64_t{n} * sizeof(ClothContact)))
                                     : nullptr;
        pushed += contacts != nullptr;
        if (contacts != nullptr)
            GatherCollisionShapes(shapeCount, shapes, static_cast<float>(steps) * h, static_cast<uint32_t>(steps),
                                  snapshot);
        else
            shapes = nullptr;  // no room: this update does not collide
    }
    Unlock();
    auto* forces = static_cast<ChainForce*>(stack.Push(uint64_t{n} * sizeof(ChainForce)));
    pushed += forces != nullptr;
    auto* vectors = forces != nullptr ? static_cast<Vector4*>(stack.Push(uint64_t{n} * sizeof(Vector4))) : nullptr;
    pushed += vectors != nullptr;
    void* solve = vectors != nullptr ? stack.Push(ChainSolveScratchBytes(n)) : nullptr;
    pushed += solve != nullptr;
    if (solve != nullptr) {
        const ChainNode& last = m_nodes[n - 1];
        m_endPoint = last.End();
        Matrix44 tipTarget = Math::IdentityMatrix();
        if (HasTip()) {
            Matrix44 joint = Math::IdentityMatrix();
            (void)JointMatrix(m_tipJoint, snapshot, &joint);
            tipTarget = Math::MatrixMultiply(Math::MatrixMultiply(*m_tipMatrix, joint), GetRootInverse());
        }
        Vector4 wind = motion.wind;
        Vector4 angular = motion.angularVelocity;
        for (int64_t s = 0; s < steps; ++s)
            SubStep(motion, &wind, &angular, tipTarget, forces, vectors, solve, contacts, shapes, shapeCount, h);
        ChainOrthonormalize(n, m_nodes);
    }
    while (pushed-- > 0)
        stack.Pop();
}

void CClothNuno2Part::Reset(const ClothPartSnapshot* snapshot, bool scaleWarmUp)
{
    if ((GetFlags() & ClothPartFlag::kResetting) != 0)
        return;
    SetFlags(ClothPartFlag::kResetting, true);
    CaptureRootMatrix(snapshot);
    if ((GetFlags() & ClothPartFlag::kResetRequest) != 0) {
        RelocalizeShapes();
        SetFlags(ClothPartFlag::kResetRequest, false);
    }
    const ChainNodeDesc* desc = clothmath::ReadField<const ChainNodeDesc*>(m_entry, kRodDescriptors);
    const CG1MModel* model = GetModelData();
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        ChainNode& node = m_nodes[i];
        Matrix44 local = Math::IdentityMatrix();
        (void)desc[i].GetRestLocalMatrix(model, &local);  // checked at build
        node.frame = i == 0 ? local : Math::MatrixMultiply(local, m_nodes[i - 1].frame);
        node.UpdateInverse();
        node.endVelocity = Vector4{};
        node.currentLength = node.restLength;
        node.twistRate = 0.0f;
    }
    const uint32_t n = m_nodeCount;
    const uint32_t shapeCount = GetShapeCount();
    ClothScratchStack stack(GetSet()->GetScratch());
    const bool collide = HasActiveCollision();
    if (collide) {
        auto* shapes = static_cast<ClothShapeStep*>(stack.Push(uint64_t{shapeCount} * sizeof(ClothShapeStep)));
        if (shapes != nullptr) {
            Lock();
            GatherCollisionShapes(shapeCount, shapes, 1.0f, 1, snapshot);
            Unlock();
            ChainCollideAtReset(n, m_nodes, shapeCount, shapes, HasTip());
            stack.Pop();
        }
    }
    if (HasTip()) {
        Vector4 target = TipTargetPoint(snapshot);
        ChainNode& last = m_nodes[n - 1];
        last.AimAt(target);
        last.UpdateInverse();
        auto* vectors = static_cast<Vector4*>(stack.Push(uint64_t{n} * sizeof(Vector4)));
        void* solve = vectors != nullptr ? stack.Push(ChainSolveScratchBytes(n)) : nullptr;
        if (solve != nullptr) {
            ChainSolveLengths(n, m_nodes, 1.0f, vectors, true, solve);
            if (collide) {
                auto* shapes = static_cast<ClothShapeStep*>(stack.Push(uint64_t{shapeCount} * sizeof(ClothShapeStep)));
                auto* contacts =
                    shapes != nullptr ? static_cast<ClothContact*>(stack.Push(uint64_t{n} * sizeof(ClothContact)))
                                      : nullptr;
                if (contacts != nullptr) {
                    Lock();
                    GatherCollisionShapes(shapeCount, shapes, 1.0f, 1, snapshot);
                    Unlock();
                    ChainCollide(n, m_nodes, shapeCount, contacts, shapes, 1.0f, m_friction, &target, true);
                    stack.Pop();
                }
                if (shapes != nullptr)
                    stack.Pop();
            }
            ChainAdvance(n, m_nodes, 1.0f, &target, true, m_stretchLimit);
            stack.Pop();
        }
        if (vectors != nullptr)
            stack.Pop();
        for (uint32_t i = 0; i + 1 < n; ++i)
            m_nodes[i].endVelocity = Vector4{};
    }
    m_endPoint = m_nodes[n - 1].End();

    float warmUp = m_warmUpTime;
    if (scaleWarmUp && GetWarmUpFactor() >= 0.0f)
        warmUp *= GetWarmUpFactor();
    // A warm-up step that is not positive would never reach the warm-up
    // time; the call count is bounded as well.
    if (warmUp > 0.0f && m_warmUpStep > 0.0f) {
        float done = 0.0f;
        for (uint32_t calls = 0; done < warmUp && calls < kRodMaximumWarmUpCalls; ++calls) {
            Simulate(m_warmUpStep, snapshot);
            done += m_warmUpStep;
        }
    }
    SetFlags(ClothPartFlag::kResetting, false);
    SetFlags(ClothPartFlag::kRootCaptured, true);
}

}  // namespace qmgl
